// The serial link as the reset and configuration commands see it, and a
// scheduler on the window's event loop.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <monitor/logic/command_port.h>
#include <monitor/serial_link.h>

namespace merrow {

class LinkCommandPort : public CommandPort {
 public:
  explicit LinkCommandPort(SerialLink& link) : link_(link) {}
  bool write_text(const char* text) override { return link_.write_text(text); }
  bool send_sirf_message(const uint8_t* payload, size_t length) override {
    return link_.send_sirf_message(payload, length);
  }
  bool binary_mode() const override { return link_.parser().binary_mode(); }

 private:
  SerialLink& link_;
};

// Work queued here dies with its context object, so a closing window never
// runs a late command.
class TimerScheduler : public Scheduler {
 public:
  explicit TimerScheduler(QObject* context) : context_(context) {}
  void after(uint32_t ms, std::function<void()> work) override {
    QTimer::singleShot(static_cast<int>(ms), context_, std::move(work));
  }

 private:
  QObject* context_;
};

}  // namespace merrow
