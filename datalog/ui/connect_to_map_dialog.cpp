/*
 * Builds the Connect to Map window and hands its controls to a CSendNMEAToMap, which drives the
 * feed. Each widget is registered in a QtPage under its dialog id. A Page answers the logic's
 * control lookups and gives the progress bar its own ProgressControl, and a Poster moves the
 * feeding thread's reports onto the window's thread. Buttons call logic operations and trace their
 * failures; closing calls ShutDown once, through done or else through the destructor.
 */
#include "connect_to_map_dialog.h"

#include <datalog/map_feed_texts.h>

#include <connection/connection_manager.h>

#include <settings/page_logic.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace datalog {
namespace {

using M = CSendNMEAToMap;

// The bar as a control: its position is its text.
class ProgressControl : public connection::IControl {
 public:
  // Only the text, enabled, visible and focus calls reach the bar; the check, selection and list
  // calls do nothing and answer 0, -1 or empty.
  explicit ProgressControl(QProgressBar* bar) : bar_(bar) {}
  std::string Text() const override { return std::to_string(bar_->value()); }
  // Text that is not a whole number is ignored: "42" moves the bar to 42, while "abc" leaves it as
  // it is. QProgressBar itself ignores values outside 0 to 100.
  void SetText(const std::string& text) override {
    bool ok = false;
    const int value = QString::fromStdString(text).toInt(&ok);
    if (ok) bar_->setValue(value);
  }
  int Checked() const override { return 0; }
  void SetChecked(int) override {}
  int Selection() const override { return -1; }
  void SetSelection(int) override {}
  int Count() const override { return 0; }
  std::string Item(int) const override { return {}; }
  void AddItem(const std::string&) override {}
  void DeleteItem(int) override {}
  bool Enabled() const override { return bar_->isEnabled(); }
  void Enable(bool enabled) override { bar_->setEnabled(enabled); }
  bool Visible() const override { return bar_->isVisible(); }
  void Show(bool visible) override { bar_->setVisible(visible); }
  void Focus() override { bar_->setFocus(); }

 private:
  QProgressBar* bar_;
};

void InstallTranslation() {
  // A function-local static runs this once per process, so only the first dialog installs the
  // translator, which looks texts up in kTextContext.
  static const bool installed = [] {
    SetTextTranslator([](const char* text) {
      return QCoreApplication::translate(kTextContext, text).toStdString();
    });
    return true;
  }();
  (void)installed;
}

}  // namespace

// The widgets by dialog id, with the bar answered by its own control.
class CConnectToMapDlg::Page : public connection::IPage {
 public:
  Page(settings::QtPage& widgets, QProgressBar* bar) : widgets_(widgets), bar_(bar) {}
  connection::IControl* Control(int id) override {
    // The progress bar is not in the QtPage, so its id is answered here; every other id goes to
    // the widgets.
    return id == M::kIdProgress ? &bar_ : widgets_.Control(id);
  }
  connection::IMessages& Messages() override { return widgets_.Messages(); }

 private:
  settings::QtPage& widgets_;
  ProgressControl bar_;
};

// The feeding thread's messages, run later on the window's thread; none
// arrives after the dialog is gone, since ShutDown waits for the feed.
class CConnectToMapDlg::Poster : public IFeedPoster {
 public:
  explicit Poster(CConnectToMapDlg* dialog) : dialog_(dialog) {}
  void PostFeedEnded() override {
    // Queued, so the logic's handler runs on the dialog's thread; with dialog_ as the context
    // object, Qt drops the call if the dialog is destroyed first.
    QMetaObject::invokeMethod(dialog_, [d = dialog_] { d->OnFeedEnded(); }, Qt::QueuedConnection);
  }
  void PostFeedProgress() override {
    QMetaObject::invokeMethod(dialog_, [d = dialog_] { d->OnFeedProgress(); }, Qt::QueuedConnection);
  }

 private:
  CConnectToMapDlg* dialog_;
};

CConnectToMapDlg::CConnectToMapDlg(std::function<std::string()> mapAppPath, QWidget* parent)
    : QDialog(parent), widgets_(this), m_ConnectToMap(std::move(mapAppPath)) {
  InstallTranslation();
  setWindowTitle(tr("Connect to Map"));
  auto* layout = new QVBoxLayout(this);

  auto* sentences = new QGroupBox(tr("NMEA Sentences"));
  auto* sentenceRow = new QHBoxLayout(sentences);
  const std::pair<int, const char*> boxes[] = {
      {M::kIdRmc, "RMC"}, {M::kIdGga, "GGA"}, {M::kIdGll, "GLL"}, {M::kIdVtg, "VTG"}};
  for (const auto& [id, name] : boxes) {
    auto* box = new QCheckBox(QString::fromLatin1(name));
    sentenceRow->addWidget(box);
    widgets_.Add(id, box);
  }
  layout->addWidget(sentences);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(tr("GPS Port:")), 0, 0);
  auto* gpsPort = new QLabel(tr("N/A"));
  grid->addWidget(gpsPort, 0, 1);
  widgets_.Add(M::kIdGpsPort, gpsPort);
  grid->addWidget(new QLabel(tr("Baud Rate:")), 1, 0);
  auto* baud = new QComboBox;
  grid->addWidget(baud, 1, 1);
  widgets_.Add(M::kIdBaud, baud);
  grid->addWidget(new QLabel(tr("Play Speed:")), 2, 0);
  auto* speed = new QComboBox;
  grid->addWidget(speed, 2, 1);
  widgets_.Add(M::kIdSpeed, speed);
  auto* network = new QCheckBox(tr("Network"));
  network->setToolTip(tr("Also serve the NMEA lines to every client of this TCP port"));
  auto* networkPort = new QLineEdit;
  grid->addWidget(network, 3, 0);
  grid->addWidget(networkPort, 3, 1);
  widgets_.Add(M::kIdNetwork, network);
  widgets_.Add(M::kIdNetworkPort, networkPort);
  layout->addLayout(grid);

  auto* autoReplay = new QCheckBox(tr("Auto Replay"));
  layout->addWidget(autoReplay);
  widgets_.Add(M::kIdAutoReplay, autoReplay);

  progress_ = new QProgressBar;
  progress_->setRange(0, 100);
  // Named "id" plus the number of kIdProgress. It is the only control not registered in widgets_,
  // so ControlWidget answers it separately.
  progress_->setObjectName(QStringLiteral("id%1").arg(M::kIdProgress));
  layout->addWidget(progress_);

  auto* buttons = new QHBoxLayout;
  auto* play = new QPushButton(tr("Play"));
  auto* pause = new QPushButton(tr("Pause"));
  auto* stop = new QPushButton(tr("Stop"));
  auto* close = new QPushButton(tr("Close"));
  for (auto* b : {play, pause, stop, close}) {
    // With autoDefault off, Enter does not press any of these buttons.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  widgets_.Add(M::kIdPlay, play);
  widgets_.Add(M::kIdPause, pause);
  widgets_.Add(M::kIdStop, stop);
  // Close stands under the logic's OK id.
  widgets_.Add(M::kIdOk, close);
  layout->addLayout(buttons);

  page_ = std::make_unique<Page>(widgets_, progress_);
  poster_ = std::make_unique<Poster>(this);
  // The logic gets raw pointers to page_ and poster_, so both are built first. ready_ is false
  // when Create's traced result is 0, and OpenConnectToMapDialog then returns without showing the
  // dialog.
  ready_ = settings::TraceFailure(m_ConnectToMap.Create(page_.get(), poster_.get()), "m_ConnectToMap.Create") != 0;

  // Makes a slot that calls one logic operation through a member pointer and traces a failure
  // under the given name, so the three buttons share one form.
  auto handler = [this](int (CSendNMEAToMap::*operation)(), const char* name) {
    return [this, operation, name] { settings::TraceFailure((m_ConnectToMap.*operation)(), name); };
  };
  connect(play, &QPushButton::clicked, this, handler(&CSendNMEAToMap::StartConnect, "m_ConnectToMap.StartConnect"));
  connect(pause, &QPushButton::clicked, this, handler(&CSendNMEAToMap::PauseConnect, "m_ConnectToMap.PauseConnect"));
  connect(stop, &QPushButton::clicked, this, handler(&CSendNMEAToMap::StopConnect, "m_ConnectToMap.StopConnect"));
  // accept ends in done, which shuts the logic down.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(network, &QCheckBox::toggled, this, [this] { m_ConnectToMap.UpdateUI(); });
}

CConnectToMapDlg::~CConnectToMapDlg() {
  // Covers a dialog destroyed without done, as when Ready is false; here the result is not traced.
  if (!shutDown_) m_ConnectToMap.ShutDown();
}

QWidget* CConnectToMapDlg::ControlWidget(int id) const {
  return id == M::kIdProgress ? progress_ : widgets_.Widget(id);
}

void CConnectToMapDlg::done(int result) {
  // The flag makes ShutDown run once however often done is called, and before QDialog::done closes
  // the window.
  if (!shutDown_) {
    shutDown_ = true;
    settings::TraceFailure(m_ConnectToMap.ShutDown(), "m_ConnectToMap.ShutDown");
  }
  QDialog::done(result);
}

void CConnectToMapDlg::OnFeedEnded() {
  settings::TraceFailure(m_ConnectToMap.ConnectThreadExit(), "m_ConnectToMap.ConnectThreadExit");
}

void CConnectToMapDlg::OnFeedProgress() { m_ConnectToMap.ConnectProgress(); }

void OpenConnectToMapDialog(QWidget* parent) {
  auto& manager = connection::TheConnectionManager();
  // The lambda keeps a reference to the manager and reads the map application path only when the
  // logic calls it.
  CConnectToMapDlg dialog([&manager] { return manager.MapAppPath(); }, parent);
  if (!dialog.Ready()) return;  // the message was shown; the dialog closes
  dialog.exec();
}

}  // namespace datalog
