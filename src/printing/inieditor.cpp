// The configuration editor (see inieditor.h).
#include "printing/inieditor.h"

#include "runtime/runtime.h"

void TINIEditor::FillFromEnvironment() { Rt().ErrorCode = 998; }
void TINIEditor::LoadIniFile() { Rt().ErrorCode = 998; }
void TINIEditor::ApplySettings() { Rt().ErrorCode = 998; }

bool TINIEditor::Execute(const QString&, const QString&) {
  Rt().ErrorCode = 998;
  return false;
}
