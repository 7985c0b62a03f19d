/*
 * Builds the Mode page. It has five power-mode radio buttons, then update-rate and on-time lists
 * for manual setting, and OK, each registered under its CPowerManagerParam id. Every mode button
 * calls PowerModeChanged, a user pick in the update-rate list calls UpdateRateChanged, and OK
 * calls PMSet. Unlike the Navigation and Datalog pages, this page watches no range fields.
 */
#include <settings/settings_pages.h>

#include <connection/connection_manager.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using settings::TraceFailure;
using P = CPowerManagerParam;

CPowerManager::CPowerManager(connection::CConnectionManager& manager, QWidget* parent)
    : QWidget(parent), manager_(manager), page_(this), m_PowerManager(manager) {
  setWindowTitle(tr("Mode"));
  auto* layout = new QVBoxLayout(this);

  const char* modes[] = {QT_TR_NOOP("Maximum Navigation Performance"), QT_TR_NOOP("Optimal Battery Use"),
                         QT_TR_NOOP("Auto Switch"), QT_TR_NOOP("Manual Setting"),
                         QT_TR_NOOP("Intelligent Switch")};
  // The buttons are kept in a local array so that one can be hidden by index and all five can be
  // connected after Create.
  QRadioButton* buttons[5];
  for (int i = 0; i < 5; ++i) {
    buttons[i] = new QRadioButton(tr(modes[i]));
    layout->addWidget(buttons[i]);
    // kModeIds[i] pairs with modes[i], so both arrays must list the modes in the same order.
    page_.Add(P::kModeIds[i], buttons[i]);
  }
  // kModeAutoSwitch is used as an index into buttons, so it must lie in 0..4 and point at the Auto
  // Switch entry of modes.
  buttons[P::kModeAutoSwitch]->hide();  // in the template, never offered

  auto* manual = new QGridLayout;
  auto* updateRate = new QComboBox;
  auto* onTime = new QComboBox;
  manual->addWidget(new QLabel(tr("Update Rate(sec):")), 0, 0);
  manual->addWidget(updateRate, 0, 1);
  manual->addWidget(new QLabel(tr("OnTime(ms):")), 1, 0);
  manual->addWidget(onTime, 1, 1);
  // Column 2 takes the spare width, which keeps the labels and lists at their natural size on the
  // left.
  manual->setColumnStretch(2, 1);
  layout->addLayout(manual);
  page_.Add(P::kIdUpdateRate, updateRate);
  page_.Add(P::kIdOnTime, onTime);

  auto* okRow = new QHBoxLayout;
  auto* ok = new QPushButton(tr("OK"));
  okRow->addStretch();
  okRow->addWidget(ok);
  layout->addLayout(okRow);
  layout->addStretch();
  page_.Add(P::kIdOk, ok);

  TraceFailure(m_PowerManager.Create(&page_), "m_PowerManager.Create");

  // All five buttons share one handler. The hidden Auto Switch button is connected too, but a user
  // cannot click it while it is hidden.
  for (QRadioButton* button : buttons)
    connect(button, &QRadioButton::clicked, this,
            [this] { TraceFailure(m_PowerManager.PowerModeChanged(), "m_PowerManager.PowerModeChanged"); });
  // Like the list closing its drop-down: the user picked an item.
  connect(updateRate, &QComboBox::activated, this,
          [this] { TraceFailure(m_PowerManager.UpdateRateChanged(), "m_PowerManager.UpdateRateChanged"); });
  connect(ok, &QPushButton::clicked, this, [this] {
    // The page reads its controls here; only the sending goes to the link.
    TraceFailure(m_PowerManager.PMSet(), "m_PowerManager.PMSet");
  });
}

void CPowerManager::Activate() { TraceFailure(m_PowerManager.UpdateUI(), "m_PowerManager.UpdateUI"); }

int CPowerManager::LoadParams() { return m_PowerManager.LoadParams(); }
