// A simulated receiver on COM3, a connection manager logged in to it, and a
// page without a display whose message boxes the test reads and answers.
#pragma once

#include "../platform/temp_root.h"
#include "../support/recording_messages.h"

#include <connection/connection_manager.h>
#include <plat/device_map.h>
#include <page/memory_page.h>
#include <sim/receiver.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Answers the Enter Password question with fixed digits.
class FixedPassword : public connection::IPasswordPrompt {
 public:
  explicit FixedPassword(std::string digits) : digits_(std::move(digits)) {}
  void Ask(std::function<void()>, std::function<void(bool, const std::string&)> answer) override {
    answer(true, digits_);
  }

 private:
  std::string digits_;
};

inline constexpr int kTestCom = 3;

// Options of a receiver that supports everything the pages offer.
inline sim::ReceiverOptions FullReceiver() {
  sim::ReceiverOptions options;
  options.firmware = "3.13.1.56";
  options.variant = 2;
  return options;
}

class ConnectedReceiver {
 public:
  explicit ConnectedReceiver(const sim::ReceiverOptions& options = FullReceiver())
      : receiver(std::make_unique<sim::Receiver>(options)) {
    EXPECT_EQ(receiver->Start(), 0);
    EXPECT_TRUE(plat::MapComPort(kTestCom, receiver->DevicePath()));
    if (options.passwordEnabled) manager.SetPasswordPrompt(&prompt);
    connected = manager.Connect(kTestCom, 57600) == 1;
    receiver->ClearRecords();  // the login's frames are not the page's
  }

  // Payloads of the configuration frames with this command ID, in order.
  std::vector<sim::Bytes> Frames(uint8_t id) const {
    std::vector<sim::Bytes> found;
    for (const sim::Bytes& frame : receiver->ReceivedFrames())
      if (!frame.empty() && frame[0] == id) found.push_back(frame);
    return found;
  }
  // The command IDs the receiver got since the login, in order.
  std::vector<uint8_t> CommandIds() const {
    std::vector<uint8_t> ids;
    for (const sim::Bytes& frame : receiver->ReceivedFrames())
      if (!frame.empty()) ids.push_back(frame[0]);
    return ids;
  }

  TempRoot root;
  std::unique_ptr<sim::Receiver> receiver;
  FixedPassword prompt{"0000"};
  connection::CConnectionManager manager;
  bool connected = false;
};

// A page of the logic class T on memory controls, created.
template <typename T>
struct MemoryPageOf {
  explicit MemoryPageOf(connection::CConnectionManager& manager)
      : page(T::ControlIds(), messages), logic(manager) {}
  page::MemoryControl& operator[](int id) { return *page.At(id); }
  RecordingMessages messages;
  page::MemoryPage page;
  T logic;
};
