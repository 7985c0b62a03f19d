// The configuration protocol as the product meets it on the line.
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "sim/receiver.h"
#include "sim_client.h"

namespace {

using simtest::Bytes;
using simtest::Client;
using std::chrono::milliseconds;

// Reads four little-endian bytes; the last byte is cast to uint32_t before the shift, so a top
// byte of 0x80 or more does not shift into the sign of an int.
uint32_t U32Le(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
Bytes U32LeBytes(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

struct Session {
  // The receiver is built from a copy of the options with a 50 ms epoch, so streamed output starts
  // quickly.
  explicit Session(sim::ReceiverOptions o = {}) : rx([&] {
      o.epochMs = 50;
      return o;
    }()) {
    EXPECT_EQ(rx.Start(), 0);
    client = std::make_unique<Client>(rx.DevicePath());
    EXPECT_TRUE(client->ok());
  }
  // A missing reply is reported with its command ID and turned into an empty vector, so the
  // caller's comparison fails instead of value() throwing.
  Bytes Ask(Bytes request) {
    auto reply = client->Transact(request);
    EXPECT_TRUE(reply.has_value()) << "no reply to command " << int(request[0]);
    return reply.value_or(Bytes{});
  }
  sim::Receiver rx;
  std::unique_ptr<Client> client;
};

TEST(SimConfig, LoginByTextByUartMessageAndByBytesSplitAnyhow) {
  const Bytes uart = Client::LoginUartMessage();
  // The UART message is 57 bytes, and the product's two checksum bytes sit at offsets 53 and 54.
  ASSERT_EQ(uart.size(), 57u);
  EXPECT_EQ(uart[55 - 2], 0x04);  // the checksum the product sends: 04 B2
  EXPECT_EQ(uart[55 - 1], 0xB2);

  // Way 0 sends the text login, way 1 the UART message, and way 2 both in turn, one byte at a time
  // with a pause between bytes.
  for (int way = 0; way < 3; ++way) {
    sim::ReceiverOptions o;
    o.variant = 5;
    Session s(o);
    // Waits for the first streamed epoch, so the login meets a receiver that is already streaming.
    ASSERT_TRUE(s.rx.WaitFor([&] { return s.rx.EpochsSent() > 0; }, milliseconds(5000)));
    EXPECT_FALSE(s.rx.InConfigProtocol());
    if (way == 0) s.client->WriteText(Client::LoginText());
    if (way == 1) s.client->Write(uart);
    if (way == 2) {
      // The whole Login, one byte at a time.
      const std::string text = Client::LoginText();
      Bytes all(text.begin(), text.end());
      all.insert(all.end(), uart.begin(), uart.end());
      for (uint8_t b : all) {
        s.client->Write({b});
        std::this_thread::sleep_for(milliseconds(1));
      }
    }
    ASSERT_TRUE(s.rx.WaitFor([&] { return s.rx.InConfigProtocol(); }, milliseconds(5000))) << way;
    // Purge drops the streamed output before the first request, so the reply is read on its own.
    s.client->Purge();
    // With variant 5, command 0x01 with 12 gets the reply 5.
    EXPECT_EQ(s.Ask({0x01, 12}), (Bytes{0x01, 5}));
    // No more streaming while in the configuration protocol.
    EXPECT_TRUE(s.client->ReadLines(milliseconds(200)).empty());
  }
}

TEST(SimConfig, GetAllParamBlockLayout) {
  sim::ReceiverOptions o;
  o.name = "Trail 14";
  o.firmware = "3.13.1.56";
  o.passwordEnabled = true;
  o.password = "4321";
  o.batteryLow = true;
  o.protocol = sim::kProtocolSirf;
  o.power = {3, 300, 2000};
  o.nav.rates = {1, 2, 3, 4, 5, 0};
  o.nav.elevationMaskTenths = 75;
  o.nav.dopMaskType = 2;
  o.nav.gdopMask = 11;
  o.nav.pdopMask = 12;
  o.nav.hdopMask = 13;
  o.nav.degradedMode = 0;
  o.nav.sbas = 1;
  o.datalog = {1, 0, 1, 3661, 250, 80.5f};
  Session s(o);
  ASSERT_TRUE(s.client->Login());

  const Bytes r = s.Ask({0x49});
  // 0x49 replies with its ID and the 92-byte parameter block, 93 bytes in all.
  ASSERT_EQ(r.size(), 93u);
  const uint8_t* b = r.data() + 1;
  EXPECT_STREQ(reinterpret_cast<const char*>(b), "Trail 14");
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 15), "3.13.1.56");
  // The name fills bytes 0 to 14 and the firmware bytes 15 to 29, and each field ends in a NUL.
  EXPECT_EQ(b[14], 0);
  EXPECT_EQ(b[29], 0);
  EXPECT_EQ(b[30], 1);  // password protection
  EXPECT_NE(b[31], 0);  // battery low
  EXPECT_EQ(b[32], 2);  // SiRF
  // The power block at 36 holds mode 3, three zero bytes, then on-time 300 = 0x012C, period 2000 =
  // 0x07D0 and 1, each little-endian.
  EXPECT_EQ(Bytes(b + 36, b + 52),
            (Bytes{3, 0, 0, 0, 0x2C, 0x01, 0, 0, 0xD0, 0x07, 0, 0, 1, 0, 0, 0}));
  // The nav block at 52 holds six rates, 50 and 0, elevation 75 as two bytes, DOP type 2, then
  // GDOP 11, PDOP 12, HDOP 13, degraded mode 0 and SBAS 1.
  EXPECT_EQ(Bytes(b + 52, b + 68), (Bytes{1, 2, 3, 4, 5, 0, 50, 0, 75, 0, 2, 11, 12, 13, 0, 1}));
  // The datalog fields follow as five little-endian words from offset 68 and a float at 88.
  EXPECT_EQ(U32Le(b + 68), 1u);
  EXPECT_EQ(U32Le(b + 72), 0u);
  EXPECT_EQ(U32Le(b + 76), 1u);
  EXPECT_EQ(U32Le(b + 80), 3661u);
  EXPECT_EQ(U32Le(b + 84), 250u);
  float speed;
  std::memcpy(&speed, b + 88, 4);
  EXPECT_FLOAT_EQ(speed, 80.5f);
  const sim::ParamBlock held = s.rx.ParameterBlock();
  // The reply matches the simulator's own copy byte for byte.
  EXPECT_EQ(Bytes(b, b + 92), Bytes(held.begin(), held.end()));
}

TEST(SimConfig, SettersEchoAndChangeTheStoreUntilFactoryReset) {
  Session s;
  ASSERT_TRUE(s.client->Login());
  const sim::ParamBlock start = s.rx.ParameterBlock();

  EXPECT_EQ(s.Ask({0x02}), (Bytes{0x02, 0x01}));  // replies carry two bytes at least

  // The name frame is padded with NULs to 16 bytes including the ID, and the setter echoes the
  // whole frame.
  Bytes name{0x09, 'N', 'e', 'w', ' ', 'N', 'a', 'm', 'e'};
  name.resize(16, 0);
  EXPECT_EQ(s.Ask(name), name);
  EXPECT_STREQ(reinterpret_cast<const char*>(s.rx.ParameterBlock().data()), "New Name");

  Bytes power{0x12, 3, 0, 0, 0};
  for (uint32_t v : {900u, 10000u, 1u}) {
    Bytes le = U32LeBytes(v);
    power.insert(power.end(), le.begin(), le.end());
  }
  EXPECT_EQ(s.Ask(power), power);
  const sim::ParamBlock held = s.rx.ParameterBlock();
  EXPECT_EQ(Bytes(held.begin() + 36, held.begin() + 52), Bytes(power.begin() + 1, power.end()));

  // Elevation 900 goes in as 0x84, 0x03, so the held high byte at 52 + 9 is 0x03.
  const Bytes nav{0x15, 1, 1, 0, 2, 1, 1, 50, 0, 0x84, 0x03, 4, 40, 10, 40, 1, 0};
  EXPECT_EQ(s.Ask(nav), nav);
  EXPECT_EQ(s.rx.ParameterBlock()[52 + 9], 0x03);

  Bytes datalog{0x23};
  for (uint32_t v : {0u, 1u, 0u, 60u, 100u, 0u}) {
    Bytes le = U32LeBytes(v);
    datalog.insert(datalog.end(), le.begin(), le.end());
  }
  EXPECT_EQ(s.Ask(datalog), datalog);

  // 0x24 replies with a word of 0 and then a float of 1.0 after its ID.
  const Bytes info = s.Ask({0x24});
  ASSERT_EQ(info.size(), 9u);
  EXPECT_EQ(U32Le(info.data() + 1), 0u);
  float freeShare;
  std::memcpy(&freeShare, info.data() + 5, 4);
  EXPECT_FLOAT_EQ(freeShare, 1.0f);
  EXPECT_EQ(s.Ask({0x34}), (Bytes{0x34, 1}));

  // 0x41 changes the password, 0x39 sets protection at byte 30 and 0x46 sets the protocol at byte
  // 32; each reply starts with its command ID.
  EXPECT_EQ(s.Ask({0x41, '9', '8', '7', '6'}), (Bytes{0x41, 1}));
  EXPECT_EQ(s.rx.Password(), "9876");
  EXPECT_EQ(s.Ask({0x39, 1}), (Bytes{0x39, 1}));
  EXPECT_EQ(s.rx.ParameterBlock()[30], 1);
  EXPECT_EQ(s.Ask({0x46, 2}), (Bytes{0x46, 2}));
  EXPECT_EQ(s.rx.ParameterBlock()[32], 2);

  // 0x47 reports the battery-low state, which is changed here from the simulator side.
  EXPECT_EQ(s.Ask({0x47}), (Bytes{0x47, 0}));
  s.rx.SetBatteryLow(true);
  EXPECT_EQ(s.Ask({0x47}), (Bytes{0x47, 1}));

  // 0x37 restores every setting to its starting value and the password to "0000", but byte 31
  // keeps the current battery state.
  EXPECT_EQ(s.Ask({0x37}), (Bytes{0x37, 1}));
  sim::ParamBlock after = s.rx.ParameterBlock();
  EXPECT_EQ(after[31], 1);  // the battery is a state, not a setting
  after[31] = start[31];
  EXPECT_EQ(after, start);
  EXPECT_EQ(s.rx.Password(), "0000");
}

TEST(SimConfig, RefusesWhatAReceiverWouldRefuse) {
  Session s;
  ASSERT_TRUE(s.client->Login());
  const sim::ParamBlock before = s.rx.ParameterBlock();
  // A refusal is the two-byte reply 0x03 followed by a nonzero byte.
  auto refused = [&](Bytes request) {
    const Bytes r = s.Ask(request);
    return r.size() == 2 && r[0] == 0x03 && r[1] != 0;
  };
  EXPECT_TRUE(refused({0x77}));                       // unknown command
  EXPECT_TRUE(refused({0x49, 0}));                    // wrong length
  EXPECT_TRUE(refused(Bytes(16, 'x')));               // starts 'x' = 0x78: unknown
  Bytes noNul(16, 'A');
  noNul[0] = 0x09;
  EXPECT_TRUE(refused(noNul));                        // name without NUL
  Bytes power{0x12, 3, 0, 0, 0, 199, 0, 0, 0, 0xE8, 0x03, 0, 0, 1, 0, 0, 0};
  // In manual mode, on-time 199 and 901 = 0x0385 are refused, and so is period 10001 = 0x2711 even
  // with on-time 900 = 0x0384 restored.
  EXPECT_TRUE(refused(power));                        // manual on-time below 200
  power[5] = 0x85;
  power[6] = 0x03;                                    // 901
  EXPECT_TRUE(refused(power));
  power[5] = 0x84;                                    // 900 but period 10001
  power[9] = 0x11;
  power[10] = 0x27;
  EXPECT_TRUE(refused(power));
  EXPECT_TRUE(refused({0x40, '1', '2', 'a', '4'}));   // password digits
  EXPECT_TRUE(refused({0x41, '1', '2', '3', ':'}));
  EXPECT_TRUE(refused({0x46, 3}));                    // no protocol 3
  EXPECT_TRUE(refused({0x15, 6, 1, 1, 1, 1, 0, 50, 0, 50, 0, 1, 40, 40, 40, 1, 0}));  // rate 6
  // None of the refused requests changed the store.
  EXPECT_EQ(s.rx.ParameterBlock(), before);

  // Another power mode takes any on-time.
  Bytes other{0x12, 1, 0, 0, 0, 50, 0, 0, 0, 0xE8, 0x03, 0, 0, 1, 0, 0, 0};
  // Mode 1 accepts an on-time of 50, which manual mode refuses.
  EXPECT_EQ(s.Ask(other), other);
}

TEST(SimConfig, PasswordLocksEachSessionUntilVerified) {
  sim::ReceiverOptions o;
  o.passwordEnabled = true;
  o.password = "1234";
  Session s(o);
  Bytes name{0x09, 'X'};
  name.resize(16, 0);
  // Three sessions: the first ends with Logout, the second is cut off and the
  // third Login arrives while the receiver is still in the protocol.
  for (int login = 0; login < 3; ++login) {
    ASSERT_TRUE(s.client->Login());
    // Before verification, reads are answered while the writes (name, protection, password change)
    // get 0x03.
    EXPECT_EQ(s.Ask({0x02})[0], 0x02);
    EXPECT_EQ(s.Ask({0x47})[0], 0x47);
    EXPECT_EQ(s.Ask({0x49}).size(), 93u);
    EXPECT_EQ(s.Ask(name)[0], 0x03);
    EXPECT_EQ(s.Ask({0x39, 0})[0], 0x03);
    EXPECT_EQ(s.Ask({0x41, '0', '0', '0', '0'})[0], 0x03);
    // A wrong password answers 0x40 with 0 and keeps the lock; the right one answers 1, and the
    // name write then succeeds.
    EXPECT_EQ(s.Ask({0x40, '4', '3', '2', '1'}), (Bytes{0x40, 0}));
    EXPECT_EQ(s.Ask(name)[0], 0x03);
    EXPECT_EQ(s.Ask({0x40, '1', '2', '3', '4'}), (Bytes{0x40, 1}));
    EXPECT_EQ(s.Ask(name), name);
    if (login == 0) {
      // 0x44 is Logout; only the first session sends it, yet each later Login brings the lock
      // back.
      s.client->SendFrame({0x44});
      ASSERT_TRUE(s.rx.WaitFor([&] { return !s.rx.InConfigProtocol(); }, milliseconds(5000)));
    }
  }
}

TEST(SimConfig, LogoutStreamsInTheStoredProtocolAndBadFramesAreIgnored) {
  Session s;
  ASSERT_TRUE(s.client->Login());
  // A frame with a wrong checksum gets no answer.
  Bytes bad = Client::Frame({0x02});
  // Flipping one bit in byte 5 spoils the checksum of the framed request.
  bad[5] ^= 0x01;
  s.client->Write(bad);
  EXPECT_FALSE(s.client->ReadFrame(milliseconds(200)).has_value());
  // The waits below only bound a failure: a loaded machine may be slow to
  // let the receiver see a frame, never wrong about it.
  ASSERT_TRUE(s.rx.WaitFor([&] { return s.rx.BadFrameCount() >= 1; }, milliseconds(5000)));
  // Exactly one bad frame is counted.
  EXPECT_EQ(s.rx.BadFrameCount(), 1u);

  EXPECT_EQ(s.Ask({0x46, 2}), (Bytes{0x46, 2}));
  s.client->SendFrame({0x44});
  ASSERT_TRUE(s.rx.WaitFor([&] { return !s.rx.InConfigProtocol(); }, milliseconds(5000)));
  // The product's second Logout arrives while streaming and changes nothing.
  s.client->SendFrame({0x44});
  std::vector<Bytes> messages;
  // Reads up to ten times for SiRF messages, since the stored protocol 2 is what the receiver
  // streams after Logout.
  for (int i = 0; i < 10 && messages.empty(); ++i) messages = s.client->ReadSirf(milliseconds(500));
  ASSERT_FALSE(messages.empty());
  EXPECT_FALSE(s.rx.InConfigProtocol());

  const auto frames = s.rx.ReceivedFrames();
  ASSERT_GE(frames.size(), 3u);
  // The first recorded frame, 0x01 with 12, was sent by Login, and the last is the second Logout.
  EXPECT_EQ(frames.front(), (Bytes{0x01, 12}));
  EXPECT_EQ(frames.back(), (Bytes{0x44}));
}

}  // namespace
