/*
 * Builds the Navigation page. It has NMEA and SiRF radio buttons, one rate list per sentence, a
 * Degraded Mode box, elevation, DOP type and value, SBAS, Default and OK. Every control is
 * registered under its CNavParam id, and the range fields are watched after Create. A protocol
 * click or a DOP type pick calls a logic handler. Default resets the logic's values and then
 * redraws the controls. OK calls Set.
 */
#include <settings/settings_pages.h>

#include <connection/connection_manager.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using settings::TraceFailure;
using N = CNavParam;

CNavigationParameters::CNavigationParameters(connection::CConnectionManager& manager, QWidget* parent)
    : QWidget(parent), manager_(manager), page_(this), m_NavParam(manager) {
  setWindowTitle(tr("Navigation"));
  auto* layout = new QVBoxLayout(this);

  auto* protocol = new QHBoxLayout;
  auto* nmea = new QRadioButton(tr("NMEA Mode"));
  auto* sirf = new QRadioButton(tr("SiRF Mode"));
  protocol->addWidget(nmea);
  protocol->addWidget(sirf);
  protocol->addStretch();
  layout->addLayout(protocol);
  page_.Add(N::kIdNmeaMode, nmea);
  page_.Add(N::kIdSirfMode, sirf);

  auto* rates = new QGridLayout;
  // Sentence names of the protocol: the same in every language.
  const char* sentences[] = {"GGA", "GLL", "GSA", "GSV", "RMC", "VTG"};
  // There are kRateCount lists, three to a row, each with its label in the column before it. For i
  // = 4 (RMC) the row is 4/3 = 1, the label column is (4%3)*2 = 2 and the list column is 3.
  for (int i = 0; i < NavValues::kRateCount; ++i) {
    auto* list = new QComboBox;
    rates->addWidget(new QLabel(QString::fromLatin1(sentences[i])), i / 3, (i % 3) * 2);
    rates->addWidget(list, i / 3, (i % 3) * 2 + 1);
    // kRateIds[i] gives the id for the sentence at position i, so its order must match the names
    // in sentences.
    page_.Add(N::kRateIds[i], list);
  }
  layout->addLayout(rates);

  auto* degraded = new QCheckBox(tr("Degraded Mode"));
  layout->addWidget(degraded);
  page_.Add(N::kIdDegradedMode, degraded);

  auto* masks = new QGridLayout;
  auto* elevation = new QLineEdit;
  masks->addWidget(new QLabel(tr("Elevation Mask(0~90 deg):")), 0, 0);
  masks->addWidget(elevation, 0, 1);
  auto* dopType = new QComboBox;
  auto* dopValue = new QComboBox;
  masks->addWidget(new QLabel(tr("DOP Mask(1~50):")), 1, 0);
  masks->addWidget(dopType, 1, 1);
  masks->addWidget(dopValue, 1, 2);
  auto* sbas = new QComboBox;
  masks->addWidget(new QLabel(tr("SBAS Mode:")), 2, 0);
  masks->addWidget(sbas, 2, 1);
  layout->addLayout(masks);
  page_.Add(N::kIdElevation, elevation);
  page_.Add(N::kIdDopType, dopType);
  page_.Add(N::kIdDopValue, dopValue);
  page_.Add(N::kIdSbas, sbas);

  auto* buttons = new QHBoxLayout;
  auto* defaults = new QPushButton(tr("Default"));
  auto* ok = new QPushButton(tr("OK"));
  buttons->addStretch();
  buttons->addWidget(defaults);
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  layout->addStretch();
  page_.Add(N::kIdDefault, defaults);
  page_.Add(N::kIdOk, ok);

  TraceFailure(m_NavParam.Create(&page_), "m_NavParam.Create");
  page_.WatchRangeFields(m_NavParam);

  // Both radio buttons call the same ProtocolChanged, so the handler is not told which one was
  // clicked.
  connect(nmea, &QRadioButton::clicked, this,
          [this] { TraceFailure(m_NavParam.ProtocolChanged(), "m_NavParam.ProtocolChanged"); });
  connect(sirf, &QRadioButton::clicked, this,
          [this] { TraceFailure(m_NavParam.ProtocolChanged(), "m_NavParam.ProtocolChanged"); });
  // activated is emitted only when the user picks an item, not when the index is set in code, so
  // redrawing the list does not call DOPTypeChanged.
  connect(dopType, &QComboBox::activated, this,
          [this] { TraceFailure(m_NavParam.DOPTypeChanged(), "m_NavParam.DOPTypeChanged"); });
  connect(defaults, &QPushButton::clicked, this, [this] {
    // DefaultValue runs first so that UpdateUI shows the reset values. Each call is traced on its
    // own, and UpdateUI runs even when DefaultValue gives 0.
    TraceFailure(m_NavParam.DefaultValue(), "m_NavParam.DefaultValue");
    TraceFailure(m_NavParam.UpdateUI(), "m_NavParam.UpdateUI");
  });
  connect(ok, &QPushButton::clicked, this, [this] {
    // The page reads its controls here; only the sending goes to the link.
    TraceFailure(m_NavParam.Set(), "m_NavParam.Set");
  });
}

// Runs every time the tab becomes current, so the controls show the logic's values again,
// including values loaded since the page was last shown.
void CNavigationParameters::Activate() { TraceFailure(m_NavParam.UpdateUI(), "m_NavParam.UpdateUI"); }

int CNavigationParameters::LoadParams() { return m_NavParam.LoadParams(); }
