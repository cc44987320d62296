// The interpreter's program state; see programstate.h.
#include "interpreter/programstate.h"

namespace programstate_detail {
ProgramState g_programs;
}  // namespace programstate_detail

using programstate_detail::g_programs;

void ProgramState::ReleaseCallStack() {
  // Level 0 is cleared as well, though only levels 1 to 32 hold callers.
  for (int level = CallStackLevels - 1; level >= 0; --level) CallStack[size_t(level)].Clear();
  CallDepth = 0;
}

void ResetProgramState() {
  g_programs.ReleaseCallStack();
  // Assigning a fresh state frees every loaded program and clears the current program, its line
  // and the call depth.
  g_programs = ProgramState();
}
