// The monitor's serial link against the receiver simulator, in a machine
// root of its own, with the command port and scheduler the window uses.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <plat/device_map.h>
#include <plat/machine.h>
#include <sim/receiver.h>

#include "../../platform/temp_root.h"
#include <monitor/logic/command_port.h>
#include <monitor/logic/display_format.h>
#include <monitor/serial_link.h>

namespace merrow_test {

using namespace std::chrono_literals;

// Forwards the command port calls to a SerialLink. binary_mode reads the link's parser, so senders
// follow what the receiver is sending now. It holds a reference, so the link must outlive it; in
// SimLinkTest, link_ is declared before port_.
class LinkPort : public merrow::CommandPort {
 public:
  explicit LinkPort(merrow::SerialLink& link) : link_(link) {}
  bool write_text(const char* text) override { return link_.write_text(text); }
  bool send_sirf_message(const uint8_t* payload, size_t length) override {
    return link_.send_sirf_message(payload, length);
  }
  bool binary_mode() const override { return link_.parser().binary_mode(); }

 private:
  merrow::SerialLink& link_;
};

// Keeps the work and runs it, in order, when the test drains the queue at
// the times asked for.
class SleepingScheduler : public merrow::Scheduler {
 public:
  void after(uint32_t ms, std::function<void()> work) override {
    // The due time is fixed when after is called, so each delay counts from its own call.
    queued_.emplace_back(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms), std::move(work));
  }
  // Runs the jobs in queue order rather than sorted by due time, sleeping the test thread until
  // each one is due, then empties the queue.
  void drain() {
    for (auto& [due, work] : queued_) {
      std::this_thread::sleep_until(due);
      work();
    }
    queued_.clear();
  }
  bool empty() const { return queued_.empty(); }

 private:
  std::vector<std::pair<std::chrono::steady_clock::time_point, std::function<void()>>> queued_;
};

class SimLinkTest : public ::testing::Test {
 protected:
  static constexpr int kPort = 4;

  // The receiver starts first, its device is then mapped to COM 4, and only then is the link
  // opened at 57600.
  void start(sim::ReceiverOptions options) {
    receiver_ = std::make_unique<sim::Receiver>(options);
    ASSERT_EQ(receiver_->Start(), 0);
    ASSERT_TRUE(plat::MapComPort(kPort, receiver_->DevicePath()));
    ASSERT_TRUE(link_.open(kPort, 57600, 0));
  }

  // Polls every 10 ms and checks once more after the deadline, so a condition that turns true at
  // the last moment still counts.
  static bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      if (condition()) return true;
      std::this_thread::sleep_for(10ms);
    }
    return condition();
  }

  bool monitor_sees_fix() {
    merrow::FixModel model;
    link_.parser().snapshot(model);
    return merrow::has_fix(model);
  }

  // The link is closed before the receiver stops.
  void TearDown() override {
    link_.close();
    if (receiver_) receiver_->Stop();
  }

  // root_ comes first, so the machine root exists before the link is built and is destroyed after
  // it.
  TempRoot root_;
  merrow::SerialLink link_;
  LinkPort port_{link_};
  SleepingScheduler scheduler_;
  std::unique_ptr<sim::Receiver> receiver_;
};

}  // namespace merrow_test
