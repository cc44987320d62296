// STORE target checks (see storetarget.h).
#include "wordproc/storetarget.h"

#include "runtime/folders.h"
#include "runtime/runtime.h"

namespace {
bool IsWebTargetName(const QString& name) {
  for (const char* scheme : {"HTTP:", "HTTPS:", "FTP:"})
    if (name.startsWith(QLatin1String(scheme), Qt::CaseInsensitive)) return true;
  return false;
}
}  // namespace

bool CheckStoreTarget(const QString& name) {
  const QString trimmed = name.trimmed();
  if (IsWebTargetName(trimmed)) {
    Rt().ErrorCode = ErrPermissionDenied;
    return false;
  }
  int cut = -1;
  for (int i = int(trimmed.size()) - 1; i >= 0; --i)
    if (IsPathDelimiter(trimmed[i])) { cut = i; break; }
  if (trimmed.isEmpty() || (cut > 0 && !IsFolder(trimmed.left(cut)))) {
    Rt().ErrorCode = ErrFileNotFound;
    return false;
  }
  return true;
}
