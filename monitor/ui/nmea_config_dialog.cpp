/*
 * Edits an NmeaOutputConfig: a baud rate from kBaudRates, one shared interval, and for each
 * sentence kind a tick box with its own rate from 0 to kMaxSentenceRate. The constructor fills the
 * widgets from the initial config, and config() reads them back into a fresh one once the caller
 * sees the dialog accepted. Ticking a sentence enables its rate box, and choosing an interval
 * copies that interval into the rate of every ticked sentence.
 */
#include <monitor/ui/nmea_config_dialog.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace merrow {

NmeaConfigDialog::NmeaConfigDialog(const NmeaOutputConfig& initial, QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("NMEA Configuration"));

  auto* output = new QGroupBox(tr("Output"), this);
  auto* outputLayout = new QGridLayout(output);
  baud_ = new QComboBox(output);
  baud_->setObjectName("baud");
  for (uint32_t rate : kBaudRates) {
    baud_->addItem(QString::number(rate), rate);
    // If initial.baud is not in kBaudRates, nothing is picked here and the box stays on the first
    // rate, which the first addItem made current.
    if (rate == initial.baud) baud_->setCurrentIndex(baud_->count() - 1);
  }
  interval_ = new QComboBox(output);
  interval_->setObjectName("interval");
  for (int seconds = 1; seconds <= kMaxSentenceRate; ++seconds) interval_->addItem(QString::number(seconds));
  // Item i shows i + 1 seconds, so the clamp puts an interval of 0 on the first item and one above
  // kMaxSentenceRate on the last.
  interval_->setCurrentIndex(std::clamp(initial.interval, 1, kMaxSentenceRate) - 1);
  interval_->setToolTip(tr("Sets the rate of every ticked sentence"));
  outputLayout->addWidget(new QLabel(tr("Baud rate:"), output), 0, 0);
  outputLayout->addWidget(baud_, 0, 1);
  outputLayout->addWidget(new QLabel(tr("Interval (sec):"), output), 1, 0);
  outputLayout->addWidget(interval_, 1, 1);

  auto* sentences = new QGroupBox(tr("NMEA Sentences"), this);
  auto* sentenceLayout = new QGridLayout(sentences);
  // Sentence kinds are numbered from 0, so n indexes the name table and the enabled_, rate_ and
  // config arrays alike.
  for (int i = 0; i < kNmeaSentenceKinds; ++i) {
    const size_t n = static_cast<size_t>(i);
    enabled_[n] = new QCheckBox(QString::fromLatin1(kNmeaSentenceNames[n]), sentences);
    enabled_[n]->setObjectName(kNmeaSentenceNames[n]);
    enabled_[n]->setChecked(initial.enabled[n]);
    rate_[n] = new QComboBox(sentences);
    rate_[n]->setObjectName(QString::fromLatin1(kNmeaSentenceNames[n]) + "Rate");
    for (int rate = 0; rate <= kMaxSentenceRate; ++rate) rate_[n]->addItem(QString::number(rate));
    // Rate items start at 0, so an item's index is its rate.
    rate_[n]->setCurrentIndex(std::clamp(initial.rate[n], 0, kMaxSentenceRate));
    rate_[n]->setEnabled(initial.enabled[n]);
    // n is captured by value, so each box drives its own rate box.
    connect(enabled_[n], &QCheckBox::toggled, this, [this, n](bool on) { sentence_toggled(n, on); });
    // Three rows per pair of columns: sentence 4 goes to row 1, columns 2 and 3.
    sentenceLayout->addWidget(enabled_[n], i % 3, (i / 3) * 2);
    sentenceLayout->addWidget(rate_[n], i % 3, (i / 3) * 2 + 1);
  }
  // activated fires only on a user's choice, not on the setCurrentIndex above, so opening the
  // dialog never overwrites the per-sentence rates.
  connect(interval_, &QComboBox::activated, this, &NmeaConfigDialog::interval_changed);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(output);
  layout->addWidget(sentences);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// A ticked sentence at rate 0 would still not be sent: ticking it asks for
// it once a second.
void NmeaConfigDialog::sentence_toggled(size_t sentence, bool on) {
  rate_[sentence]->setEnabled(on);
  // Unticking only disables the rate box and leaves its value as it was.
  if (on && rate_[sentence]->currentIndex() == 0) rate_[sentence]->setCurrentIndex(1);
}

// The interval at index i is i + 1 seconds, which is also the rate index i + 1: choosing 3 s
// (index 2) sets each ticked rate to 3. Unticked sentences keep their rate.
void NmeaConfigDialog::interval_changed(int index) {
  for (int i = 0; i < kNmeaSentenceKinds; ++i)
    if (enabled_[static_cast<size_t>(i)]->isChecked()) rate_[static_cast<size_t>(i)]->setCurrentIndex(index + 1);
}

NmeaOutputConfig NmeaConfigDialog::config() const {
  NmeaOutputConfig config;
  config.baud = baud_->currentData().toUInt();
  // Undoes the index + 1 mapping used when filling the box.
  config.interval = interval_->currentIndex() + 1;
  for (size_t i = 0; i < static_cast<size_t>(kNmeaSentenceKinds); ++i) {
    config.enabled[i] = enabled_[i]->isChecked();
    // An unticked sentence keeps its rate value; only the enabled flag says it is off.
    config.rate[i] = rate_[i]->currentIndex();
  }
  return config;
}

}  // namespace merrow
