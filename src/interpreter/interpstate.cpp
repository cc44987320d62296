// Storage of the interpreter state, the per-command reset, and the keeping of an
// outer command's state around a nested one.
#include "interpreter/interpstate.h"

#include "interpreter/executor.h"
#include "runtime/runtime.h"
#include "language/evalstate.h"

namespace {
std::unique_ptr<InterpreterState> g_owned;
std::function<void()> g_resetHook;
// Back to the defaults of CommandOptions, field by field: a line sets few or
// none, so a string is let go only when one was set, and nothing is built and
// destroyed per line. A field added to CommandOptions must be added here; the
// size check below is the reminder.
void ClearCommandOptions(CommandOptions& c) {
  c.OptRefresh = false;
  c.SyntaxWarningKind = 0;
  c.WaitForUser = false;
  if (!c.OptToValue.isNull()) c.OptToValue = QString();
  c.OptReloadGiven = false;
  c.OptReverse = false;
  c.OptAll = false;
  if (!c.ErrTarget.isNull()) c.ErrTarget = QString();
  if (!c.OptAsk.isNull()) c.OptAsk = QString();
  c.OptHold = false;
  if (!c.PageOverflowTarget.isNull()) c.PageOverflowTarget = QString();
  if (!c.OptKeyIndex.isNull()) c.OptKeyIndex = QString();
  if (!c.OptLocateValues.isNull()) c.OptLocateValues = QString();
  if (!c.OptAsFormat.isNull()) c.OptAsFormat = QString();
  c.OptVarying = false;
  c.OptLineFrom = 0;
  c.OptLineTo = 0;
  if (!c.OptIntoFrame.isNull()) c.OptIntoFrame = QString();
  c.OptZip = false;
  c.OptFirst = false;
  c.OptLast = false;
  c.OptPrint = false;
  if (!c.OptPassword.isNull()) c.OptPassword = QString();
  c.OptDbApply = false;
  c.ProgramStarted = false;
  c.OptFontAny = false;
  c.OptFontName = false;
  c.OptFontStyle = false;
  c.OptFontSize = false;
  c.OptFontColor = false;
  c.OptFontAlign = false;
  c.OptFontExtra = false;
  c.OptParBorder = false;
  c.OptPartial = true;
}
static_assert(sizeof(CommandOptions) == sizeof(QString) * 10 + 48,
              "a field of CommandOptions is not cleared by ClearCommandOptions");
}  // namespace

namespace interpstate_detail {
InterpreterState* g_interp = nullptr;
InterpreterState& Create() {
  if (!g_owned) g_owned = std::make_unique<InterpreterState>();
  g_interp = g_owned.get();
  return *g_interp;
}
}  // namespace interpstate_detail

void ResetInterpreterGlobals() {
  g_owned = std::make_unique<InterpreterState>();
  interpstate_detail::g_interp = g_owned.get();
}

void SetCommandResetHook(std::function<void()> hook) { g_resetHook = std::move(hook); }

void ResetInterpreterState() {
  InterpreterState& in = Interp();
  Rt().ErrorCode = 0;
  Rt().StateCode = 0;
  ClearCommandOptions(in.Cmd);
  in.Cmd.OptReload = in.ReloadDefault;
  if (g_resetHook) g_resetHook();
  in.Cmd.DisplayLock = in.DisplayLockDefault;
  Rt().CallParameters.clear();
  Ev().EvalDepth = 0;
}

SavedCommandState TakeCommandState() {
  const InterpreterState& in = Interp();
  return {in.Cmd, Rt().CallParameters, in.OptIfResult, in.OrResult, Rt().ErrorCode, Rt().StateCode};
}

void PutCommandState(const SavedCommandState& saved) {
  InterpreterState& in = Interp();
  in.Cmd = saved.Cmd;
  Rt().CallParameters = saved.CallParameters;
  in.OptIfResult = saved.OptIfResult;
  in.OrResult = saved.OrResult;
  Rt().ErrorCode = saved.ErrorCode;
  Rt().StateCode = saved.StateCode;
}

CommandOutcome RunIssuedCommand(const QString& line) {
  const bool nested = Interp().CommandDepth > 0;
  SavedCommandState outer;
  const int outerEvalDepth = Ev().EvalDepth;
  if (nested) outer = TakeCommandState();
  ResetInterpreterState();
  // An outer evaluation may be waiting in a dialog: its frames stay in use.
  if (nested) Ev().EvalDepth = outerEvalDepth;
  ExecuteCommandLine(line, int(line.size()));
  const CommandOutcome outcome{Rt().ErrorCode, Rt().StateCode};
  if (nested) {
    PutCommandState(outer);
    Ev().EvalDepth = outerEvalDepth;
    if (outcome.StateCode == ErrShuttingDown) Rt().StateCode = ErrShuttingDown;
  }
  return outcome;
}
