// One connection for one command: picks the port the options name, connects
// through the connection manager and, for a port that stays mapped, stores
// "ComPort" as the Connection page does. A COM number mapped for this run
// only (--device) is removed again at the end, also after Ctrl-C or SIGTERM.
#pragma once

#include <cli/command.h>
#include <connection/connection_manager.h>
#include <plat/device_map.h>

namespace tavrinctl {

class Session {
 public:
  Session(const cli::Port& options, connection::CConnectionManager& manager, cli::TerminalMessages& messages)
      : options_(options), manager_(manager), messages_(messages) {}
  ~Session();

  // Before anything is opened: a --device that is not a serial device (a
  // folder, /dev/null, a pipe) is named with the reason. kExitOk or the
  // status, with the message out.
  int CheckDevice() const;
  // kExitOk when connected; otherwise the message is out and the status is
  // returned.
  int Open();
  void Close();

  int Port() const { return port_; }
  bool PortIsTemporary() const { return temporaryPort_.Owned(); }
  std::string DevicePath() const;

 private:
  const cli::Port& options_;
  connection::CConnectionManager& manager_;
  cli::TerminalMessages& messages_;
  int port_ = 0;
  plat::TemporaryComPort temporaryPort_;
};

// Why PATH cannot be a receiver's port ("not a serial device", "No such file
// or directory"); empty when it can be opened as one.
std::string SerialDeviceProblem(const std::string& path);

}  // namespace tavrinctl
