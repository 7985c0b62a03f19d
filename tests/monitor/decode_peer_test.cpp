// merrow-decode against its peers: a capture served over TCP decodes as the
// file does, and the gpsd format's TPV objects agree with gpsdecode's on the
// captures of real receivers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tcp_server.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  pclose(pipe);
  return out;
}

std::string decode(const std::string& arguments) { return run(std::string(MERROW_DECODE) + " " + arguments); }

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The capture goes out over one connection in uneven pieces, then the
// connection ends, as a feed's would.
std::string decode_served(const std::string& capture, const std::string& format) {
  monitor_test::TcpServer server;
  if (!server.ok()) return "no server";
  std::thread serve([&] {
    const int peer = server.accept_one(30s);
    if (peer < 0) return;
    for (size_t at = 0, piece = 1; at < capture.size(); at += piece, piece = piece % 997 + 61)
      if (!monitor_test::send_text(peer, capture.substr(at, piece))) break;
    ::close(peer);
  });
  std::string out = decode(format + " " + server.url("tcp"));
  serve.join();
  return out;
}

TEST(MonitorDecodePeers, CaptureOverTcpDecodesAsTheFile) {
  for (const char* name : {"nd-1005.log", "bu303-moving.log", "haicom-305N.log"}) {
    const fs::path file = fs::path(MONITOR_CORPUS_DIR) / name;
    const std::string capture = read_file(file);
    ASSERT_FALSE(capture.empty()) << name;
    const std::string expected = decode(file.string());
    EXPECT_GT(lines_of(expected).size(), 5u) << name;
    EXPECT_EQ(decode_served(capture, ""), expected) << name;
    // gpsd's objects name the input; the rest is the same.
    const std::regex device(R"("device":"[^"]*")");
    const std::string reports = std::regex_replace(decode("--format gpsd " + file.string()), device, "");
    EXPECT_NE(reports.find("\"class\":\"TPV\""), std::string::npos) << name;
    EXPECT_EQ(std::regex_replace(decode_served(capture, "--format gpsd"), device, ""), reports) << name;
  }
}

TEST(MonitorDecodePeers, UnreachableNetworkSourcesAreNamed) {
  const std::string url = "tcp://127.0.0.1:" + std::to_string(monitor_test::unused_port());
  EXPECT_EQ(run(std::string(MERROW_DECODE) + " " + url + " 2>&1; echo status $?"),
            "merrow-decode: cannot connect to " + url + ": Connection refused\nstatus 1\n");
  EXPECT_EQ(run(std::string(MERROW_DECODE) + " gpsd://host:99999 2>&1; echo status $?"),
            "merrow-decode: not a network source: gpsd://host:99999 (tcp://HOST:PORT or gpsd://HOST[:PORT])\n"
            "status 2\n");
  EXPECT_EQ(run(std::string(MERROW_DECODE) + " --format nmea x.log 2>&1; echo status $?"),
            "merrow-decode: unknown format: nmea (json or gpsd)\nstatus 2\n");
}

struct Tpv {
  std::string time;  // empty when the object has none
  std::optional<double> lat, lon;
};

std::optional<double> number_of(const std::string& line, const char* key) {
  const std::string k = std::string("\"") + key + "\":";
  const size_t at = line.find(k);
  if (at == std::string::npos) return std::nullopt;
  return std::strtod(line.c_str() + at + k.size(), nullptr);
}

std::vector<Tpv> tpvs_of(const std::string& output) {
  std::vector<Tpv> out;
  for (const std::string& line : lines_of(output)) {
    if (line.find("\"class\":\"TPV\"") == std::string::npos) continue;
    Tpv t;
    const size_t at = line.find("\"time\":\"");
    if (at != std::string::npos) t.time = line.substr(at + 8, line.find('"', at + 8) - at - 8);
    t.lat = number_of(line, "lat");
    t.lon = number_of(line, "lon");
    out.push_back(t);
  }
  return out;
}

// Days since 1970 of the date at the front of an ISO 8601 time.
long days_of(const std::string& time) {
  std::tm tm{};
  tm.tm_year = std::atoi(time.substr(0, 4).c_str()) - 1900;
  tm.tm_mon = std::atoi(time.substr(5, 2).c_str()) - 1;
  tm.tm_mday = std::atoi(time.substr(8, 2).c_str());
  return static_cast<long>(timegm(&tm) / 86400);
}

bool near(const std::optional<double>& a, const std::optional<double>& b) {
  return a && b && std::fabs(*a - *b) <= 1e-6;
}

// gpsdecode ships with Debian's gpsd-clients. Its time keeps gpsd's guess
// of the GPS week rollover: an old capture's date may be 1024 weeks later
// than the receiver said, so dates are compared modulo 1024 weeks.
TEST(MonitorDecodePeers, GpsdFormatAgreesWithGpsdecode) {
  if (run("command -v gpsdecode").empty()) GTEST_SKIP() << "gpsdecode is not installed (Debian package gpsd-clients)";
  size_t timed = 0, untimed = 0;
  for (const auto& entry : fs::directory_iterator(MONITOR_CORPUS_DIR)) {
    const fs::path file = entry.path();
    if (file.extension() != ".log") continue;
    const std::string name = file.filename().string();
    // gpsd takes these receivers' positions from messages the monitor does
    // not read (SiRF message 41, the u-blox extensions), not from message 2.
    if (name == "sirfstarv.log" || name == "ublox-sirf1.log") continue;
    const std::vector<Tpv> theirs = tpvs_of(run("gpsdecode -j < " + file.string()));
    const std::vector<Tpv> ours = tpvs_of(decode("--format gpsd " + file.string()));
    // Ours by UTC time of day: the first object of that time.
    std::map<std::string, Tpv> byTime;
    for (const Tpv& t : ours)
      if (!t.time.empty()) byTime.emplace(t.time.substr(11), t);
    for (const Tpv& t : theirs) {
      if (!t.lat) continue;
      if (!byTime.empty()) {
        // A GGA before the first date: gpsd has no time for it either.
        if (t.time.empty()) continue;
        const auto match = byTime.find(t.time.substr(11));
        ASSERT_NE(match, byTime.end()) << name << ": no TPV at " << t.time;
        EXPECT_EQ((days_of(t.time) - days_of(match->second.time)) % (1024 * 7), 0) << name << " " << t.time;
        EXPECT_TRUE(near(match->second.lat, t.lat) && near(match->second.lon, t.lon))
            << name << " at " << t.time << ": " << *t.lat << "," << *t.lon;
        ++timed;
      } else {
        // Binary output carries GPS time without the leap seconds: no UTC,
        // so the positions are matched without it.
        bool found = false;
        for (const Tpv& o : ours) found = found || (near(o.lat, t.lat) && near(o.lon, t.lon));
        EXPECT_TRUE(found) << name << ": no TPV at " << *t.lat << "," << *t.lon;
        ++untimed;
      }
    }
  }
  EXPECT_GT(timed, 300u);
  EXPECT_GT(untimed, 600u);
}

}  // namespace
