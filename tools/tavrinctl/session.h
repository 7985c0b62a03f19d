// One connection for one command: picks the port the options name, connects
// through the connection manager and, for a port that stays mapped, stores
// "ComPort" as the Connection page does. A COM number mapped for this run
// only is removed again at the end.
#pragma once

#include "commands.h"
#include "terminal_ui.h"

namespace tavrinctl {

class Session {
 public:
  Session(const Options& options, connection::CConnectionManager& manager,
          TerminalMessages& messages)
      : options_(options), manager_(manager), messages_(messages) {}
  ~Session();

  // kExitOk when connected; otherwise the message is out and the status is
  // returned.
  int Open();
  void Close();

  int Port() const { return port_; }
  bool PortIsTemporary() const { return temporary_; }
  std::string DevicePath() const;

 private:
  // The COM number for --device: the one already mapped to it, or a free one.
  int PortForDevice(std::string* error);

  const Options& options_;
  connection::CConnectionManager& manager_;
  TerminalMessages& messages_;
  int port_ = 0;
  bool temporary_ = false;
};

}  // namespace tavrinctl
