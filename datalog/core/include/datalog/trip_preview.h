// The Processing page's reading of the chosen file for the picture: on a
// worker thread (CJobThread), never on the page's. A newer request ends the
// read of an older one, and only the newest result is handed back, by a
// call posted onto the page's thread.
#pragma once

#include <datalog/job_thread.h>
#include <datalog/trip_track.h>

#include <page/ui_poster.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace datalog {

class TripPreview {
 public:
  // On the page's thread: the newest request's track, or nullptr with the
  // message when the file could not be read.
  using Loaded = std::function<void(std::shared_ptr<const TripTrack> track, const char* message)>;

  // poster: the page's thread; it outlives the preview.
  TripPreview(page::IUiPoster& poster, Loaded loaded);
  // Stops the reads and waits for them; each stops within one record.
  ~TripPreview();
  TripPreview(const TripPreview&) = delete;
  TripPreview& operator=(const TripPreview&) = delete;

  void Request(const std::string& path, const ProcessingSettings& filter, int biasMinutes);
  // A read is under way (page's thread).
  bool Busy() const;

 private:
  struct State {
    page::IUiPoster* poster = nullptr;
    Loaded loaded;
    std::atomic<unsigned> newest{0};
    std::map<unsigned, std::unique_ptr<CJobThread>> jobs;  // page's thread only
    void Finished(unsigned request, TripLoad result, std::shared_ptr<const TripTrack> track, const char* message);
  };
  std::shared_ptr<State> state_;
};

}  // namespace datalog
