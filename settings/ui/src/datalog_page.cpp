/*
 * Builds the Datalog page. It has an enable box, three logging triggers (distance; time split into
 * day, hour, minute and second lists; speed), a hidden altitude box, an Overwrite/Stop choice for
 * a full log and OK. Each control is registered under its CDataLoggerParam id. After Create, the
 * range fields are watched for focus-out. Each trigger box's click calls its own logic handler,
 * and OK calls Set. LoadParams is the logic's loader, passed through to the sheet.
 */
#include <settings/settings_pages.h>

#include <connection/connection_manager.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string_view>

using settings::TraceFailure;
using D = CDataLoggerParam;

CDataLoggerParameters::CDataLoggerParameters(connection::CConnectionManager& manager, QWidget* parent)
    : QWidget(parent), manager_(manager), page_(this), m_DataLoggerParam(manager) {
  setWindowTitle(tr("Datalog"));
  auto* layout = new QVBoxLayout(this);

  auto* enable = new QCheckBox(tr("Enable Datalog Function"));
  layout->addWidget(enable);
  page_.Add(D::kIdEnableDatalog, enable);

  auto* events = new QGridLayout;
  auto* constantDistance = new QCheckBox(tr("Constant Distance"));
  auto* distance = new QLineEdit;
  events->addWidget(constantDistance, 0, 0);
  events->addWidget(distance, 0, 1);
  events->addWidget(new QLabel(tr("M")), 0, 2);
  page_.Add(D::kIdConstantDistance, constantDistance);
  page_.Add(D::kIdDistance, distance);

  auto* constantTime = new QCheckBox(tr("Constant Time"));
  events->addWidget(constantTime, 1, 0);
  page_.Add(D::kIdConstantTime, constantTime);
  auto* time = new QGridLayout;
  // QT_TR_NOOP only marks the unit names for translation extraction. The array holds the
  // untranslated text, which tr translates when each label is built.
  const char* units[] = {QT_TR_NOOP("Day"), QT_TR_NOOP("Hr"), QT_TR_NOOP("Min"), QT_TR_NOOP("Sec")};
  const int timeIds[] = {D::kIdDays, D::kIdHours, D::kIdMinutes, D::kIdSeconds};
  // Each pass pairs units[i] with timeIds[i]. Labels sit in row 0 and lists in row 1, so Day is at
  // column 0 and Sec at column 3.
  for (int i = 0; i < 4; ++i) {
    auto* list = new QComboBox;
    time->addWidget(new QLabel(tr(units[i])), 0, i);
    time->addWidget(list, 1, i);
    page_.Add(timeIds[i], list);
  }
  // The time grid fills row 1, columns 1 and 2 of events, beside the Constant Time box. In row 0
  // the same columns hold the distance field and its unit label.
  events->addLayout(time, 1, 1, 1, 2);

  auto* speeding = new QCheckBox(tr("Speeding Limit(km/hr):"));
  auto* speed = new QLineEdit;
  events->addWidget(speeding, 2, 0);
  events->addWidget(speed, 2, 1);
  layout->addLayout(events);
  page_.Add(D::kIdSpeedingLimit, speeding);
  page_.Add(D::kIdSpeed, speed);

  auto* altitude = new QCheckBox(tr("Include Altitude Info"));
  altitude->hide();  // in the template, never offered
  layout->addWidget(altitude);
  // It is registered even while hidden, so the logic can still look it up by its id.
  page_.Add(D::kIdIncludeAltitude, altitude);

  auto* full = new QGroupBox(tr("When Log Space Full"));
  auto* fullLayout = new QHBoxLayout(full);
  auto* overwrite = new QRadioButton(tr("Overwrite"));
  auto* stop = new QRadioButton(tr("Stop"));
  fullLayout->addWidget(overwrite);
  fullLayout->addWidget(stop);
  layout->addWidget(full);
  // Both radio buttons are children of the same group box, so Qt's auto-exclusive behaviour keeps
  // at most one of them checked.
  page_.Add(D::kIdOverwrite, overwrite);
  page_.Add(D::kIdStop, stop);

  auto* okRow = new QHBoxLayout;
  auto* ok = new QPushButton(tr("OK"));
  okRow->addStretch();
  okRow->addWidget(ok);
  layout->addLayout(okRow);
  layout->addStretch();
  page_.Add(D::kIdOk, ok);

  TraceFailure(m_DataLoggerParam.Create(&page_), "m_DataLoggerParam.Create");
  // This must follow Create and every Add. Range fields are looked up by id, and ids without a
  // widget are skipped, so a control registered later would never be checked.
  page_.WatchRangeFields(m_DataLoggerParam);

  // The helper binds one check box to one member-function pointer of the logic and its trace name.
  // Each name is a string literal, so the captured string_view stays valid for as long as the
  // connection exists.
  auto onClick = [this](QCheckBox* box, int (CDataLoggerParam::*handler)(), std::string_view name) {
    connect(box, &QCheckBox::clicked, this,
            [this, handler, name] { TraceFailure((m_DataLoggerParam.*handler)(), name); });
  };
  // clicked is emitted only for user clicks, not for setChecked, so these handlers do not fire
  // while the logic redraws the boxes.
  onClick(enable, &CDataLoggerParam::EnalbeDataLogChanged, "m_DataLoggerParam.EnalbeDataLogChanged");
  onClick(constantDistance, &CDataLoggerParam::ConstantDistanceChanged,
          "m_DataLoggerParam.ConstantDistanceChanged");
  onClick(constantTime, &CDataLoggerParam::ConstantTimeChanged, "m_DataLoggerParam.ConstantTimeChanged");
  onClick(speeding, &CDataLoggerParam::SpeedLimitChanged, "m_DataLoggerParam.SpeedLimitChanged");
  connect(ok, &QPushButton::clicked, this, [this] {
    // The page reads its controls here; only the sending goes to the link.
    TraceFailure(m_DataLoggerParam.Set(), "m_DataLoggerParam.Set");
  });
}

void CDataLoggerParameters::Activate() {
  TraceFailure(m_DataLoggerParam.UpdateUI(), "m_DataLoggerParam.UpdateUI");
}

// The result is returned untraced, so the caller decides what a 0 means.
int CDataLoggerParameters::LoadParams() { return m_DataLoggerParam.LoadParams(); }
