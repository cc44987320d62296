// Program files (see progfile.h): writing a program file.
#include "wordproc/progfile.h"

#include "interpreter/programstate.h"
#include "platform/safefile.h"
#include "runtime/runtime.h"

bool WriteProgramFile(const QString& path, const QStringList& lines) {
  if (WriteFileAtomically(path, ProgramFileBytes(lines)) != SafeWriteResult::Ok) {
    Rt().ErrorCode = ErrPermissionDenied;
    return false;
  }
  return true;
}
