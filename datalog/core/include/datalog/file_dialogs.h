// The file dialogs a datalog page opens, as the page logic sees them: the Qt
// pages show real dialogs, the tests answer with a path.
#pragma once

#include <string>
#include <vector>

namespace datalog {

class IFileDialogs {
 public:
  virtual ~IFileDialogs() = default;
  // An Open dialog for an existing file; patterns such as "*.txt", "*.*".
  // True with the full path when the user chose one.
  virtual bool ChooseOpen(const std::vector<std::string>& patterns, std::string* path) = 0;
  // A Save As dialog; true with the full path as typed or chosen.
  virtual bool ChooseSave(const std::vector<std::string>& patterns, std::string* path) = 0;
};

}  // namespace datalog
