// The utility dialogs (see utilitydialogs.h).
#include "printing/utilitydialogs.h"

#include "runtime/runtime.h"

namespace {
bool NotConfirmed() {
  Rt().ErrorCode = ErrNotSupported;
  return false;
}
}  // namespace

TVOPrintSetup::TVOPrintSetup(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Velmora Vivede Printer Setup"));
}

bool TFontDialogExt::Execute() { return NotConfirmed(); }
bool TKeyCodeEditor::Execute(QStringList&, QStringList&, QStringList&) { return NotConfirmed(); }
bool TColourEditor::Execute(QStringList&, QStringList&) { return NotConfirmed(); }
bool TDOSColourEditor::Execute(QStringList&, QStringList&) { return NotConfirmed(); }
bool TInfoSysDialog::Run() { return NotConfirmed(); }
