// "Receiver Configuration": the eight navigation settings. OK stores them in
// the registry and offers to restart the receiver with a hot start.
#pragma once

#include <array>
#include <functional>

#include <QDialog>

#include <monitor/logic/receiver_settings.h>

class QComboBox;

namespace merrow {

class UserPrompt;

class ReceiverConfigDialog : public QDialog {
  Q_OBJECT

 public:
  // hotStart sends the hot-start reset when the user answers Yes.
  ReceiverConfigDialog(ReceiverSettings& settings, UserPrompt& prompt, std::function<void()> hotStart,
                       QWidget* parent = nullptr);

  QComboBox* combo(ReceiverField field) const { return combos_[static_cast<size_t>(field)]; }

  void ok();
  void restore_defaults();

 private:
  void show_settings(const ReceiverSettings& settings);
  ReceiverSettings selected() const;

  ReceiverSettings& settings_;
  UserPrompt& prompt_;
  std::function<void()> hotStart_;
  std::array<QComboBox*, kReceiverFieldCount> combos_{};
};

}  // namespace merrow
