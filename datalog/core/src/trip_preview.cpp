/*
 * Loads a trip track on background jobs for a preview and hands only the newest request's result
 * to loaded. Request stops older jobs and starts one whose cancel check also fires once a newer
 * request exists. The job posts its outcome to the UI poster, where Finished drops the job and
 * calls loaded with the track, or null on failure, unless the result is stale or stopped.
 */
#include <datalog/trip_preview.h>

namespace datalog {

TripPreview::TripPreview(page::IUiPoster& poster, Loaded loaded) : state_(std::make_shared<State>()) {
  state_->poster = &poster;
  state_->loaded = std::move(loaded);
}

TripPreview::~TripPreview() {
  for (auto& [request, job] : state_->jobs) job->StopAndWait();
  state_->jobs.clear();
}

bool TripPreview::Busy() const { return !state_->jobs.empty(); }

void TripPreview::Request(const std::string& path, const ProcessingSettings& filter, int biasMinutes) {
  const unsigned request = ++state_->newest;
  for (auto& [older, job] : state_->jobs) job->Stop();  // ended when its end is posted
  State* state = state_.get();  // outlives the job: the destructor waits for it
  std::weak_ptr<State> weak = state_;
  auto job = CJobThread::Create([state, weak, request, path, filter, biasMinutes](CJobThread& self) {
    auto track = std::make_shared<TripTrack>();
    const char* message = nullptr;
    const TripLoad result = LoadTrip(
        path, filter, biasMinutes,
        [&] { return self.Check() == CJobThread::kStop || state->newest.load() != request; }, track.get(),
        &message);
    // The posted task holds only a weak pointer, so it does nothing once the TripPreview is gone.
    state->poster->Post([weak, request, result, track, message] {
      if (auto alive = weak.lock()) alive->Finished(request, result, track, message);
    });
  });
  if (job) state_->jobs.emplace(request, std::move(job));
}

void TripPreview::State::Finished(unsigned request, TripLoad result, std::shared_ptr<const TripTrack> track,
                                  const char* message) {
  // The job has posted its last word: joining it takes no time.
  jobs.erase(request);
  if (request != newest.load() || result == TripLoad::kStopped || !loaded) return;
  loaded(result == TripLoad::kLoaded ? std::move(track) : nullptr, message);
}

}  // namespace datalog
