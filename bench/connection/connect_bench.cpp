// Connect against the simulated receiver, several times, beside the waits the
// protocol itself imposes (the Login's 5 x 150 ms). Prints both and the ratio.
#include <connection/connection_manager.h>
#include <link/cmd_msg.h>
#include <plat/device_map.h>
#include <plat/machine.h>
#include <sim/receiver.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

int main(int argc, char** argv) {
  // Without an argument five runs are made; a non-numeric argument gives 0 runs, so nothing
  // connects and main returns 1 further down.
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  char pattern[] = "/tmp/orletta-bench-XXXXXX";
  const char* root = ::mkdtemp(pattern);
  if (!root) return 1;
  ::setenv(plat::kRootVariable, root, 1);

  sim::Receiver receiver;
  // Port 1 is mapped to the simulated receiver's device, and Connect below uses the same port
  // number.
  if (receiver.Start() != 0 || !plat::MapComPort(1, receiver.DevicePath())) {
    std::fprintf(stderr, "cannot start the simulated receiver\n");
    return 1;
  }
  // The protocol's own minimum for one connect, e.g. 5 x 150 = 750 ms.
  const double imposedMs = kLoginRepeats * kLoginPauseMs;
  double totalMs = 0, bestMs = 1e9, worstMs = 0;
  int connected = 0;
  {
    connection::CConnectionManager manager;
    for (int i = 0; i < runs; ++i) {
      const auto start = std::chrono::steady_clock::now();
      const int ok = manager.Connect(1, 57600);
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      // A failed run is left out of the mean, best and worst, and the mean divides by the
      // successful runs only.
      if (!ok) {
        std::fprintf(stderr, "run %d: not connected\n", i + 1);
        continue;
      }
      ++connected;
      totalMs += ms;
      bestMs = std::min(bestMs, ms);
      worstMs = std::max(worstMs, ms);
      manager.Disconnect();  // not timed: the logout's own 600 ms pause
    }
  }
  receiver.Stop();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  // With no successful run the mean would divide by zero, so main returns 1 first.
  if (!connected) return 1;
  const double meanMs = totalMs / connected;
  std::printf("connect to connected: mean %.1f ms, best %.1f ms, worst %.1f ms over %d runs\n",
              meanMs, bestMs, worstMs, connected);
  std::printf("waits the protocol imposes (login %u x %u ms): %.1f ms\n", kLoginRepeats,
              kLoginPauseMs, imposedMs);
  // For example, a mean of 800 ms against 750 ms imposed prints a ratio of 1.067 and an overhead
  // of 50.0 ms.
  std::printf("ratio mean / imposed: %.3f (overhead %.1f ms)\n", meanMs / imposedMs,
              meanMs - imposedMs);
  return 0;
}
