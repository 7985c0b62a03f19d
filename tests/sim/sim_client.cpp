/*
 * Implements the test side of the line: a raw, non-blocking handle on the device path, writes
 * bounded at 2 s, and readers that all fill the shared pending_ buffer through ReadSome. ReadFor,
 * ReadBytes and ReadLinesUntil take over whatever pending_ already holds and leave it empty, while
 * ReadFrame keeps the bytes after the frame it returns in pending_ for the next call. Purge and
 * Transact clear pending_ so that old output is not read as a reply. Three framings are built and
 * checked here: AA 55 configuration frames with an XOR sum, SiRF A0 A2 messages with a 15-bit sum,
 * and NMEA lines with an XOR checksum.
 */
#include "sim_client.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace simtest {

using Clock = std::chrono::steady_clock;

Client::Client(const std::string& path) {
  // The handle is non-blocking, so all waiting happens in poll with a deadline. O_NOCTTY keeps the
  // pty from becoming the test's controlling terminal. If open fails, fd_ stays -1 and ok()
  // returns false.
  fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return;
  termios t{};
  tcgetattr(fd_, &t);
  // Raw mode turns off echo, line editing and CR/LF translation, so binary frames pass through
  // unchanged.
  cfmakeraw(&t);
  tcsetattr(fd_, TCSANOW, &t);
}

Client::~Client() {
  if (fd_ >= 0) ::close(fd_);
}

// Loops over partial writes and sleeps 1 ms on EAGAIN. Any other error returns false at once, and
// so does running 2 s without finishing.
bool Client::Write(const Bytes& bytes) {
  size_t done = 0;
  const auto until = Clock::now() + milliseconds(2000);
  while (done < bytes.size() && Clock::now() < until) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += static_cast<size_t>(n);
    else if (n < 0 && errno != EAGAIN) return false;
    else std::this_thread::sleep_for(milliseconds(1));
  }
  return done == bytes.size();
}

bool Client::WriteText(const std::string& text) { return Write(Bytes(text.begin(), text.end())); }

// TCIFLUSH drops what the kernel holds unread, while pending_ holds what was read but not yet
// consumed. Both must be cleared, or old output could be taken as a reply.
void Client::Purge() {
  tcflush(fd_, TCIFLUSH);
  pending_.clear();
}

// Appends at most 1024 bytes and returns true only when it did. End of file or an error other than
// EAGAIN sets failed_, which is never cleared. The 5 ms sleep keeps loops that run to a deadline
// from spinning on a dead line.
bool Client::ReadSome(Bytes& into, Clock::time_point until) {
  const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now()).count();
  if (left <= 0) return false;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
  uint8_t buf[1024];
  const ssize_t n = ::read(fd_, buf, sizeof buf);
  if (n <= 0) {
    if (n == 0 || errno != EAGAIN) {
      failed_ = true;
      std::this_thread::sleep_for(milliseconds(5));
    }
    return false;
  }
  into.insert(into.end(), buf, buf + n);
  return true;
}

// Always waits the whole time, starting from any bytes left in pending_.
Bytes Client::ReadFor(milliseconds time) {
  Bytes out;
  out.swap(pending_);
  const auto until = Clock::now() + time;
  while (Clock::now() < until) ReadSome(out, until);
  return out;
}

Bytes Client::Frame(const Bytes& payload) {
  // The length goes low byte first. Payload 02 01 gives AA 55 02 00 02 01 03 33 CC, so a frame is
  // always its payload plus 7 bytes.
  Bytes f{0xAA, 0x55, static_cast<uint8_t>(payload.size()), static_cast<uint8_t>(payload.size() >> 8)};
  uint8_t x = 0;
  for (uint8_t b : payload) x ^= b;
  f.insert(f.end(), payload.begin(), payload.end());
  f.insert(f.end(), {x, 0x33, 0xCC});
  return f;
}

std::optional<Bytes> Client::ReadFrame(milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  while (true) {
    // Find AA 55 with a complete, correct frame behind it.
    for (size_t i = 0; i + 1 < pending_.size(); ++i) {
      if (pending_[i] != 0xAA || pending_[i + 1] != 0x55) continue;
      // A candidate without enough bytes behind it ends the scan, so the loop waits for more data
      // instead of skipping it. A candidate whose checksum or end mark is wrong is passed over one
      // byte at a time.
      if (pending_.size() < i + 4) break;
      const size_t n = pending_[i + 2] | (pending_[i + 3] << 8);
      if (pending_.size() < i + n + 7) break;
      uint8_t x = 0;
      for (size_t k = 0; k < n; ++k) x ^= pending_[i + 4 + k];
      if (x == pending_[i + 4 + n] && pending_[i + 5 + n] == 0x33 && pending_[i + 6 + n] == 0xCC) {
        Bytes payload(pending_.begin() + static_cast<long>(i) + 4, pending_.begin() + static_cast<long>(i + 4 + n));
        // Bytes before the frame are discarded together with it.
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(i + n + 7));
        return payload;
      }
    }
    // After each new read the buffer is scanned again. The loop gives up only at the deadline or
    // once the line has failed.
    if (!ReadSome(pending_, until)) {
      if (Clock::now() >= until || failed_) return std::nullopt;
    }
  }
}

std::optional<Bytes> Client::Transact(const Bytes& payload, milliseconds timeout) {
  pending_.clear();
  if (!SendFrame(payload)) return std::nullopt;
  return ReadFrame(timeout);
}

std::string Client::LoginText() { return "$QVTX815*37\r\n"; }

Bytes Client::LoginUartMessage() {
  // 13 fixed bytes and three 12-byte groups make a 49-byte payload, and the SiRF frame adds 8
  // bytes, giving the 57 bytes sent.
  Bytes payload{0xA5, 0x00, 0x04, 0x04, 0x00, 0x00, 0xE1, 0x00, 0x08, 0x01, 0x00, 0x00, 0x00};
  for (int i = 0; i < 3; ++i) {
    payload.insert(payload.end(), {0xFF, 0x05, 0x05});
    payload.insert(payload.end(), 9, 0x00);
  }
  return SirfFrame(payload);
}

bool Client::Login() {
  WriteText(LoginText());
  Write(LoginUartMessage());
  // The pause gives the receiver time to take in the switch. Purge then drops whatever it sent
  // before that, so the query's reply is read cleanly.
  std::this_thread::sleep_for(milliseconds(20));
  Purge();
  auto reply = Transact({0x01, 12});
  // Success needs a reply whose first byte repeats the query's 0x01.
  return reply && (*reply)[0] == 0x01;
}

std::vector<std::string> Client::ReadLines(milliseconds time) { return Lines(ReadFor(time)); }

// After each read, lines are parsed again from all raw bytes so far, so enough always sees every
// complete line. A line still missing its CR or LF is left out.
std::vector<std::string> Client::ReadLinesUntil(
    const std::function<bool(const std::vector<std::string>&)>& enough, milliseconds bound) {
  Bytes raw;
  raw.swap(pending_);
  const auto until = Clock::now() + bound;
  std::vector<std::string> lines = Lines(raw);
  while (!enough(lines) && Clock::now() < until) {
    if (ReadSome(raw, until)) lines = Lines(raw);
    if (failed_) break;
  }
  return lines;
}

// May return more than count, since each read can append up to 1024 bytes.
Bytes Client::ReadBytes(size_t count, milliseconds bound) {
  Bytes out;
  out.swap(pending_);
  const auto until = Clock::now() + bound;
  while (out.size() < count && Clock::now() < until && !failed_) ReadSome(out, until);
  return out;
}

// A '$' starts a line and throws away any unfinished one, and a CR or LF ends it. The LF of a CR
// LF pair is ignored because no line is open at that point. Bytes outside lines, binary frames
// included, are skipped.
std::vector<std::string> Client::Lines(const Bytes& raw) {
  std::vector<std::string> lines;
  std::string cur;
  bool in = false;
  for (uint8_t b : raw) {
    if (b == '$') {
      cur.clear();
      cur.push_back('$');
      in = true;
    } else if (in && (b == '\r' || b == '\n')) {
      lines.push_back(cur);
      in = false;
    } else if (in) {
      cur.push_back(static_cast<char>(b));
    }
  }
  return lines;
}

Bytes Client::SirfFrame(const Bytes& payload) {
  // Unlike Frame, the length and checksum go high byte first. The checksum is the byte sum of the
  // payload kept to 15 bits, and a frame is the payload plus 8 bytes.
  Bytes f{0xA0, 0xA2, static_cast<uint8_t>(payload.size() >> 8), static_cast<uint8_t>(payload.size())};
  unsigned sum = 0;
  for (uint8_t b : payload) sum += b;
  sum &= 0x7FFF;
  f.insert(f.end(), payload.begin(), payload.end());
  f.insert(f.end(), {static_cast<uint8_t>(sum >> 8), static_cast<uint8_t>(sum), 0xB0, 0xB3});
  return f;
}

std::vector<Bytes> Client::ReadSirf(milliseconds time) {
  Bytes raw = ReadFor(time);
  std::vector<Bytes> out;
  for (size_t i = 0; i + 8 <= raw.size();) {
    if (raw[i] != 0xA0 || raw[i + 1] != 0xA2) { ++i; continue; }
    const size_t n = (raw[i + 2] << 8) | raw[i + 3];
    // A frame that runs past the buffer ends the scan, and one with a bad sum or end mark is
    // skipped one byte at a time.
    if (i + n + 8 > raw.size()) break;
    unsigned sum = 0;
    for (size_t k = 0; k < n; ++k) sum += raw[i + 4 + k];
    const unsigned got = (raw[i + 4 + n] << 8) | raw[i + 5 + n];
    if ((sum & 0x7FFF) == got && raw[i + 6 + n] == 0xB0 && raw[i + 7 + n] == 0xB3) {
      out.emplace_back(raw.begin() + static_cast<long>(i) + 4, raw.begin() + static_cast<long>(i + 4 + n));
      i += n + 8;
    } else {
      ++i;
    }
  }
  return out;
}

std::string Client::NmeaWithChecksum(const std::string& body) {
  uint8_t x = 0;
  for (char c : body) x ^= static_cast<uint8_t>(c);
  char tail[8];
  // Writes the XOR of every body character as two upper-case hex digits.
  std::snprintf(tail, sizeof tail, "*%02X\r\n", x);
  return "$" + body + tail;
}

bool Client::NmeaValid(const std::string& line) {
  const size_t star = line.rfind('*');
  // The checksum must be exactly the last two characters, so the line must come without CR LF, as
  // Lines returns it.
  if (line.empty() || line[0] != '$' || star == std::string::npos || star + 3 != line.size()) return false;
  uint8_t x = 0;
  for (size_t i = 1; i < star; ++i) x ^= static_cast<uint8_t>(line[i]);
  char want[3];
  std::snprintf(want, sizeof want, "%02X", x);
  return line.compare(star + 1, 2, want) == 0;
}

std::vector<std::string> Fields(const std::string& line) {
  // Starts with one empty field and opens a new field at each ',' or '*'. So "$GPGSA,A,3*HH" gives
  // "$GPGSA", "A", "3" and "HH", and ",," gives an empty field between the commas.
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == ',' || c == '*') out.emplace_back();
    else out.back().push_back(c);
  }
  return out;
}

}  // namespace simtest
