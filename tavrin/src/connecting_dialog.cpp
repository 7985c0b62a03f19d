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

void ConnectingDialog::Begin(std::function<void()> cancel) {
  cancel_ = std::move(cancel);
  open();  // modal to the window, without a loop of its own
}

void ConnectingDialog::End() {
  cancel_ = nullptr;
  if (isVisible()) accept();
}

// The dialog stays until the attempt's result closes it, so that nothing
// starts on a link that is still being given up.
void ConnectingDialog::reject() {
  if (auto cancel = cancel_) cancel();
}
