// FILL (copy values by name from a source object into the current one) and
// SORT (sort the current table by keys, in place or into another table).
//
// Reading and writing the pairs belongs to the kinds' handlers: a memory file
// gives and takes its variables, a table the fields of its current record. A
// kind that cannot do so yet answers 998.
#include "interpreter/interpstate.h"
#include "interpreter/objectkinds.h"
#include "interpreter/objectref.h"
#include "interpreter/objectverbs.h"
#include "interpreter/options_internal.h"
#include "interpreter/verbs.h"
#include "language/evalstate.h"
#include "runtime/fileresolve.h"
#include "runtime/filenames.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"

namespace {

int KindOfWindow(QWidget* window) {
  WindowKind* kind = window ? WindowKindOf(window) : nullptr;
  return kind ? KindFromWord(kind->Kind()) : okNone;
}

// A screen is filled through its table, unless GET reached one of its objects.
void ScreenToItsTable(bool always) {
  RunTimeState& rt = Rt();
  if (rt.CurrentDataFileName.isEmpty() || rt.CurrentFileName.isEmpty()) return;
  if (!always && rt.GetReachedObject) return;
  if (SameFileName(rt.CurrentFileName, rt.CurrentScreenFile)) rt.CurrentFileName = rt.CurrentDataFileName;
}

// The target after the switch back: its window for a document or memory file,
// nullptr for the current table. False when it cannot be filled.
bool TargetOf(QWidget* window, int& kind) {
  kind = KindOfWindow(window);
  if (kind == okDocument || kind == okMemory) return true;
  const RunTimeState& rt = Rt();
  if (rt.GetReachedObject) {
    kind = okObject;
    return true;
  }
  kind = okTable;
  return !rt.CurrentFileName.isEmpty() && SameFileName(rt.CurrentFileName, rt.CurrentDataFileName);
}

void FillTransfer(const QString& source) {
  RunTimeState& rt = Rt();
  CommandOptions& cmd = Interp().Cmd;
  ScreenToItsTable(false);
  int targetKind = okNone;
  if (!TargetOf(Windows().CurrentWindow.data(), targetKind)) {
    rt.ErrorCode = ErrInvalidArgument;
    return;
  }
  const QString target = rt.CurrentFileName;
  const bool reachedObject = rt.GetReachedObject;
  const bool savedReload = cmd.OptReload;
  const bool savedRunning = rt.ProgramRunning;
  cmd.OptReload = false;
  cmd.OptReloadGiven = true;
  rt.ProgramRunning = true;  // no question while the windows are switched

  int sourceKind = okNone;
  const bool isReference = source.contains(u'[');
  VerbGet(sourceKind, isReference ? source : QStringLiteral("[") + source + u']');
  QWidget* sourceWindow = Windows().CurrentWindow.data();
  const QString sourceTable = rt.CurrentDataFileName;  // a table is read by its name
  if (rt.StateCode != 0) {
    rt.ProgramRunning = savedRunning;
    cmd.OptReload = savedReload;
    return;
  }
  // A table has no window of its own: the window still current is not it.
  if (isReference) sourceKind = okObject;
  else if (sourceKind != okTable && (KindOfWindow(sourceWindow) == okDocument || KindOfWindow(sourceWindow) == okMemory))
    sourceKind = KindOfWindow(sourceWindow);
  int reached = 0;
  VerbGet(reached, QStringLiteral("[") + target + u']');
  rt.ProgramRunning = savedRunning;
  rt.GetReachedObject = reachedObject;
  ScreenToItsTable(true);
  cmd.OptReload = savedReload;
  if (StatusSet()) return;
  QWidget* targetWindow = Windows().CurrentWindow.data();

  TransferList list;
  if (sourceKind == okTable) list.Source = sourceTable;
  const bool sourceHasWindow = sourceKind == okDocument || sourceKind == okMemory;
  if (sourceKind != okDocument && sourceKind != okMemory && sourceKind != okTable && sourceKind != okObject) {
    rt.ErrorCode = ErrInvalidArgument;
    return;
  }
  HandlerFor(sourceKind).ReadTransfer(sourceHasWindow ? sourceWindow : nullptr, list);
  if (StatusSet()) return;
  const bool targetHasWindow = targetKind == okDocument || targetKind == okMemory;
  HandlerFor(targetKind).WriteTransfer(targetHasWindow ? targetWindow : nullptr, list);
}

// "left[file=right": the two sides of the first "=", trimmed.
void SplitAtEquals(const QString& args, QString& left, QString& right) {
  const int equals = int(args.indexOf(u'='));
  left = opt::Trim(equals < 0 ? args : args.left(equals));
  right = equals < 0 ? QString() : opt::Trim(args.mid(equals + 1));
}

void FillNoReloadUnlessGiven() {
  CommandOptions& cmd = Interp().Cmd;
  if (cmd.OptReloadGiven) return;
  cmd.OptReloadGiven = true;
  cmd.OptReload = false;
}

}  // namespace

void VerbFill(const QString& args) {
  const QString arg = opt::Trim(args);
  if (arg.isEmpty()) {
    FailState(ErrSyntax);
    return;
  }
  QString name, spec, fileName;
  int kind = 0;
  if (!ParseObjectReference(arg, name, spec, fileName, kind) || Ev().SyntaxCheckOnly || StatusSet()) return;
  if (fileName.isEmpty() || Rt().CurrentFileName.isEmpty()) {
    FailState(ErrFileNotFound);
    return;
  }
  // A record or object part makes the source an object reference.
  FillTransfer(name.isEmpty() ? fileName : name + u'[' + fileName);
}

// keys[table or keys[table=target: the table is opened (or got again) first;
// the target is always evaluated, so a file name is given as a quoted text.
void VerbSort(const QString& args) {
  QString left, target;
  SplitAtEquals(args, left, target);
  QString keys, spec, fileName;
  int kind = 0;
  if (!ParseObjectReference(left, keys, spec, fileName, kind) || StatusSet()) return;
  FillNoReloadUnlessGiven();
  int reached = 0;
  VerbGet(reached, spec.isEmpty() ? QString() : QStringLiteral("[") + spec);
  if (StatusSet()) return;
  if (!target.isEmpty() && (!opt::EvaluateAlways(target) || Rt().StateCode != 0)) return;
  if (Ev().SyntaxCheckOnly) return;
  target = opt::Trim(target);
  if (SameFileName(target, Rt().CurrentDataFileName)) target.clear();
  HandlerFor(okTable).Sort(keys, target);
}

// [file: inserts a document or program file into the current one of its kind.
void VerbMerge(const QString& args) {
  CommandOptions& cmd = Interp().Cmd;
  if (!cmd.OptReloadGiven) cmd.OptReload = false;
  QString name, spec, fileName;
  int kind = 0;
  if (!ParseObjectReference(args, name, spec, fileName, kind) || Ev().SyntaxCheckOnly || StatusSet()) return;
  if (kind == okNone) {
    QString full, word;
    ResolveOpenOrFile(fileName, full, word);
    if (full.isEmpty()) {
      FailState(ErrFileNotFound);
      return;
    }
    fileName = full;
    kind = KindFromWord(word);
  }
  if (kind != okDocument && kind != okProgram) {
    FailState(ErrInvalidFormat);
    return;
  }
  const QString& current = kind == okDocument ? Rt().CurrentDocumentFile : Rt().CurrentProgramFile;
  if (current.isEmpty()) {
    FailState(ErrNotFound);
    return;
  }
  HandlerFor(kind).Merge(fileName);
}
