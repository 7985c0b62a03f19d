// A real gpsd for the tests and benchmarks: started in the foreground on one
// device, listening on a free loopback port, its control socket and pid file
// in a folder of the caller's, so that no system service is touched. Ended
// with the object.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tcp_server.h"

extern char** environ;

namespace monitor_test {

class GpsdProcess {
 public:
  // Where the Debian package puts it, or on the PATH; empty when absent.
  static std::string program() {
    std::vector<std::filesystem::path> places = {"/usr/sbin/gpsd", "/usr/local/sbin/gpsd"};
    if (const char* path = std::getenv("PATH")) {
      std::string dirs = path;
      for (size_t start = 0, end; start <= dirs.size(); start = end + 1) {
        end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        if (end > start) places.push_back(std::filesystem::path(dirs.substr(start, end - start)) / "gpsd");
      }
    }
    for (const auto& place : places)
      if (::access(place.c_str(), X_OK) == 0) return place.string();
    return {};
  }

  GpsdProcess() = default;
  ~GpsdProcess() { stop(); }
  GpsdProcess(const GpsdProcess&) = delete;
  GpsdProcess& operator=(const GpsdProcess&) = delete;

  // Starts gpsd -N -n -b on device (read-only: it sends the receiver
  // nothing), and waits until it takes connections. A port another program
  // took between the probe and gpsd's bind costs one more attempt.
  bool start(const std::string& device, const std::filesystem::path& folder) {
    const std::string gpsd = program();
    if (gpsd.empty()) return false;
    for (int attempt = 0; attempt < 5; ++attempt) {
      port_ = unused_port();
      const std::string port = std::to_string(port_);
      const std::string socket = (folder / "gpsd.sock").string();
      const std::string pidFile = (folder / "gpsd.pid").string();
      std::vector<std::string> args = {gpsd, "-N", "-n", "-b", "-F", socket, "-P", pidFile, "-S", port, device};
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
      const int rc = posix_spawn(&pid_, gpsd.c_str(), &actions, nullptr, argv.data(), environ);
      posix_spawn_file_actions_destroy(&actions);
      if (rc != 0) {
        pid_ = -1;
        return false;
      }
      if (wait_until_listening()) return true;
      stop();
    }
    return false;
  }

  uint16_t port() const { return port_; }
  pid_t pid() const { return pid_; }
  std::string url() const { return "gpsd://127.0.0.1:" + std::to_string(port_); }

  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  bool wait_until_listening() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;  // it ended: most likely the port was taken
        return false;
      }
      const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(port_);
      const bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      ::close(s);
      if (connected) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  pid_t pid_ = -1;
  uint16_t port_ = 0;
};

}  // namespace monitor_test
