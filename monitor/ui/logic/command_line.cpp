/*
 * Spots a request for help among the arguments.
 */
#include <monitor/logic/command_line.h>

#include <cstring>

namespace merrow {

bool asks_for_help(int argc, const char* const* argv) {
  // Index 1 skips the program name; a null entry ends the scan early.
  for (int i = 1; i < argc && argv[i] != nullptr; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  return false;
}

}  // namespace merrow
