// The input box; see inputbox.h.
#include "runtime/inputbox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "runtime/prompts.h"

// A fixed 348 by 202 form with its controls at fixed positions. The OK button and Enter in the
// edit line both accept the dialog.
TEnterBoxDlg::TEnterBoxDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("EnterBoxDlg"));
  // A dialog border without the title-bar buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(348, 202);
  setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

  MessageText = new QLabel(this);
  MessageText->setObjectName(QStringLiteral("MessageText"));
  MessageText->setGeometry(16, 16, 313, 105);
  MessageText->setWordWrap(true);
  MessageText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

  EditBox = new QLineEdit(this);
  EditBox->setObjectName(QStringLiteral("EditBox"));
  EditBox->setGeometry(12, 137, 321, 21);

  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(136, 168, 75, 25);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(EditBox, &QLineEdit::returnPressed, this, &QDialog::accept);
  EditBox->setFocus();
}

void TEnterBoxDlg::SetMessage(const QString& message) {
  MessageText->setText(message);
  // A message of 60 characters is aligned left, one of 30 centred; the text stays aligned to the
  // top either way.
  MessageText->setAlignment((message.size() > 50 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignTop);
}

// Escape is swallowed here and never reaches QDialog's reject; every other key is passed on.
void TEnterBoxDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

// The dialog is painted before exec, and the default text comes back unchanged when OK is pressed
// without edits. Any close other than accept gives empty text.
QString RunEnterBox(const QString& message, const QString& defaultText, const QString& caption) {
  TEnterBoxDlg dlg;
  dlg.SetMessage(message);
  dlg.EditBox->setText(defaultText);
  dlg.setWindowTitle(caption);
  dlg.repaint();
  return dlg.exec() == QDialog::Accepted ? dlg.EditBox->text() : QString();
}

// The prompt service edits text in place, starting from the default; when it returns false the
// result is empty.
QString ShowEnterBox(const QString& message, const QString& defaultText, const QString& caption) {
  QString text = defaultText;
  return Prompts().InputBox(caption, message, text, false) ? text : QString();
}
