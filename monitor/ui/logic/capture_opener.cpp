/*
 * Opens the capture log the Data Log choice asks for, either a file sink or a sink on the forward
 * port, refusing the port when it is the monitor's own device. Each failure comes back as an
 * outcome with no log.
 */
#include <monitor/logic/capture_opener.h>

#include <filesystem>

#include <plat/device_map.h>

namespace merrow {
namespace {

// Two COM numbers can name one device; forwarding to it would write back
// into the port the monitor reads.
bool same_device(int a, int b) {
  if (a == b) return true;
  const auto pathA = plat::DevicePathForCom(a);
  const auto pathB = plat::DevicePathForCom(b);
  if (!pathA || !pathB) return false;
  std::error_code ec;
  const bool equivalent = std::filesystem::equivalent(*pathA, *pathB, ec);
  // When the paths cannot be compared as files, for example when one does not exist, their texts
  // decide.
  return ec ? *pathA == *pathB : equivalent;
}

CaptureOpening started(std::unique_ptr<CaptureSink> sink, CaptureOutcome otherwise) {
  CaptureOpening opening;
  opening.log = CaptureLog::start(std::move(sink));
  // A sink that opened but whose log did not start still reports the failure outcome the caller
  // passed.
  opening.outcome = opening.log ? CaptureOutcome::Started : otherwise;
  return opening;
}

}  // namespace

bool forward_port_is_monitor_port(int monitorPort) {
  // A port number of zero or less, such as -1 for none, never matches.
  return monitorPort > 0 && same_device(kCaptureForwardPort, monitorPort);
}

CaptureOpening open_capture(CaptureTarget target, const std::string& filePath, bool cutFile, int monitorPort, int baud) {
  std::unique_ptr<CaptureSink> sink;
  switch (target) {
    case CaptureTarget::None: return {};
    case CaptureTarget::File:
      if (open_file_sink(filePath, cutFile, sink) != 0) return {CaptureOutcome::FileUnavailable, nullptr};
      return started(std::move(sink), CaptureOutcome::FileUnavailable);
    case CaptureTarget::Com1:
      if (forward_port_is_monitor_port(monitorPort)) return {CaptureOutcome::SamePort, nullptr};
      plat::EnsureDeviceMap();
      if (open_port_sink(kCaptureForwardPort, baud, sink) != 0) return {CaptureOutcome::PortUnavailable, nullptr};
      return started(std::move(sink), CaptureOutcome::PortUnavailable);
  }
  return {};
}

}  // namespace merrow
