// The per-user folder of the platform stores (registry store, secret key).
//
// VELMORA_HOME moves every per-user file under one folder (tests always set it);
// without it the folder is "velmora" under the user's configuration folder from
// QStandardPaths. A folder we create is readable by its owner only.
#pragma once

#include <QString>

// The per-user root: VELMORA_HOME, or empty when not set.
QString VelmoraHome();
// The folder, created when missing; "" when it cannot be created.
QString UserStoreFolder();
// Creates path (and its parents) with owner-only rights on the last level; true
// when it exists afterwards.
bool MakeOwnerOnlyFolder(const QString& path);
