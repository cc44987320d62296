// Storage of the evaluator's state; see evalstate.h.
#include "language/evalstate.h"

#include <memory>

namespace {
// Owns the one evaluator state; Ev() reaches it through g_state, which Create points at it.
std::unique_ptr<EvaluatorState> g_eval;

void AllocateFrames(EvaluatorState& ev) {
  ev.Frames.assign(EvalStackFrames, EvalFrame());
  ev.Capacity = EvalStackFrames;
  ev.EvalDepth = 0;
}
}  // namespace

namespace evalstate_detail {
EvaluatorState* g_state = nullptr;

// Builds the state with its 60 frames only on first use, then caches the pointer so later Ev()
// calls skip this.
EvaluatorState& Create() {
  if (!g_eval) {
    g_eval = std::make_unique<EvaluatorState>();
    AllocateFrames(*g_eval);
  }
  g_state = g_eval.get();
  return *g_eval;
}
}  // namespace evalstate_detail

// The pointer is cleared before the object is destroyed so Ev() never returns a dangling one; the
// closing Ev() call builds a fresh state.
void ResetEvaluatorState() {
  evalstate_detail::g_state = nullptr;
  g_eval.reset();
  Ev();
}

void InitEvalStack() { AllocateFrames(Ev()); }

namespace {
std::function<void(int)> g_syntaxWarning;
}  // namespace

// With no hook set, the warning is dropped.
void ReportSyntaxWarning(int kind) {
  if (g_syntaxWarning) g_syntaxWarning(kind);
}
void SetSyntaxWarningHook(std::function<void(int)> hook) { g_syntaxWarning = std::move(hook); }

// Example: (3, 2) gives "000.00"; integer digits are clamped to 0..309, decimals capped at 324,
// and no point appears when decimalPlaces is 0 or less.
QString BuildNumberPicture(int integerDigits, int decimalPlaces) {
  QString picture(qBound(0, integerDigits, MaxIntegerDigits), u'0');
  if (decimalPlaces > 0) picture += u'.' + QString(qMin(decimalPlaces, MaxDecimalPlaces), u'0');
  return picture;
}

void SetNumberDisplay(int integerDigits, int decimalPlaces) {
  EvaluatorState& ev = Ev();
  ev.IntegerDigits = integerDigits;
  ev.DecimalPlaces = decimalPlaces;
  ev.NumberPicture = BuildNumberPicture(integerDigits, decimalPlaces);
}
