// The monitor's message boxes, behind an interface so that tests answer them.
#pragma once

#include <QString>

class QWidget;

namespace merrow {

class UserPrompt {
 public:
  virtual ~UserPrompt() = default;
  virtual void inform(QWidget* parent, const QString& caption, const QString& text) = 0;
  // A message box with the stop icon.
  virtual void stop(QWidget* parent, const QString& caption, const QString& text) = 0;
  // Yes and No with the warning icon; true for Yes.
  virtual bool ask_warning(QWidget* parent, const QString& caption, const QString& text) = 0;
};

class MessageBoxPrompt : public UserPrompt {
 public:
  void inform(QWidget* parent, const QString& caption, const QString& text) override;
  void stop(QWidget* parent, const QString& caption, const QString& text) override;
  bool ask_warning(QWidget* parent, const QString& caption, const QString& text) override;
};

}  // namespace merrow
