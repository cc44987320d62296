// Whether a COM class is installed, which the e-mail transport asks before it
// uses a mail program through COM. Linux has no COM, so the answer is always no
// and the callers take their other path or report that the service is missing.
#pragma once

#include <QString>

inline bool ComClassRegistered(const QString& /*progId*/) { return false; }
