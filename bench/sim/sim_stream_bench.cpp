// How fast the simulated receiver streams its datalog: paced (beside the
// 57600-baud limit of 5760 / 62 = 92.9 records/s) and unpaced (what tests
// that do not pace get). A plain reader on the pseudo-terminal acknowledges
// before every hundredth block, as a downloader does.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sim/receiver.h>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Frame(const Bytes& payload) {
  Bytes f{0xAA, 0x55, static_cast<uint8_t>(payload.size()), static_cast<uint8_t>(payload.size() >> 8)};
  uint8_t x = 0;
  for (uint8_t b : payload) x ^= b;
  f.insert(f.end(), payload.begin(), payload.end());
  f.insert(f.end(), {x, 0x33, 0xCC});
  return f;
}

void Send(int fd, const Bytes& payload) {
  const Bytes f = Frame(payload);
  [[maybe_unused]] ssize_t n = ::write(fd, f.data(), f.size());
}

// Records per second of one whole transfer of `records` records, or -1.
double RecordsPerSecond(uint32_t records, bool paced) {
  sim::ReceiverOptions o;
  o.logRecords = records;
  o.pace = paced;
  sim::Receiver rx(o);
  if (rx.Start() != 0) return -1;
  const int fd = ::open(rx.DevicePath().c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return -1;
  termios t{};
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
  const char login[] = "$QVTX815*37\r\n";
  [[maybe_unused]] ssize_t n = ::write(fd, login, sizeof login - 1);
  rx.WaitFor([&] { return rx.InConfigProtocol(); }, std::chrono::seconds(2));
  tcflush(fd, TCIFLUSH);

  const auto start = std::chrono::steady_clock::now();
  Send(fd, {0x10, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  Bytes in;
  uint32_t blocks = 0;
  bool ended = false;
  uint8_t buf[8192];
  while (!ended) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 3000) <= 0) break;
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got <= 0) break;
    in.insert(in.end(), buf, buf + got);
    size_t at = 0;
    // Frames arrive whole and in order here; a bench needs no resynchronising.
    while (in.size() - at >= 4) {
      const size_t len = in[at + 2] | (in[at + 3] << 8);
      if (in.size() - at < len + 7) break;
      if (in[at + 4] == 0x07) {
        if (len < 10) ended = true;
        else if (++blocks % 100 == 0) Send(fd, {0x06});
      }
      at += len + 7;
    }
    in.erase(in.begin(), in.begin() + static_cast<long>(at));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::close(fd);
  return ended && blocks == records ? blocks / seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t pacedRecords = argc > 1 ? static_cast<uint32_t>(std::atoi(argv[1])) : 1000;
  const double limit = 5760.0 / 62.0;
  const double paced = RecordsPerSecond(pacedRecords, true);
  const double unpaced = RecordsPerSecond(65536, false);
  std::printf("datalog stream of the simulated receiver\n");
  std::printf("  paced, %u records:    %8.1f records/s = %.1f %% of the line-rate limit %.1f\n", pacedRecords,
              paced, 100.0 * paced / limit, limit);
  std::printf("  unpaced, 65536 records: %8.0f records/s (%.2f s for the whole log)\n", unpaced,
              unpaced > 0 ? 65536 / unpaced : -1.0);
  return paced > 0 && unpaced > 0 ? 0 : 1;
}
