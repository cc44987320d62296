// The program run loop: fetch, clean, execute, trace, and route failures to the
// program's error handlers, then to the error dialog. The loop lets the message
// loop run only at chosen moments, so an Escape (recorded by the message hook)
// can break a long program.
#include "interpreter/runloop.h"

#include <QCoreApplication>

#include "runtime/errorcodes.h"
#include "interpreter/errorreport.h"
#include "interpreter/executor.h"
#include "interpreter/programstore.h"
#include "interpreter/programtext.h"
#include "interpreter/verbs.h"
#include "language/evalstate.h"
#include "language/evaluator.h"
#include "runtime/messagehooks.h"
#include "runtime/modal.h"
#include "runtime/prompts.h"
#include "runtime/windowlists.h"
#include "interpreter/programstate.h"
#include "runtime/runtime.h"

namespace {

std::unique_ptr<RunLoopState> g_ownedLoop;

QString ProgramName() {
  TProgramPanel* p = Programs().CurrentProgram.data();
  return p ? p->Caption : QString();
}

// The failure of the line just run goes to the error dialog.
void ReportLineFailure() {
  RunTimeState& rt = Rt();
  if (rt.ErrorCode == 0) rt.ErrorCode = rt.StateCode;
  ErrorInfo().LastErrorText = ErrorText(rt.ErrorCode);
  BeginModal();
  ReportError(rt.ErrorCode, ErrorInfo().LastErrorText, ProgramName());
  rt.ProgramRunning = false;
}

bool LoopStatusClear() { return Rt().ErrorCode == 0 && Rt().StateCode == 0; }

void ExecuteOptionLine(const QString& line) {
  ResetInterpreterState();
  ExecuteCommandLine(line, int(line.size()));
  Rt().ErrorCode = 0;
  Rt().StateCode = 0;
}

// The program's own handlers; true when one ran and left no failure.
bool RunErrorHandlers() {
  RunTimeState& rt = Rt();
  const KeptOptions& kept = Interp().Kept;
  const bool code2 = rt.ErrorCode == ErrFileNotFound || rt.StateCode == ErrFileNotFound;
  const bool code151 = rt.ErrorCode == ErrLostConnection || rt.StateCode == ErrLostConnection;
  if (code2) ErrorInfo().ErrorCommandLine2 = MaskProgramPassword(RunLoop().CurrentLineText);
  if (code151) ErrorInfo().ErrorCommandLine151 = MaskProgramPassword(RunLoop().CurrentLineText);
  const QString errTarget = Interp().Cmd.ErrTarget;
  auto clear = [&] {
    rt.ErrorCode = 0;
    rt.StateCode = 0;
  };
  if (!errTarget.isEmpty()) {
    clear();
    VerbExecute(errTarget, true, false);
  } else if (!kept.OnErrorProgram.isEmpty()) {
    clear();
    VerbExecute(kept.OnErrorProgram, true, false);
  } else if (!kept.CallErrorTarget.isEmpty()) {
    clear();
    VerbCA(kept.CallErrorTarget);
  } else if (!kept.OnError2Program.isEmpty() && code2) {
    clear();
    VerbExecute(kept.OnError2Program, true, false);
  } else if (!kept.OnError151Program.isEmpty() && code151) {
    clear();
    VerbExecute(kept.OnError151Program, true, false);
  }
  return LoopStatusClear();
}

// The stored text of the line just run is traced, not the line the counter
// points after, which a jump or call has already moved.
void TraceLine(const QString& stored, int lineNumber) {
  const InterpreterState& in = Interp();
  RunLoopState& loop = RunLoop();
  TProgramPanel* p = Programs().CurrentProgram.data();
  if (in.TraceStatus) {
    if (p) Interp().Kept.StatusText = MaskProgramPassword(RunLoop().CurrentLineText);
    return;
  }
  if (!loop.TraceOutput) return;
  QString text;
  if (in.TraceFull)
    text += QStringLiteral("\rProgram Line ") + QString::number(lineNumber) + QStringLiteral(" in ") + ProgramName();
  text += u'\r' + MaskProgramPassword(stored);
  loop.TraceOutput(text);
}

// A run with no user to answer that a "VOSCRIPT:" command line drives, with no
// timer left to run an action later: nothing more can happen in it.
bool HeadlessScriptedRunOver() {
  if (!HeadlessRun()) return false;
  const KeptOptions& k = Interp().Kept;
  if ((k.UserTimerEnabled && k.UserTimerInterval > 0) || (k.SysTimeOutEnabled && k.SysTimeOutInterval > 0))
    return false;
  const QStringList args = QCoreApplication::arguments();
  for (qsizetype i = 1; i < args.size() && i <= 2; ++i)
    if (args[i].startsWith(QLatin1String("VOSCRIPT:"), Qt::CaseInsensitive)) return true;
  return false;
}

// Escape while breaks are allowed stops the program at the next line. True
// when the messages were looked at (and may have changed anything).
bool LookAtMessages(bool force) {
  static int counter = 0;
  if (!force && ++counter < RunLoop().PumpInterval) return false;
  counter = 0;
  QCoreApplication::processEvents();
  if (TakePendingEscape() && Rt().EscapeAllowed) Rt().UserBreak = true;
  return true;
}

// The end of a run, or of the loop's turn (step 13); true when the loop ends.
bool AfterLine() {
  RunTimeState& rt = Rt();
  RunLoopState& loop = RunLoop();
  CommandOptions& cmd = Interp().Cmd;
  if (!rt.ProgramRunning && !loop.ActionReturnPending) {
    BeginModal();
    if (!rt.EscapeAllowed) {
      StopProgram();
      ExecuteOptionLine(QStringLiteral(";LOK N-SM"));
      return true;
    }
    const bool failed = rt.ErrorCode != 0;
    ExecuteOptionLine(QStringLiteral(";LOK N-SM"));
    if (loop.ShowCommandWindow) loop.ShowCommandWindow(failed);
    if (failed) return true;
  }
  if (loop.ActionReturnPending) cmd.WaitForUser = true;
  if (cmd.WaitForUser) {
    cmd.WaitForUser = false;
    loop.ActionReturnPending = false;
    BeginModal();
    if (rt.ProgramRunning && loop.UserWaitBegins) loop.UserWaitBegins();
    return true;
  }
  return !rt.ProgramRunning;
}

// Clears a deciphered line's characters before it is let go.
void WipeLine(QString& text) {
  if (!text.isEmpty() && !text.data_ptr()->isShared()) std::fill(text.data(), text.data() + text.size(), QChar());
  text.clear();
}

bool SameStoredLine(const QString& a, const QString& b) {
  return a.isSharedWith(b) && a.constData() == b.constData() && a.size() == b.size();
}

// The line at index as the loop runs it: cleaned, and deciphered first when the
// program is protected.
RunLoopState::FetchedLine& FetchLine(RunLoopState& loop, TProgramPanel* program, int index, const QString& stored) {
  auto& fetched = loop.Fetched;
  if (fetched.size() <= size_t(index)) fetched.resize(size_t(program->Code.size()) > size_t(index) ? size_t(program->Code.size()) : size_t(index) + 1);
  RunLoopState::FetchedLine& e = fetched[size_t(index)];
  const bool isProtected = program->Tag == ProtectedLinesTag;
  if (e.Program == program && e.Protected == isProtected && SameStoredLine(e.Stored, stored) &&
      (!isProtected || e.KeyGeneration == ProgramKeysGeneration()))
    return e;
  if (e.Protected) WipeLine(e.Text);
  // What was made of the old text goes with it; the new forms are made when
  // the line runs (a comment or empty line never needs them).
  e.Forms.reset();
  e.Program = program;
  e.Stored = stored;
  e.Protected = isProtected;
  e.KeyGeneration = ProgramKeysGeneration();
  if (isProtected) {
    QString plain = DecipherProgramLine(index, stored);
    e.Text = CleanCommandLine(plain);
    WipeLine(plain);
  } else {
    e.Text = CleanCommandLine(stored);
  }
  e.Skip = e.Text.isEmpty() || e.Text.startsWith(u'\'');
  return e;
}

struct HoldScope {
  explicit HoldScope(TProgramPanel* p) {
    ++RunLoop().ActiveLoops;
    RunLoop().Held.push_back(p);
  }
  ~HoldScope() {
    --RunLoop().ActiveLoops;
    RunLoop().Held.pop_back();
    // Deciphered lines are kept only while some program runs.
    if (RunLoop().ActiveLoops == 0)
      for (RunLoopState::FetchedLine& e : RunLoop().Fetched)
        if (e.Protected) {
          WipeLine(e.Text);
          e.Forms.reset();
          e.Program = nullptr;
        }
  }
};

}  // namespace

namespace runloop_detail {
RunLoopState* g_loop = nullptr;
RunLoopState& Create() {
  if (!g_ownedLoop) g_ownedLoop = std::make_unique<RunLoopState>();
  g_loop = g_ownedLoop.get();
  return *g_loop;
}
}  // namespace runloop_detail

void ResetRunLoop() {
  g_ownedLoop = std::make_unique<RunLoopState>();
  runloop_detail::g_loop = g_ownedLoop.get();
}

RunLoopState::~RunLoopState() {
  for (FetchedLine& e : Fetched)
    if (e.Protected) WipeLine(e.Text);
}

FlowLevel& FlowOf(TCallLevel& level) {
  if (!level.SavedState.has_value() || level.SavedState.type() != typeid(FlowLevel)) level.SavedState = FlowLevel();
  return *std::any_cast<FlowLevel>(&level.SavedState);
}

bool ProgramHeldByLoop(const TProgramPanel* program) {
  for (TProgramPanel* p : RunLoop().Held)
    if (p == program) return true;
  return program && program == Programs().CurrentProgram.data() && Rt().ProgramRunning;
}

QString CleanCommandLine(const QString& line) {
  QString out;
  out.reserve(line.size());
  for (int i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (c == u'\t') {
      while (i + 1 < line.size() && line[i + 1] == u' ') ++i;
      continue;
    }
    if (c == u'\f' || c == u'\r' || c == u'\n') continue;
    out += c;
  }
  return TrimBlanks(out);
}

void RunProgramLoop() {
  RunTimeState& rt = Rt();
  InterpreterState& in = Interp();
  // The panel a loop runs stays loaded while the loop is on it.
  HoldScope hold(Programs().CurrentProgram.data());
  bool pump = true;
  while (rt.ProgramRunning) {
    ProgramState& programs = Programs();
    TProgramPanel* program = programs.CurrentProgram.data();
    RunLoop().Held.back() = program;
    const bool looked = LookAtMessages(pump || in.PumpMessagesPending);
    pump = false;
    in.PumpMessagesPending = false;
    // The system is ending (EX SYS, a close of the main window, a signal):
    // the program stops here.
    if (TerminationRequested()) {
      StopProgram();
      return;
    }

    if (looked) program = programs.CurrentProgram.data();  // the messages may have changed it
    RunLoopState& loop = RunLoop();
    const int index = programs.CurrentLine;
    if (!program || index < 0 || index >= program->Code.size()) {
      const QString name = ProgramName();
      const int failedAt = Programs().CurrentLine;
      StopProgram();
      ErrorInfo().ErrorLine = failedAt;
      BeginModal();
      ReportError(52, ErrorText(52), name);
      if (rt.EscapeAllowed && RunLoop().ShowCommandWindow) RunLoop().ShowCommandWindow(false);
      return;
    }
    // A protected program's lines are deciphered one at a time, as they run;
    // traces show them as stored.
    RunLoopState::FetchedLine& fetched = FetchLine(loop, program, index, program->Code[index]);
    loop.CurrentLineText = fetched.Text;
    const int lineNumber = programs.CurrentLine = index + 1;
    if (fetched.Skip) continue;

    ResetInterpreterState();
    // What the line is made into stays with the line, and is held here while
    // it runs: a nested loop may refetch this index for another program.
    if (!fetched.Forms) {
      auto made = std::make_shared<RunLoopState::LineRun>();
      made->Stored = fetched.Stored;
      LineFormsScope scope(made.get());
      made->Command = PrepareCommand(fetched.Text);
      fetched.Forms = std::move(made);
    }
    const std::shared_ptr<RunLoopState::LineRun> run = fetched.Forms;
    {
      LineFormsScope scope(run.get());
      if (run->Command) ExecutePreparedCommand(*run->Command);
      else ExecuteCommandLine(RunLoop().CurrentLineText, int(RunLoop().CurrentLineText.size()));
    }

    if (in.TraceOn && LoopStatusClear()) TraceLine(run->Stored, lineNumber);
    if (rt.UserBreak) {
      rt.UserBreak = false;
      StopProgram();
    }
    if (rt.StateCode == ErrShuttingDown) return;
    rt.ReportedError = rt.StateCode != 0 ? rt.StateCode : rt.ErrorCode;
    if (!LoopStatusClear()) {
      if (rt.ErrorCode == -1) {
        rt.ErrorCode = 0;
        rt.StateCode = 0;
        VerbExecute(in.Cmd.PageOverflowTarget, true, false);
        if (LoopStatusClear()) continue;
      }
      ErrorInfo().ErrorLine = Programs().CurrentLine;
      ErrorInfo().ErrorCommandLine = MaskProgramPassword(RunLoop().CurrentLineText);
      const int state = rt.StateCode;
      if (state == 50 || state == 5 || state == 33) {
        if (rt.ErrorCode == 0) rt.ErrorCode = state;
        if (rt.ErrorCode == ErrQuit) StopProgram();
        if (state == 50) {
          BeginModal();
          rt.ProgramRunning = false;
          rt.ErrorCode = 0;
          rt.StateCode = 0;
          Programs().CurrentLine = -1;
          if (HeadlessScriptedRunOver() && RunLoop().ExitSystem) {
            // No user is there to type the next command: the scripted run is
            // over, and the system ends as EX SYS ends it, with success.
            rt.StateCode = ErrShuttingDown;
            RunLoop().ExitSystem();
            return;
          }
          if (!rt.EscapeAllowed) return;
        } else {
          ReportLineFailure();
          if (rt.ErrorCode != ErrSyntax && rt.ErrorCode != ErrInvalidArgument) {
            rt.ErrorCode = 0;
            rt.StateCode = 0;
          }
        }
      } else {
        if (RunErrorHandlers()) continue;
        ReportLineFailure();
      }
    }
    if (AfterLine()) return;
  }
}

void StopProgram() {
  RunTimeState& rt = Rt();
  KeptOptions& kept = Interp().Kept;
  kept.CallErrorTarget.clear();
  kept.OnErrorProgram.clear();
  Windows().WindowStack.clear();
  Programs().CallDepth = 0;
  for (TCallLevel& level : Programs().CallStack) {
    if (!level.SavedState.has_value()) continue;
    FlowLevel& flow = FlowOf(level);
    flow.LocalList.reset();
    flow.LocalMemoryFile.clear();
  }
  // Idle programs go; those a loop still runs stay until it has left them.
  for (size_t i = Programs().LoadedPrograms.size(); i-- > 0;) {
    TProgramPanel* p = Programs().LoadedPrograms[i].get();
    if (p->Screens.isEmpty() && p != Programs().CurrentProgram.data()) UnloadRunnableProgram(p);
  }
  rt.ProgramRunning = false;
  Programs().CurrentLine = -1;
}

void SaveCommandState() {
  TCallLevel& level = Programs().CallStack[size_t(Programs().CallDepth)];
  FlowLevel& flow = FlowOf(level);
  flow.Saved = TakeCommandState();
  flow.LocalList = Rt().CallParameters;
}

void RestoreCommandState() {
  TCallLevel& level = Programs().CallStack[size_t(Programs().CallDepth)];
  FlowLevel& flow = FlowOf(level);
  if (flow.Saved) {
    SavedCommandState saved = *flow.Saved;
    // Status words are the caller's to read after the action, not restored.
    saved.ErrorCode = Rt().ErrorCode;
    saved.StateCode = Rt().StateCode;
    PutCommandState(saved);
    flow.Saved.reset();
  }
  if (flow.LocalList) {
    Rt().CallParameters = *flow.LocalList;
    flow.LocalList.reset();
  }
}

TCallLevel* PushCallLevel() {
  RunTimeState& rt = Rt();
  if (Programs().CallDepth >= MaxCallDepth) {
    rt.StateCode = ErrCallStackFull;
    return nullptr;
  }
  ++Programs().CallDepth;
  TCallLevel& level = Programs().CallStack[size_t(Programs().CallDepth)];
  level.Clear();
  return &level;
}

void DropCallLevel() {
  if (Programs().CallDepth <= 0) return;
  Programs().CallStack[size_t(Programs().CallDepth)].Clear();
  --Programs().CallDepth;
}

bool OpenCallMemoryFile(FlowLevel& flow) {
  if (Rt().CallParameters.isEmpty()) return true;
  VerbCreate(QStringLiteral("[.MEM]"));
  if (!LoopStatusClear()) {
    DropCallLevel();
    return false;
  }
  flow.LocalMemoryFile = Rt().CurrentMemoryFile;
  return true;
}

void CallLabel(const QString& ref) {
  RunTimeState& rt = Rt();
  if (Ev().SyntaxCheckOnly) return;
  TCallLevel* pushed = PushCallLevel();
  if (!pushed) return;
  TCallLevel& level = *pushed;
  FlowLevel& flow = FlowOf(level);
  if (rt.ProgramRunning) {
    flow.ReturnProgram = ProgramName();
    level.Program = Programs().CurrentProgram;
    level.ReturnLine = Programs().CurrentLine;
  } else {
    flow.ReturnProgram = StopReturnProgram;
    level.ReturnLine = 0;
  }
  flow.RestoreState = true;
  SaveCommandState();
  if (!OpenCallMemoryFile(flow)) return;
  VerbExecute(ref, true, true);
  if (!LoopStatusClear()) return DropCallLevel();
  RunProgramLoop();
}
