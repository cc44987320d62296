// SEARCH (find and replace in the current window), LOCK and UNLOCK (the
// current record, the current file, or everything at once).
//
// What a window or a table does on these verbs belongs to its kind's handler
// (objectkinds.h); a kind whose search or lock is not wired yet answers 998.
#include "interpreter/interpstate.h"
#include "interpreter/objectkinds.h"
#include "interpreter/objectref.h"
#include "interpreter/objectverbs.h"
#include "interpreter/options_internal.h"
#include "interpreter/verbs.h"
#include "language/evalstate.h"
#include "language/expressionservice.h"
#include "runtime/fileresolve.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"

namespace {

void SearchNoReloadUnlessGiven() {
  CommandOptions& cmd = Interp().Cmd;
  if (cmd.OptReloadGiven) return;
  cmd.OptReloadGiven = true;
  cmd.OptReload = false;
}

// The file kinds UNLOCK ALL releases: windows first, then tables.
constexpr int kUnlockOrder[] = {okDocument, okProgram, okMemory, okTable, okDataSelect};

void LockCurrentFile(bool lock) {
  SearchNoReloadUnlessGiven();
  RunTimeState& rt = Rt();
  QString full, word;
  if (!rt.CurrentFileName.isEmpty()) FindOpenFile(rt.CurrentFileName, full, word);
  if (full.isEmpty()) {
    FailState(ErrFileNotFound);
    return;
  }
  ObjectTarget target{QString(), full, KindFromWord(word), true};
  if (target.Kind == okScreen) {
    // A screen is locked through its table.
    if (rt.CurrentDataFileName.isEmpty()) {
      FailState(ErrSyntax);
      return;
    }
    target.FileName = rt.CurrentDataFileName;
    target.Kind = okTable;
  }
  HandlerFor(target.Kind).LockFile(target, lock);
}

void LockVerb(const QString& args, bool lock) {
  const QString word = opt::Trim(args).toUpper();
  enum { Record, All, File } what;
  if (word.startsWith(u"RECORD")) what = Record;
  else if (!lock && word.startsWith(u"ALL")) what = All;
  else if (word.startsWith(u"FILE")) what = File;
  else {
    FailState(ErrSyntax);
    return;
  }
  if (Ev().SyntaxCheckOnly) return;
  switch (what) {
    case Record: HandlerFor(okTable).LockRecord(lock); break;
    case File: LockCurrentFile(lock); break;
    case All:
      for (int kind : kUnlockOrder) HandlerFor(kind).UnlockAll();
      Rt().ErrorCode = 0;
      break;
  }
}

}  // namespace

void VerbLock(const QString& args) { LockVerb(args, true); }
void VerbUnlock(const QString& args) { LockVerb(args, false); }

// text[file or text[file=replacement: the file is opened first when named.
void VerbSearch(const QString& args) {
  const int equals = int(args.indexOf(u'='));
  const QString reference = opt::Trim(equals < 0 ? args : args.left(equals));
  QString replacement = equals < 0 ? QString() : opt::Trim(args.mid(equals + 1));
  QString text, spec, fileName;
  int kind = 0;
  if (!ParseObjectReference(reference, text, spec, fileName, kind) && Rt().StateCode != 0) return;
  if (Rt().StateCode != 0) return;
  SearchNoReloadUnlessGiven();
  if (!spec.isEmpty()) {
    int reached = 0;
    VerbGet(reached, QStringLiteral("[") + spec);
    if (StatusSet()) return;
  }
  if (!replacement.isEmpty() && !Expressions().IsPlainText(replacement)) {
    if (!opt::EvaluateAlways(replacement) || Rt().StateCode != 0) return;
  }
  if (Ev().SyntaxCheckOnly) return;
  QWidget* window = Windows().CurrentWindow.data();
  ObjectKindHandler* handler = window ? HandlerOfWindow(window) : nullptr;
  if (!handler) {
    FailState(ErrLabelNotFound);
    return;
  }
  WindowKind* windowKind = WindowKindOf(window);
  if (Rt().ProgramRunning && windowKind && KindFromWord(windowKind->Kind()) == okProgram) {
    FailState(ErrProgramIncest);
    return;
  }
  handler->Search(window, text, replacement);
}
