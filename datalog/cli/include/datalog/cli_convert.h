// The `convert` command of tavrinctl: a datalog text file into any format of
// track_formats.h, on the conversion of the Convert To NMEA dialog. It needs no
// receiver and opens no port.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace datalog::cli {

// The synopsis; its format words come from the table of formats.
const char* ConvertUsage();

// 0 done ("Complete: N records", with a split a line per file, then the
// format), 1 a file could not be read or written
// (the system's message), 2 a usage error. `interrupted` is the Stop button
// (Ctrl-C): once it answers true the conversion ends after the record in
// hand and the target is completed as it stands.
int RunConvertCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const std::function<bool()>& interrupted = {});

}  // namespace datalog::cli
