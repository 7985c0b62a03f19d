// map-app: the map application the Connect to Map dialog starts, the
// connection manager's "MapApp" setting, shown, set or cleared without a
// receiver.
#include "command_rows.h"

#include <connection/connection_manager.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace datalog::cli {
namespace {

namespace fs = std::filesystem;

constexpr char kHelp[] =
    "Shows the map application that the Connect to Map dialog starts at its first\n"
    "Play (the registry value \"MapApp\"), or sets it to PATH; an empty PATH (\"\")\n"
    "clears it. A name without a slash is looked up in the search path ($PATH) as\n"
    "a shell does; the program is stored with its absolute path and started with no\n"
    "arguments.\n";

// Why `path` cannot be started as a program, empty when it can.
std::string NotAProgram(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
  if (!S_ISREG(info.st_mode) || ::access(path.c_str(), X_OK) != 0) return "not an executable file";
  return {};
}

// The program as the dialog will start it (by its path, without a shell):
// absolute, a bare name found in PATH. Empty with the reason when there is
// no such program.
std::string ProgramPath(const std::string& given, std::string* problem) {
  if (given.find('/') == std::string::npos) {
    const char* search = std::getenv("PATH");
    std::string dirs = search ? search : "";
    for (size_t from = 0; from <= dirs.size();) {
      const size_t colon = std::min(dirs.find(':', from), dirs.size());
      const fs::path dir = colon == from ? fs::path(".") : fs::path(dirs.substr(from, colon - from));
      std::error_code ec;
      const fs::path candidate = fs::absolute(dir / given, ec);
      if (!ec && NotAProgram(candidate).empty()) return candidate.lexically_normal().string();
      from = colon + 1;
    }
    *problem = "no such program in PATH";
    return {};
  }
  std::error_code ec;
  const fs::path absolute = fs::absolute(given, ec).lexically_normal();
  *problem = ec ? ec.message() : NotAProgram(absolute);
  return problem->empty() ? absolute.string() : std::string();
}

int RunMapApp(::cli::Call& call) {
  connection::CConnectionManager& manager = call.manager;
  const auto& words = call.args.Words();
  if (words.empty()) {
    manager.LoadSettings();
    if (!manager.MapAppPath().empty()) call.out() << manager.MapAppPath() << '\n';
    return kExitOk;
  }
  std::string path;
  if (!words[0].empty()) {
    std::string problem;
    path = ProgramPath(words[0], &problem);
    if (path.empty()) {
      call.err() << "tavrinctl map-app: " << words[0] << ": " << problem << '\n';
      return kExitFailed;
    }
    // The manager reads no more than this; a cut path would start another program.
    if (path.size() > connection::kMapAppPathMax)
      return call.Usage("the path is longer than " + std::to_string(connection::kMapAppPathMax) + " bytes");
  }
  if (!manager.SaveMapAppPath(path)) {
    call.err() << "Failed to save the setting\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

::cli::Command MapAppCommand() {
  ::cli::Command command;
  command.name = "map-app";
  command.synopsis = "map-app [PATH]";
  command.help = kHelp;
  command.words = {0, 1};
  command.run = RunMapApp;
  return command;
}

}  // namespace datalog::cli
