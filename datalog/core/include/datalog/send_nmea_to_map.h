// CSendNMEAToMap: the logic of the Connect to Map dialog. Finds the pair of
// linked ports, starts the map application, and plays the datalog chosen on
// the Processing page into the feed port (and, when asked, to network
// clients) at the chosen baud rate and speed: Play, Pause, Stop, Auto
// Replay, progress. Reaches its window through page::IPage; the
// progress bar's position is its control's text ("0".."100").
#pragma once

#include <datalog/file_dialogs.h>
#include <datalog/map_feed.h>
#include <datalog/virtual_ports.h>

#include <page/page_controls.h>

#include <plat/process.h>

#include <page/ui_poster.h>

#include <functional>
#include <string>
#include <vector>

namespace datalog {

class CSendNMEAToMap {
 public:
  enum ControlId {
    kIdOk = 1,  // Close
    kIdSpeed = 1006,
    kIdPause = 1010,
    kIdAutoReplay = 1014,
    kIdProgress = 1016,
    kIdPlay = 1019,
    kIdStop = 1026,
    kIdRmc = 1057,
    kIdGga = 1058,
    kIdGll = 1059,
    kIdVtg = 1060,
    kIdGpsPort = 1061,
    kIdBaud = 1062,
    // The network feed beside the port: a check box and the port (or
    // address:port) to serve.
    kIdNetwork = 1101,
    kIdNetworkPort = 1102,
    // The device the map program opens: the map-side port's entry in the
    // device map, beside its number.
    kIdGpsDevice = 1103,
    // The map application's path ("MapApp"), and "..." to choose it.
    kIdMapApp = 1104,
    kIdMapAppBrowse = 1105,
  };
  static constexpr int kDefaultNetworkPort = 10110;
  // Every control the dialog has, Close aside.
  static const std::vector<int>& ControlIds();

  // mapAppPath: the program-wide map application setting, read at each Play.
  // storeMapAppPath: writes a new path to that setting at once (false when
  // it could not be stored); dialogs: for "..." beside the path. Without
  // them the path is only shown.
  explicit CSendNMEAToMap(std::function<std::string()> mapAppPath,
                          std::function<bool(const std::string&)> storeMapAppPath = {},
                          IFileDialogs* dialogs = nullptr);
  ~CSendNMEAToMap();

  // 1 when the dialog may open; 0 after "Failed to obtain virtual com port
  // setting" (the dialog then runs ShutDown and closes) or missing controls.
  // poster: the dialog's thread, where the feed's progress and end are
  // handled (ConnectProgress, ConnectThreadExit).
  int Create(page::IPage* page, page::IUiPoster* poster);
  int StartConnect();       // Play
  int PauseConnect();       // Pause
  int StopConnect();        // Stop
  int ConnectThreadExit();  // the feed ended
  int ConnectProgress();    // the percentage changed
  int ShutDown();           // Close, or the window closed
  int MapAppChanged();      // the path was edited: stored when it changed
  int ChooseMapApp();       // "..." beside the path
  int SpeedChanged();       // a play speed was picked: kept for next time
  int UpdateUI();           // the enable rules of the play state

  int PlayState() const { return feed_.State(); }
  int Progress() const { return feed_.Progress(); }
  const VirtualPorts& Ports() const { return ports_; }
  const plat::Process& MapApplication() const { return mapApp_; }
  MapFeed& Feed() { return feed_; }

 private:
  page::IControl* C(int id) const;
  // Failures of files, ports and programs are errors, refused entries
  // warnings.
  void Show(const char* text, page::MessageKind kind);
  void Show(const std::string& text, page::MessageKind kind);
  void StartMapApplication();
  // The program-wide map application setting as it stands; empty without one.
  std::string StoredMapApp() const;
  bool ReadNetworkChoice(MapFeedRequest* request);

  std::function<std::string()> mapAppPath_;
  std::function<bool(const std::string&)> storeMapAppPath_;
  IFileDialogs* dialogs_ = nullptr;
  page::IPage* page_ = nullptr;
  page::IUiPoster* poster_ = nullptr;
  VirtualPorts ports_;
  plat::Process mapApp_;
  MapFeed feed_;
  // The dialog's choices, kept between plays.
  unsigned sentences_ = kSentencesAll;
  bool autoReplay_ = true;
  int baudIndex_ = 0;
  int speedIndex_ = 0;
  bool network_ = false;
  std::string networkPort_ = std::to_string(kDefaultNetworkPort);
};

}  // namespace datalog
