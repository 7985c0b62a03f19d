#include <monitor/source.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include "source_kinds.h"

namespace merrow {
namespace {

constexpr std::string_view kTcpScheme = "tcp://";
constexpr std::string_view kGpsdScheme = "gpsd://";

bool starts_with_scheme(std::string_view text, std::string_view scheme) {
  if (text.size() < scheme.size()) return false;
  for (size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != scheme[i]) return false;
  return true;
}

std::optional<uint16_t> port_number(std::string_view text) {
  unsigned value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // Failure is judged by ec and by the whole text being used up. "80x" stops at 'x' and is
  // refused, an empty text is refused, and a sign is refused for an unsigned target.
  if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
  // Port 0 is refused; "70000" parses as unsigned but lies above the 16-bit range.
  if (value < 1 || value > 65535) return std::nullopt;
  return static_cast<uint16_t>(value);
}

// A host name or address as far as it can be told without asking for it:
// no blanks, controls, slashes or other characters no name holds.
bool plausible_host(std::string_view host) {
  // 253 is the longest DNS name. The ':' and '%' in the set allow an IPv6 address with a zone,
  // which only a bracketed host can reach.
  if (host.empty() || host.size() > 253) return false;
  return std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == ':' || c == '%';
  });
}

}  // namespace

bool looks_like_network_source(std::string_view text) {
  return starts_with_scheme(text, kTcpScheme) || starts_with_scheme(text, kGpsdScheme);
}

std::optional<SourceAddress> parse_network_source(std::string_view text) {
  SourceAddress address;
  if (starts_with_scheme(text, kTcpScheme)) {
    address.kind = SourceKind::Tcp;
    text.remove_prefix(kTcpScheme.size());
  } else if (starts_with_scheme(text, kGpsdScheme)) {
    address.kind = SourceKind::Gpsd;
    text.remove_prefix(kGpsdScheme.size());
  } else {
    return std::nullopt;
  }
  // A trailing slash, as a pasted address may have, is no part of it.
  if (!text.empty() && text.back() == '/') text.remove_suffix(1);
  std::string_view host = text;
  std::string_view port;
  bool hasPort = false;
  // "[::1]:2947" gives host "::1" and port "2947", and "[::1]" alone has no port. "[::1]x" is
  // refused because what follows the bracket is not a colon, and "[]" leaves an empty host that
  // plausible_host refuses.
  if (!text.empty() && text.front() == '[') {
    const size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = text.substr(1, close - 1);
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      port = rest.substr(1);
      hasPort = true;
    }
  } else {
    // rfind takes the last colon, so "host:8080" splits into "host" and "8080".
    const size_t colon = text.rfind(':');
    if (colon != std::string_view::npos) {
      host = text.substr(0, colon);
      port = text.substr(colon + 1);
      hasPort = true;
      // Only a bracketed host may hold colons.
      if (host.find(':') != std::string_view::npos) return std::nullopt;
    }
  }
  if (!plausible_host(host)) return std::nullopt;
  address.host = std::string(host);
  if (hasPort) {
    const auto number = port_number(port);
    if (!number) return std::nullopt;
    address.tcpPort = *number;
  } else if (address.kind == SourceKind::Gpsd) {
    address.tcpPort = kGpsdPort;
  } else {
    return std::nullopt;  // a TCP stream has no usual port
  }
  return address;
}

std::string source_name(const SourceAddress& address) {
  switch (address.kind) {
    case SourceKind::Port: return "COM" + std::to_string(address.port);
    case SourceKind::Device: return address.path;
    case SourceKind::Tcp:
    case SourceKind::Gpsd: break;
  }
  const bool bracket = address.host.find(':') != std::string::npos;
  std::string name = address.kind == SourceKind::Tcp ? "tcp://" : "gpsd://";
  name += bracket ? "[" + address.host + "]" : address.host;
  name += ':' + std::to_string(address.tcpPort);
  return name;
}

// kEndOfStream and kHostNotFound get their own text; any other value goes to strerror as an errno.
std::string source_error_text(int error) {
  if (error == kEndOfStream) return "the other end closed the connection";
  if (error == kHostNotFound) return "host not found";
  return std::strerror(error);
}

std::unique_ptr<Source> make_source(const SourceAddress& address, int baud) {
  // Only network() decides the kind, and baud reaches only the port source.
  if (address.network()) return make_network_source(address);
  return make_port_source(address, baud);
}

}  // namespace merrow
