// The window's construction: its widgets, their layout, and where it first
// appears. The other monitor_window_*.cpp files hold its behaviour, one
// purpose each.
#include <monitor/ui/monitor_window.h>

#include <algorithm>

#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <monitor/ui/artwork.h>
#include <monitor/ui/port_combo_box.h>
#include <monitor/ui/sky_view.h>
#include <monitor/ui/value_panel.h>

namespace merrow {
namespace {

constexpr int kComboPorts = 99;
constexpr int kDefaultBaudIndex = 6;  // 57600

// The panels' fields. Binary output shows time of week and week where NMEA
// output shows date and time.
ValuePanel::Row date_row() {
  return {ValueField::Date, QT_TRANSLATE_NOOP("merrow::ValuePanel", "Date:"), ValueField::TimeOfWeek,
          QT_TRANSLATE_NOOP("merrow::ValuePanel", "TOW:")};
}
ValuePanel::Row time_row() {
  return {ValueField::Time, QT_TRANSLATE_NOOP("merrow::ValuePanel", "Time:"), ValueField::Week,
          QT_TRANSLATE_NOOP("merrow::ValuePanel", "Week:")};
}
const std::vector<ValuePanel::Row>& full_rows() {
  static const std::vector<ValuePanel::Row> rows = {
      date_row(),
      time_row(),
      ValuePanel::row(ValueField::Longitude, QT_TRANSLATE_NOOP("merrow::ValuePanel", "Longitude:")),
      ValuePanel::row(ValueField::Latitude, QT_TRANSLATE_NOOP("merrow::ValuePanel", "Latitude:")),
      ValuePanel::row(ValueField::Altitude, QT_TRANSLATE_NOOP("merrow::ValuePanel", "Altitude:")),
      ValuePanel::row(ValueField::Speed, QT_TRANSLATE_NOOP("merrow::ValuePanel", "Speed:")),
      ValuePanel::row(ValueField::Course, QT_TRANSLATE_NOOP("merrow::ValuePanel", "Course:")),
      ValuePanel::row(ValueField::Hdop, QT_TRANSLATE_NOOP("merrow::ValuePanel", "HDOP:")),
      ValuePanel::row(ValueField::Pdop, QT_TRANSLATE_NOOP("merrow::ValuePanel", "PDOP:")),
      ValuePanel::row(ValueField::FixState, QT_TRANSLATE_NOOP("merrow::ValuePanel", "Fix:")),
  };
  return rows;
}
// Where and whether, beside the signal bars.
const std::vector<ValuePanel::Row>& compact_rows() {
  static const std::vector<ValuePanel::Row> rows = {
      date_row(),
      time_row(),
      ValuePanel::row(ValueField::Longitude, QT_TRANSLATE_NOOP("merrow::ValuePanel", "Longitude:")),
      ValuePanel::row(ValueField::Latitude, QT_TRANSLATE_NOOP("merrow::ValuePanel", "Latitude:")),
      ValuePanel::row(ValueField::FixState, QT_TRANSLATE_NOOP("merrow::ValuePanel", "Fix:")),
  };
  return rows;
}

// The widest text the port indicator shows, so that the row never moves;
// a network source as a phone or a converter on the local network is named
// is shown whole too (a longer name is shortened, whole in the tooltip).
constexpr char kWidestPortText[] = "COM255 missing";
constexpr char kTypicalNetworkSource[] = "tcp://192.168.100.20:10110";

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
  captureSettings_ = load_capture_settings();
  build_controls();
  apply_view();
  connect(&timer_, &QTimer::timeout, this, &MonitorWindow::tick);
  if (options_.startTimer) timer_.start(1000);
}

MonitorWindow::~MonitorWindow() {
  save_test_settings(testSettings_);
  link_.close();
  stop_capture();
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
  portCombo_->addItem(tr("Network..."));
  portCombo_->mark_present_ports();
  portCombo_->setToolTip(tr("The port or network source that Port Reset opens; ports that exist are in bold"));
  connect(portCombo_, &QComboBox::activated, this, [this](int index) {
    if (portCombo_->is_network_entry(index)) enter_network_source();
  });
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
  const QFontMetrics metrics(font());
  portLabel_->setFixedWidth(
      std::max(metrics.horizontalAdvance(kWidestPortText), metrics.horizontalAdvance(kTypicalNetworkSource)) + 4);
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

void MonitorWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (centred_) return;
  centred_ = true;
  if (QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

}  // namespace merrow
