// The about box; see aboutbox.h.
#include "shell/aboutbox.h"

#include <QLabel>
#include <QPushButton>

#include "shell/config.h"
#include "shell/waitcontrol.h"

// Lays out a fixed 411 by 330 dialog by absolute geometry: the product line at y 200, the build
// line at y 230 and OK at y 292, whose click accepts the dialog.
TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("About"));
  setFixedSize(411, 330);
  Version = new QLabel(ProductName + u' ' + ProductEdition + QStringLiteral(" 2018"), this);
  Version->setGeometry(8, 200, 395, 24);
  BuildLine = new QLabel(QStringLiteral("Service Release ") + ServiceReleaseLetter + QStringLiteral(". Build No. ") +
                             QString::number(BuildNumber) + QStringLiteral(". Built On ") + BuildDate,
                         this);
  BuildLine->setGeometry(8, 230, 395, 24);
  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setGeometry(168, 292, 75, 25);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

// The progress line takes the row OK held (y 292, the full 395 width), so OK is hidden first to
// keep the two from overlapping. The non-modal show returns at once, and the caller drives the
// returned TWait, a child of this dialog.
TWait* TAboutBox::MakeSplash() {
  Button1->hide();
  auto* wait = new TWait(this);
  wait->setObjectName(QStringLiteral("WaitDisplay"));
  wait->SetInterval(40);
  wait->setGeometry(8, 292, 395, 25);
  wait->SetInfoCaption(QStringLiteral("Initialising"));
  setModal(false);
  show();
  return wait;
}
