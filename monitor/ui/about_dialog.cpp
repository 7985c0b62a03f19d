/*
 * Builds the about box: the badge picture from the artwork code beside the bold version text and a
 * short note, with a single OK button that accepts the dialog. The outer layout fixes the dialog
 * to its content's size.
 */
#include <monitor/ui/about_dialog.h>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <monitor/ui/artwork.h>

namespace merrow {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("About Merrow"));
  auto* picture = new QLabel(this);
  // Passing the screen's pixel ratio gives a sharp picture that still takes 64 logical pixels. At
  // a ratio of 2, for example, it is 128 device pixels square.
  picture->setPixmap(about_picture(64, devicePixelRatioF()));
  auto* version = new QLabel(QString::fromLatin1(kVersionText), this);
  version->setObjectName("version");
  QFont bold = version->font();
  bold.setBold(true);
  // The version line is 1.2 times the label's own font, so a 10 pt font becomes 12 pt.
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  version->setFont(bold);
  auto* note = new QLabel(tr("Monitor of the receiver's output:\nposition, satellites and time to first fix."), this);

  auto* text = new QVBoxLayout;
  text->addWidget(version);
  text->addWidget(note);
  text->addStretch();
  auto* row = new QHBoxLayout;
  row->addWidget(picture, 0, Qt::AlignTop);
  row->addSpacing(12);
  row->addLayout(text);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 5, 12, 10);
  layout->addLayout(row);
  layout->addWidget(buttons);
  // The dialog takes its layout's size hint and cannot be resized by the user.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace merrow
