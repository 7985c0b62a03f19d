/*
 * MachineRoot picks the program's data folder: first the kRootVariable environment value, then
 * XDG_DATA_HOME/orletta, then HOME/.local/share/orletta, and /tmp/orletta last. Empty variables
 * are skipped.
 */
#include <plat/machine.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace plat {

std::filesystem::path MachineRoot() {
  if (const char* root = std::getenv(kRootVariable); root && *root) return root;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
    return std::filesystem::path(data) / "orletta";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local/share/orletta";
  return std::filesystem::path("/tmp/orletta");
}

uint32_t GetTickCount() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  // Milliseconds since the steady clock's epoch, cut to 32 bits. The count wraps about every 49.7
  // days, so only differences are meaningful.
  return static_cast<uint32_t>(ms);
}

void Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace plat
