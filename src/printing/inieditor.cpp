// The configuration editor (see inieditor.h).
#include "printing/inieditor.h"

#include "runtime/runtime.h"

// Each entry point here only sets the run time's ErrorCode to ErrNotSupported; Execute also
// answers false, so callers take the cancel path.
void TINIEditor::FillFromEnvironment() { Rt().ErrorCode = ErrNotSupported; }
void TINIEditor::LoadIniFile() { Rt().ErrorCode = ErrNotSupported; }
void TINIEditor::ApplySettings() { Rt().ErrorCode = ErrNotSupported; }

bool TINIEditor::Execute(const QString&, const QString&) {
  Rt().ErrorCode = ErrNotSupported;
  return false;
}
