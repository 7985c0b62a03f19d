#include "connecting_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ConnectingDialog::ConnectingDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("connectingDialog"));
  setWindowTitle(tr("Connecting"));
  setModal(true);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);

  auto* text = new QLabel(tr("Waiting ..."), this);
  text->setAlignment(Qt::AlignCenter);
  auto* cancel = new QPushButton(tr("Cancel"), this);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addLayout(buttons);
  setMinimumWidth(220);
}

void ConnectingDialog::Begin() {
  ++round_;
  outcome_ = Outcome::kPending;
}

connection::WaitResult ConnectingDialog::Run() {
  if (outcome_ == Outcome::kPending) exec();
  return outcome_ == Outcome::kClosedByWorker ? connection::WaitResult::kClosedByWorker
                                              : connection::WaitResult::kCancelled;
}

void ConnectingDialog::RequestClose() {
  const unsigned round = round_.load();
  QMetaObject::invokeMethod(
      this, [this, round] { OnCloseRequest(round); }, Qt::QueuedConnection);
}

void ConnectingDialog::reject() {
  if (outcome_ == Outcome::kPending) outcome_ = Outcome::kCancelled;
  QDialog::reject();
}

void ConnectingDialog::OnCloseRequest(unsigned round) {
  if (round != round_.load() || outcome_ != Outcome::kPending) return;
  outcome_ = Outcome::kClosedByWorker;
  if (isVisible()) accept();
}
