// Start-up and reset of the language's state; see language.h.
#include "language/language.h"

#include "language/memeditor.h"
#include "language/memfileprint.h"
#include "core/clock.h"

void InitLanguage() {
  InitEvalStack();
  RegisterBuiltins();
  SeedRandom(uint64_t(Clock().Now().toMSecsSinceEpoch()));
}

void ResetLanguageState() {
  ResetEvaluatorState();
  DestroyAllMemoryEditors();
  SetMemPrinter(nullptr);
  SetVariableStore(nullptr);
  SetNameSources(nullptr);
  SetSystemState(nullptr);
}
