/*
 * Builds and parses datalog frames for the tests, and drives a transfer over the inherited Client
 * frame reader and writer. Integers go out and come back little-endian through the two local
 * helpers. StartTransfer and StopTransfer both go through Transfer, which sends a 17-byte request
 * and then reads until the first 0x10 frame. Any blocks still streaming before that frame are
 * dropped. ReadIndexes reads until a whole quiet spell passes and keeps only the indexes of 0x07
 * frames.
 */
#include "datalog_client.h"

#include <cstring>

namespace simtest {
namespace {

// Least significant byte first: 0x12345678 appends 78 56 34 12.
void PutU32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t U32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

Bytes DatalogClient::TransferRequest(uint32_t mode, uint32_t first, uint32_t extraWait) {
  Bytes b{0x10};
  PutU32(b, 0);
  PutU32(b, mode);
  PutU32(b, first);
  PutU32(b, extraWait);
  return b;
}

long DatalogClient::BlockIndex(const Bytes& payload) {
  if (payload.size() < 3 || payload[0] != 0x07) return -1;
  return payload[1] | (payload[2] << 8);
}

bool DatalogClient::Transfer(uint32_t mode, uint32_t first, uint32_t extraWait) {
  const Bytes request = TransferRequest(mode, first, extraWait);
  if (!SendFrame(request)) return false;
  // At most 1000 non-0x10 frames are skipped. The first 0x10 frame decides the result: it must
  // equal the request byte for byte.
  for (int skipped = 0; skipped < 1000; ++skipped) {
    const auto reply = ReadFrame(milliseconds(5000));  // bounds only a failure
    if (!reply) return false;
    if ((*reply)[0] == 0x10) return *reply == request;
  }
  return false;
}

bool DatalogClient::StartTransfer(uint32_t first, uint32_t extraWait) { return Transfer(1, first, extraWait); }
bool DatalogClient::StopTransfer() { return Transfer(0, 0, 0); }

std::pair<uint32_t, float> DatalogClient::Info() {
  const auto reply = Transact({0x24});
  // A reply is accepted only if it is exactly 9 bytes: the 0x24 tag, a u32 count, and the u32 bits
  // of a float.
  if (!reply || reply->size() != 9 || (*reply)[0] != 0x24) return {~0u, -1.0f};
  const uint32_t bits = U32(reply->data() + 5);
  float share;
  std::memcpy(&share, &bits, 4);
  return {U32(reply->data() + 1), share};
}

std::vector<uint32_t> DatalogClient::ReadIndexes(milliseconds quiet) {
  std::vector<uint32_t> out;
  while (const auto frame = ReadFrame(quiet))
    if (const long index = BlockIndex(*frame); index >= 0) out.push_back(static_cast<uint32_t>(index));
  return out;
}

}  // namespace simtest
