// The interpreter's program state; see programstate.h.
#include "interpreter/programstate.h"

namespace {
ProgramState g_programs;
}  // namespace

void ProgramState::ReleaseCallStack() {
  for (int level = CallStackLevels - 1; level >= 0; --level) CallStack[size_t(level)].Clear();
  CallDepth = 0;
}

ProgramState& Programs() { return g_programs; }

void ResetProgramState() {
  g_programs.ReleaseCallStack();
  g_programs = ProgramState();
}
