#include <datalog/map_feed.h>

#include <datalog/nmea_sentences.h>
#include <datalog/record_filter.h>

#include <plat/trace.h>

namespace datalog {

// The records after the header. Going back to the first record re-reads
// the same open file from its start and steps over the header without
// taking its count again: the replay keeps the count it started with.
class MapFeed::Records : public IFeedRecords {
 public:
  Records(std::FILE* file, const MapFeedRequest& request, std::function<bool()> stop)
      : file_(file), filter_(request.filter), bias_(request.biasMinutes), stop_(std::move(stop)) {
    reader_.Attach(file_);
    reader_.SetStopCheck(stop_);
  }
  int ReadHeader(const char** message) {
    atFirst_ = true;
    return reader_.ReadHeader(message);
  }
  bool Rewind() override {
    if (atFirst_) return true;
    if (std::fseek(file_, 0, SEEK_SET) != 0) return false;
    reader_.Attach(file_);
    reader_.SetStopCheck(stop_);
    return ReadHeader(nullptr) >= 0;
  }
  int Read(DatalogRecord* record) override {
    atFirst_ = false;
    return reader_.ReadRecord(record);
  }
  int Passes(const DatalogRecord& record) override { return PassesFilter(record, filter_, bias_); }
  int Skipped() const override { return reader_.Skipped(); }

 private:
  std::FILE* file_;
  DatalogReader reader_;
  ProcessingSettings filter_;
  int bias_;
  std::function<bool()> stop_;
  bool atFirst_ = false;
};

// The feed port. Nothing reads it on our side, so what the map side sends
// back (a map program's or gpsd's probes) is discarded after each write
// instead of filling the queue. A write that times out (a map side that
// reads slowly, or not yet) is no failure; an error is: the line is gone.
class MapFeed::PortOutput : public IFeedOutput {
 public:
  explicit PortOutput(SerialPort& port) : port_(port) {}
  bool Write(const char* data, size_t size) override {
    uint32_t written = 0;
    const uint32_t result = port_.Write(data, static_cast<uint32_t>(size), &written);
    port_.PurgeReceive();
    return result != kSpError && result != kSpNotOpen;
  }

 private:
  SerialPort& port_;
};

class MapFeed::NetworkOutput : public IFeedOutput {
 public:
  explicit NetworkOutput(NmeaTcpServer& server) : server_(server) {}
  // Clients come and go; the server itself stays.
  bool Write(const char* data, size_t size) override {
    server_.Send(data, size);
    return true;
  }

 private:
  NmeaTcpServer& server_;
};

MapFeed::MapFeed() = default;

MapFeed::~MapFeed() {
  Stop();
  Finish();
}

int MapFeed::Start(const MapFeedRequest& request, std::function<void()> onProgress,
                    std::function<void()> onEnded, const char** headerMessage) {
  Stop();
  Finish();
  stopRequested_ = false;
  source_ = std::fopen(request.sourcePath.c_str(), "rb");
  if (!source_) return kFeedSourceFailed;
  if (request.serial) {
    if (request.devicePath.empty() || port_.Open(request.devicePath.c_str(), request.baud) != kSpOk) {
      Finish();
      return kFeedPortFailed;
    }
    portOutput_ = std::make_unique<PortOutput>(port_);
  }
  if (request.tcpPort != 0 || request.tcpAnyPort) {
    server_ = std::make_unique<NmeaTcpServer>();
    if (server_->Listen(request.tcpAddress, request.tcpPort) != 0) {
      Finish();
      return kFeedNetworkFailed;
    }
    networkOutput_ = std::make_unique<NetworkOutput>(*server_);
  }
  records_ = std::make_unique<Records>(source_, request, [this, stop = request.stopRequested] {
    return stopRequested_.load() || (stop && stop());
  });
  count_ = records_->ReadHeader(headerMessage);
  if (count_ < 0) {
    Finish();
    return kFeedHeaderFailed;
  }

  std::vector<IFeedOutput*> outputs;
  if (portOutput_) outputs.push_back(portOutput_.get());
  if (networkOutput_) outputs.push_back(networkOutput_.get());
  FeedSettings settings;
  settings.sentences = request.sentences;
  settings.autoReplay = request.autoReplay;
  settings.delayMs = RecordDelayMs(request.speedIndex);
  settings.count = count_;
  result_ = 0;
  control_.progress = 0;
  control_.state = kPlayPlaying;
  portFailed_ = false;
  job_ = CJobThread::Create([this, outputs, settings, port = portOutput_.get(), onProgress = std::move(onProgress),
                             onEnded = std::move(onEnded)](CJobThread& job) {
    const RecordLines lines = [](const DatalogRecord& record, unsigned sentences, std::string* text) {
      return AppendSentences(record, sentences, "\r\n", text);
    };
    result_ = RunFeeder(job, *records_, outputs, settings, lines, control_, onProgress);
    portFailed_ = port && control_.failedOutput.load() == port;
    control_.state = kPlayStopped;
    if (onEnded) onEnded();
  });
  if (!job_) {
    control_.state = kPlayStopped;
    Finish();
    return kFeedThreadFailed;
  }
  return kFeedStarted;
}

void MapFeed::Stop() {
  stopRequested_ = true;
  control_.state = kPlayStopped;
  if (job_) job_->Stop();
  // A write to a map side that nobody reads would otherwise hold the job
  // for its whole time-out.
  port_.AbortIo();
}

void MapFeed::Finish() {
  if (job_) {
    job_->StopAndWait();
    job_.reset();
  }
  records_.reset();
  if (source_ && std::fclose(source_) != 0) plat::Trace("CSendNMEAToMap: close source file error");
  source_ = nullptr;
  portOutput_.reset();
  port_.Close();
  networkOutput_.reset();
  if (server_) server_->Close();
  server_.reset();
}

}  // namespace datalog
