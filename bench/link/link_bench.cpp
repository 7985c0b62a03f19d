// How many GetAllParam transactions per second the link completes against the
// simulated receiver: unpaced (the link's own cost) and paced at 57600 baud
// (what a user sees), beside the ideal figure the line rate allows.
#include <link/cmd_msg.h>

#include <plat/device_map.h>
#include <sim/receiver.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

double TransactionsPerSecond(bool paced, double seconds, int* count) {
  sim::ReceiverOptions options;
  options.pace = paced;
  sim::Receiver receiver(options);
  if (receiver.Start() != 0) return -1;
  plat::MapComPort(1, receiver.DevicePath());
  FramedLink link;
  CMDMsg cmd;
  if (link.OpenPort(57600, 1) != 0) return -1;
  cmd.Initial(&link);
  cmd.Login();
  receiver.WaitFor([&] { return receiver.InConfigProtocol(); }, std::chrono::seconds(2));
  std::array<uint8_t, kAllParamSize> block{};
  int ok = 0;
  auto start = std::chrono::steady_clock::now();
  std::chrono::duration<double> elapsed{};
  while (elapsed.count() < seconds) {
    if (cmd.GetAllParam(&block) == 0) ++ok;
    elapsed = std::chrono::steady_clock::now() - start;
  }
  link.ClosePort();
  receiver.Stop();
  *count = ok;
  return ok / elapsed.count();
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
  char pattern[] = "/tmp/orletta-bench-XXXXXX";
  std::filesystem::path root = mkdtemp(pattern);
  setenv("ORLETTA_ROOT", root.c_str(), 1);

  int unpacedCount = 0, pacedCount = 0;
  double unpaced = TransactionsPerSecond(false, seconds, &unpacedCount);
  double paced = TransactionsPerSecond(true, seconds, &pacedCount);
  // One transaction moves a request frame (1 + 7 bytes) and then its reply
  // (1 + 92 + 7 bytes). On a real port both directions run at 5760 bytes/s;
  // the pseudo-terminal paces only what the simulated receiver writes, so the
  // bound for this run is the reply alone.
  const double roundTripIdeal = 5760.0 / ((1 + 7) + (1 + 92 + 7));
  const double ideal = 5760.0 / (1 + 92 + 7);
  std::printf("GetAllParam transactions per second (%.1f s each)\n", seconds);
  std::printf("  unpaced simulator : %8.1f /s (%d done)\n", unpaced, unpacedCount);
  std::printf("  paced at 57600 8N1: %8.1f /s (%d done)\n", paced, pacedCount);
  std::printf("  line-rate ideal   : %8.1f /s (reply paced; %.1f /s with the request paced too)\n",
              ideal, roundTripIdeal);
  std::printf("  paced / ideal     : %8.2f\n", paced / ideal);
  std::printf("  unpaced / ideal   : %8.2f\n", unpaced / ideal);
  std::filesystem::remove_all(root);
  return 0;
}
