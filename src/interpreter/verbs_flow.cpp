// The flow verbs: EXECUTE (a jump or transfer to a label or program, also the
// end of the system), CA (call a label) and RE (return from a call).
//
// A call level remembers the caller by name and keeps its FlowLevel (runloop.h);
// RE finds the caller again by that name, so a caller that was unloaded in the
// meantime is loaded again rather than run from freed memory.
#include <QFileInfo>
#include <QHash>
#include <QPointer>

#include "runtime/errorcodes.h"
#include "interpreter/interpstate.h"
#include "interpreter/objectkinds.h"
#include "interpreter/objectref.h"
#include "interpreter/objectverbs.h"
#include "interpreter/programtext.h"
#include "interpreter/runloop.h"
#include "interpreter/useractions.h"
#include "interpreter/verbs.h"
#include "language/evalstate.h"
#include "language/evaluator.h"
#include "language/expressionservice.h"
#include "language/argscan.h"
#include "core/convert.h"
#include "runtime/driveroots.h"
#include "runtime/filenames.h"
#include "runtime/fileresolve.h"
#include "runtime/outsideprograms.h"
#include "runtime/runtime.h"
#include "interpreter/programstate.h"

namespace {

// EX of an object runs its action (EXECUTE, or the OBJ verb's).
void ObjectExecute(const QString& window, const QString& object, const QString& action);


bool FlowFailed() { return Rt().ErrorCode != 0 || Rt().StateCode != 0; }

// "EX ERRORLINE+1": goes on at the line the expression gives.
void ExecuteErrorLine(const QString& args) {
  RunTimeState& rt = Rt();
  const QString text = QString::number(ErrorInfo().ErrorLine - 1) + args.mid(9);
  Ev().ExpressionString = text;
  Expressions().Evaluate();
  if (FlowFailed()) return;
  bool ok = false;
  const double value = Ev().ExpressionString.trimmed().toDouble(&ok);
  if (!ok) {
    rt.StateCode = ErrInvalidArgument;
    return;
  }
  if (Ev().SyntaxCheckOnly) return;
  Programs().CurrentLine = int(std::llround(value));
  rt.ProgramRunning = true;
}

// EX DOS and EX WIN: the rest, evaluated unless plain, to the command
// processor or the program launcher.
void ExecuteOutside(const QString& rest, bool dos) {
  Ev().AssignTargetMode = false;
  QString command;
  if (!args::EvaluateUnlessPlain(TrimLeadingBlanks(rest), command)) return;
  if (FlowFailed() || Ev().SyntaxCheckOnly) return;
  if (dos) ExecDos(command);
  else RunProgram(command);
}

// EX OBJ action[object[window: runs a screen object's action.
void ExecuteObjectAction(const QString& rest) {
  RunTimeState& rt = Rt();
  const int open = rest.indexOf(u'[');
  if (open < 0) {
    rt.StateCode = ErrSyntax;
    return;
  }
  QString action;
  if (!args::EvaluateUnlessPlain(rest.left(open).trimmed(), action)) return;
  QString target = rest.mid(open + 1);
  while (target.endsWith(u']')) target.chop(1);
  QString object, window;
  const int second = target.indexOf(u'[');
  if (second >= 0) {
    object = target.left(second).trimmed();
    window = target.mid(second + 1).trimmed().toUpper();
    if (window == u".SCR") window = Rt().CurrentScreenFile;
  } else {
    object = target.trimmed();
    window = Rt().CurrentScreenFile;
  }
  if (object.isEmpty()) {
    rt.StateCode = ErrSyntax;
    return;
  }
  if (!args::EvaluateUnlessPlain(window, window) || !args::EvaluateUnlessPlain(object, object)) return;
  if (Ev().SyntaxCheckOnly) return;
  if (object.toUpper() == u".OBJ") {
    // The current object is "name[window".
    const QString current = Rt().CurrentQueryObject;
    const int cut = current.indexOf(u'[');
    object = cut < 0 ? current : current.left(cut);
    window = cut < 0 ? Rt().CurrentScreenFile : current.mid(cut + 1);
  } else {
    object.remove(QStringLiteral(".OBJ"), Qt::CaseInsensitive);
  }
  ObjectExecute(window, object, action);
}

void AddCallTrace(const QString& line) {
  QStringList& list = RunLoop().CallTraceList;
  if (list.contains(line)) return;
  if (!list.isEmpty()) list << QString();
  list << line;
}

QString ProgramFileName() {
  const TProgramPanel* p = Programs().CurrentProgram.data();
  return p ? p->Caption : QString();
}

// The program beside the current screen when it is there (as a runnable file
// or its program text) on a drive that is not locked; else the name unchanged.
QString BesideCurrentScreen(const QString& runnable) {
  const QString screen = Rt().CurrentScreenFile;
  if (screen.isEmpty() || !HasFolderPart(screen)) return runnable;
  const QString candidate = ExtractFilePath(screen) + runnable;
  if (FindExistingFile(candidate).isEmpty() && FindExistingFile(ChangeFileExt(candidate, QStringLiteral(".PRG"))).isEmpty())
    return runnable;
  const QChar drive = DriveOfPath(ExpandFileName(candidate));
  if (!drive.isNull() && Rt().DriveLok.toUpper().contains(drive.toUpper())) return runnable;
  return candidate;
}

// EX of a data select runs its query again.
void RerunSelect(const QString& fileName) {
  ObjectTarget t;
  t.FileName = fileName;
  t.Kind = okDataSelect;
  if (!FindOpenOfKind(t)) return;
  HandlerFor(okDataSelect).Execute(t, QStringLiteral("EXECUTE"));
}

// EX of an object runs its EXECUTE action.
void ObjectExecute(const QString& window, const QString& object, const QString& action) {
  ObjectTarget t;
  t.Name = object;
  t.FileName = window;
  t.Kind = okObject;
  HandlerFor(okObject).Execute(t, action);
}

// The program file name with the runnable extension.
QString RunnableName(const QString& fileName) {
  QString name = fileName.trimmed();
  const QString upper = name.toUpper();
  if (upper.endsWith(u".PRX") || upper.endsWith(u".PRG")) name.chop(4);
  return name + QStringLiteral(".prx");
}

bool ActionLevelActive() {
  for (int i = 1; i <= Programs().CallDepth; ++i) {
    TCallLevel& level = Programs().CallStack[size_t(i)];
    if (level.SavedState.has_value() && FlowOf(level).RestoreState) return true;
  }
  return false;
}

}  // namespace

namespace {
// An argument whose first character is a plain ASCII one that begins none of
// the words SYS, DOS, WIN, OBJ and ERRORLINE (a label, "[", "#"): it can only
// be a reference, and the word checks are skipped.
bool PlainReference(const QString& args) {
  if (args.isEmpty()) return false;
  const char16_t c = args[0].unicode();
  if (c <= u' ' || c >= 127) return false;
  const char16_t upper = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
  return upper != u'S' && upper != u'D' && upper != u'W' && upper != u'O' && upper != u'E';
}
}  // namespace

namespace {
// A label of the running program jumped to lately: the argument's text, the
// program and its label lists as they were (held here, so that any change of
// a list gives it new characters) and the line the label stands at.
struct LabelJump {
  QString Args;
  const TProgramPanel* Program = nullptr;
  QStringList Labels, LabelLines;
  int Line = 0;
};
constexpr size_t LabelJumpSlots = 8;  // 2^3, as the slot is picked
LabelJump g_labelJumps[LabelJumpSlots];

bool SameChars(const QString& a, const QString& b) { return a.constData() == b.constData() && a.size() == b.size(); }

// The labels of a program by name, so that a jump to a label not jumped to
// before costs one look-up, not a walk of the list. An index stands while its
// program's label list is the very list it was built from (it holds that
// list, so a change to it gives the program's list new characters).
struct LabelIndex {
  QPointer<TProgramPanel> Program;
  QStringList Labels;
  QHash<QString, int> Index;  // label -> its position in Labels (the first of equal ones)
};
constexpr size_t LabelIndexSlots = 4;
LabelIndex g_labelIndexes[LabelIndexSlots];
size_t g_nextLabelIndex = 0;

// Position of label (upper case) in program's label list, as indexOf finds it; -1 when absent.
int LabelPosition(TProgramPanel* program, const QString& label) {
  LabelIndex* found = nullptr;
  for (LabelIndex& x : g_labelIndexes)
    if (x.Program == program && x.Labels.constData() == program->Labels.constData() &&
        x.Labels.size() == program->Labels.size()) {
      found = &x;
      break;
    }
  if (!found) {
    // A short list is walked: an index would cost more than it saves.
    if (program->Labels.size() < 16) return int(program->Labels.indexOf(label));
    found = &g_labelIndexes[g_nextLabelIndex];
    g_nextLabelIndex = (g_nextLabelIndex + 1) % LabelIndexSlots;
    found->Program = program;
    found->Labels = program->Labels;
    found->Index.clear();
    found->Index.reserve(found->Labels.size());
    for (qsizetype i = found->Labels.size(); i-- > 0;) found->Index.insert(found->Labels[i], int(i));
  }
  return found->Index.value(label, -1);
}

// Letters, digits and "_" only, none of the words EX reads itself.
bool IsPlainLabel(const QString& label) {
  if (label.isEmpty()) return false;
  for (QChar c : label) {
    const char16_t u = c.unicode();
    if (!((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_')) return false;
  }
  const QString upper = label.toUpper();
  return upper != u"SYS" && upper != u"DOS" && !upper.startsWith(u"ERRORLINE");
}

// EX of a plain label of the program that runs, as the full reading below
// does it for such an argument; false, with nothing done, for any other.
bool JumpToLabelOfRunningProgram(const QString& argsIn, bool asCall) {
  RunTimeState& rt = Rt();
  TProgramPanel* current = Programs().CurrentProgram.data();
  if (!current || Ev().SyntaxCheckOnly || !(rt.ProgramRunning || Programs().CurrentLine >= 0)) return false;
  const auto at = quint64(reinterpret_cast<quintptr>(argsIn.constData()));
  LabelJump& jump = g_labelJumps[size_t(((at >> 4) * 0x9E3779B97F4A7C15ull) >> 61)];
  int line = 0;
  if (jump.Program == current && SameChars(jump.Args, argsIn) && jump.Labels.constData() == current->Labels.constData() &&
      jump.Labels.size() == current->Labels.size() && jump.LabelLines.constData() == current->LabelLines.constData() &&
      jump.LabelLines.size() == current->LabelLines.size()) {
    line = jump.Line;
  } else {
    qsizetype length = argsIn.size();
    while (length > 0 && argsIn[length - 1] == u' ') --length;
    const QString label = argsIn.left(length);
    if (!IsPlainLabel(label)) return false;
    const int index = LabelPosition(current, label.toUpper());
    if (index < 0) return false;
    line = current->LabelLines.value(index).toInt();
    // Only a text held by someone is known again by its address.
    if (const_cast<QString&>(argsIn).data_ptr().d_ptr() != nullptr && !current->Labels.isEmpty())
      jump = {argsIn, current, current->Labels, current->LabelLines, line};
  }
  CommandOptions& cmd = Interp().Cmd;
  if (!cmd.OptReloadGiven) {
    cmd.OptReloadGiven = true;
    cmd.OptReload = false;
  }
  Ev().AssignTargetMode = false;
  Programs().CurrentLine = line;
  rt.ProgramRunning = true;
  if (!asCall) cmd.ProgramStarted = true;
  return true;
}
}  // namespace

void VerbExecute(const QString& argsIn, bool asCall, bool fromEvent) {
  RunTimeState& rt = Rt();
  if (JumpToLabelOfRunningProgram(argsIn, asCall)) return;
  QString args = argsIn;
  while (args.endsWith(u' ')) args.chop(1);
  if (!PlainReference(args)) {
    const QString keyword = args.size() >= 3 ? args.left(3).toUpper().trimmed() : QString();
    if (args.trimmed().toUpper() == u"SYS") {
      if (Ev().SyntaxCheckOnly) return;
      rt.StateCode = ErrShuttingDown;
      if (UserActions().Main.RestoreMainMenu) UserActions().Main.RestoreMainMenu();
      // While an action runs, its end closes the system (it sees StateCode 99).
      if (MayExitAtOnce() && RunLoop().ExitSystem) RunLoop().ExitSystem();
      return;
    }
    const QString head = args.toUpper();
    if (keyword == u"DOS" && (args.size() == 3 || args[3] == u' ')) {
      Interp().Cmd.SyntaxWarningKind = 4;
      return ExecuteOutside(args.mid(3), true);
    }
    if (keyword == u"WIN" && args.size() > 3 && args[3] == u' ') return ExecuteOutside(args.mid(4), false);
    if (keyword == u"OBJ" && args.size() > 3 && args[3] == u' ') return ExecuteObjectAction(args.mid(4).trimmed());
    if (head.startsWith(u"ERRORLINE")) return ExecuteErrorLine(args);
  }
  if (Ev().SyntaxCheckOnly) {
    QString name, spec, fileName;
    int kind = 0;
    ParseObjectReference(args, name, spec, fileName, kind);
    if (RunLoop().CallTraceOn && !fileName.isEmpty() && fileName != u"1" && !fileName.toUpper().endsWith(u".OBJ"))
      AddCallTrace(QString::fromLatin1(asCall ? "CA " : "EX ") + args + QStringLiteral(" on Line: ") +
                   QString::number(Programs().CurrentLine) + QStringLiteral(" in Program: ") + ProgramFileName());
    return;
  }

  TProgramPanel* current = Programs().CurrentProgram.data();
  const bool emptyArgument = args.trimmed().isEmpty();
  if (emptyArgument && !rt.ProgramRunning) {
    if (!Rt().CurrentProgramFile.isEmpty()) args = u'[' + Rt().CurrentProgramFile;
    else if (current) args = u'[' + current->Caption;
    else {
      rt.StateCode = ErrSyntax;
      return;
    }
  } else if (emptyArgument && !current) {
    rt.StateCode = ErrFileNotFound;
    return;
  }
  CommandOptions& cmd = Interp().Cmd;
  // A program runs as loaded unless ;REL asks otherwise.
  if (!cmd.OptReloadGiven) {
    cmd.OptReloadGiven = true;
    cmd.OptReload = false;
  }

  // An empty argument while a program runs is the current program itself.
  QString name, spec, fileName;
  int kind = okNone;
  if (!(emptyArgument && rt.ProgramRunning) && !ParseObjectReference(args, name, spec, fileName, kind)) return;
  const QString fileUpper = fileName.toUpper();
  if (kind == okDataSelect || fileUpper.endsWith(u".DS")) return RerunSelect(fileName);
  if (kind == okObject) {
    const int cut = fileName.indexOf(u'[');
    return ObjectExecute(cut < 0 ? Rt().CurrentScreenFile : fileName.mid(cut + 1),
                         cut < 0 ? fileName : fileName.left(cut), QStringLiteral("EXECUTE"));
  }
  if (fileUpper.endsWith(u".OBJ")) return ObjectExecute(Rt().CurrentScreenFile, fileName, QStringLiteral("EXECUTE"));
  if (fileUpper.endsWith(u".SCR")) return ObjectExecute(fileName, name, QStringLiteral("EXECUTE"));

  TProgramPanel* target = nullptr;
  if (fileName.isEmpty()) {
    if (rt.ProgramRunning || (current && Programs().CurrentLine >= 0)) target = current;
    else if (!Rt().CurrentProgramFile.isEmpty()) fileName = Rt().CurrentProgramFile;
    if (!target && fileName.isEmpty()) {
      rt.StateCode = ErrFileNotFound;
      return;
    }
  }
  if (!target) {
    QString runnable = RunnableName(fileName);
    if (RunLoop().CallTraceOn && current && !SameFileName(runnable.toUpper(), current->Caption)) {
      const char* how = asCall && fromEvent ? "] Event in Line:"
                        : asCall           ? "] Called in Line:"
                        : fromEvent        ? "] Event Execute in Line:"
                                           : "] Executed in Line:";
      AddCallTrace(name + u'[' + fileName + QString::fromLatin1(how) + QString::number(Programs().CurrentLine) +
                   QStringLiteral(" in Program ") + current->Caption + QStringLiteral(" with Command: ") + args);
    }
    target = FindRunnableProgram(runnable);
    // An event's program without a folder is looked for beside its screen first.
    if (!target && fromEvent && !HasFolderPart(runnable)) runnable = BesideCurrentScreen(runnable);
    if (!target) target = LoadRunnableProgram(runnable);
    if (!target) {
      // A file that is there but cannot be run keeps the loader's reason.
      if (rt.ErrorCode == 0 || rt.ErrorCode == ErrFileNotFound) {
        rt.ErrorCode = 0;
        rt.StateCode = ErrFileNotFound;
      }
      return;
    }
  }

  int startLine = 0;
  if (name.startsWith(u'#')) {
    bool ok = false;
    const int n = name.mid(1).trimmed().toInt(&ok);
    if (!ok) {
      rt.StateCode = ErrInvalidArgument;
      return;
    }
    startLine = n - 1;
  } else if (!name.isEmpty()) {
    const QString label = name.trimmed().toUpper();
    const int index = LabelPosition(target, label);
    if (index < 0) {
      rt.StateCode = ErrLabelNotFound;
      return;
    }
    startLine = target->LabelLines.value(index).toInt();
  }
  Programs().CurrentLine = startLine;

  if (target != current && !asCall) {
    Programs().CurrentProgram = target;
    if (!ActionLevelActive()) {
      Programs().CallDepth = 0;
      for (size_t i = Programs().LoadedPrograms.size(); i-- > 0;) {
        TProgramPanel* p = Programs().LoadedPrograms[i].get();
        if (p != target && p->Screens.isEmpty()) UnloadRunnableProgram(p);
      }
    }
  }
  Programs().CurrentProgram = target;
  rt.ProgramRunning = true;
  if (!asCall) cmd.ProgramStarted = true;
}

void VerbCA(const QString& args) {
  RunTimeState& rt = Rt();
  if (args.trimmed().isEmpty()) {
    rt.StateCode = ErrLabelNotFound;
    return;
  }
  if (Ev().SyntaxCheckOnly) return VerbExecute(args, true, false);
  TCallLevel* pushed = PushCallLevel();
  if (!pushed) return;
  TCallLevel& level = *pushed;
  FlowLevel& flow = FlowOf(level);
  TProgramPanel* current = Programs().CurrentProgram.data();
  // Called from outside a program, RE comes back to the prompt.
  flow.ReturnProgram = current && rt.ProgramRunning ? current->Caption : StopReturnProgram;
  level.Program = Programs().CurrentProgram;
  level.ReturnLine = Programs().CurrentLine;
  flow.LocalList = rt.CallParameters;
  if (!OpenCallMemoryFile(flow)) {  // the level is already taken back
    rt.ProgramRunning = false;
    return;
  }
  VerbExecute(args, true, false);
  if (FlowFailed()) {
    DropCallLevel();
    rt.ProgramRunning = false;
  }
}

void VerbRE(const QString&) {
  RunTimeState& rt = Rt();
  if (Ev().SyntaxCheckOnly) return;
  if (Programs().CallDepth == 0) {
    rt.StateCode = ErrReturnNotPossible;
    return;
  }
  TCallLevel& level = Programs().CallStack[size_t(Programs().CallDepth)];
  FlowLevel& flow = FlowOf(level);
  RunLoopState& loop = RunLoop();
  if (flow.RestoreState) loop.ActionReturnPending = true;
  TProgramPanel* left = Programs().CurrentProgram.data();
  if (flow.ReturnProgram != StopReturnProgram) {
    TProgramPanel* back = FindRunnableProgram(flow.ReturnProgram);
    if (!back) back = LoadRunnableProgram(flow.ReturnProgram);
    if (!back) {
      rt.ErrorCode = 0;
      rt.StateCode = ErrFileNotFound;
      return;
    }
    Programs().CurrentProgram = back;
    Programs().CurrentLine = level.ReturnLine;
  } else {
    rt.ProgramRunning = false;
  }
  if (!flow.LocalMemoryFile.isEmpty()) {
    const bool lock = Interp().Cmd.DisplayLock;
    Interp().Cmd.DisplayLock = true;
    VerbFlush(u'[' + flow.LocalMemoryFile);
    flow.LocalMemoryFile.clear();
    rt.StateCode = 0;
    Interp().Cmd.DisplayLock = lock;
  }
  if (loop.ActionReturnPending) RestoreCommandState();
  if (flow.LocalList) {
    rt.CallParameters = *flow.LocalList;
    flow.LocalList.reset();
  }
  level.Clear();
  --Programs().CallDepth;
  // The program left goes when no caller waits for it and nothing runs it.
  if (!left || left == Programs().CurrentProgram.data() || !left->Screens.isEmpty()) return;
  for (int i = Programs().CallDepth; i >= 1; --i) {
    TCallLevel& l = Programs().CallStack[size_t(i)];
    if (l.SavedState.has_value() && FlowOf(l).ReturnProgram == left->Caption) return;
  }
  UnloadRunnableProgram(left);
}
