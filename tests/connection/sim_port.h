// A simulated receiver entered in the test's device map as COM<n>.
#pragma once

#include <sim/receiver.h>
#include <plat/device_map.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

inline std::unique_ptr<sim::Receiver> StartReceiverOnCom(int com, sim::ReceiverOptions options = {}) {
  auto receiver = std::make_unique<sim::Receiver>(options);
  EXPECT_EQ(receiver->Start(), 0);
  EXPECT_TRUE(plat::MapComPort(com, receiver->DevicePath()));
  return receiver;
}

// How many configuration frames with this command ID the receiver got.
inline size_t FramesWithId(const sim::Receiver& receiver, uint8_t id) {
  auto frames = receiver.ReceivedFrames();
  return size_t(std::count_if(frames.begin(), frames.end(),
                              [id](const sim::Bytes& f) { return !f.empty() && f[0] == id; }));
}
