// Command interpreter: every command of the language passes through here, and
// every failure is reported from here.
//
//   interpreterservices.h  the system-variable state, the ;ASK test and the
//                  open options it installs for the layers below; the
//                  interpreter's start-up and reset (InstallInterpreter)
//   interpstate.h  the interpreter state (per-command options with their reset,
//                  condition flags, syntax-check mode, kept option settings)
//   executor.h     ExecuteCommandLine: verb code, options cut right to left
//   verbs.h        DispatchVerb and the verb functions
//   objectkinds.h  object kinds as handlers: the verbs ask the handler of the
//                  kind; the feature folders register them (RegisterObjectKind)
//   objectverbs.h  what the object verbs and the handlers share: openers by
//                  kind, screen-object commands, GET's steps, the file-window flow
//   programstate.h Programs(): the loaded programs, the running one, the call stack
//   options.h      DispatchExtension, the option table, TakeExtensionWord
//   errorreport.h  ReportError: how the issuers show a failure
//   errordialog.h  the error dialog with its details list
//   objectref.h    object references (NAME[FILE, [.TYPE) and ObjectKind
//   prxcodec.h     the block cipher of protected program files
//   lzhunpack.h    the lh5 unpacker of packed program files
//   programstore.h the loaded programs and the loader of program files
//   runloop.h      the program run loop, the call stack, StopProgram, CallLabel
//   programtext.h  plain-text programs for the run loop
//   useractions.h  RunObjectAction: what menus, toolbars, timers and data
//                  events run, with the nesting limit and ActionCount
// It evaluates through language/expressionservice.h; it calls the language, the
// run time and the layers below, and reaches the feature folders only through
// the handlers they register. The command window that types into it is the
// shell's (shell/commanddialog.h).
#pragma once

#include "interpreter/interpreterservices.h"
#include "interpreter/errordialog.h"
#include "interpreter/errorreport.h"
#include "interpreter/executor.h"
#include "interpreter/objectkinds.h"
#include "interpreter/objectverbs.h"
#include "interpreter/programstate.h"
#include "interpreter/interpstate.h"
#include "interpreter/lzhunpack.h"
#include "interpreter/objectref.h"
#include "interpreter/options.h"
#include "interpreter/programstore.h"
#include "interpreter/programtext.h"
#include "interpreter/prxcodec.h"
#include "interpreter/runloop.h"
#include "interpreter/useractions.h"
#include "interpreter/verbs.h"
