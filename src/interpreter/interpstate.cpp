// Storage of the interpreter state, the per-command reset, and the keeping of an
// outer command's state around a nested one.
#include "interpreter/interpstate.h"

#include <type_traits>

#include "interpreter/executor.h"
#include "runtime/fileresolve.h"
#include "runtime/runtime.h"
#include "language/evalstate.h"

namespace {
std::unique_ptr<InterpreterState> g_owned;
std::function<void()> g_resetHook;
// Back to the defaults of CommandOptions: the plain fields in one copy, and a
// text let go only when one was set, so nothing is built and destroyed per
// line. A text added to CommandOptions must be added here; the size check
// below is the reminder.
void ClearCommandOptions(CommandOptions& c) {
  static_cast<CommandFlags&>(c) = CommandFlags();
  if (!c.OptToValue.isNull()) c.OptToValue = QString();
  if (!c.ErrTarget.isNull()) c.ErrTarget = QString();
  if (!c.OptAsk.isNull()) c.OptAsk = QString();
  if (!c.PageOverflowTarget.isNull()) c.PageOverflowTarget = QString();
  if (!c.OptKeyIndex.isNull()) c.OptKeyIndex = QString();
  if (!c.OptLocateValues.isNull()) c.OptLocateValues = QString();
  if (!c.OptAsFormat.isNull()) c.OptAsFormat = QString();
  if (!c.OptIntoFrame.isNull()) c.OptIntoFrame = QString();
  if (!c.OptPassword.isNull()) c.OptPassword = QString();
}
static_assert(sizeof(CommandOptions) == sizeof(CommandFlags) + sizeof(QString) * 9,
              "a text of CommandOptions is not cleared by ClearCommandOptions");
static_assert(std::is_trivially_copyable_v<CommandFlags>, "CommandFlags is copied as plain data");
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
  ClearUnresolvedName();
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
