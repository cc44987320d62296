// Storage of the evaluator's state; see evalstate.h.
#include "language/evalstate.h"

#include <memory>

namespace {
std::unique_ptr<EvaluatorState> g_eval;

void AllocateFrames(EvaluatorState& ev) {
  ev.Frames.assign(EvalStackFrames, EvalFrame());
  ev.Capacity = EvalStackFrames;
  ev.EvalDepth = 0;
}
}  // namespace

EvaluatorState& Ev() {
  if (!g_eval) {
    g_eval = std::make_unique<EvaluatorState>();
    AllocateFrames(*g_eval);
  }
  return *g_eval;
}

void ResetEvaluatorState() {
  g_eval.reset();
  Ev();
}

void InitEvalStack() { AllocateFrames(Ev()); }
