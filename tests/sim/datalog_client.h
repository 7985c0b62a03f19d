// The product's side of a datalog transfer, written again for the tests from
// the wire rules: the 0x10 start/stop with its echo, GetDatalogInfo, and a
// reader of 0x07 blocks.
#pragma once

#include <utility>

#include "sim_client.h"

namespace simtest {

class DatalogClient : public Client {
 public:
  using Client::Client;

  // 10 | u32 0 | u32 mode | u32 first | u32 extra wait, all little-endian.
  static Bytes TransferRequest(uint32_t mode, uint32_t first, uint32_t extraWait);
  // Index of a 0x07 payload, -1 for any other frame.
  static long BlockIndex(const Bytes& payload);

  // Sends a start and reads on until its echo, skipping blocks in flight.
  bool StartTransfer(uint32_t first, uint32_t extraWait);
  bool StopTransfer();
  // Recorded number and free share; {~0u, -1} without a reply.
  std::pair<uint32_t, float> Info();
  // Indexes of the 0x07 blocks (end blocks included) arriving within the time.
  std::vector<uint32_t> ReadIndexes(milliseconds time);

 private:
  bool Transfer(uint32_t mode, uint32_t first, uint32_t extraWait);
};

}  // namespace simtest
