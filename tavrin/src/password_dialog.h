// The modal "Enter Password" question: four digits at most, anything else
// removed as it is typed. While it is open the receiver gets an Ack every
// 2000 ms so that it does not drop the configuration protocol.
#pragma once

#include <connection/connection_ui.h>

#include <QDialog>

#include <functional>
#include <string>

class QLineEdit;
class QTimer;

inline constexpr int kKeepAliveMs = 2000;
inline constexpr int kPasswordDigits = 4;

class PasswordDialog : public QDialog {
  Q_OBJECT

 public:
  PasswordDialog(std::function<void()> keepAlive, QWidget* parent = nullptr);

  QString Password() const;
  void StopKeepAlive();

 private:
  void KeepOnlyDigits(const QString& text);

  std::function<void()> keepAlive_;
  QLineEdit* edit_ = nullptr;
  QTimer* keepAliveTimer_ = nullptr;
};

// The prompt the connection manager calls; opens a PasswordDialog over parent.
// The dialog is opened window-modal and answers when it is finished.
class PasswordPrompt : public connection::IPasswordPrompt {
 public:
  explicit PasswordPrompt(QWidget* parent) : parent_(parent) {}
  void Ask(std::function<void()> keepAlive,
           std::function<void(bool ok, const std::string& digits)> answer) override;
  // The open question, if any (tests answer it).
  PasswordDialog* Open() const { return open_; }

 private:
  QWidget* parent_;
  PasswordDialog* open_ = nullptr;
};
