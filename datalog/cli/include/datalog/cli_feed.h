// The map feed on a terminal: the pair of linked ports, and the paced
// replay of a datalog file into it (or to network clients).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace datalog::cli {

// Where the global port options of the command line point, if anywhere.
struct FeedTarget {
  int port = 0;            // --port N
  std::string devicePath;  // --device PATH
};

inline constexpr char kVirtualPairUsage[] = "virtual-pair";
inline constexpr char kFeedUsage[] =
    "feed SOURCE [--filter F] [--from HH:MM --to HH:MM] [--sentences LIST] [--speed N] [--baud N] "
    "[--loop] [--tcp [ADDRESS:]PORT]";

// Both run until done or until interruptFd becomes readable (Ctrl-C).
// Exit status 0 done, 1 failed, 2 usage error.
int RunVirtualPairCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                          int interruptFd);
int RunFeedCommand(const std::vector<std::string>& args, const FeedTarget& target, std::ostream& out,
                   std::ostream& err, int interruptFd);

}  // namespace datalog::cli
