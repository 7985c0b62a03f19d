// The datalog pages' file dialogs as Qt file dialogs.
#pragma once

#include <datalog/file_dialogs.h>

class QWidget;

namespace datalog {

class QtFileDialogs : public IFileDialogs {
 public:
  explicit QtFileDialogs(QWidget* parent) : parent_(parent) {}
  bool ChooseOpen(const std::vector<std::string>& patterns, std::string* path) override;
  bool ChooseSave(const std::vector<std::string>& patterns, std::string* path) override;

  // Tests answer the dialogs with this instead (nullptr: real dialogs).
  static void Replace(IFileDialogs* dialogs);

 private:
  QWidget* parent_;
};

}  // namespace datalog
