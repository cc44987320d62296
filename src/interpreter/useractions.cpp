// User actions; see useractions.h.
#include "interpreter/useractions.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>

#include "interpreter/errorreport.h"
#include "interpreter/executor.h"
#include "interpreter/interpstate.h"
#include "interpreter/objectverbs.h"
#include "interpreter/programstore.h"
#include "interpreter/programtext.h"
#include "interpreter/runloop.h"
#include "language/evaluator.h"
#include "language/evalstate.h"
#include "runtime/errorcodes.h"
#include "runtime/filenames.h"
#include "runtime/mainwindow.h"
#include "runtime/messagehooks.h"
#include "runtime/modal.h"
#include "runtime/runtime.h"
#include "runtime/webfetch.h"
#include "runtime/windowlists.h"

namespace {

UserActionState g_actions;

bool IsActionScriptLine(const QString& program) { return program.toUpper().startsWith(u"VOSCRIPT:"); }

// A program given as an expression (longer than ten characters, not a command
// line, not plain text) is replaced by its value.
QString EvaluatedProgram(const QString& program) {
  if (program.size() <= 10 || IsActionScriptLine(program) || IsPlainText(program)) return program;
  QString bracketed;
  if (!BracketPrecedence(program, bracketed)) return program;
  Ev().ExpressionString = bracketed;
  Evaluate();
  return Ev().ExpressionString;
}

// The folder part of a file or web name, its last delimiter included.
QString SourceFolder(const QString& source) {
  if (UrlKind(source) != 0) return source.left(int(source.lastIndexOf(u'/')) + 1);
  return ExtractFilePath(source);
}

void SetBaseFolder(const QString& program, const QString& source) {
  if (HasFolderPart(program) && !IsActionScriptLine(program)) Rt().ActionBaseFolder.clear();
  else Rt().ActionBaseFolder = SourceFolder(source);
}

bool DriveLocked(const QString& folder) {
  if (folder.size() < 2 || folder[1] != u':') return false;
  return Interp().Kept.DriveLok.contains(folder[0].toUpper(), Qt::CaseInsensitive);
}

void Trace(const QString& program, const QString& label) {
  if (!Interp().TraceOn || !RunLoop().TraceOutput) return;
  if (Interp().TraceFull) RunLoop().TraceOutput(QStringLiteral("\rUser Action"));
  RunLoop().TraceOutput(QStringLiteral("\rCA ") + label + u'[' + program);
}

void HideCommandWindow() {
  if (g_actions.Main.HideCommandWindow) g_actions.Main.HideCommandWindow();
}

void ReportActionFailure() {
  RunTimeState& rt = Rt();
  if (rt.ErrorCode == 0) rt.ErrorCode = rt.StateCode;
  const QString text = ErrorText(rt.ErrorCode);
  ErrorInfo().ErrorLine = -1;
  ModalScope modal;
  ReportError(rt.ErrorCode, text, ObjectActionContext);
}

// Loads the program of a labelled action, relative to the folder of its source
// when it is not loaded and names no folder; false with StateCode 2 or 16.
bool PrepareLabelledAction(QString& program, const QString& label, const QString& source) {
  RunTimeState& rt = Rt();
  program = ChangeFileExt(program, QStringLiteral(".prg"));
  TProgramPanel* panel = FindRunnableProgram(program);
  if (!panel) {
    if (!HasFolderPart(program)) {
      const QString folder = SourceFolder(source);
      if (UrlKind(source) != 0) program = folder + program;
      else if (!folder.isEmpty() && FileExists(folder + program) && !DriveLocked(folder)) program = folder + program;
    }
    panel = LoadRunnableProgram(program);
  }
  if (!panel) {
    rt.StateCode = ErrFileNotFound;
    return false;
  }
  const QString wanted = label.trimmed();
  for (const QString& l : panel->Labels)
    if (l.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return true;
  rt.StateCode = ErrLabelNotFound;
  return false;
}

void LeaveAction() {
  if (g_actions.ActionCount > 0) --g_actions.ActionCount;
}

// A status of 99 after an action: the system is closing, and the action that
// sees it closes the main window once control is back in the message loop.
void CloseIfShuttingDown(bool onErrorCodeOnly) {
  const RunTimeState& rt = Rt();
  const bool closing = onErrorCodeOnly ? rt.ErrorCode == ErrShuttingDown ||
                                             (rt.StateCode == ErrShuttingDown && MainWindow() && MainWindow()->isActiveWindow())
                                       : rt.ErrorCode == ErrShuttingDown || rt.StateCode == ErrShuttingDown;
  if (!closing) return;
  BeginModal();
  if (QMainWindow* main = MainWindow()) QMetaObject::invokeMethod(main, "close", Qt::QueuedConnection);
}

// The action closed the last window handed to the user: whatever waits on it
// (a program, the command prompt) takes over through an Escape.
void ResumeIfStackEmptied(bool hadTopWindow) {
  if (g_actions.ActionCount != 0 || !hadTopWindow || Windows().TopWindow) return;
  MessageHooks().ResumeOnEscape = true;
  if (QMainWindow* main = MainWindow()) {
    QCoreApplication::postEvent(main, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(main, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
  }
}

// The command line of an action without a label.
QString ActionCommandLine(const QString& program) {
  if (program.size() > 10 && IsActionScriptLine(program)) return program.mid(9);
  if (program.trimmed().toUpper().endsWith(u".PRX")) return QStringLiteral("EX [") + program;
  return QStringLiteral("GE [") + program;
}

// Runs the command line of an action, then the program it started or the report
// of its failure. The input lock an action began ends with it, however the
// command went.
void RunActionCommand(const QString& line, int modalDepth, bool navigating) {
  ResetInterpreterState();
  ++g_actions.ActionCount;
  const bool wasNavigating = Windows().NavigatingHistory;
  if (navigating) Windows().NavigatingHistory = true;
  ExecuteCommandLine(line, int(line.size()));
  if (navigating) Windows().NavigatingHistory = wasNavigating;
  const bool started = Interp().Cmd.ProgramStarted;
  if (!started || StatusSet())
    while (ModalDepth() > modalDepth) EndModal();
  if (!StatusSet() && started) RunProgramLoop();
  else if (StatusSet()) ReportActionFailure();
  LeaveAction();
}

void RunLabelledAction(const QString& program, const QString& label) {
  ++g_actions.ActionCount;
  HideCommandWindow();
  CallLabel(label + u'[' + program);
  LeaveAction();
}

}  // namespace

UserActionState& UserActions() { return g_actions; }

void ResetUserActions() {
  MainWindowActions keep = std::move(g_actions.Main);
  g_actions = UserActionState();
  g_actions.Main = std::move(keep);
}

bool MayExitAtOnce() {
  if (g_actions.ActionCount >= 1) return false;
  return !(g_actions.Main.ScreenActionsRunning && g_actions.Main.ScreenActionsRunning());
}

void RunObjectAction(const QString& programIn, const QString& label, QObject* sender) {
  RunTimeState& rt = Rt();
  if (g_actions.ActionCount >= MaxNestedActions) {
    rt.StateCode = ErrActionNesting;
    return;
  }
  const bool hadTopWindow = !Windows().TopWindow.isNull();
  const int modalDepth = ModalDepth();
  if (Interp().Kept.MouseLock) BeginInputLock();
  rt.ErrorCode = 0;
  rt.StateCode = 0;
  QString source;
  if (g_actions.Main.ActionSourceName) source = CacheNameToUrl(g_actions.Main.ActionSourceName(sender));
  QString program = EvaluatedProgram(programIn);
  SetBaseFolder(program, source);

  if (!label.isEmpty()) {
    Trace(ChangeFileExt(program, QStringLiteral(".prg")), label);
    HideCommandWindow();
    if (!PrepareLabelledAction(program, label, source)) {
      ReportActionFailure();
    } else {
      RunLabelledAction(program, label);
      CloseIfShuttingDown(true);
    }
  } else {
    RunActionCommand(ActionCommandLine(program), modalDepth, false);
    CloseIfShuttingDown(false);
  }
  while (ModalDepth() > modalDepth && !rt.ProgramRunning) EndModal();
  ResumeIfStackEmptied(hadTopWindow);
}

void RunMenuItemAction(const MenuItemAction& item) {
  RunTimeState& rt = Rt();
  if (item.Program.isEmpty() && item.Label.isEmpty()) return;
  const int modalDepth = ModalDepth();
  rt.ErrorCode = 0;
  rt.StateCode = 0;
  const QString source = item.MenuFile.isEmpty() ? QString() : CacheNameToUrl(item.MenuFile);
  QString program = EvaluatedProgram(item.Program);
  SetBaseFolder(program, source);

  if (!item.Label.isEmpty()) {
    ++g_actions.MenuActions;
    Trace(ChangeFileExt(program, QStringLiteral(".prg")), item.Label);
    HideCommandWindow();
    if (!PrepareLabelledAction(program, item.Label, source)) ReportActionFailure();
    else RunLabelledAction(program, item.Label);
    if (g_actions.MenuActions > 0) --g_actions.MenuActions;
  } else if (item.NewWindow) {
    if (g_actions.Main.StartNewInstance) g_actions.Main.StartNewInstance(program);
    return;
  } else {
    RunActionCommand(ActionCommandLine(program), modalDepth, item.Tag == 100);
  }
  CloseIfShuttingDown(false);
  while (ModalDepth() > modalDepth && !rt.ProgramRunning) EndModal();
}
