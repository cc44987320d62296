// Command interpreter: every command of the language passes through here.
//
//   interpstate.h  the interpreter state (per-command options with their reset,
//                  condition flags, syntax-check mode, kept option settings)
//   executor.h     ExecuteCommandLine: verb code, options cut right to left
//   verbs.h        DispatchVerb and the verb functions
//   options.h      DispatchExtension, the option table, TakeExtensionWord
// It evaluates through language/expressionservice.h.
#pragma once

#include "interpreter/executor.h"
#include "interpreter/interpstate.h"
#include "interpreter/options.h"
#include "interpreter/verbs.h"
