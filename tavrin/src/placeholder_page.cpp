/*
 * Fills the page with a disabled, centred, word-wrapped label saying the settings named by title
 * are not available. The name argument becomes the page's object name.
 */
#include "placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString& name, const QString& title, QWidget* parent)
    : SheetPage(parent) {
  setObjectName(name);
  auto* text = new QLabel(tr("The %1 settings are not available in this version.").arg(title), this);
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  text->setEnabled(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
}
