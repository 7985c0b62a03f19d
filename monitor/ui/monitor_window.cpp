#include <monitor/ui/monitor_window.h>

#include <chrono>
#include <initializer_list>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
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
#include <monitor/ui/user_prompt.h>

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

QLabel* value_label(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  QFont font = label->font();
  font.setWeight(QFont::DemiBold);
  label->setFont(font);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

QLabel* caption(QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
  label->setPalette(palette);
  return label;
}

// The rows of a value panel: captions in column 0, values in column 1 (wide
// enough for a position), the rest of the width left free.
class PanelRows {
 public:
  PanelRows(QWidget* panel, const QFont& fixed) : grid_(new QGridLayout(panel)) {
    grid_->setContentsMargins(4, 4, 4, 4);
    grid_->setHorizontalSpacing(14);
    grid_->setVerticalSpacing(7);
    grid_->setColumnStretch(2, 1);
    grid_->setColumnMinimumWidth(
        1, QFontMetrics(fixed).horizontalAdvance("000 deg 00' 00.00\" W") + 8);
  }
  // `other` shares the value's cell; only one of the two shows at a time.
  void add(QLabel* captionLabel, QWidget* value, QWidget* other = nullptr) {
    grid_->addWidget(captionLabel, row_, 0);
    grid_->addWidget(value, row_, 1);
    if (other) grid_->addWidget(other, row_, 1);
    ++row_;
  }
  void finish() { grid_->setRowStretch(row_, 1); }

 private:
  QGridLayout* grid_;
  int row_ = 0;
};

// Position texts keep their columns when the digits change.
void use_position_font(const QFont& fixed, std::initializer_list<QLabel*> labels) {
  QFont f = fixed;
  f.setWeight(QFont::DemiBold);
  for (QLabel* label : labels) label->setFont(f);
}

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

  // The full panel: every value.
  auto* full = new QWidget(this);
  dateCaption_ = caption(full, tr("Date:"));
  timeCaption_ = caption(full, tr("Time:"));
  dateLabel_ = value_label(full, "date");
  timeLabel_ = value_label(full, "time");
  towLabel_ = value_label(full, "timeOfWeek");
  weekLabel_ = value_label(full, "week");
  longitudeLabel_ = value_label(full, "longitude");
  latitudeLabel_ = value_label(full, "latitude");
  altitudeLabel_ = value_label(full, "altitude");
  speedLabel_ = value_label(full, "speed");
  courseLabel_ = value_label(full, "course");
  hdopLabel_ = value_label(full, "hdop");
  pdopLabel_ = value_label(full, "pdop");
  fixLabel_ = value_label(full, "fixState");
  ttffLabel_ = value_label(full, "ttff");
  use_position_font(fixed, {longitudeLabel_, latitudeLabel_});
  PanelRows fullRows(full, fixed);
  fullRows.add(dateCaption_, dateLabel_, towLabel_);
  fullRows.add(timeCaption_, timeLabel_, weekLabel_);
  fullRows.add(caption(full, tr("Longitude:")), longitudeLabel_);
  fullRows.add(caption(full, tr("Latitude:")), latitudeLabel_);
  fullRows.add(caption(full, tr("Altitude:")), altitudeLabel_);
  fullRows.add(caption(full, tr("Speed:")), speedLabel_);
  fullRows.add(caption(full, tr("Course:")), courseLabel_);
  fullRows.add(caption(full, tr("HDOP:")), hdopLabel_);
  fullRows.add(caption(full, tr("PDOP:")), pdopLabel_);
  fullRows.add(caption(full, tr("Fix:")), fixLabel_);
  fullRows.add(caption(full, tr("TTFF:")), ttffLabel_);
  fullRows.finish();

  // The compact panel: where and whether, beside the signal bars.
  auto* compact = new QWidget(this);
  compactDateCaption_ = caption(compact, tr("Date:"));
  compactTimeCaption_ = caption(compact, tr("Time:"));
  compactDate_ = value_label(compact, "compactDate");
  compactTime_ = value_label(compact, "compactTime");
  compactTow_ = value_label(compact, "compactTimeOfWeek");
  compactWeek_ = value_label(compact, "compactWeek");
  compactLongitude_ = value_label(compact, "compactLongitude");
  compactLatitude_ = value_label(compact, "compactLatitude");
  compactFix_ = value_label(compact, "compactFixState");
  use_position_font(fixed, {compactLongitude_, compactLatitude_});
  PanelRows compactRows(compact, fixed);
  compactRows.add(compactDateCaption_, compactDate_, compactTow_);
  compactRows.add(compactTimeCaption_, compactTime_, compactWeek_);
  compactRows.add(caption(compact, tr("Longitude:")), compactLongitude_);
  compactRows.add(caption(compact, tr("Latitude:")), compactLatitude_);
  compactRows.add(caption(compact, tr("Fix:")), compactFix_);
  compactRows.finish();

  // The raw view: the last lines the receiver sent.
  rawLines_ = new QListWidget(this);
  rawLines_->setObjectName("rawLines");
  rawLines_->setFont(fixed);
  rawLines_->setSelectionMode(QAbstractItemView::NoSelection);

  panels_ = new QStackedWidget(this);
  panels_->addWidget(full);
  panels_->addWidget(compact);
  panels_->addWidget(rawLines_);

  auto* body = new QHBoxLayout;
  body->setSpacing(12);
  body->addWidget(skyView_, 0, Qt::AlignTop);
  body->addWidget(panels_, 1);

  portCombo_ = new QComboBox(this);
  portCombo_->setObjectName("port");
  for (int port = 1; port <= kComboPorts; ++port) portCombo_->addItem(QString("COM%1").arg(port));
  portCombo_->setToolTip(tr("The port that Port Reset opens"));
  baudCombo_ = new QComboBox(this);
  baudCombo_->setObjectName("baud");
  for (uint32_t rate : kBaudRates) baudCombo_->addItem(QString::number(rate), rate);
  baudCombo_->setCurrentIndex(kDefaultBaudIndex);
  baudCombo_->setToolTip(tr("The port's line rate"));
  connect(baudCombo_, &QComboBox::activated, this, &MonitorWindow::baud_chosen);
  actionCombo_ = new QComboBox(this);
  actionCombo_->setObjectName("actions");
  actionCombo_->addItems({"Port Reset", "Cold Start", "Warm Start", "Hot Start"});
  actionButton_ = new QPushButton(tr("Action"), this);
  actionButton_->setObjectName("action");
  // Wide enough for "9999 Times" without the row moving.
  actionButton_->setMinimumWidth(QFontMetrics(font()).horizontalAdvance("00000 Times") + 24);
  connect(actionButton_, &QPushButton::clicked, this, &MonitorWindow::action_clicked);
  portLabel_ = new QLabel(this);
  portLabel_->setObjectName("portState");
  portLabel_->hide();
  portLamp_ = new QLabel(this);
  portLamp_->hide();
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
  controls->addWidget(baudCombo_);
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
  if (link_.open(port, selected_baud(), 0)) {
    show_port_state();
    start_data_log(dataLogSettings_.overwrite);
    return;
  }
  if (startupAttempts_ < kStartupTries) {
    QTimer::singleShot(static_cast<int>(options_.startupRetryMs), this, &MonitorWindow::try_open_port);
    return;
  }
  show_port_state();
  prompt_.stop(this, tr("BlueTooth"), tr("Please run  Orletta first"));
  emit startup_failed();
}

void MonitorWindow::show_port_state() {
  if (link_.is_open()) {
    const int port = link_.port();
    portLabel_->setText(QString("COM%1").arg(port));
    const QString name = QString("COM%1").arg(port);
    int index = portCombo_->findText(name);
    if (index < 0) {
      portCombo_->addItem(name);
      index = portCombo_->count() - 1;
    }
    portCombo_->setCurrentIndex(index);
  } else {
    portLabel_->setText(tr("COM is off"));
  }
  portLabel_->show();
  portLamp_->setPixmap(port_lamp(link_.is_open(), 10, devicePixelRatioF()));
  portLamp_->show();
}

void MonitorWindow::reopen_port(int port, int baud) {
  // The log ends with the old port and goes on, appended to, with the new
  // one: a Port Reset must not empty the file.
  link_.close();
  stop_data_log();
  link_.open(port, baud, 0);
  link_.parser().set_last_data_tick(plat::GetTickCount());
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
  return plat::GetTickCount() - link_.parser().last_data_tick() <= kNoDataMs;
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
  const FixModel& p = previous_;

  dateLabel_->setVisible(!binaryMode);
  timeLabel_->setVisible(!binaryMode);
  towLabel_->setVisible(binaryMode);
  weekLabel_->setVisible(binaryMode);
  compactDate_->setVisible(!binaryMode);
  compactTime_->setVisible(!binaryMode);
  compactTow_->setVisible(binaryMode);
  compactWeek_->setVisible(binaryMode);
  for (QLabel* c : {dateCaption_, compactDateCaption_}) c->setText(binaryMode ? tr("TOW:") : tr("Date:"));
  for (QLabel* c : {timeCaption_, compactTimeCaption_}) c->setText(binaryMode ? tr("Week:") : tr("Time:"));

  if (full || m.year != p.year || m.month != p.month || m.day != p.day) {
    set_text(dateLabel_, format_date(m));
    set_text(compactDate_, format_date(m));
  }
  if (full || m.hour != p.hour || m.minute != p.minute || m.second != p.second) {
    set_text(timeLabel_, format_time(m));
    set_text(compactTime_, format_time(m));
  }
  if (full || m.timeOfWeek != p.timeOfWeek) {
    set_text(towLabel_, format_time_of_week(m));
    set_text(compactTow_, format_time_of_week(m));
  }
  if (full || m.week != p.week) {
    set_text(weekLabel_, format_week(m));
    set_text(compactWeek_, format_week(m));
  }
  if (full || m.longitude != p.longitude) {
    set_text(longitudeLabel_, format_longitude(m.longitude));
    set_text(compactLongitude_, format_longitude(m.longitude));
  }
  if (full || m.latitude != p.latitude) {
    set_text(latitudeLabel_, format_latitude(m.latitude));
    set_text(compactLatitude_, format_latitude(m.latitude));
  }
  if (full || m.course != p.course) set_text(courseLabel_, format_course(m));
  if (full || m.hdop != p.hdop || m.binaryHdop != p.binaryHdop) set_text(hdopLabel_, format_hdop(m, binaryMode));
  if (full || m.pdop != p.pdop) set_text(pdopLabel_, format_pdop(m));
  if (full || m.altitude != p.altitude) set_text(altitudeLabel_, format_altitude(m));
  if (full || m.speed != p.speed) set_text(speedLabel_, format_speed(m, binaryMode));
  if (full || m.fixMode != p.fixMode || m.fixQuality != p.fixQuality || m.fixValid != p.fixValid) {
    set_text(fixLabel_, fix_state_text(m));
    set_text(compactFix_, fix_state_text(m));
  }
  skyView_->set_model(m);
  previous_ = m;
  previousBinary_ = binaryMode;
  fullRedraw_ = false;
}

void MonitorWindow::blank_values() {
  for (QLabel* label : {dateLabel_, timeLabel_, towLabel_, weekLabel_, longitudeLabel_, latitudeLabel_,
                        compactDate_, compactTime_, compactTow_, compactWeek_, compactLongitude_, compactLatitude_,
                        courseLabel_, hdopLabel_, pdopLabel_, altitudeLabel_, speedLabel_, fixLabel_, compactFix_,
                        ttffLabel_})
    label->clear();
  shownTtff_ = -1;
  skyView_->set_model(FixModel{});
  // Whatever comes next is written whole, zeros included.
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
  if (view_ == kCompactView) {
    set_text(dateLabel_, format_date(display_));
    set_text(compactDate_, format_date(display_));
  }
  if (view_ != kRawView) skyView_->start_zoom();
  shownTtff_ = -1;
}

void MonitorWindow::apply_view() {
  skyView_->setVisible(view_ != kRawView);
  skyView_->set_bars_visible(view_ == kCompactView);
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
  baudCombo_->setVisible(view_ == kCompactView);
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

void MonitorWindow::action_clicked() { run_action(static_cast<MonitorAction>(std::max(0, actionCombo_->currentIndex()))); }

void MonitorWindow::run_action(MonitorAction action) {
  switch (action) {
    case MonitorAction::PortReset: {
      const int selected = actionCombo_->currentIndex();
      reopen_port(portCombo_->currentIndex() + 1, selected_baud());
      actionCombo_->clear();
      actionCombo_->addItems({"Port Reset", "Cold Start", "Warm Start", "Hot Start"});
      actionCombo_->setCurrentIndex(std::max(0, selected));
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
  DataLogDialog dialog(dataLogSettings_, link_.port(), data_log_status(), prompt_, this);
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
