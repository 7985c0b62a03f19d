/*
 * Controls the page that replays the chosen datalog file as NMEA to a map application, over one
 * side of a virtual serial port pair and optionally over TCP. Create checks the controls, fills
 * the lists and finds the port pair, failing without one, then shows the last choices.
 * StartConnect reads and checks the choices, may start the map application, and starts feed_.
 * feed_'s two callbacks post ConnectProgress and ConnectThreadExit through poster_. UpdateUI
 * enables controls by feed_ state, with choices open only while stopped. A stop or the end of the
 * replay leads to ConnectThreadExit, which finishes the job.
 */
#include <datalog/send_nmea_to_map.h>

#include <datalog/dialog_choices.h>
#include <datalog/last_file.h>
#include <datalog/map_feed_texts.h>
#include <page/texts.h>
#include <datalog/processing_settings.h>
#include <datalog/record_filter.h>

#include <connection/connection_manager.h>

#include <link/serial_port.h>

#include <plat/device_map.h>
#include <plat/trace.h>

#include <cstdio>

namespace datalog {
namespace {

// Each pair is a check box id and its sentence flag, used to show sentences_ and to read it back.
constexpr int kSentenceBoxes[4][2] = {{CSendNMEAToMap::kIdGga, kSentenceGGA},
                                      {CSendNMEAToMap::kIdRmc, kSentenceRMC},
                                      {CSendNMEAToMap::kIdGll, kSentenceGLL},
                                      {CSendNMEAToMap::kIdVtg, kSentenceVTG}};

// The controls that only take a choice while stopped.
constexpr int kChoiceControls[] = {
    CSendNMEAToMap::kIdRmc,   CSendNMEAToMap::kIdGga,        CSendNMEAToMap::kIdGll,
    CSendNMEAToMap::kIdVtg,   CSendNMEAToMap::kIdAutoReplay, CSendNMEAToMap::kIdBaud,
    CSendNMEAToMap::kIdSpeed, CSendNMEAToMap::kIdNetwork,    CSendNMEAToMap::kIdNetworkPort,
    CSendNMEAToMap::kIdMapApp, CSendNMEAToMap::kIdMapAppBrowse};

std::string Trimmed(const std::string& text) {
  const char* space = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return {};
  // The length runs from the first to the last non-space character inclusive; text of only spaces
  // gives empty.
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

// Create refuses the page if any of these is missing.
const std::vector<int>& CSendNMEAToMap::ControlIds() {
  static const std::vector<int> ids{kIdSpeed, kIdPause,    kIdAutoReplay, kIdProgress,   kIdPlay,
                                    kIdStop,  kIdRmc,      kIdGga,        kIdGll,        kIdVtg,
                                    kIdGpsPort, kIdBaud,   kIdNetwork,    kIdNetworkPort, kIdGpsDevice,
                                    kIdMapApp, kIdMapAppBrowse};
  return ids;
}

CSendNMEAToMap::CSendNMEAToMap(std::function<std::string()> mapAppPath,
                               std::function<bool(const std::string&)> storeMapAppPath, IFileDialogs* dialogs)
    : mapAppPath_(std::move(mapAppPath)),
      storeMapAppPath_(std::move(storeMapAppPath)),
      dialogs_(dialogs),
      speedIndex_(StoredPlaySpeedIndex()) {}

CSendNMEAToMap::~CSendNMEAToMap() {
  // The feed's callbacks capture this, so the feed is stopped and finished before the object goes.
  feed_.Stop();
  feed_.Finish();
}

// Null without a page; callers check page_ before using it.
page::IControl* CSendNMEAToMap::C(int id) const { return page_ ? page_->Control(id) : nullptr; }

void CSendNMEAToMap::Show(const char* text, page::MessageKind kind) { Show(Tr(text), kind); }

void CSendNMEAToMap::Show(const std::string& text, page::MessageKind kind) {
  if (page_) page_->Messages().Show(text, kind);
}

int CSendNMEAToMap::Create(page::IPage* page, page::IUiPoster* poster) {
  if (!page || !poster) return 0;
  for (int id : ControlIds())
    if (!page->Control(id)) return 0;
  page_ = page;
  poster_ = poster;
  C(kIdProgress)->SetText("0");
  for (uint32_t baud : kBaudRates) C(kIdBaud)->AddItem(std::to_string(baud));
  for (int factor : kSpeedFactors) C(kIdSpeed)->AddItem(std::to_string(factor) + "x");
  // On failure page_ and poster_ stay set, but Create returns 0.
  if (!DiscoverVirtualPorts(&ports_)) {
    // The pair is made outside the dialog: the message names how.
    Show(Tr(kTextNoVirtualPorts) + "\n" + Tr(kTextRunVirtualPair), page::MessageKind::kError);
    return 0;
  }
  // Each box is checked when its flag is set in sentences_.
  for (const auto& box : kSentenceBoxes) C(box[0])->SetChecked((sentences_ & box[1]) ? 1 : 0);
  C(kIdAutoReplay)->SetChecked(autoReplay_ ? 1 : 0);
  C(kIdProgress)->SetText(std::to_string(feed_.Progress()));
  C(kIdGpsPort)->SetText("COM" + std::to_string(ports_.mapPort) + ":");
  const auto mapDevice = plat::DevicePathForCom(ports_.mapPort);
  C(kIdGpsDevice)->SetText(mapDevice ? *mapDevice : Tr(kTextNotInDeviceMap));
  C(kIdMapApp)->SetText(StoredMapApp());
  C(kIdBaud)->SetSelection(baudIndex_);
  C(kIdSpeed)->SetSelection(speedIndex_);
  C(kIdNetwork)->SetChecked(network_ ? 1 : 0);
  C(kIdNetworkPort)->SetText(networkPort_);
  return UpdateUI();
}

int CSendNMEAToMap::UpdateUI() {
  if (!page_) return 0;
  bool play, pause, stop, choices;
  // An unknown state is traced and the controls are left as they were.
  switch (feed_.State()) {
    case kPlayStopped:
      play = true, pause = false, stop = false, choices = true;
      break;
    case kPlayPlaying:
      play = false, pause = true, stop = true, choices = false;
      break;
    case kPlayPaused:
      play = true, pause = false, stop = true, choices = false;
      break;
    default:
      plat::Trace(kTraceBadPlayState);
      return 0;
  }
  C(kIdPlay)->Enable(play);
  C(kIdPause)->Enable(pause);
  C(kIdStop)->Enable(stop);
  for (int id : kChoiceControls) C(id)->Enable(choices);
  // Without a place to store it the path is only shown.
  if (!storeMapAppPath_) C(kIdMapApp)->Enable(false);
  // Browsing needs both a place to store the path and the file dialogs.
  if (!storeMapAppPath_ || !dialogs_) C(kIdMapAppBrowse)->Enable(false);
  // The port box follows its check box while choices are open.
  if (choices) C(kIdNetworkPort)->Enable(C(kIdNetwork)->Checked() != 0);
  return 1;
}

std::string CSendNMEAToMap::StoredMapApp() const { return mapAppPath_ ? mapAppPath_() : std::string(); }

void CSendNMEAToMap::StartMapApplication() {
  // Whether an earlier one has ended is a look, not a wait: the window
  // must not stall while the map application runs.
  if (mapApp_.Started() && !mapApp_.WaitForExit(0)) return;
  // The path in the dialog's field is the one that runs, stored or not.
  const std::string path =
      Trimmed(storeMapAppPath_ ? C(kIdMapApp)->Text() : StoredMapApp());
  // No path means no map application, and that is not an error.
  if (path.empty()) return;
  if (mapApp_.Start(path) != 0) Show(kTextMapAppFailed, page::MessageKind::kError);
}

bool CSendNMEAToMap::ReadNetworkChoice(MapFeedRequest* request) {
  network_ = C(kIdNetwork)->Checked() != 0;
  networkPort_ = Trimmed(C(kIdNetworkPort)->Text());
  // With the box unchecked the request keeps no TCP endpoint, but the typed text is still kept.
  if (!network_) return true;
  std::string address;
  uint16_t port = 0;
  if (!ParseTcpEndpoint(networkPort_, &address, &port)) {
    Show(kTextBadNetworkPort, page::MessageKind::kWarning);
    return false;
  }
  request->tcpAddress = address;
  request->tcpPort = port;
  return true;
}

int CSendNMEAToMap::StartConnect() {
  if (!page_) return 0;
  // Play while paused resumes the same replay rather than starting over.
  if (feed_.State() == kPlayPaused) {
    feed_.Resume();
    return UpdateUI();
  }
  if (feed_.State() == kPlayPlaying) return 1;
  // A replay that ended but whose end has not been handled yet.
  if (feed_.HasJob()) feed_.Finish();

  unsigned sentences = 0;
  for (const auto& box : kSentenceBoxes)
    if (C(box[0])->Checked()) sentences |= box[1];
  autoReplay_ = C(kIdAutoReplay)->Checked() != 0;
  // With no selection the previous baud index stays.
  if (C(kIdBaud)->Selection() >= 0) baudIndex_ = C(kIdBaud)->Selection();
  SpeedChanged();
  // sentences_ is stored even when empty, so the boxes show as left.
  sentences_ = sentences;
  if (!sentences) {
    Show(kTextChooseSentence, page::MessageKind::kWarning);
    return 0;
  }
  MapFeedRequest request;
  if (!ReadNetworkChoice(&request)) return 0;
  const DatalogShared& shared = TheDatalogShared();
  if (!IsKnownDataType(shared.processing.dataType)) {
    Show(kTextFilterIncorrect, page::MessageKind::kWarning);
    return 0;
  }

  MapAppChanged();  // a path typed but not yet stored; a failure is told and the feed goes on
  StartMapApplication();

  request.sourcePath = LastDatalogFileName();
  request.filter = shared.processing;
  request.biasMinutes = StandardBiasMinutes();
  request.sentences = sentences;
  request.autoReplay = autoReplay_;
  request.speedIndex = speedIndex_;
  // An index of 6 or more falls back to the first rate.
  request.baud = kBaudRates[baudIndex_ < 6 ? baudIndex_ : 0];
  // A number the device map does not know cannot be opened, like a port
  // that is not there.
  request.devicePath = plat::DevicePathForCom(ports_.feedPort).value_or(std::string());
  request.serial = true;
  const char* headerMessage = nullptr;
  // Both callbacks only post, so ConnectProgress and ConnectThreadExit run wherever poster_ runs
  // its posts.
  const int started = feed_.Start(
      request, [this] { poster_->Post([this] { ConnectProgress(); }); },
      [this] {
        poster_->Post([this] {
          if (!ConnectThreadExit()) plat::Trace("m_ConnectToMap.ConnectThreadExit Error");
        });
      },
      &headerMessage);
  switch (started) {
    case kFeedStarted:
      break;
    case kFeedSourceFailed:
      Show(kTextFailedToOpenSource, page::MessageKind::kError);
      break;
    case kFeedPortFailed:
      Show(connection::FailedToOpenText(ports_.feedPort), page::MessageKind::kError);
      break;
    case kFeedNetworkFailed: {
      Show(page::FillIn(Tr(kTextNetworkFailed), {networkPort_}), page::MessageKind::kError);
      break;
    }
    case kFeedHeaderFailed:
      // The message goes through the const char* overload of Show, which translates it.
      if (headerMessage) Show(headerMessage, page::MessageKind::kError);
      break;
    default:
      plat::Trace("CSendNMEAToMap: job start error");
      break;
  }
  // The controls are updated on every outcome, so they match feed_'s state even after a failed
  // start.
  UpdateUI();
  return started == kFeedStarted ? 1 : 0;
}

int CSendNMEAToMap::PauseConnect() {
  // Only a playing feed can pause; every other state returns 1 and changes nothing.
  if (feed_.State() != kPlayPlaying) return 1;
  feed_.Pause();
  return UpdateUI();
}

int CSendNMEAToMap::StopConnect() {
  // The feed ends within one record; its end brings ConnectThreadExit.
  feed_.Stop();
  return 1;
}

int CSendNMEAToMap::ConnectThreadExit() {
  // A late message of a replay that a new Play has already replaced.
  if (feed_.State() != kPlayStopped) return 1;
  // The port failure is read before Finish ends the job.
  const bool portFailed = feed_.PortFailed();
  feed_.Finish();
  const int result = UpdateUI();
  // The line hung up: the feed stopped there, and says so.
  if (portFailed) {
    char text[256];
    // The translated text is the printf format for the port number and is cut at 255 characters.
    std::snprintf(text, sizeof text, Tr(kTextFailedToWriteTo).c_str(), ports_.feedPort);
    Show(std::string(text), page::MessageKind::kError);
  }
  return result;
}

int CSendNMEAToMap::ConnectProgress() {
  if (!page_) return 0;
  C(kIdProgress)->SetText(std::to_string(feed_.Progress()));
  return 1;
}

int CSendNMEAToMap::MapAppChanged() {
  if (!page_) return 0;
  if (!storeMapAppPath_) return 1;
  const std::string path = Trimmed(C(kIdMapApp)->Text());
  // An unchanged path, compared after trimming, is not stored again.
  if (path == Trimmed(StoredMapApp())) return 1;
  if (!storeMapAppPath_(path)) {
    Show(kTextMapAppNotStored, page::MessageKind::kError);
    return 0;
  }
  return 1;
}

int CSendNMEAToMap::ChooseMapApp() {
  if (!page_) return 0;
  std::string path;
  // Without file dialogs this acts like Cancel.
  if (!dialogs_ || !dialogs_->ChooseOpen({"*.*"}, &path)) return 1;  // Cancel
  C(kIdMapApp)->SetText(path);
  return MapAppChanged();
}

int CSendNMEAToMap::SpeedChanged() {
  if (!page_) return 0;
  const int index = C(kIdSpeed)->Selection();
  // No selection or the same speed stores nothing.
  if (index < 0 || index == speedIndex_) return 1;
  speedIndex_ = index;
  if (!StorePlaySpeedIndex(index)) plat::Trace("CSendNMEAToMap: play speed not stored");
  return 1;
}

int CSendNMEAToMap::ShutDown() {
  feed_.Stop();
  feed_.Finish();
  // The map application is ended only if it was started here.
  if (mapApp_.Started()) mapApp_.Terminate();
  return 1;
}

}  // namespace datalog
