#include <datalog/datalog_texts.h>
#include <datalog/processing_settings.h>

#include <string>

namespace datalog {
DatalogShared& TheDatalogShared() {
  static DatalogShared shared;
  return shared;
}

std::string CompleteText(int records) {
  std::string text = Tr(kTextComplete);
  const auto at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(records));
  return text;
}

}  // namespace datalog
