// Command interpreter: every command of the language passes through here, and
// every failure is reported from here.
//
//   interpreterservices.h  the system-variable state and the ;ASK test it
//                  installs for the layers below
//   interpstate.h  the interpreter state (per-command options with their reset,
//                  condition flags, syntax-check mode, kept option settings)
//   executor.h     ExecuteCommandLine: verb code, options cut right to left
//   verbs.h        DispatchVerb and the verb functions
//   objectverbs.h  what CREATE, STORE, FLUSH, HIDE, NUDGE, DELETE, PRINT, CLEAR
//                  and HELP share: openers by kind, screen-object commands
//   options.h      DispatchExtension, the option table, TakeExtensionWord
//   errorcodes.h   the error-code table (ErrorText) and the texts kept about the
//                  last failure (ErrorInfo)
//   errorreport.h  ReportError: how the issuers show a failure
//   errordialog.h  the error dialog with its details list
//   objectref.h    object references (NAME[FILE, [.TYPE) and ObjectKind
//   prxcodec.h     the block cipher of protected program files
//   lzhunpack.h    the lh5 unpacker of packed program files
//   programstore.h the loaded programs and the loader of program files
//   runloop.h      the program run loop, the call stack, StopProgram, CallLabel
//   programtext.h  plain-text programs for the run loop
//   commanddialog.h the command window and the start-up script; its pages in
//                  commandfiles.cpp (file browser) and commandpages.cpp
//   commandbrowser.h what the command window's file browser lists and the
//                  commands its buttons write
// It evaluates through language/expressionservice.h.
#pragma once

#include "shell/commandbrowser.h"
#include "shell/commanddialog.h"
#include "runtime/errorcodes.h"
#include "interpreter/interpreterservices.h"
#include "interpreter/errordialog.h"
#include "interpreter/errorreport.h"
#include "interpreter/executor.h"
#include "interpreter/objectverbs.h"
#include "interpreter/interpstate.h"
#include "interpreter/lzhunpack.h"
#include "interpreter/objectref.h"
#include "interpreter/options.h"
#include "interpreter/programstore.h"
#include "interpreter/programtext.h"
#include "interpreter/prxcodec.h"
#include "interpreter/runloop.h"
#include "interpreter/verbs.h"
