// Verbs whose subsystems come later. Each one answers ErrorCode 998
// "Operation not supported", so a program learns that nothing happened and why
// (not a missing file to look for); in syntax-check mode they do nothing, since
// checking their arguments belongs to the verbs themselves. A verb moves out of
// this file when its subsystem arrives.
#include "runtime/errorcodes.h"
#include "interpreter/interpstate.h"
#include "interpreter/verbs.h"
#include "runtime/runtime.h"
#include "language/evalstate.h"

namespace {

void NotAvailable() {
  if (!Ev().SyntaxCheckOnly) ReportNotSupported();
}

}  // namespace

void VerbAccept(const QString&) { NotAvailable(); }
void VerbDR(const QString&) { NotAvailable(); }
void VerbEnter(const QString&) { NotAvailable(); }

// SHOW opens the configuration editor, which comes with the settings dialogs.
void VerbShow(const QString&) {
  if (!Ev().SyntaxCheckOnly) ReportNotSupported();
}
