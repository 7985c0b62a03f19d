/*
 * Opens the data log the Data Log choice names: a file sink for the file choice, or a sink on the
 * forward port for COM1 unless that port is the monitor's own device. Failures return their
 * outcome with no log.
 */
#include <monitor/logic/data_log_opener.h>

#include <filesystem>

#include <plat/device_map.h>

namespace merrow {
namespace {

// Two COM numbers can name one device; forwarding to it would write back
// into the port the monitor reads.
bool same_device(int a, int b) {
  // Equal numbers match without looking up any device; a number without a device path never
  // matches another.
  if (a == b) return true;
  const auto pathA = plat::DevicePathForCom(a);
  const auto pathB = plat::DevicePathForCom(b);
  if (!pathA || !pathB) return false;
  std::error_code ec;
  const bool equivalent = std::filesystem::equivalent(*pathA, *pathB, ec);
  return ec ? *pathA == *pathB : equivalent;
}

DataLogOpening started(std::unique_ptr<DataSink> sink, DataLogOutcome otherwise) {
  DataLogOpening opening;
  opening.log = DataLog::start(std::move(sink));
  // A null log from DataLog::start turns into the failure outcome the caller passed.
  opening.outcome = opening.log ? DataLogOutcome::Started : otherwise;
  return opening;
}

}  // namespace

DataLogOpening open_data_log(DataLogPath path, const std::string& filePath, bool cutFile, int monitorPort, int baud) {
  std::unique_ptr<DataSink> sink;
  switch (path) {
    case DataLogPath::None: return {};
    case DataLogPath::File:
      if (open_file_sink(filePath, cutFile, sink) != 0) return {DataLogOutcome::FileUnavailable, nullptr};
      return started(std::move(sink), DataLogOutcome::FileUnavailable);
    case DataLogPath::Com1:
      if (same_device(kDataLogForwardPort, monitorPort)) return {DataLogOutcome::SamePort, nullptr};
      plat::EnsureDeviceMap();
      if (open_port_sink(kDataLogForwardPort, baud, sink) != 0) return {DataLogOutcome::PortUnavailable, nullptr};
      return started(std::move(sink), DataLogOutcome::PortUnavailable);
  }
  // Only a value outside the named paths gets here, and it reads as Off.
  return {};
}

}  // namespace merrow
