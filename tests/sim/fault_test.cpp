// Fault injection: each fault does what it says, for as many replies as asked.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "sim/receiver.h"
#include "sim_client.h"

namespace {

using simtest::Bytes;
using simtest::Client;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Each test starts from a fresh receiver with a 50 ms epoch and a client that has already logged
// in, so the receiver answers configuration frames such as Ack. A failed Start or Login stops the
// test here in SetUp.
struct SimFaults : ::testing::Test {
  void SetUp() override {
    sim::ReceiverOptions o;
    o.epochMs = 50;
    rx = std::make_unique<sim::Receiver>(o);
    ASSERT_EQ(rx->Start(), 0);
    client = std::make_unique<Client>(rx->DevicePath());
    ASSERT_TRUE(client->Login());
  }
  // The raw bytes of one reply to Ack, or of whatever arrives within 200 ms.
  Bytes RawAckReply() {
    // Purge drops queued bytes and anything the client already holds, so only what answers this
    // Ack is returned.
    client->Purge();
    client->SendFrame({0x02});
    // ReadFor waits out the full 200 ms instead of stopping at the first frame, so noise or a
    // second frame would also show up in the result.
    return client->ReadFor(milliseconds(200));
  }
  std::unique_ptr<sim::Receiver> rx;
  std::unique_ptr<Client> client;
};

// Payload 02 01 is framed as AA 55 02 00 02 01 03 33 CC. That is nine bytes, with the XOR 02^01 =
// 03 at index 6 and the end mark 33 CC last.
const Bytes kAckReply = Client::Frame({0x02, 0x01});

TEST_F(SimFaults, DroppedRepliesThenNormalAgain) {
  // A count of 2 is used up by the next two replies, so the third Ack is answered normally.
  rx->InjectReplyFault(sim::ReplyFault::Drop, 2);
  EXPECT_TRUE(RawAckReply().empty());
  EXPECT_TRUE(RawAckReply().empty());
  EXPECT_EQ(RawAckReply(), kAckReply);
  EXPECT_EQ(rx->ReceivedFrames().size(), 4u);  // the login's query and three Acks
}

TEST_F(SimFaults, CorruptedChecksumAndEndMark) {
  rx->InjectReplyFault(sim::ReplyFault::CorruptChecksum, 1);
  Bytes r = RawAckReply();
  ASSERT_EQ(r.size(), kAckReply.size());
  EXPECT_NE(r[6], kAckReply[6]);
  // Only the checksum byte differs: the header and payload (bytes 0 to 5) and the end mark stay
  // intact.
  EXPECT_EQ(Bytes(r.begin(), r.begin() + 6), Bytes(kAckReply.begin(), kAckReply.begin() + 6));
  EXPECT_EQ(Bytes(r.end() - 2, r.end()), (Bytes{0x33, 0xCC}));

  // kForever keeps the fault on every reply until ClearFaults, so all three Acks below carry it.
  rx->InjectReplyFault(sim::ReplyFault::CorruptEndMark, sim::Receiver::kForever);
  for (int i = 0; i < 3; ++i) {
    r = RawAckReply();
    ASSERT_EQ(r.size(), kAckReply.size());
    EXPECT_EQ(Bytes(r.begin(), r.end() - 1), Bytes(kAckReply.begin(), kAckReply.end() - 1));
    EXPECT_NE(r.back(), 0xCC);
  }
  rx->ClearFaults();
  EXPECT_EQ(RawAckReply(), kAckReply);
}

TEST_F(SimFaults, NoiseBeforeTheReplyFrame) {
  rx->InjectReplyFault(sim::ReplyFault::NoiseBefore, 1);
  const Bytes r = RawAckReply();
  ASSERT_GT(r.size(), kAckReply.size());
  EXPECT_EQ(r[0], '$');
  // The real frame must end the read intact. The noise before it must start with '$' and contain a
  // stray AA AA 55, which a reader has to skip.
  const Bytes tail(r.end() - static_cast<long>(kAckReply.size()), r.end());
  EXPECT_EQ(tail, kAckReply);
  const Bytes noise(r.begin(), r.end() - static_cast<long>(kAckReply.size()));
  const Bytes stray{0xAA, 0xAA, 0x55};
  EXPECT_NE(std::search(noise.begin(), noise.end(), stray.begin(), stray.end()), noise.end());
}

TEST_F(SimFaults, LateReplies) {
  // One reply is held back 300 ms, so the first Transact gets a 2000 ms time-out to cover it. The
  // second Transact, answered at once, shows the delay was used up.
  rx->DelayReplies(milliseconds(300), 1);
  client->Purge();
  const auto sent = Clock::now();
  ASSERT_TRUE(client->Transact({0x47}, milliseconds(2000)).has_value());
  EXPECT_GE(std::chrono::duration_cast<milliseconds>(Clock::now() - sent).count(), 290);
  const auto again = Clock::now();
  ASSERT_TRUE(client->Transact({0x47}).has_value());
  EXPECT_LT(std::chrono::duration_cast<milliseconds>(Clock::now() - again).count(), 200);
}

TEST_F(SimFaults, SilentNeitherAnswersNorStreams) {
  rx->SetSilent(true);
  EXPECT_TRUE(RawAckReply().empty());
  client->SendFrame({0x44});  // logout, unheard
  EXPECT_TRUE(client->ReadFor(milliseconds(200)).empty());
  // The logout was not heard, so the receiver stays in the configuration protocol and answers
  // again once SetSilent(false) is called.
  EXPECT_TRUE(rx->InConfigProtocol());
  rx->SetSilent(false);
  EXPECT_EQ(RawAckReply(), kAckReply);
}

TEST_F(SimFaults, DroppedLinkFailsTheReaderAndRemovesTheDevice) {
  const std::string path = rx->DevicePath();
  rx->DropLink();
  EXPECT_FALSE(rx->LinkUp());
  struct stat st;
  EXPECT_NE(::stat(path.c_str(), &st), 0);
  // failed() is set only by a read that sees end of file or an error, so a read must happen before
  // it is checked.
  client->ReadFor(milliseconds(100));
  EXPECT_TRUE(client->failed());
}

}  // namespace
