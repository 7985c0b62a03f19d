// Downloads from the simulated receiver, and what the file must then hold:
// the receiver's log after the smoothing rule, record by record. The
// expectation is worked out here from the rule itself, apart from the
// program's own smoothing, so that the two check each other.
#pragma once

#include "../platform/temp_root.h"
#include "../support/recording_messages.h"

#include <connection/connection_manager.h>
#include <datalog/datalog_record.h>
#include <datalog/datalog_text_file.h>
#include <datalog/download.h>
#include <plat/device_map.h>
#include <page/memory_page.h>
#include <sim/receiver.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace simdownload {

inline datalog::DatalogRecord FromSim(const sim::LogRecord& r) {
  const sim::LogRecordBytes bytes = sim::EncodeLogRecord(r);
  datalog::DatalogRecord out;
  datalog::DecodeDatalogRecord(bytes.data(), bytes.size(), &out);
  return out;
}

// The smoothing rule, applied to a copy of the log.
inline std::vector<datalog::DatalogRecord> Smoothed(const std::vector<sim::LogRecord>& log) {
  std::vector<datalog::DatalogRecord> r;
  for (const auto& x : log) r.push_back(FromSim(x));
  const size_t n = r.size();
  auto same = [&](size_t a, size_t b) {
    return r[a].latitude == r[b].latitude && r[a].longitude == r[b].longitude;
  };
  size_t i = 1;  // zero-based: record i+1
  while (i < n) {
    if (!(r[i].speed > 2.5f) || !same(i, i - 1) || i == n - 1) {
      ++i;
      continue;
    }
    size_t s = i, e = i + 1;
    while (e < n - 1 && same(e, s)) ++e;
    if (long(r[e].second) == long(r[e - 1].second) + 1) {
      const double k = double(e - s + 1);
      const double dlat = (r[e].latitude - r[s].latitude) / k;
      const double dlon = (r[e].longitude - r[s].longitude) / k;
      const double lat = r[s].latitude, lon = r[s].longitude;
      for (size_t j = s; j < e; ++j) {
        r[j].latitude = lat + double(j - s + 1) * dlat;
        r[j].longitude = lon + double(j - s + 1) * dlon;
      }
    }
    i = e + 1;
  }
  return r;
}

// The record blocks of a file, split at their separators.
inline std::vector<std::string> RecordBlocks(const std::string& file) {
  std::vector<std::string> blocks;
  const std::string sep = datalog::kRecordSeparator;
  size_t at = file.find("Record: ");
  while (at != std::string::npos) {
    size_t end = file.find(sep, at);
    if (end == std::string::npos) break;
    blocks.push_back(file.substr(at, end + sep.size() - at));
    at = file.find("Record: ", end);
  }
  return blocks;
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Queue : public page::IUiPoster {
 public:
  void Post(std::function<void()> work) override {
    std::lock_guard<std::mutex> g(mu_);
    q_.push_back(std::move(work));
    cv_.notify_all();
  }
  bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      std::function<void()> work;
      {
        std::unique_lock<std::mutex> g(mu_);
        if (!cv_.wait_until(g, end, [&] { return !q_.empty(); })) return done();
        work = std::move(q_.front());
        q_.pop_front();
      }
      work();
    }
    return true;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> q_;
};

class NoWait : public datalog::IWaitDialog {
 public:
  void Show() override {}
  void Close() override {}
};

// A simulated receiver on a COM number, a manager logged in to it, and the
// Download page's logic on memory controls.
struct Rig {
  explicit Rig(sim::ReceiverOptions options, int com = 8) : receiver(options) {
    ok = receiver.Start() == 0 && plat::MapComPort(com, receiver.DevicePath()) &&
         manager.Connect(com, 57600) == 1 && download.Create(&page) == 1;
  }
  // One download in the given mode into path; true when the job ended.
  bool Download(int mode, const std::string& path, std::chrono::seconds limit) {
    page.At(datalog::CDownload::kIdMode)->SetSelection(mode);
    page.At(datalog::CDownload::kIdFileName)->SetText(path);
    page.At(datalog::CDownload::kIdProcessAfter)->SetChecked(0);
    if (download.StartDownload() != 1) return false;
    return queue.PumpUntil([&] { return !download.JobRunning(); }, limit);
  }

  sim::Receiver receiver;
  connection::CConnectionManager manager;
  RecordingMessages boxes;
  page::MemoryPage page{datalog::CDownload::ControlIds(), boxes};
  Queue queue;
  NoWait wait;
  datalog::CDownload download{manager, queue, wait};
  bool ok = false;
};

// Where the file departs from the log: empty when it holds every record,
// once, in order, unchanged (after the smoothing), and says so.
inline std::string CompareWithLog(const std::string& file, const std::vector<sim::LogRecord>& log) {
  const auto expected = Smoothed(log);
  const auto blocks = RecordBlocks(file);
  if (blocks.size() != expected.size())
    return "file has " + std::to_string(blocks.size()) + " records, log " +
           std::to_string(expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    if (blocks[i] != datalog::FormatRecordBlock(uint32_t(i + 1), expected[i]))
      return "record " + std::to_string(i + 1) + " differs:\n" + blocks[i];
  char count[64];
  std::snprintf(count, sizeof count, "About total Numbers: %.6zu\n", expected.size());
  if (file.find(count) == std::string::npos) return "count line wrong";
  const std::string trailer =
      "Downloaded Nums=" + std::to_string(expected.size()) + "\nDownload All Data\n";
  if (!file.ends_with(trailer)) return "trailer wrong";
  return {};
}

}  // namespace simdownload
