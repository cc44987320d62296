// Drive letters on Linux.
//
// Programs and stored files name drives the Windows way ("C:\DATA\X.DB"). Each
// letter maps to a Linux folder through a small table kept in Rt().DriveRoots;
// by default only C: exists and it is the file-system root. A letter without a
// root is a drive that is not there: names on it are not found.
#pragma once

#include <QChar>
#include <QString>
#include "runtime/runtime.h"

// The folder of a drive, with a trailing "/"; "" when the letter has no root.
QString DriveRoot(QChar letter);
// Sets or (with "") removes the root of a drive.
void SetDriveRoot(QChar letter, const QString& folder);
// True when the drive has a root that is a folder. A character that is no
// letter raises EConvertError "Invalid drive ID".
bool DriveExists(QChar letter);
// The drive whose root holds the Linux path (the longest root wins); a null
// character when no root does.
QChar DriveOfPath(const QString& path);
// The current folder of a drive, with a trailing "/": the process's current
// folder when it lies on that drive, else the drive's root; "" without a root.
QString DriveCurrentFolder(QChar letter);
// Rt().AvailableDrives := the letters A to Z whose drive exists, in order.
void ScanAvailableDrives();
