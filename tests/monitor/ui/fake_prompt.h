// Answers the monitor's message boxes and keeps what they said.
#pragma once

#include <QString>
#include <QStringList>

#include <monitor/ui/user_prompt.h>

namespace merrow_test {

class FakePrompt : public merrow::UserPrompt {
 public:
  bool answer = false;  // for ask_warning
  QStringList shown;    // "kind|caption|text"

  void inform(QWidget*, const QString& caption, const QString& text) override {
    shown << "inform|" + caption + "|" + text;
  }
  void stop(QWidget*, const QString& caption, const QString& text) override { shown << "stop|" + caption + "|" + text; }
  bool ask_warning(QWidget*, const QString& caption, const QString& text) override {
    shown << "warning|" + caption + "|" + text;
    return answer;
  }
};

}  // namespace merrow_test
