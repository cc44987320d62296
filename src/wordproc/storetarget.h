// The checks STORE makes on a new name before a document or program window
// saves under it: a web address cannot be a target (ErrorCode 30), and the
// folder the name gives must exist (ErrorCode 2). A name without a folder is
// taken in the window kind's default folder, which the opener guarantees.
#pragma once

#include <QString>

// True when the name may be stored to; otherwise ErrorCode is set.
bool CheckStoreTarget(const QString& name);
