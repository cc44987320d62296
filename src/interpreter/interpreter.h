// Command interpreter: command lines, the run loop, verbs and options, and how
// failures are reported.
//
//   errorcodes.h   the error-code table (ErrorText) and the texts kept about the
//                  last failure (ErrorInfo)
//   errorreport.h  ReportError: how the issuers show a failure
//   errordialog.h  the error dialog with its details list
#pragma once

#include "interpreter/errorcodes.h"
#include "interpreter/errordialog.h"
#include "interpreter/errorreport.h"
