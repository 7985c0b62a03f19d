/*
 * Lets the user choose where a copy of the receiver's data goes: None, COM1 or the file. The
 * constructor builds the radio group from the initial settings and disables COM1 when
 * forward_port_is_monitor_port reports the monitor's own port. It ties the Overwrite box to the
 * file choice, and after accept the caller reads the result back through settings(). While the
 * dialog lives, its timer calls refresh_status every kStatusRefreshMs, which asks the status
 * callback for the current text.
 */
#include <monitor/ui/capture_log_dialog.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <monitor/logic/capture_opener.h>

namespace merrow {

CaptureLogDialog::CaptureLogDialog(const CaptureSettings& initial, int monitorPort, StatusSource status,
                                   QWidget* parent)
    : QDialog(parent), status_(std::move(status)) {
  setWindowTitle(tr("Data Log"));

  auto* group = new QGroupBox(tr("Data Log Path"), this);
  none_ = new QRadioButton(tr("None"), group);
  none_->setObjectName("none");
  com1_ = new QRadioButton(tr("COM1"), group);
  com1_->setObjectName("com1");
  // Forwarding to the port the monitor reads would feed the receiver's
  // output back into it: not offered at all.
  const bool com1Free = !forward_port_is_monitor_port(monitorPort);
  com1_->setEnabled(com1Free);
  com1_->setToolTip(com1Free ? tr("Forwards everything the receiver sends to COM1, at the monitor's line rate")
                             : tr("The monitor reads COM1 itself; it cannot forward the data there."));
  file_ = new QRadioButton(tr("To Log.nmea"), group);
  file_->setObjectName("file");
  file_->setToolTip(tr("Writes everything the receiver sends to Log.nmea in the working directory, "
                       "where the TTFF test log gpsApiTest.txt goes too:\n%1")
                        .arg(QDir::toNativeSeparators(QDir::currentPath())));
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(none_);
  groupLayout->addWidget(com1_);
  groupLayout->addWidget(file_);

  overwrite_ = new QCheckBox(tr("Overwrite"), this);
  overwrite_->setObjectName("overwrite");
  overwrite_->setToolTip(tr("Empties Log.nmea when logging starts; otherwise new data is appended"));
  overwrite_->setChecked(initial.overwrite);
  // Only the file can be overwritten.
  connect(file_, &QRadioButton::toggled, overwrite_, &QWidget::setEnabled);

  switch (initial.target) {
    case CaptureTarget::None: none_->setChecked(true); break;
    // A stored COM1 choice falls back to None when COM1 is disabled, so a disabled button is never
    // the checked one.
    case CaptureTarget::Com1: (com1Free ? com1_ : none_)->setChecked(true); break;
    case CaptureTarget::File: file_->setChecked(true); break;
  }
  // If the file starts unchecked, toggled never fires above. This line sets Overwrite's first
  // enabled state directly.
  overwrite_->setEnabled(file_->isChecked());

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(overwrite_);
  // Always there and wide enough for any count, so that the dialog keeps
  // its size while the counts grow.
  statusLabel_ = new QLabel(this);
  statusLabel_->setObjectName("status");
  // The minimum width is measured on the text with two ten-digit counts, so growing numbers do not
  // widen the fixed-size dialog.
  statusLabel_->setMinimumWidth(
      QFontMetrics(statusLabel_->font()).horizontalAdvance(tr("%1 bytes logged, %2 dropped").arg(9999999999).arg(9999999999)));
  layout->addWidget(statusLabel_);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Filling the label once here means it is not blank for the first 500 ms before the timer fires.
  refresh_status();
  connect(&statusTimer_, &QTimer::timeout, this, &CaptureLogDialog::refresh_status);
  statusTimer_.start(kStatusRefreshMs);
}

void CaptureLogDialog::refresh_status() {
  const QString text = status_ ? status_() : QString();
  // setText is called only when the text differs, so an unchanged status causes no relayout or
  // repaint every half second.
  if (statusLabel_->text() != text) statusLabel_->setText(text);
}

// The radio buttons share one group and exclude each other. With None checked, target keeps
// CaptureSettings' default. Overwrite is read even while it is disabled.
CaptureSettings CaptureLogDialog::settings() const {
  CaptureSettings settings;
  if (com1_->isChecked()) settings.target = CaptureTarget::Com1;
  if (file_->isChecked()) settings.target = CaptureTarget::File;
  settings.overwrite = overwrite_->isChecked();
  return settings;
}

}  // namespace merrow
