// The error dialog; see errordialog.h.
#include "interpreter/errordialog.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "runtime/errorcodes.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "interpreter/programstate.h"

TErrorDlg::TErrorDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ErrorDlg"));
  setWindowTitle(QStringLiteral("Error"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(352, ShortHeight);

  TextBox = new QPlainTextEdit(this);
  TextBox->setObjectName(QStringLiteral("TextBox"));
  TextBox->setGeometry(8, 8, 337, 89);
  TextBox->setReadOnly(true);
  TextBox->setFocusPolicy(Qt::NoFocus);
  QPalette palette = TextBox->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  TextBox->setPalette(palette);

  BitBtn2 = new QPushButton(QStringLiteral("Details..."), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setGeometry(80, 104, 81, 25);
  connect(BitBtn2, &QPushButton::clicked, this, &TErrorDlg::BitBtn2Click);

  BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setGeometry(192, 104, 75, 25);
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

  // Below the visible area until the dialog grows; long lines scroll sideways.
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setGeometry(8, 136, 337, 147);
  ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ListBox1->setUniformItemSizes(true);

  // OK is the default and holds the focus, so Enter closes the box; the details
  // open only on a click or Space on their own button. Escape closes it too.
  BitBtn2->setAutoDefault(false);
  setTabOrder(BitBtn1, BitBtn2);
  BitBtn1->setFocus();
}

void TErrorDlg::BitBtn2Click() {
  if (BitBtn2->text().startsWith(QStringLiteral("No"))) {
    BitBtn2->setText(QStringLiteral("Details..."));
    setFixedHeight(ShortHeight);
  } else {
    BitBtn2->setText(QStringLiteral("No Details"));
    setFixedHeight(TallHeight);
  }
}

QStringList ErrorDetailItems() {
  QStringList items;
  const RunTimeState& rt = Rt();
  if (rt.ProgramRunning) {
    // The stored text of the failing line: a protected program's stays enciphered.
    const TProgramPanel* program = Programs().CurrentProgram.data();
    const int index = Programs().CurrentLine - 1;
    if (program && index >= 0 && index < program->Code.size())
      items << QStringLiteral("Command Line Read:         ") + program->Code[index] << QString()
            << QStringLiteral("Gave the following errors: ") << QString();
  }
  const ErrorReportState& info = ErrorInfo();
  if (!info.ErrorDetailLines.isEmpty()) items << info.ErrorDetailLines;
  else items << info.LastErrorDescription;
  // The description before this one, when there is one and it says something
  // else, and the HTTP failure only when there was one: an empty "HTTP Error:"
  // line or a repeated text sends the user looking for a second failure.
  if (!info.LastErrorDetail.isEmpty() && info.LastErrorDetail != info.LastErrorDescription)
    items << info.LastErrorDetail;
  if (!info.LastHttpError.isEmpty()) items << QStringLiteral("HTTP Error:") + info.LastHttpError;
  return items;
}

void FillErrorDialog(TErrorDlg& dialog, const QString& message) {
  dialog.TextBox->setPlainText(message);
  dialog.setAccessibleDescription(message);
  dialog.ListBox1->clear();
  dialog.ListBox1->addItems(ErrorDetailItems());
}

void ShowErrorDialog(const QString& message) {
  TErrorDlg dialog;
  FillErrorDialog(dialog, message);
  Prompts().ExecDialog(dialog);
}
