// The utility dialogs (see utilitydialogs.h).
#include "printing/utilitydialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "language/builtinservices.h"
#include "runtime/errorcodes.h"
#include "runtime/modal.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"

namespace {
// Shared answer of the editors: records ErrNotSupported and reports not confirmed, without showing
// anything.
bool NotConfirmed() {
  Rt().ErrorCode = ErrNotSupported;
  return false;
}
}  // namespace

// Only the title is set; the dialog gets no controls.
TVOPrintSetup::TVOPrintSetup(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Velmora Vivede Printer Setup"));
}

// Each editor leaves its lists exactly as passed.
bool TKeyCodeEditor::Execute(QStringList&, QStringList&, QStringList&) { return NotConfirmed(); }
bool TColourEditor::Execute(QStringList&, QStringList&) { return NotConfirmed(); }
bool TDOSColourEditor::Execute(QStringList&, QStringList&) { return NotConfirmed(); }
TInfoSysDialog::TInfoSysDialog(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("InfoSysDialog"));
  setWindowTitle(QStringLiteral("System and File Information"));
  // CustomizeWindowHint with only WindowTitleHint gives a title bar without the close, minimise or
  // maximise buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(317, 153);
  // A bold font with an 11-pixel size, set on the dialog so every child control inherits it.
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setPixelSize(11);
  f.setBold(true);
  setFont(f);
  auto* label1 = new QLabel(QStringLiteral("File (Optional - Leave empty for system info only)"), this);
  label1->setObjectName(QStringLiteral("Label1"));
  label1->setGeometry(8, 8, 277, 13);
  FileNameEdit = new QLineEdit(this);
  FileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
  FileNameEdit->setGeometry(8, 24, 281, 20);
  FileBrowse = new QPushButton(QStringLiteral("..."), this);
  FileBrowse->setObjectName(QStringLiteral("FileBrowse"));
  FileBrowse->setGeometry(290, 23, 19, 21);
  // Not auto-default, so Enter in a text box triggers OK, the default button, and not the browse
  // button.
  FileBrowse->setAutoDefault(false);
  auto* label2 = new QLabel(QStringLiteral("Memory File for Output"), this);
  label2->setObjectName(QStringLiteral("Label2"));
  label2->setGeometry(8, 64, 129, 13);
  // The output memory file name starts filled in, and the user may change it.
  MemFileEdit = new QLineEdit(QStringLiteral("INFOSYS.MEM"), this);
  MemFileEdit->setObjectName(QStringLiteral("MemFileEdit"));
  MemFileEdit->setGeometry(8, 80, 281, 20);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setGeometry(79, 119, 77, 27);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->setGeometry(163, 119, 77, 27);
  connect(FileBrowse, &QPushButton::clicked, this, &TInfoSysDialog::FileBrowseClick);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  FileNameEdit->setFocus();
}

// Seeds the request with the current text. The box changes only when the prompt confirms and
// returns a non-empty name.
void TInfoSysDialog::FileBrowseClick() {
  FileDialogRequest request;
  request.Title = QStringLiteral("Select File");
  request.Filter = QStringLiteral("All Files|*.*");
  request.FileName = FileNameEdit->text();
  if (Prompts().OpenFileName(request) && !request.FileName.isEmpty()) FileNameEdit->setText(request.FileName);
}

// Runs a dialog of its own, and the modal scope ends before the routine is called. Cancel returns
// false and nothing runs. OK with no routine hooked sets ErrFunctionNotSupported yet still returns
// true, since the dialog itself was confirmed.
bool TInfoSysDialog::Run(QWidget* owner) {
  TInfoSysDialog dialog(owner);
  int result = QDialog::Rejected;
  {
    ModalScope modal;
    result = Prompts().ExecDialog(dialog);
  }
  if (result != QDialog::Accepted) return false;
  const auto& write = BuiltinHooks().WriteSystemInfo;
  if (!write) {
    Rt().ErrorCode = ErrFunctionNotSupported;
    return true;
  }
  // Both texts are trimmed first; an empty file name asks for system information only, as the
  // label says.
  write(dialog.FileNameEdit->text().trimmed(), dialog.MemFileEdit->text().trimmed());
  return true;
}
