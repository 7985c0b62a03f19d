// What the receiver streams while idle, and how it reacts to the monitor's
// resets and output controls.
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "sim/receiver.h"
#include "sim_client.h"

namespace {

using simtest::Bytes;
using simtest::Client;
using simtest::Fields;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// An epoch comes every 40 ms, yet the output's clock steps one second per epoch, so simulated time
// runs 25 times faster. Times to first fix are cut to a hundredth.
sim::ReceiverOptions Fast() {
  sim::ReceiverOptions o;
  o.epochMs = 40;
  o.ttffScale = 0.01;
  return o;
}

// Keys on characters 1 to 5, so "$GPGGA,..." counts as "GPGGA".
std::map<std::string, int> CountTypes(const std::vector<std::string>& lines) {
  std::map<std::string, int> n;
  for (const auto& l : lines) n[l.substr(1, 5)]++;
  return n;
}

int32_t I32Be(const Bytes& b, size_t at) {
  // The top byte goes through uint32_t so that shifting it into the sign bit is well defined; the
  // final cast then gives the signed value.
  return static_cast<int32_t>((uint32_t(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]);
}

TEST(SimStream, NmeaIdleOutputIsWellFormedAndBelievable) {
  sim::Receiver rx(Fast());
  ASSERT_EQ(rx.Start(), 0);
  Client c(rx.DevicePath());
  // Waits for more than 60 lines, up to the client's default 10 s bound.
  auto lines = c.ReadLinesUntil([](const std::vector<std::string>& l) { return l.size() > 60; });
  ASSERT_GT(lines.size(), 60u);
  lines.erase(lines.begin());  // may have begun before we opened
  for (const auto& l : lines) {
    EXPECT_TRUE(Client::NmeaValid(l)) << l;
  }

  const auto types = CountTypes(lines);
  EXPECT_GT(types.at("GPGGA"), 5);
  EXPECT_GT(types.at("GPGSA"), 5);
  EXPECT_GT(types.at("GPGSV"), 5);
  EXPECT_GT(types.at("GPRMC"), 5);
  EXPECT_EQ(types.count("GPGLL"), 0u);
  EXPECT_EQ(types.count("GPVTG"), 0u);

  int lastSecond = -1;
  std::set<std::string> used, inView;
  for (const auto& l : lines) {
    const auto f = Fields(l);
    if (f[0] == "$GPGGA") {
      // A GGA line has 14 fields after its name plus the checksum, which Fields splits off at '*',
      // making 16 in all.
      ASSERT_EQ(f.size(), 16u) << l;
      ASSERT_EQ(f[1].size(), 10u);
      // The time field is hhmmss.ss, so characters 4 and 5 are the seconds.
      const int second = std::atoi(f[1].substr(4, 2).c_str());
      if (lastSecond >= 0) {
        EXPECT_EQ(second, (lastSecond + 1) % 60) << "one second per epoch";
      }
      lastSecond = second;
      EXPECT_NEAR(std::atof(f[2].c_str()), 4807.0, 1.0);  // ddmm.mmmm near 48 07'
      EXPECT_EQ(f[3], "N");
      EXPECT_NEAR(std::atof(f[4].c_str()), 1131.0, 1.5);
      EXPECT_EQ(f[5], "E");
      // Fix quality 1 is followed by the number of satellites used, then HDOP, then altitude in
      // metres.
      EXPECT_EQ(f[6], "1");
      EXPECT_GE(std::atoi(f[7].c_str()), 4);
      EXPECT_LE(std::atoi(f[7].c_str()), 12);
      EXPECT_GT(std::atof(f[8].c_str()), 0.4);
      EXPECT_NEAR(std::atof(f[9].c_str()), 520.0, 5.0);
    } else if (f[0] == "$GPRMC") {
      EXPECT_EQ(f[2], "A");
      // RMC field 7 is the speed in knots, at 1.852 km/h per knot, and field 9 is the date as
      // ddmmyy.
      EXPECT_NEAR(std::atof(f[7].c_str()) * 1.852, 5.0, 0.1);  // walking speed in knots
      EXPECT_EQ(f[9].size(), 6u);
    } else if (f[0] == "$GPGSA") {
      // Mode 3 is a 3-D fix. Fields 3 to 14 hold up to 12 used PRNs, followed by PDOP and HDOP.
      EXPECT_EQ(f[2], "3");
      for (int i = 3; i < 15; ++i)
        if (!f[i].empty()) used.insert(f[i]);
      EXPECT_GE(std::atof(f[15].c_str()), std::atof(f[16].c_str()));  // PDOP >= HDOP
    } else if (f[0] == "$GPGSV") {
      const int total = std::atoi(f[1].c_str()), count = std::atoi(f[3].c_str());
      // Each GSV line carries up to 4 satellites, so 10 in view need (10 + 3) / 4 = 3 lines. Field
      // 3 is the count in view, and each group of four is PRN, elevation, azimuth and SNR.
      EXPECT_EQ(total, (count + 3) / 4);
      EXPECT_GE(count, 8);
      EXPECT_LE(count, 12);
      for (size_t i = 4; i + 3 < f.size(); i += 4) {
        inView.insert(f[i]);
        EXPECT_LE(std::atoi(f[i + 1].c_str()), 90);
        EXPECT_LT(std::atoi(f[i + 2].c_str()), 360);
        const int snr = std::atoi(f[i + 3].c_str());
        EXPECT_TRUE(snr > 10 && snr < 60) << l;
      }
    }
  }
  EXPECT_GE(used.size(), 4u);
  // Every PRN used for the fix must appear in some GSV line.
  for (const auto& prn : used) {
    EXPECT_TRUE(inView.count(prn)) << "used but not in view: " << prn;
  }
}

TEST(SimStream, RatesFollowTheNavigationBlockAndPsrf103) {
  sim::ReceiverOptions o = Fast();
  // Rates follow PSRF103 order (GGA, GLL, GSA, GSV, RMC, VTG) and are given in seconds, with 0
  // meaning off.
  o.nav.rates = {2, 1, 0, 0, 0, 1};  // GGA every other second, GLL and VTG every second
  sim::Receiver rx(o);
  ASSERT_EQ(rx.Start(), 0);
  Client c(rx.DevicePath());
  // Whole seconds of output, so that the ratios below hold exactly enough.
  auto types = CountTypes(c.ReadLinesUntil([](const std::vector<std::string>& l) {
    return CountTypes(l)["GPVTG"] >= 8;
  }));
  EXPECT_EQ(types.count("GPGSA") + types.count("GPGSV") + types.count("GPRMC"), 0u);
  // Over whole seconds GLL comes twice as often as GGA; the slack allows for lines cut off at the
  // edges of the read.
  EXPECT_NEAR(types["GPGLL"], 2 * types["GPGGA"], 2);
  EXPECT_NEAR(types["GPVTG"], types["GPGLL"], 1);

  // GGA off, GSA queried once.
  c.WriteText(Client::NmeaWithChecksum("PSRF103,00,00,00,01"));
  // PSRF103 takes message, mode, rate and checksum flag. Mode 0 with rate 0 turns GGA off, and
  // mode 1 asks for a single GSA.
  c.WriteText(Client::NmeaWithChecksum("PSRF103,02,01,00,01"));
  // Waits on the parameter block rather than the output, so both commands are in force before
  // counting. The 100 ms read that follows drops lines from around the change.
  ASSERT_TRUE(rx.WaitFor([&] { return rx.ParameterBlock()[52] == 0; }, milliseconds(5000)));
  c.ReadFor(milliseconds(100));
  types = CountTypes(c.ReadLinesUntil([](const std::vector<std::string>& l) { return CountTypes(l)["GPGLL"] > 3; }));
  EXPECT_EQ(types.count("GPGGA"), 0u);
  EXPECT_LE(types["GPGSA"], 1);
  EXPECT_GT(types["GPGLL"], 3);
}

TEST(SimStream, SirfBinaryOutputDescribesTheSameFix) {
  sim::ReceiverOptions o = Fast();
  o.protocol = sim::kProtocolSirf;
  sim::Receiver rx(o);
  ASSERT_EQ(rx.Start(), 0);
  Client c(rx.DevicePath());
  const auto messages = c.ReadSirf(milliseconds(300));
  std::map<int, Bytes> last;
  // Keeps the last message of each ID, which is byte 0: 2 is measured navigation, 4 is measured
  // tracker and 13 is the visible list.
  for (const auto& m : messages) last[m[0]] = m;
  ASSERT_TRUE(last.count(2) && last.count(4) && last.count(13));

  const Bytes& nav = last[2];
  ASSERT_EQ(nav.size(), 41u);
  // ECEF X, Y and Z are in metres, big-endian at bytes 1, 5 and 9. Latitude uses the WGS 84
  // eccentricity squared in a one-step conversion that ignores altitude, which is close enough for
  // a 0.01° tolerance.
  const double x = I32Be(nav, 1), y = I32Be(nav, 5), z = I32Be(nav, 9);
  const double lon = std::atan2(y, x) * 180 / M_PI;
  const double lat = std::atan2(z, std::hypot(x, y) * (1 - 6.69437999014e-3)) * 180 / M_PI;
  EXPECT_NEAR(lat, 48.1173, 0.01);
  EXPECT_NEAR(lon, 11.5167, 0.01);
  EXPECT_EQ(nav[19] & 7, 4);  // 3-D fix
  EXPECT_GT(nav[20], 0);      // HDOP x 5
  // Byte 28 counts the satellites in the fix and is followed by their PRNs, none of which may be
  // 0.
  EXPECT_GE(nav[28], 4);
  for (int i = 0; i < nav[28]; ++i) {
    EXPECT_NE(nav[29 + i], 0);
  }

  const Bytes& track = last[4];
  // The message is 8 header bytes plus 12 channels of 15 bytes each. A channel's first byte is its
  // PRN, or 0 when the channel is empty, and the visible list's count must equal the number of
  // tracked channels.
  ASSERT_EQ(track.size(), 8u + 12 * 15);
  EXPECT_EQ(track[7], 12);
  int tracked = 0;
  for (int ch = 0; ch < 12; ++ch) tracked += track[8 + ch * 15] != 0;
  EXPECT_EQ(last[13][1], tracked);
  EXPECT_GE(tracked, 8);
}

TEST(SimStream, Psrf100AndMessage129SwitchTheProtocol) {
  sim::Receiver rx(Fast());
  ASSERT_EQ(rx.Start(), 0);
  Client c(rx.DevicePath());
  // PSRF100 with protocol 0 switches to SiRF binary at 57600 baud, 8 data bits, 1 stop bit and no
  // parity.
  c.WriteText(Client::NmeaWithChecksum("PSRF100,0,57600,8,1,0"));
  ASSERT_TRUE(rx.WaitFor([&] { return rx.OutputProtocol() == sim::kProtocolSirf; }, milliseconds(5000)));
  // Drops the bytes sent around the switch, so only whole SiRF frames are expected afterwards.
  c.ReadFor(milliseconds(100));
  EXPECT_FALSE(c.ReadSirf(milliseconds(200)).empty());

  Bytes to_nmea{129, 2, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0};
  c.Write(Client::SirfFrame(to_nmea));
  ASSERT_TRUE(rx.WaitFor([&] { return rx.OutputProtocol() == sim::kProtocolNmea; }, milliseconds(5000)));
  // Drops the mixed output around the switch back. GLL then stays absent, as it is in the default
  // output.
  c.ReadFor(milliseconds(100));
  const auto types = CountTypes(c.ReadLines(milliseconds(300)));
  EXPECT_GT(types.count("GPGGA") + types.count("GPRMC"), 0u);
  EXPECT_EQ(types.count("GPGLL"), 0u);
}

// Time from the reset until HasFix(), with the fix watched in the NMEA output.
TEST(SimStream, Psrf104DropsTheFixForTheScaledTimeToFirstFix) {
  const std::string cold = Client::NmeaWithChecksum("PSRF104,0,0,0,96000,237759,922,12,4");
  // Checks the helper against a sentence whose checksum must come out as 2E.
  EXPECT_EQ(cold.substr(cold.size() - 5), "*2E\r\n");
  sim::Receiver rx(Fast());
  ASSERT_EQ(rx.Start(), 0);
  Client c(rx.DevicePath());
  ASSERT_TRUE(rx.HasFix());

  const auto sent = Clock::now();
  c.WriteText(cold);
  ASSERT_TRUE(rx.WaitFor([&] { return rx.ResetCount() == 1; }, milliseconds(5000)));
  EXPECT_EQ(rx.LastReset(), sim::ResetKind::Cold);
  EXPECT_FALSE(rx.HasFix());
  // Drops lines from before the reset, which would still show the fix.
  c.Purge();
  // Up to the first GSA: the fix is 380 ms away, and the lines before it
  // must all say there is none.
  const auto lines = c.ReadLinesUntil([](const std::vector<std::string>& l) { return CountTypes(l)["GPGSA"] > 0; });
  bool sawNoFix = false;
  for (const auto& l : lines) {
    const auto f = Fields(l);
    if (f[0] == "$GPGGA") {
      EXPECT_EQ(f[6], "0") << l;
    }
    if (f[0] == "$GPRMC") {
      EXPECT_EQ(f[2], "V") << l;
    }
    if (f[0] == "$GPGSA") {
      // GSA mode 1 means no fix, so the first PRN slot must be empty.
      EXPECT_EQ(f[2], "1") << l;
      EXPECT_TRUE(f[3].empty());
      sawNoFix = true;
    }
  }
  EXPECT_TRUE(sawNoFix);
  ASSERT_TRUE(rx.WaitFor([&] { return rx.HasFix(); }, milliseconds(5000)));
  const auto ttff = std::chrono::duration_cast<milliseconds>(Clock::now() - sent).count();
  EXPECT_GE(ttff, 380);  // 40 s x 0.01
  EXPECT_LT(ttff, 3000);  // scaled: 40 s would be 40 000

  // Hot start: 2 s x 0.01.
  c.WriteText(Client::NmeaWithChecksum("PSRF104,0,0,0,96000,237759,922,12,1"));
  ASSERT_TRUE(rx.WaitFor([&] { return rx.ResetCount() == 2; }, milliseconds(5000)));
  EXPECT_EQ(rx.LastReset(), sim::ResetKind::Hot);
  // Timed from the moment the reset is seen, and compared with the measured cold start rather than
  // a fixed bound.
  const auto hotSent = Clock::now();
  ASSERT_TRUE(rx.WaitFor([&] { return rx.HasFix(); }, milliseconds(5000)));
  // 20 ms against the cold start's 400: a busy machine adds to both alike.
  EXPECT_LT(std::chrono::duration_cast<milliseconds>(Clock::now() - hotSent).count(), ttff);
  // A sentence with a wrong checksum is recorded and does nothing.
  c.WriteText("$PSRF104,0,0,0,96000,237759,922,12,4*00\r\n");
  // The bad sentence still counts as received, the third after the two resets, but the reset count
  // stays at 2.
  ASSERT_TRUE(rx.WaitFor([&] { return rx.ReceivedSentences().size() == 3; }, milliseconds(5000)));
  EXPECT_EQ(rx.ResetCount(), 2u);
}

TEST(SimStream, Message128ResetsOnlyWhileStreamingBinary) {
  // Builds a message 128 payload: the ID, 12 zero bytes for ECEF X, Y and Z, and clock drift
  // 0x00017700 = 96000 high byte first. Then come 6 zero bytes for time of week and week, 12
  // channels, and the reset byte. Here 0x32 gives a warm reset and 0x34 a cold one.
  auto reset = [](uint8_t kind) {
    Bytes m{0x80};
    m.insert(m.end(), 12, 0);
    m.insert(m.end(), {0x00, 0x01, 0x77, 0x00});  // clock drift 96000
    m.insert(m.end(), 6, 0);
    m.insert(m.end(), {12, kind});
    return Client::SirfFrame(m);
  };
  sim::ReceiverOptions o = Fast();
  o.protocol = sim::kProtocolSirf;
  sim::Receiver rx(o);
  ASSERT_EQ(rx.Start(), 0);
  Client c(rx.DevicePath());
  const auto sent = Clock::now();
  c.Write(reset(0x32));
  ASSERT_TRUE(rx.WaitFor([&] { return rx.ResetCount() == 1; }, milliseconds(5000)));
  EXPECT_EQ(rx.LastReset(), sim::ResetKind::Warm);
  c.Purge();
  bool sawNoFix = false, sawText = false;
  // Right after the warm reset, message 2 reports mode 0 and no satellites in the fix.
  for (const auto& m : c.ReadSirf(milliseconds(150))) {
    if (m[0] == 2) {
      EXPECT_EQ(m[19] & 7, 0);
      EXPECT_EQ(m[28], 0);
      sawNoFix = true;
    }
    sawText |= m[0] == 255;
  }
  EXPECT_TRUE(sawNoFix);
  ASSERT_TRUE(rx.WaitFor([&] { return rx.HasFix(); }, milliseconds(5000)));
  EXPECT_GE(std::chrono::duration_cast<milliseconds>(Clock::now() - sent).count(), 280);

  c.Write(reset(0x34));
  ASSERT_TRUE(rx.WaitFor([&] { return rx.ResetCount() == 2; }, milliseconds(5000)));
  EXPECT_EQ(rx.LastReset(), sim::ResetKind::Cold);

  // Streaming NMEA, the receiver does not listen to binary resets.
  sim::Receiver nmea(Fast());
  ASSERT_EQ(nmea.Start(), 0);
  Client n(nmea.DevicePath());
  n.Write(reset(0x34));
  // The NMEA receiver records the binary message, yet it neither resets nor loses its fix.
  ASSERT_TRUE(nmea.WaitFor([&] { return nmea.ReceivedSirfMessages().size() == 1; }, milliseconds(5000)));
  EXPECT_EQ(nmea.ResetCount(), 0u);
  EXPECT_TRUE(nmea.HasFix());
}

TEST(SimStream, PacingHoldsTheLineRate) {
  for (bool pace : {true, false}) {
    sim::ReceiverOptions o = Fast();
    o.epochMs = 20;  // about 25 000 bytes a second unpaced
    o.pace = pace;
    sim::Receiver rx(o);
    ASSERT_EQ(rx.Start(), 0);
    Client c(rx.DevicePath());
    // Drains the first 100 ms of output, so the timing below runs on a steady stream.
    c.ReadFor(milliseconds(100));
    // The time 6000 bytes take: paced, never less than the line rate allows
    // (a late wake-up of the simulator may be made up by 512 bytes); a slow
    // machine can only make it longer, so only the unpaced bound is loose.
    const auto start = Clock::now();
    const size_t got = c.ReadBytes(6000).size();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_GE(got, 6000u);
    if (pace) {
      // 5760 bytes a second is 57600 baud at 10 bits per byte. Taking away the 512 allowed
      // catch-up and 64 more leaves 5424 bytes, so the paced read must take at least 5424 / 5760 ≈
      // 0.94 s.
      EXPECT_GE(seconds, (6000.0 - 512 - 64) / 5760);
    } else {
      EXPECT_LT(seconds, 0.9);  // paced it would take over 0.94 s
    }
  }
}

TEST(SimStream, TwoReceiversRunSideBySide) {
  // The silent receiver is set before Start. It hears the login text but does not switch, so its
  // received bytes are exactly those 13 characters.
  sim::Receiver silent(Fast()), live(Fast());
  silent.SetSilent(true);
  ASSERT_EQ(silent.Start(), 0);
  ASSERT_EQ(live.Start(), 0);
  ASSERT_NE(silent.DevicePath(), live.DevicePath());
  Client a(silent.DevicePath()), b(live.DevicePath());
  a.WriteText(Client::LoginText());
  EXPECT_TRUE(b.Login());
  EXPECT_TRUE(a.ReadFor(milliseconds(200)).empty());
  EXPECT_FALSE(silent.InConfigProtocol());
  EXPECT_TRUE(live.InConfigProtocol());
  EXPECT_EQ(silent.ReceivedBytes().size(), Client::LoginText().size());

  silent.SetSilent(false);
  // Once it speaks again it streams NMEA lines, having stayed out of the configuration protocol.
  EXPECT_FALSE(a.ReadLines(milliseconds(200)).empty());
}

}  // namespace
