// The `plot` command of tavrinctl: the picture of the Processing page, of a
// datalog text file, written as SVG or PNG. It needs no receiver and no
// display.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace datalog::cli {

extern const char kPlotUsage[];

// 0 written, 1 the source could not be read or the picture not written,
// 2 a usage error.
int RunPlotCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace datalog::cli
