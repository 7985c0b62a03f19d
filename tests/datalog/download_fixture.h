// A scripted receiver with a datalog on COM6, a connection manager logged in
// to it, and a Download page without a display: memory controls, message
// boxes the test answers, a queue standing for the page's thread.
#pragma once

#include "../link/datalog_peer.h"
#include "../platform/temp_root.h"
#include "../support/recording_messages.h"

#include <connection/connection_manager.h>
#include <datalog/datalog_record.h>
#include <datalog/datalog_text_file.h>
#include <datalog/download.h>
#include <page/memory_page.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

// The page's thread: work posted from the job waits here until the test
// runs it. `onPost` runs on the posting (job) thread, before queueing.
class QueuePoster : public page::IUiPoster {
 public:
  void Post(std::function<void()> work) override {
    if (onPost) onPost();
    std::lock_guard<std::mutex> g(mu_);
    queue_.push_back(std::move(work));
    cv_.notify_all();
  }
  // Runs posted work until `done` holds or the time is up.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      std::function<void()> work;
      {
        std::unique_lock<std::mutex> g(mu_);
        if (!cv_.wait_until(g, end, [&] { return !queue_.empty(); })) return done();
        work = std::move(queue_.front());
        queue_.pop_front();
      }
      work();
    }
    return true;
  }
  std::function<void()> onPost;

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> queue_;
};

class FakeWait : public datalog::IWaitDialog {
 public:
  void Show() override {
    ++shows;
    open = true;
  }
  void Close() override { open = false; }
  int shows = 0;
  bool open = false;
};

inline constexpr int kDatalogCom = 6;

// A believable record: a track heading north-east, one fix a second.
inline datalog::DatalogRecord TrackRecord(uint32_t i) {
  datalog::DatalogRecord r;
  r.year = 26;
  r.month = 12;
  r.day = 8;
  r.hour = uint8_t(10 + i / 3600 % 10);
  r.minute = uint8_t(i / 60 % 60);
  r.second = float(i % 60) + 0.25f;
  r.latitude = 48.1 + i * 1e-4;
  r.longitude = 11.5 + i * 2e-4;
  r.altitude = 500.0f + float(i % 17);
  r.pdop = 1.5f;
  r.hdop = 0.9f;
  r.speed = 30.0f + float(i % 5);
  r.direction = float(i % 360);
  r.satellites = uint8_t(5 + i % 7);
  r.eventType = uint8_t(1 << (i % 3));
  return r;
}

inline Bytes RecordBytes(const datalog::DatalogRecord& r) {
  Bytes b(datalog::kDatalogRecordSize);
  datalog::EncodeDatalogRecord(r, b.data());
  return b;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFileText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The records' part of a datalog text file, as the records should read.
inline std::string ExpectedBlocks(const std::vector<datalog::DatalogRecord>& records) {
  std::string text;
  for (size_t i = 0; i < records.size(); ++i)
    text += datalog::FormatRecordBlock(uint32_t(i + 1), records[i]);
  return text;
}

class DownloadFixture : public ::testing::Test {
 protected:
  void StartReceiver(const std::vector<datalog::DatalogRecord>& records, int baud = 57600,
                     const std::string& name = "TestLogger") {
    log = records;
    std::vector<Bytes> raw;
    for (const auto& r : records) raw.push_back(RecordBytes(r));
    peer = std::make_unique<DatalogPeer>(pty, raw, 0.875f);
    peer->SetIdentity(name, "3.13.1.56");
    ASSERT_EQ(manager.Connect(kDatalogCom, baud), 1);
    ASSERT_EQ(download.Create(&page), 1);
    download.SetClock([] {
      std::tm t{};
      t.tm_year = 126;
      t.tm_mon = 11;
      t.tm_mday = 8;
      t.tm_hour = 9;
      t.tm_min = 5;
      t.tm_sec = 7;
      return t;
    });
    path = (root.path() / "trip.txt").string();
  }
  page::MemoryControl& At(int id) { return *page.At(id); }
  // Picks the mode and file name as a user would, presses Start, and runs
  // the page's thread until the job has ended.
  int Run(int mode, const std::string& file) {
    At(datalog::CDownload::kIdMode).SetSelection(mode);
    At(datalog::CDownload::kIdFileName).SetText(file);
    const int r = download.StartDownload();
    EXPECT_TRUE(poster.PumpUntil([&] { return !download.JobRunning(); }, std::chrono::seconds(120)));
    return r;
  }

  TempRoot root;
  PtyPeer pty{kDatalogCom};
  std::unique_ptr<DatalogPeer> peer;
  connection::CConnectionManager manager;
  RecordingMessages boxes;
  page::MemoryPage page{datalog::CDownload::ControlIds(), boxes};
  QueuePoster poster;
  FakeWait wait;
  datalog::CDownload download{manager, poster, wait};
  std::vector<datalog::DatalogRecord> log;
  std::string path;
};
