// The datalog commands of the command line, on the Download page's own
// logic (CDownload) with memory controls: the same query, job, file and
// messages as the page. Each returns 0 on success, 1 on failure or refusal,
// 2 for a usage error; "--help" prints the command's help.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace connection {
class CConnectionManager;
}

namespace datalog::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

inline constexpr char kLogInfoUsage[] = "log-info [--json]";
inline constexpr char kDownloadUsage[] = "download FILE [--delete] [--yes] [--new | --resume]";
inline constexpr char kDeleteLogUsage[] = "delete-log [--yes]";
inline constexpr char kDatalogPagesUsage[] = "datalog-pages [on|off]";

// What the commands need of the terminal.
struct Terminal {
  std::ostream& out;
  std::ostream& err;
  std::istream& in;
  bool interactive = false;   // questions may be asked on `in`
  bool progressBar = false;   // err is a terminal: draw the progress bar there
  std::function<bool()> interrupted;  // Ctrl-C came (the Stop button)
};

int RunLogInfo(connection::CConnectionManager& manager, const std::vector<std::string>& args,
               Terminal& terminal);
int RunDownload(connection::CConnectionManager& manager, const std::vector<std::string>& args,
                Terminal& terminal);
int RunDeleteLog(connection::CConnectionManager& manager, const std::vector<std::string>& args,
                 Terminal& terminal);
// Needs no receiver.
int RunDatalogPages(const std::vector<std::string>& args, Terminal& terminal);

// Argument checks before anything is opened: false with the error for a
// usage error.
bool CheckLogInfo(const std::vector<std::string>& args, std::string* error);
bool CheckDownload(const std::vector<std::string>& args, std::string* error);
bool CheckDeleteLog(const std::vector<std::string>& args, std::string* error);

// The progress line: records, percent, rate and time left.
std::string ProgressLine(uint32_t received, uint32_t recorded, double seconds, uint32_t from = 0);

}  // namespace datalog::cli
