// The name of the last datalog file a download started to write: the
// Processing page, the conversion and the map feed start from it.
#pragma once

#include <string>

namespace datalog {

std::string LastDatalogFileName();
void SetLastDatalogFileName(const std::string& path);

}  // namespace datalog
