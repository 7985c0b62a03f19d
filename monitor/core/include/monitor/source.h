// Where the monitor's bytes come from: a COM port of the device map, a serial
// device by its path, a TCP stream of NMEA or SiRF binary output
// ("tcp://HOST:PORT"), or the raw output of a receiver that gpsd shares
// ("gpsd://HOST[:PORT]"). The reader, merrow-decode and the window all open
// their receiver through this, and the bytes of every kind go to the same
// message cutter and parsers.
//
// A source is read by one thread (the reader), which alone opens, reads and
// closes it; writes come from another thread, under a lock the caller holds.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace merrow {

class Wakeup;

enum class SourceKind { Port, Device, Tcp, Gpsd };

struct SourceAddress {
  SourceKind kind = SourceKind::Port;
  int port = 0;           // Port: the COM number
  std::string path;       // Device: the device's path
  std::string host;       // Tcp, Gpsd: a name or an address (IPv6 without brackets)
  uint16_t tcpPort = 0;   // Tcp, Gpsd

  bool network() const { return kind == SourceKind::Tcp || kind == SourceKind::Gpsd; }
  bool operator==(const SourceAddress&) const = default;
};

inline constexpr uint16_t kGpsdPort = 2947;
// A network source that went away is connected again after this long, and
// after every failed attempt.
inline constexpr uint32_t kNetworkRetryMs = 3000;
// A port whose device failed is opened again after this long.
inline constexpr uint32_t kPortRetryMs = 100;
// The other end closed the stream (a file, a TCP connection).
inline constexpr int kEndOfStream = ENODATA;
// The name of a network source's host could not be resolved.
inline constexpr int kHostNotFound = EDESTADDRREQ;

// "tcp://HOST:PORT" or "gpsd://HOST[:PORT]", an IPv6 host in brackets; the
// scheme in any case. Nothing for any other text, a missing host, or a port
// outside 1..65535.
std::optional<SourceAddress> parse_network_source(std::string_view text);
// True for text that starts like a network source, well formed or not.
bool looks_like_network_source(std::string_view text);
// What the indicator and the messages call the source: "COM5",
// "/dev/ttyUSB0", "tcp://host:10110", "gpsd://host:2947" (an IPv6 host in
// brackets). Parsing the name of a network source gives it back.
std::string source_name(const SourceAddress& address);

// The reason behind an errno value of a source, in words for a message;
// the two values above get words of their own.
std::string source_error_text(int error);

class Source {
 public:
  virtual ~Source() = default;

  // Opens the port or connects (after resolving the name, on a thread of its
  // own). A signalled wake ends a connection under way with ECANCELED.
  // 0 or an errno value.
  virtual int open(const Wakeup& wake) = 0;
  virtual void close() = 0;
  virtual bool is_open() const = 0;
  // The descriptor to wait on for input; -1 while closed.
  virtual int fd() const = 0;
  // What is there, without waiting: 0 with *got bytes (none is no fault), or
  // an errno value when the source is lost: kEndOfStream when the other end
  // closed it, EIO when a port's device went away.
  virtual int read(uint8_t* buffer, size_t count, size_t* got) = 0;
  // Writes all of bytes within a bounded time: 0, or an errno value; EROFS
  // for a source that takes no commands.
  virtual int write(const uint8_t* bytes, size_t count) = 0;
  // Whether commands (resets, configuration) reach the receiver this way.
  virtual bool writable() const = 0;
  virtual const SourceAddress& address() const = 0;
};

// A closed source for address. Ports and devices are set up at baud, 8N1,
// as the monitor reads them.
std::unique_ptr<Source> make_source(const SourceAddress& address, int baud);

}  // namespace merrow
