// The error-code table and the texts kept about the last failure.
//
// Every operation of the command language reports its outcome in the two status
// words (Rt().ErrorCode and Rt().StateCode, runtime/runtime.h); whoever shows a
// failure turns the code into its message here and shows it with ReportError
// (errorreport.h). The texts of the table are the system's own messages, kept
// exactly, gaps and odd capitals included; a code without an entry reads
// "Unexpected Error".
#pragma once

#include <QString>
#include <QStringList>

#include "core/statuscodes.h"
#include "runtime/runtime.h"

// What the system keeps about the failure being reported and the ones before it.
// Programs read these as system variables (EX_DESC, EX_DESCRIPTION, HTTP_ERROR,
// ERROR_COMMAND...), so they keep their values until the next failure writes them.
struct ErrorReportState {
  // 0 = no context (typed at the prompt, or a menu action); -1 = a screen, a menu
  // option or an object action; above 0 = the failing line of the running
  // program, counted from 1.
  int ErrorLine = 0;
  QString LastErrorText;         // the message being reported
  QString LastErrorDescription;  // the last description of a failure
  QString LastErrorDetail;       // the description before that
  QString LastHttpError;         // the text of the last HTTP failure
  QStringList ErrorDetailLines;  // one line per field that rejected a value
  QString ErrorCommandLine, ErrorCommandLine2, ErrorCommandLine151;
};

ErrorReportState& ErrorInfo();
void ResetErrorInfo();


// Sets ErrorCode to ErrNotSupported: the one way stubs and missing platform
// services refuse an operation.
void ReportNotSupported();

// The table's message for a code, without touching the kept texts.
QString ErrorMessage(int code);
// The message for a code; it moves LastErrorDescription to LastErrorDetail and
// becomes the new LastErrorDescription.
QString ErrorText(int code);
// The number of entries of the table (108).
int ErrorMessageCount();
