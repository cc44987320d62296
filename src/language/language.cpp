// Start-up and reset of the language's state; see language.h.
#include "language/language.h"

#include "shell/clock.h"

void InitLanguage() {
  InitEvalStack();
  RegisterBuiltins();
  SeedRandom(uint64_t(Clock().Now().toMSecsSinceEpoch()));
}

void ResetLanguageState() {
  ResetEvaluatorState();
  SetVariableStore(nullptr);
  SetNameSources(nullptr);
  SetSystemState(nullptr);
}
