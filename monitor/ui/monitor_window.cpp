#include <monitor/ui/monitor_window.h>

#include <chrono>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <plat/device_map.h>
#include <plat/open_failure.h>
#include <plat/machine.h>

#include <monitor/ui/about_dialog.h>
#include <monitor/ui/artwork.h>
#include <monitor/ui/data_log_dialog.h>
#include <monitor/logic/data_log_opener.h>
#include <monitor/logic/display_format.h>
#include <monitor/logic/test_request.h>
#include <monitor/logic/text_format.h>
#include <monitor/ui/nmea_config_dialog.h>
#include <monitor/ui/receiver_config_dialog.h>
#include <monitor/ui/sky_view.h>
#include <monitor/startup.h>
#include <monitor/ui/ttff_config_dialog.h>
#include <monitor/ui/port_combo_box.h>
#include <monitor/ui/user_prompt.h>
#include <monitor/ui/value_panel.h>

namespace merrow {
namespace {

constexpr int kComboPorts = 99;
constexpr int kStartupTries = 3;
constexpr int kDefaultBaudIndex = 6;  // 57600
// Gives the receiver time to take a line-rate sentence before the port
// follows it.
constexpr int kBaudSwitchDelayMs = 300;

QString text(const std::string& s) { return QString::fromStdString(s); }

void set_text(QLabel* label, const std::string& value) {
  const QString t = text(value);
  if (label->text() != t) label->setText(t);
}

// The actions of the Action button, in the order of MonitorAction.
constexpr const char* kActionNames[] = {
    QT_TRANSLATE_NOOP("merrow::MonitorWindow", "Port Reset"),
    QT_TRANSLATE_NOOP("merrow::MonitorWindow", "Cold Start"),
    QT_TRANSLATE_NOOP("merrow::MonitorWindow", "Warm Start"),
    QT_TRANSLATE_NOOP("merrow::MonitorWindow", "Hot Start"),
};

// The panels' fields. Binary output shows time of week and week where NMEA
// output shows date and time.
#define PANEL_TEXT(text) QT_TRANSLATE_NOOP("merrow::ValuePanel", text)
ValuePanel::Row date_row() {
  return {ValueField::Date, PANEL_TEXT("Date:"), ValueField::TimeOfWeek, PANEL_TEXT("TOW:")};
}
ValuePanel::Row time_row() {
  return {ValueField::Time, PANEL_TEXT("Time:"), ValueField::Week, PANEL_TEXT("Week:")};
}
const std::vector<ValuePanel::Row>& full_rows() {
  static const std::vector<ValuePanel::Row> rows = {
      date_row(),
      time_row(),
      ValuePanel::row(ValueField::Longitude, PANEL_TEXT("Longitude:")),
      ValuePanel::row(ValueField::Latitude, PANEL_TEXT("Latitude:")),
      ValuePanel::row(ValueField::Altitude, PANEL_TEXT("Altitude:")),
      ValuePanel::row(ValueField::Speed, PANEL_TEXT("Speed:")),
      ValuePanel::row(ValueField::Course, PANEL_TEXT("Course:")),
      ValuePanel::row(ValueField::Hdop, PANEL_TEXT("HDOP:")),
      ValuePanel::row(ValueField::Pdop, PANEL_TEXT("PDOP:")),
      ValuePanel::row(ValueField::FixState, PANEL_TEXT("Fix:")),
  };
  return rows;
}
// Where and whether, beside the signal bars.
const std::vector<ValuePanel::Row>& compact_rows() {
  static const std::vector<ValuePanel::Row> rows = {
      date_row(),
      time_row(),
      ValuePanel::row(ValueField::Longitude, PANEL_TEXT("Longitude:")),
      ValuePanel::row(ValueField::Latitude, PANEL_TEXT("Latitude:")),
      ValuePanel::row(ValueField::FixState, PANEL_TEXT("Fix:")),
  };
  return rows;
}
#undef PANEL_TEXT

constexpr double kCompactSkyScale = 0.75;

// The widest text the port indicator shows, so that the row never moves.
constexpr char kWidestPortText[] = "COM255 missing";

}  // namespace

MonitorWindow::MonitorWindow(UserPrompt& prompt, QWidget* parent) : MonitorWindow(prompt, Options{}, parent) {}

MonitorWindow::MonitorWindow(UserPrompt& prompt, const Options& options, QWidget* parent)
    : QDialog(parent), prompt_(prompt), options_(options) {
  setWindowTitle(tr("Merrow"));
  setWindowIcon(monitor_icon());
  setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
  // Large dialog fonts get a larger sky view, as the rest of the dialog grows.
  scale_ = QFontMetrics(font()).height() > 18 ? 1.25 : 1.0;
  testSettings_ = load_test_settings();
  receiverSettings_ = load_receiver_settings();
  dataLogSettings_ = load_data_log_settings();
  build_controls();
  apply_view();
  connect(&timer_, &QTimer::timeout, this, &MonitorWindow::tick);
  if (options_.startTimer) timer_.start(1000);
}

MonitorWindow::~MonitorWindow() {
  save_test_settings(testSettings_);
  link_.close();
  stop_data_log();
}

void MonitorWindow::build_controls() {
  skyView_ = new SkyView(this);
  skyView_->set_scale(scale_);

  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

  fullPanel_ = new ValuePanel(full_rows(), QString(), this);
  ttffLabel_ = fullPanel_->add_extra_row(QT_TRANSLATE_NOOP("merrow::ValuePanel", "TTFF:"), "ttff");
  compactPanel_ = new ValuePanel(compact_rows(), "compact", this);

  // The raw view: the last lines the receiver sent.
  rawLines_ = new QListWidget(this);
  rawLines_->setObjectName("rawLines");
  rawLines_->setFont(fixed);
  rawLines_->setSelectionMode(QAbstractItemView::NoSelection);

  panels_ = new QStackedWidget(this);
  panels_->addWidget(fullPanel_);
  panels_->addWidget(compactPanel_);
  panels_->addWidget(rawLines_);

  auto* body = new QHBoxLayout;
  body->setSpacing(12);
  body->addWidget(skyView_, 0, Qt::AlignTop);
  body->addWidget(panels_, 1);

  portCombo_ = new PortComboBox(this);
  portCombo_->setObjectName("port");
  for (int port = 1; port <= kComboPorts; ++port) portCombo_->addItem(QString("COM%1").arg(port));
  portCombo_->mark_present_ports();
  portCombo_->setToolTip(tr("The port that Port Reset opens; ports that exist are in bold"));
  baudCombo_ = new QComboBox(this);
  baudCombo_->setObjectName("baud");
  for (uint32_t rate : kBaudRates) baudCombo_->addItem(QString::number(rate), rate);
  baudCombo_->setCurrentIndex(kDefaultBaudIndex);
  baudCombo_->setToolTip(tr("The port's line rate"));
  connect(baudCombo_, &QComboBox::activated, this, &MonitorWindow::baud_chosen);
  // In the compact view's panel, so that the row of buttons is the same in
  // both views and the compact window the smaller one.
  compactPanel_->add_extra_row(QT_TRANSLATE_NOOP("merrow::ValuePanel", "Baud rate:"), baudCombo_);
  actionCombo_ = new QComboBox(this);
  actionCombo_->setObjectName("actions");
  fill_actions();
  actionButton_ = new QPushButton(tr("Action"), this);
  actionButton_->setObjectName("action");
  // Wide enough for "9999 Times" without the row moving.
  actionButton_->setMinimumWidth(QFontMetrics(font()).horizontalAdvance("00000 Times") + 24);
  connect(actionButton_, &QPushButton::clicked, this, &MonitorWindow::action_clicked);
  portLabel_ = new QLabel(this);
  portLabel_->setObjectName("portState");
  portLabel_->setFixedWidth(QFontMetrics(font()).horizontalAdvance(kWidestPortText) + 4);
  portLabel_->hide();
  portLamp_ = new QLabel(this);
  portLamp_->setObjectName("portLamp");
  portLamp_->setFixedSize(10, 10);
  portLamp_->hide();
  // Hidden until the port is tried, but its room is kept.
  for (QWidget* w : {static_cast<QWidget*>(portLabel_), static_cast<QWidget*>(portLamp_)}) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
  }
  toolsMenu_ = build_tools_menu();
  toolsButton_ = new QToolButton(this);
  toolsButton_->setObjectName("tools");
  toolsButton_->setText(tr("Tools"));
  toolsButton_->setToolTip(tr("TTFF test, receiver and NMEA configuration, data log"));
  toolsButton_->setPopupMode(QToolButton::InstantPopup);
  toolsButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  toolsButton_->setMenu(toolsMenu_);
  aboutButton_ = new QPushButton(tr("About"), this);
  aboutButton_->setObjectName("about");
  connect(aboutButton_, &QPushButton::clicked, this, &MonitorWindow::about_clicked);
  viewButton_ = new QPushButton(">", this);
  viewButton_->setObjectName("view");
  viewButton_->setToolTip(tr("Next view"));
  viewButton_->setFixedWidth(QFontMetrics(font()).horizontalAdvance(">") + 28);
  connect(viewButton_, &QPushButton::clicked, this, &MonitorWindow::switch_view);

  auto* controls = new QHBoxLayout;
  controls->addWidget(portCombo_);
  controls->addSpacing(4);
  controls->addWidget(portLamp_);
  controls->addWidget(portLabel_);
  controls->addSpacing(16);
  controls->addWidget(actionCombo_);
  controls->addWidget(actionButton_);
  controls->addStretch(1);
  controls->addSpacing(16);
  controls->addWidget(toolsButton_);
  controls->addWidget(aboutButton_);
  controls->addWidget(viewButton_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(10);
  layout->addLayout(body);
  layout->addLayout(controls);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QMenu* MonitorWindow::build_tools_menu() {
  auto* menu = new QMenu(this);
  menu->addAction(tr("TTFF Test Configuration..."), this, &MonitorWindow::open_ttff_dialog);
  QAction* stop = menu->addAction(tr("Stop TTFF Test"), this, [this] {
    ttff_.stop();
    actionButton_->setText(text(ttff_.action_label()));
  });
  menu->addSeparator();
  menu->addAction(tr("Receiver Configuration..."), this, &MonitorWindow::open_receiver_dialog);
  menu->addAction(tr("NMEA Configuration..."), this, &MonitorWindow::open_nmea_dialog);
  menu->addAction(tr("Data Log..."), this, &MonitorWindow::open_data_log_dialog);
  connect(menu, &QMenu::aboutToShow, this, [this, stop] { stop->setEnabled(ttff_.running()); });
  return menu;
}

void MonitorWindow::contextMenuEvent(QContextMenuEvent* event) { toolsMenu_->exec(event->globalPos()); }

void MonitorWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (centred_) return;
  centred_ = true;
  if (QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

// ---- Start-up and the port ----

void MonitorWindow::start() {
  startupAttempts_ = 0;
  QTimer::singleShot(0, this, &MonitorWindow::try_open_port);
}

void MonitorWindow::try_open_port() {
  ++startupAttempts_;
  const int port = stored_com_port();
  lastPort_ = port;
  if (link_.open(port, selected_baud(), 0)) {
    // The 5 s without data count from the opening.
    link_.parser().set_last_data_tick(plat::GetTickCount());
    show_port_state();
    start_data_log(dataLogSettings_.overwrite);
    return;
  }
  if (startupAttempts_ < kStartupTries) {
    QTimer::singleShot(static_cast<int>(options_.startupRetryMs), this, &MonitorWindow::try_open_port);
    return;
  }
  startupFailed_ = true;
  note_open_failure(port);
  show_port_state();
  // A cause the user can fix (no permission, another program holds the
  // port) is named before the usual advice.
  if (!openFailureText_.isEmpty()) prompt_.stop(this, tr("Merrow"), openFailureText_);
  prompt_.stop(this, tr("BlueTooth"), tr("Please run  Orletta first"));
  emit startup_failed();
}

// Why the last open of `port` failed, in words the user can act on; empty
// when the system's own message says it all.
void MonitorWindow::note_open_failure(int port) {
  openFailureText_ = QString::fromStdString(plat::OpenFailureTextForCom(port));
}

PortHealth MonitorWindow::port_health_now() {
  PortFacts facts;
  facts.open = link_.is_open();
  facts.deviceOpen = link_.device_open();
  facts.devicePresent = lastPort_ > 0 && plat::ComPortPresent(lastPort_);
  facts.dataFlowing = facts.open && plat::GetTickCount() - link_.parser().last_data_tick() <= kNoDataMs;
  return port_health(facts);
}

// The indicator beside the port: green with the port's name while data
// comes, red and saying why when it does not.
void MonitorWindow::show_port_state() {
  if (link_.is_open()) {
    const QString name = QString("COM%1").arg(link_.port());
    int index = portCombo_->findText(name);
    if (index < 0) {
      portCombo_->addItem(name);
      index = portCombo_->count() - 1;
    }
    portCombo_->setCurrentIndex(index);
  }
  QString text;
  bool good = false;
  if (startupFailed_ && !link_.is_open()) {
    text = tr("COM is off");
  } else {
    const PortHealth health = port_health_now();
    good = healthy(health);
    switch (health) {
      case PortHealth::Receiving: text = QString("COM%1").arg(lastPort_); break;
      case PortHealth::NoData: text = tr("No data"); break;
      case PortHealth::Missing: text = tr("COM%1 missing").arg(lastPort_); break;
      case PortHealth::Failed: text = tr("COM%1 failed").arg(lastPort_); break;
    }
  }
  if (portLabel_->text() != text) portLabel_->setText(text);
  portLabel_->setToolTip(good ? QString() : openFailureText_);
  portLabel_->show();
  if (portLamp_->property("healthy").toBool() != good || portLamp_->pixmap().isNull()) {
    portLamp_->setPixmap(port_lamp(good, 10, devicePixelRatioF()));
    portLamp_->setProperty("healthy", good);
  }
  portLamp_->show();
}

void MonitorWindow::reopen_port(int port, int baud) {
  // The log ends with the old port and goes on, appended to, with the new
  // one: a Port Reset must not empty the file.
  link_.close();
  stop_data_log();
  lastPort_ = port;
  startupFailed_ = false;
  // The 5 s without data count from the reopening; a port that did not
  // open has no data at all.
  if (link_.open(port, baud, 0)) {
    link_.parser().set_last_data_tick(plat::GetTickCount());
    openFailureText_.clear();
  } else {
    note_open_failure(port);
  }
  show_port_state();
  if (link_.is_open()) start_data_log(false);
}

int MonitorWindow::selected_baud() const { return static_cast<int>(baudCombo_->currentData().toUInt()); }

void MonitorWindow::baud_chosen(int) {
  const int port = link_.is_open() ? link_.port() : portCombo_->currentIndex() + 1;
  reopen_port(port, selected_baud());
  clear_models();
}

// ---- The tick ----

bool MonitorWindow::data_flowing() {
  // A closed or lost port has no data, whatever came before it failed.
  return link_.is_open() && link_.device_open() &&
         plat::GetTickCount() - link_.parser().last_data_tick() <= kNoDataMs;
}

uint64_t MonitorWindow::now_ms() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void MonitorWindow::tick() {
  FixModel model;
  switch (ttff_.tick(model)) {
    case TickOutcome::Held: return;
    case TickOutcome::NoData:
      link_.parser().clear_seen();
      link_.parser().clear();
      display_ = previous_ = FixModel{};
      blank_values();
      break;
    case TickOutcome::Updated:
      link_.parser().clear_seen();
      show_snapshot(model, link_.parser().binary_mode());
      show_ttff_counter();
      break;
  }
  if (portLabel_->isVisible() || link_.is_open()) show_port_state();
  actionButton_->setText(text(ttff_.action_label()));
  if (view_ == kRawView && !paused_) refresh_raw_lines();
}

void MonitorWindow::show_ttff_counter() {
  // The counter shows while it runs, that is while no fix came after a reset.
  if (ttff_.ttff_captured() || ttff_.ttff_counter() == 0 || ttff_.ttff_counter() == shownTtff_) return;
  shownTtff_ = ttff_.ttff_counter();
  set_text(ttffLabel_, format_ttff(shownTtff_));
}

void MonitorWindow::show_snapshot(const FixModel& m, bool binaryMode) {
  display_ = m;
  const bool full = fullRedraw_ || binaryMode != previousBinary_;
  fullPanel_->show_values(m, binaryMode, full);
  compactPanel_->show_values(m, binaryMode, full);
  skyView_->set_model(m);
  previous_ = m;
  previousBinary_ = binaryMode;
  fullRedraw_ = false;
}

void MonitorWindow::blank_values() {
  fullPanel_->blank();
  compactPanel_->blank();
  ttffLabel_->clear();
  shownTtff_ = -1;
  skyView_->set_model(FixModel{});
  // Whatever comes next is written whole.
  fullRedraw_ = true;
}

void MonitorWindow::clear_models() {
  display_ = previous_ = FixModel{};
  link_.parser().clear();
  skyView_->set_model(display_);
  fullRedraw_ = true;
  update();
}

// ---- Views ----

void MonitorWindow::switch_view() {
  view_ = (view_ + 1) % kViewCount;
  apply_view();
  fullRedraw_ = true;
  if (view_ == kFullView) set_text(ttffLabel_, format_text("%d", selected_baud()));
  if (view_ == kCompactView) compactPanel_->show_values(display_, previousBinary_, true);
  if (view_ != kRawView) skyView_->start_zoom();
  shownTtff_ = -1;
}

void MonitorWindow::apply_view() {
  skyView_->setVisible(view_ != kRawView);
  skyView_->set_bars_visible(view_ == kCompactView);
  // The compact view is the smaller window: its sky, with the bars below,
  // is drawn smaller than the full view's.
  skyView_->set_scale(view_ == kCompactView ? scale_ * kCompactSkyScale : scale_);
  panels_->setCurrentIndex(view_);
  // The window takes the size of the panel shown, not of the largest one.
  for (int i = 0; i < panels_->count(); ++i)
    panels_->widget(i)->setSizePolicy(i == view_ ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                      i == view_ ? QSizePolicy::Preferred : QSizePolicy::Ignored);
  // Room for a whole line of 82 characters, only while the lines are shown.
  rawLines_->setMinimumSize(view_ == kRawView ? QSize(QFontMetrics(rawLines_->font()).horizontalAdvance(QString(84, 'M')),
                                                      QFontMetrics(rawLines_->font()).lineSpacing() * 21)
                                              : QSize(0, 0));
  panels_->updateGeometry();
  if (view_ == kRawView) {
    aboutButton_->setText(paused_ ? tr("Continue") : tr("Pause"));
    refresh_raw_lines();
  } else {
    aboutButton_->setText(tr("About"));
  }
}

void MonitorWindow::refresh_raw_lines() {
  const std::vector<std::string> lines = link_.line_history();
  QStringList items;
  for (const std::string& line : lines) items << QString::fromLatin1(line.data(), static_cast<int>(line.size()));
  QStringList shown;
  for (int i = 0; i < rawLines_->count(); ++i) shown << rawLines_->item(i)->text();
  if (shown == items) return;
  rawLines_->clear();
  rawLines_->addItems(items);
  rawLines_->scrollToBottom();
}

void MonitorWindow::about_clicked() {
  if (view_ != kRawView) {
    open_about();
    return;
  }
  paused_ = !paused_;
  aboutButton_->setText(paused_ ? tr("Continue") : tr("Pause"));
}

void MonitorWindow::open_about() {
  AboutDialog about(this);
  about.exec();
}

// ---- Actions and the test ----

void MonitorWindow::fill_actions() {
  actionCombo_->clear();
  for (const char* name : kActionNames) actionCombo_->addItem(tr(name));
}

void MonitorWindow::action_clicked() { run_action(static_cast<MonitorAction>(std::max(0, actionCombo_->currentIndex()))); }

void MonitorWindow::run_action(MonitorAction action) {
  switch (action) {
    case MonitorAction::PortReset: {
      const int selected = actionCombo_->currentIndex();
      reopen_port(portCombo_->currentIndex() + 1, selected_baud());
      fill_actions();
      actionCombo_->setCurrentIndex(std::max(0, selected));
      if (!link_.is_open()) {
        // Nothing to show until a port works again; the next tick stops the
        // TTFF counter, as it does whenever no data comes.
        clear_models();
        blank_values();
        shownTtff_ = -1;
        return;
      }
      break;
    }
    case MonitorAction::ColdStart:
      ttff_.reset(ResetType::Cold);
      ttff_.hold(TtffTest::kColdStartHold);
      break;
    case MonitorAction::WarmStart: ttff_.reset(ResetType::Warm); break;
    case MonitorAction::HotStart: ttff_.reset(ResetType::Hot); break;
  }
  clear_models();
  shownTtff_ = -1;
}

void MonitorWindow::start_test(const TestPlan& plan) {
  logPath_ = plan.logPath;
  testSettings_ = settings_for_plan(plan);
  ttff_.start(plan);
  actionButton_->setText(text(ttff_.action_label()));
}

void MonitorWindow::open_ttff_dialog() {
  TtffConfigDialog dialog(request_from_settings(testSettings_, logPath_), prompt_, this);
  if (dialog.exec() == QDialog::Accepted) start_test(dialog.plan());
}

void MonitorWindow::open_receiver_dialog() {
  ReceiverConfigDialog dialog(receiverSettings_, prompt_, [this] { ttff_.reset(ResetType::Hot); }, this);
  dialog.exec();
}

void MonitorWindow::open_nmea_dialog() {
  NmeaOutputConfig initial = nmeaConfig_;
  if (link_.is_open()) initial.baud = static_cast<uint32_t>(link_.baud());
  NmeaConfigDialog dialog(initial, this);
  if (dialog.exec() != QDialog::Accepted) return;
  nmeaConfig_ = dialog.config();
  send_nmea_config(nmeaConfig_);
}

void MonitorWindow::send_nmea_config(const NmeaOutputConfig& config) {
  if (!link_.is_open()) return;
  const auto currentBaud = static_cast<uint32_t>(link_.baud());
  uint32_t newBaud = config.baud;
  if (link_.parser().binary_mode()) {
    const auto payload = switch_to_nmea_payload(config, currentBaud);
    link_.send_sirf_message(payload.data(), payload.size());
    newBaud = switch_to_nmea_baud(config, currentBaud);
  } else {
    for (const std::string& sentence : nmea_output_sentences(config, currentBaud)) link_.write_text(sentence.c_str());
  }
  if (newBaud == currentBaud) return;
  const int index = baudCombo_->findData(newBaud);
  if (index >= 0) baudCombo_->setCurrentIndex(index);
  const int port = link_.port();
  QTimer::singleShot(kBaudSwitchDelayMs, this, [this, port, newBaud] {
    reopen_port(port, static_cast<int>(newBaud));
    clear_models();
  });
}

// ---- The data log ----

void MonitorWindow::open_data_log_dialog() {
  DataLogDialog dialog(dataLogSettings_, link_.port(), [this] { return data_log_status(); }, prompt_, this);
  if (dialog.exec() == QDialog::Accepted) apply_data_log(dialog.settings());
}

bool MonitorWindow::apply_data_log(const DataLogSettings& settings) {
  if (settings == dataLogSettings_ && (dataLog_ || settings.path == DataLogPath::None)) return true;
  dataLogSettings_ = settings;
  const bool started = start_data_log(settings.overwrite);
  save_data_log_settings(dataLogSettings_);
  return started;
}

bool MonitorWindow::start_data_log(bool cutFile) {
  stop_data_log();
  const int baud = link_.is_open() ? link_.baud() : selected_baud();
  DataLogOpening opening = open_data_log(dataLogSettings_.path, kDataLogFile, cutFile, link_.port(), baud);
  QString problem;
  switch (opening.outcome) {
    case DataLogOutcome::Off: return true;
    case DataLogOutcome::Started:
      dataLog_ = std::move(opening.log);
      link_.set_data_log(dataLog_.get());
      return true;
    case DataLogOutcome::SamePort:
      problem = tr("The monitor reads COM1 itself; it cannot forward the data there.");
      break;
    case DataLogOutcome::PortUnavailable: problem = tr("COM1 cannot be opened."); break;
    case DataLogOutcome::FileUnavailable: problem = tr("Log.nmea cannot be opened for writing."); break;
  }
  dataLogSettings_.path = DataLogPath::None;
  prompt_.stop(this, tr("Data Log"), problem + "\n" + tr("Data Log is set to None."));
  return false;
}

void MonitorWindow::stop_data_log() {
  if (!dataLog_) return;
  link_.set_data_log(nullptr);
  dataLog_->close();
  dataLog_.reset();
}

QString MonitorWindow::data_log_status() const {
  if (!dataLog_) return {};
  return tr("%1 bytes logged, %2 dropped").arg(dataLog_->written()).arg(dataLog_->dropped());
}

}  // namespace merrow
