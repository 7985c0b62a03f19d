/*
 * A dialog with one combo per ReceiverField, filled with that field's choices and flanked by its
 * label and unit. Settings are shown by turning each value into a combo index and read back by the
 * inverse mapping. OK saves the selection, writes it into the caller's ReceiverSettings only if
 * saving worked, and may ask for a hot reset through the callback. Default only refills the
 * combos, so nothing is stored before OK.
 */
#include <monitor/ui/receiver_config_dialog.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <monitor/ui/user_prompt.h>

namespace merrow {

// settings and prompt are held by reference and must outlive the dialog; hotStart may be empty.
ReceiverConfigDialog::ReceiverConfigDialog(ReceiverSettings& settings, UserPrompt& prompt,
                                           std::function<void()> hotStart, QWidget* parent)
    : QDialog(parent), settings_(settings), prompt_(prompt), hotStart_(std::move(hotStart)) {
  setWindowTitle(tr("Receiver Configuration"));
  auto* grid = new QGridLayout;
  grid->setColumnStretch(1, 1);
  for (int i = 0; i < kReceiverFieldCount; ++i) {
    // Fields are numbered 0 to kReceiverFieldCount - 1, so the cast walks every field in order and
    // combos_ shares that index.
    const auto field = static_cast<ReceiverField>(i);
    auto* combo = new QComboBox(this);
    combo->setObjectName(receiver_field_value_name(field));
    for (const std::string& choice : receiver_field_choices(field)) combo->addItem(QString::fromStdString(choice));
    combos_[static_cast<size_t>(i)] = combo;
    auto* label = new QLabel(QString::fromUtf8(receiver_field_label(field)), this);
    // The buddy lets the label's shortcut, if it has one, focus the combo.
    label->setBuddy(combo);
    grid->addWidget(label, i, 0);
    grid->addWidget(combo, i, 1);
    grid->addWidget(new QLabel(QString::fromUtf8(receiver_field_unit(field)), this), i, 2);
  }
  // Runs only after every combo has its choices, so each index it sets can exist.
  show_settings(settings_);

  auto* okButton = new QPushButton(tr("OK"), this);
  okButton->setObjectName("ok");
  okButton->setDefault(true);
  connect(okButton, &QPushButton::clicked, this, &ReceiverConfigDialog::ok);
  auto* defaults = new QPushButton(tr("Default"), this);
  defaults->setObjectName("default");
  connect(defaults, &QPushButton::clicked, this, &ReceiverConfigDialog::restore_defaults);
  auto* cancel = new QPushButton(tr("Cancel"), this);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The same button row as every dialog of the monitor.
  auto* buttons = new QDialogButtonBox(this);
  // The button box places buttons by role in the platform's usual order, not in the order they are
  // added.
  buttons->addButton(okButton, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancel, QDialogButtonBox::RejectRole);
  buttons->addButton(defaults, QDialogButtonBox::ResetRole);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(6);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ReceiverConfigDialog::show_settings(const ReceiverSettings& settings) {
  for (int i = 0; i < kReceiverFieldCount; ++i) {
    const auto field = static_cast<ReceiverField>(i);
    // Each stored value becomes the index of its choice in that field's combo.
    combos_[static_cast<size_t>(i)]->setCurrentIndex(
        receiver_index_for_value(field, receiver_setting(settings, field)));
  }
}

ReceiverSettings ReceiverConfigDialog::selected() const {
  ReceiverSettings settings;
  for (int i = 0; i < kReceiverFieldCount; ++i) {
    const auto field = static_cast<ReceiverField>(i);
    // The inverse of show_settings: each combo's index becomes the field's value.
    set_receiver_setting(settings, field,
                         receiver_value_for_index(field, combos_[static_cast<size_t>(i)]->currentIndex()));
  }
  return settings;
}

// Only the combos change; settings_ and what is stored stay as they were until OK.
void ReceiverConfigDialog::restore_defaults() { show_settings(receiver_default_button_settings()); }

void ReceiverConfigDialog::ok() {
  const ReceiverSettings chosen = selected();
  // settings_ changes only after a successful save, so the caller's copy matches what was stored.
  if (save_receiver_settings(chosen)) {
    settings_ = chosen;
    // The hot reset runs only when the user agrees and a callback was given.
    if (prompt_.ask_warning(this, tr("Pelham Test"), tr("Set parameter now?")) && hotStart_) hotStart_();
  }
  // The dialog closes as accepted whether or not the save worked.
  accept();
}

}  // namespace merrow
