// The monitor's main window: position, time and quality values, the sky
// view, the Action button with its resets, and the TTFF test. A one-second
// timer copies the fix model from the reader thread and moves the counters.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <monitor/capture_log.h>
#include <monitor/fix_model.h>
#include <monitor/ui/link_port.h>
#include <monitor/ui/ttff_summary_dialog.h>
#include <monitor/logic/capture_settings.h>
#include <monitor/logic/nmea_output.h>
#include <monitor/logic/port_health.h>
#include <monitor/logic/receiver_settings.h>
#include <monitor/logic/reset_sender.h>
#include <monitor/logic/test_settings.h>
#include <monitor/logic/ttff_test.h>
#include <monitor/serial_link.h>

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace merrow {

class SkyView;
class UserPrompt;
class ValuePanel;

// A port list that marks, each time it opens, the ports the device map holds.
class PortComboBox;

enum class MonitorAction { PortReset = 0, ColdStart = 1, WarmStart = 2, HotStart = 3 };

class MonitorWindow : public QDialog, private TtffHost {
  Q_OBJECT

 public:
  static constexpr int kFullView = 0;
  static constexpr int kCompactView = 1;  // with the signal bars
  static constexpr int kRawView = 2;      // the last lines the receiver sent
  static constexpr int kViewCount = 3;
  static constexpr uint32_t kNoDataMs = 5000;

  struct Options {
    uint32_t startupRetryMs = 3000;
    bool startTimer = true;  // tests call tick() themselves
  };

  explicit MonitorWindow(UserPrompt& prompt, QWidget* parent = nullptr);
  MonitorWindow(UserPrompt& prompt, const Options& options, QWidget* parent = nullptr);
  ~MonitorWindow() override;

  // Opens the port the configuration program stored, up to three attempts
  // 3 s apart, without holding up the window. After the last failure the
  // port label reads "COM is off", the user is told, and startup_failed()
  // is emitted (the program then ends with status 1).
  void start();

  // The one-second timer's work.
  void tick();
  // Writes the value controls from a snapshot; only what changed since the
  // previous snapshot unless a full redraw is due.
  void show_snapshot(const FixModel& model, bool binaryMode);
  // No data: every value control is emptied and the sky cleared.
  void blank_values();
  // What the indicator beside the port says now.
  PortHealth port_health_now();
  void note_open_failure(int port);
  // "Network..." in the port list: asks for tcp://HOST:PORT or
  // gpsd://HOST[:PORT], then watches it and keeps it for the next start.
  void enter_network_source();
  void switch_view();
  int view() const { return view_; }
  // The Action button with this action chosen in the action combo box.
  void run_action(MonitorAction action);
  void start_test(const TestPlan& plan);

  void open_ttff_dialog();
  void open_receiver_dialog();
  void open_nmea_dialog();
  void open_capture_log_dialog();
  void open_about();
  // Makes the choice of the "Data Log" dialog take effect and stores it. An
  // unchanged choice leaves a running log alone. When the destination cannot
  // be opened the user is told and the log falls back to None; false then.
  bool apply_capture(const CaptureSettings& settings);

  SkyView* sky_view() const { return skyView_; }
  SerialLink& link() { return link_; }
  TtffTest& ttff() { return ttff_; }
  const ReceiverSettings& receiver_settings() const { return receiverSettings_; }
  const TestSettings& test_settings() const { return testSettings_; }
  const CaptureSettings& capture_settings() const { return captureSettings_; }
  CaptureLog* capture_log() const { return captureLog_.get(); }
  // The summary of the last test that ended, while it is open.
  TtffSummaryDialog* test_summary() const { return testSummary_; }
  double scale() const { return scale_; }
  bool paused() const { return paused_; }

 signals:
  void startup_failed();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // TtffHost
  void send_reset(ResetType type) override { resetSender_.send(type); }
  void snapshot(FixModel& model) override { link_.parser().snapshot(model); }
  bool data_flowing() override;
  uint64_t now_ms() override;
  LocalTime local_time() override { return current_local_time(); }
  // Says so in the "TTFF Test" window, with the figures and the files.
  void test_finished() override;

  void build_controls();
  QMenu* build_tools_menu();
  void apply_view();
  void try_open_port();
  void show_port_state();
  void fill_actions();
  // Closes the link and opens source; a network source is kept for the
  // next start, a port forgets it.
  void reopen_source(const SourceAddress& source, int baud);
  // Resets and configuration need a receiver that takes commands: greyed
  // while the source is gpsd.
  void update_command_controls();
  void clear_models();
  void show_ttff_counter();
  // The Action button's text: "Action", or the runs or seconds left.
  void show_action_label();
  void refresh_raw_lines();
  void about_clicked();
  void action_clicked();
  void baud_chosen(int index);
  void send_nmea_config(const NmeaOutputConfig& config);
  // Opens the chosen destination and hands it to the reader; cutFile empties
  // Log.nmea first.
  bool start_capture(bool cutFile);
  void stop_capture();
  QString capture_status() const;
  int selected_baud() const;

  UserPrompt& prompt_;
  Options options_;
  SerialLink link_;
  LinkCommandPort commandPort_{link_};
  TimerScheduler scheduler_{this};
  ResetSender resetSender_{commandPort_, scheduler_};
  TtffTest ttff_{*this};
  TestSettings testSettings_;
  ReceiverSettings receiverSettings_;
  NmeaOutputConfig nmeaConfig_;
  CaptureSettings captureSettings_;
  std::unique_ptr<CaptureLog> captureLog_;
  std::string logPath_ = kDefaultTestLog;

  FixModel display_{};
  FixModel previous_{};
  bool previousBinary_ = false;
  bool fullRedraw_ = true;
  int shownTtff_ = -1;
  int view_ = kFullView;
  double scale_ = 1.0;
  bool paused_ = false;
  int startupAttempts_ = 0;
  bool startupFailed_ = false;
  // The source last opened or tried, for the indicator after a failure.
  SourceAddress lastSource_;
  QString openFailureText_;  // why the last open failed, shown beside the indicator
  bool centred_ = false;
  QTimer timer_;

  SkyView* skyView_ = nullptr;
  QStackedWidget* panels_ = nullptr;
  QListWidget* rawLines_ = nullptr;
  PortComboBox* portCombo_ = nullptr;
  QComboBox* baudCombo_ = nullptr;
  QComboBox* actionCombo_ = nullptr;
  QPushButton* actionButton_ = nullptr;
  QPushButton* aboutButton_ = nullptr;
  QPushButton* viewButton_ = nullptr;
  QToolButton* toolsButton_ = nullptr;
  QMenu* toolsMenu_ = nullptr;
  QLabel* portLabel_ = nullptr;
  QLabel* portLamp_ = nullptr;
  QLabel* ttffLabel_ = nullptr;
  QPointer<TtffSummaryDialog> testSummary_;
  ValuePanel* fullPanel_ = nullptr;
  ValuePanel* compactPanel_ = nullptr;
};

}  // namespace merrow
