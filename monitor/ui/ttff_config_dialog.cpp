/*
 * Edits a TestRequest through a fixed-size form: test type, duration and unit, reset choice with
 * hold seconds and period minutes, and a log path with an overwrite flag. The constructor seeds
 * every widget from the initial request, and request() reads them all back into a fresh
 * TestRequest. Start Test passes that request to make_test_plan, which fills plan_. A non-empty
 * message from it is shown through the injected UserPrompt and keeps the dialog open, while an
 * empty one accepts it.
 */
#include <monitor/ui/ttff_config_dialog.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <monitor/ui/user_prompt.h>

namespace merrow {
namespace {

constexpr int kMaxDuration = 9999;
constexpr int kMaxHoldSeconds = 3600;
constexpr int kMaxPeriodMinutes = 1440;

// The value is clamped to maximum before the cast to int, so a large uint32_t cannot turn
// negative. For example, a hold of 5000 with maximum 3600 shows 3600. Values below minimum are
// left to QSpinBox, which keeps its value inside its range.
QSpinBox* make_spin(QWidget* parent, int minimum, int maximum, uint32_t value, const char* name) {
  auto* spin = new QSpinBox(parent);
  spin->setRange(minimum, maximum);
  spin->setValue(static_cast<int>(std::min<uint32_t>(value, static_cast<uint32_t>(maximum))));
  spin->setObjectName(name);
  return spin;
}

}  // namespace

TtffConfigDialog::TtffConfigDialog(const TestRequest& initial, UserPrompt& prompt, QWidget* parent)
    : QDialog(parent), prompt_(prompt) {
  setWindowTitle(tr("TTFF Test Configuration"));

  auto* typeBox = new QGroupBox(tr("Test Type"), this);
  auto* typeLayout = new QGridLayout(typeBox);
  type_ = new QButtonGroup(this);
  const char* typeNames[] = {QT_TR_NOOP("Cold Start"), QT_TR_NOOP("Warm Start"), QT_TR_NOOP("Hot Start"),
                             QT_TR_NOOP("BBRam test")};
  // Button ids 0 to 3 are cast straight to and from ResetType, so they follow typeNames. The row i
  // / 2 and column i % 2 give a 2x2 grid: Cold and Warm above, Hot and BBRam below.
  for (int i = 0; i < 4; ++i) {
    auto* radio = new QRadioButton(tr(typeNames[i]), typeBox);
    radio->setObjectName(QString("type%1").arg(i));
    type_->addButton(radio, i);
    typeLayout->addWidget(radio, i / 2, i % 2);
  }
  // initial.type cast to int is the id of the button that starts checked.
  type_->button(static_cast<int>(initial.type))->setChecked(true);

  auto* durationBox = new QGroupBox(tr("Duration"), this);
  auto* durationLayout = new QHBoxLayout(durationBox);
  duration_ = make_spin(durationBox, 0, kMaxDuration, initial.duration, "duration");
  unit_ = new QComboBox(durationBox);
  unit_->setObjectName("unit");
  // The item index doubles as the DurationUnit value in both directions, here and in request().
  unit_->addItems({"Hrs", "Min", "Run"});
  unit_->setCurrentIndex(static_cast<int>(initial.unit));
  durationLayout->addWidget(duration_, 1);
  durationLayout->addWidget(unit_);

  auto* resetBox = new QGroupBox(tr("Reset"), this);
  auto* resetLayout = new QGridLayout(resetBox);
  resetChoice_ = new QButtonGroup(this);
  auto* fixes = new QRadioButton(tr("Fixes before reset:"), resetBox);
  fixes->setObjectName("fixesBeforeReset");
  auto* frequency = new QRadioButton(tr("Reset freq (min):"), resetBox);
  frequency->setObjectName("resetFrequency");
  // The ids are the ResetChoice values, so request() can cast checkedId() back.
  resetChoice_->addButton(fixes, static_cast<int>(ResetChoice::FixesBeforeReset));
  resetChoice_->addButton(frequency, static_cast<int>(ResetChoice::ResetFrequency));
  // With None, neither radio is checked; checkedId() then gives -1, which request() maps back to
  // None.
  if (initial.resetChoice != ResetChoice::None)
    resetChoice_->button(static_cast<int>(initial.resetChoice))->setChecked(true);
  hold_ = make_spin(resetBox, 0, kMaxHoldSeconds, initial.holdSeconds, "holdSeconds");
  hold_->setSuffix(tr(" s"));
  // A period of 0 minutes would end every run at once.
  period_ = make_spin(resetBox, 1, kMaxPeriodMinutes, std::max<uint32_t>(1, initial.periodMinutes), "periodMinutes");
  // Each reset radio sits on its own row with the spin box it governs beside it.
  resetLayout->addWidget(fixes, 0, 0);
  resetLayout->addWidget(hold_, 0, 1);
  resetLayout->addWidget(frequency, 1, 0);
  resetLayout->addWidget(period_, 1, 1);

  auto* logBox = new QGroupBox(tr("Log File"), this);
  auto* logLayout = new QGridLayout(logBox);
  logPath_ = new QLineEdit(QString::fromStdString(initial.logPath), logBox);
  logPath_->setObjectName("logPath");
  auto* browse = new QPushButton(tr("Browse..."), logBox);
  connect(browse, &QPushButton::clicked, this, &TtffConfigDialog::browse);
  overwrite_ = new QCheckBox(tr("Overwrite"), logBox);
  overwrite_->setObjectName("overwrite");
  overwrite_->setChecked(initial.overwrite);
  logLayout->addWidget(logPath_, 0, 0);
  logLayout->addWidget(browse, 0, 1);
  // Overwrite spans both columns, under the path and the Browse button.
  logLayout->addWidget(overwrite_, 1, 0, 1, 2);

  auto* start = new QPushButton(tr("Start Test"), this);
  start->setObjectName("startTest");
  // As the default button, Start Test also answers the Enter key.
  start->setDefault(true);
  // Start goes through start_test and not straight to accept, so an unusable plan keeps the dialog
  // open.
  connect(start, &QPushButton::clicked, this, &TtffConfigDialog::start_test);
  auto* cancel = new QPushButton(tr("Cancel"), this);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The same button row as every dialog of the monitor.
  auto* buttons = new QDialogButtonBox(this);
  // The roles only place the buttons in the row; the box's accepted and rejected signals are left
  // unconnected, so the two clicked connections above are the only actions.
  buttons->addButton(start, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancel, QDialogButtonBox::RejectRole);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(typeBox);
  layout->addWidget(durationBox);
  layout->addWidget(resetBox);
  layout->addWidget(logBox);
  layout->addWidget(buttons);
  // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TestRequest TtffConfigDialog::request() const {
  TestRequest request;
  // std::max maps "no type checked" (-1) to id 0, Cold Start.
  request.type = static_cast<ResetType>(std::max(0, type_->checkedId()));
  request.duration = static_cast<uint32_t>(duration_->value());
  request.unit = static_cast<DurationUnit>(unit_->currentIndex());
  const int choice = resetChoice_->checkedId();
  request.resetChoice = choice < 0 ? ResetChoice::None : static_cast<ResetChoice>(choice);
  request.holdSeconds = static_cast<uint32_t>(hold_->value());
  request.periodMinutes = static_cast<uint32_t>(period_->value());
  // Spaces around a typed path are dropped before it is stored.
  request.logPath = logPath_->text().trimmed().toStdString();
  request.overwrite = overwrite_->isChecked();
  return request;
}

// make_test_plan returns an empty string on success, after filling plan_; any other string is the
// reason shown to the user.
void TtffConfigDialog::start_test() {
  const std::string message = make_test_plan(request(), plan_);
  if (!message.empty()) {
    // The message is passed through tr, so it is looked up as a source text in this dialog's
    // translation context.
    prompt_.inform(this, tr("Merrow"), tr(message.c_str()));
    return;
  }
  accept();
}

// DontConfirmOverwrite keeps the file dialog from asking about an existing file; the form's own
// Overwrite check box holds that choice.
void TtffConfigDialog::browse() {
  const QString path = QFileDialog::getSaveFileName(this, tr("Log File"), logPath_->text(),
                                                    tr("Text files (*.txt);;All files (*)"), nullptr,
                                                    QFileDialog::DontConfirmOverwrite);
  // An empty path means the user cancelled, so the old path stays.
  if (!path.isEmpty()) logPath_->setText(path);
}

}  // namespace merrow
