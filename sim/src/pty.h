// The pseudo-terminal the receiver talks through. The master side is ours;
// the product opens the slave side by its path. We keep a slave descriptor of
// our own open, in raw mode, so that the line settings hold and the master
// does not report a hang-up whenever the product closes its side.
#pragma once

#include <string>

namespace sim {

class Pty {
 public:
  Pty() = default;
  ~Pty() { Close(); }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  // 0 or an errno value.
  int Open();
  void Close();
  bool IsOpen() const { return master_ >= 0; }
  int master() const { return master_; }
  const std::string& SlavePath() const { return slavePath_; }

 private:
  int master_ = -1;
  int slaveKeep_ = -1;
  std::string slavePath_;
};

}  // namespace sim
