// One replay of a datalog file as live NMEA: opens the source and the
// targets (a serial port, network clients, or both), reads the header, and
// runs the replay loop on a job thread until the end or Stop. The Connect to
// Map dialog and the `feed` command both drive this object.
#pragma once

#include <datalog/datalog_reader.h>
#include <datalog/job_thread.h>
#include <datalog/map_feeder.h>
#include <datalog/nmea_sentences.h>
#include <datalog/nmea_tcp_server.h>
#include <datalog/processing_settings.h>

#include <link/serial_port.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace datalog {

struct MapFeedRequest {
  std::string sourcePath;
  ProcessingSettings filter;
  int biasMinutes = 0;
  unsigned sentences = kSentencesAll;  // after GSA
  bool autoReplay = true;
  int speedIndex = 0;
  // Serial target, when serial is set: the device of the feed port (an
  // empty path is a port that cannot be opened).
  bool serial = false;
  std::string devicePath;
  uint32_t baud = 4800;
  // Network target: served when tcpPort is not 0 (0 with tcpAnyPort picks one).
  std::string tcpAddress = "127.0.0.1";
  uint16_t tcpPort = 0;
  bool tcpAnyPort = false;
  // Asked while the header is read in Start (a source that never ends, a
  // pipe that sends nothing): true gives up as at the end of the file.
  std::function<bool()> stopRequested;
};

enum MapFeedStart {
  kFeedStarted = 0,
  kFeedSourceFailed = 1,   // "Failed to open the source file"
  kFeedPortFailed = 2,     // "Failed to open COM%d"
  kFeedNetworkFailed = 3,  // the TCP port cannot be served
  kFeedHeaderFailed = 4,   // the header reader's message
  kFeedThreadFailed = 5,
};

class MapFeed {
 public:
  MapFeed();
  ~MapFeed();  // Stop and Finish
  MapFeed(const MapFeed&) = delete;
  MapFeed& operator=(const MapFeed&) = delete;

  // Opens everything and starts the job. On failure nothing stays open;
  // *headerMessage names the header reader's text for kFeedHeaderFailed.
  // onProgress and onEnded run on the job's thread.
  int Start(const MapFeedRequest& request, std::function<void()> onProgress, std::function<void()> onEnded,
            const char** headerMessage = nullptr);
  // The play state the job reads between records.
  void Pause() { control_.state = kPlayPaused; }
  void Resume() { control_.state = kPlayPlaying; }
  // Ends the replay within one record: also a delay, a pause step or a
  // port write in progress ends at once.
  void Stop();
  // Waits for the job's end and closes the source and targets. Idempotent.
  void Finish();

  int State() const { return control_.state.load(); }
  void SetState(int state) { control_.state = state; }
  int Progress() const { return control_.progress.load(); }
  bool JobRunning() const { return job_ && job_->Running(); }
  bool HasJob() const { return job_ != nullptr; }
  int Result() const { return result_.load(); }
  int Count() const { return count_; }
  // What the replay did: records read, records sent, unreadable blocks
  // passed over (all passes together).
  int RecordsRead() const { return control_.records.load(); }
  int RecordsWritten() const { return control_.written.load(); }
  int RecordsSkipped() const { return control_.skipped.load(); }
  // The feed port failed (the line hung up): the replay ended there.
  bool PortFailed() const { return portFailed_.load(); }
  uint16_t NetworkPort() const { return server_ ? server_->Port() : 0; }
  size_t NetworkClients() const { return server_ ? server_->ClientCount() : 0; }
  size_t NetworkDropped() const { return server_ ? server_->DroppedCount() : 0; }

 private:
  class Records;
  class PortOutput;
  class NetworkOutput;

  FeedControl control_;
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> portFailed_{false};
  std::atomic<int> result_{0};
  int count_ = 0;
  std::FILE* source_ = nullptr;
  std::unique_ptr<Records> records_;
  SerialPort port_;
  std::unique_ptr<NmeaTcpServer> server_;
  std::unique_ptr<IFeedOutput> portOutput_;
  std::unique_ptr<IFeedOutput> networkOutput_;
  std::unique_ptr<CJobThread> job_;
};

}  // namespace datalog
