// File names as programs write them, and the files they denote on Linux.
//
// Names come the Windows way: "\" or "/" between folders, an optional drive
// letter (mapped through driveroots.h), any case. ExpandFileName turns such a
// name into an absolute Linux path; an existing file is then found without
// regard to case (the exact name first, then a look in each folder level), and
// a new file keeps the name as written. Full names handed out by the file
// services are Linux paths in the case the file system holds them.
#pragma once

#include <QString>

// Name parts. The folder part runs up to the last ":", "\" or "/".
bool HasFolderPart(const QString& name);
QString ExtractFilePath(const QString& name);  // with its final delimiter
QString ExtractFileName(const QString& name);
QString ExtractFileExt(const QString& name);   // with the dot; "" when none
// The name with its extension replaced by ext (which holds the dot), or added.
QString ChangeFileExt(const QString& name, const QString& ext);
// The file-name part without folder and extension.
QString FileNameWithoutExt(const QString& path);

// The absolute Linux path of a name: relative names start at the current
// folder, "X:" names at the drive's root or current folder, a leading
// delimiter at the file-system root; "." and ".." are resolved. "" when the
// name is empty or its drive has no root.
QString ExpandFileName(const QString& name);

// The existing file or folder a Linux path denotes, found case-insensitively
// (exact match first); "" when there is none.
QString FindExistingPath(const QString& path);
// ExpandFileName, then the existing file when there is one; otherwise the
// existing folder levels found as FindExistingPath does and the rest as written.
QString LocalFileName(const QString& name);
// The existing file (not a folder) a name denotes, as the file system names
// it; "" when there is none.
QString FindExistingFile(const QString& name);
bool FileExists(const QString& name);
// The expanded path with the names of its folders and file as the file system
// holds them; Path itself when nothing is found.
QString LongFileName(const QString& path);

// True when name A (as a user or program wrote it) denotes the file that a list
// or window holds under name B.
bool SameFileName(const QString& a, const QString& b);

// Name when that file exists; else, for a name without extension, the name with
// the first default extension of the kind ("" = any kind) that exists; else "".
QString AddDefaultExtension(const QString& name, const QString& kind);

// The first existing member of the numbered family of Name from Number up to
// 99 (0 = Name itself; n > 0 = the base name cut and padded with "0" to eight
// characters ending in n). Number is left one past where the search ended.
QString FindNumberedFile(const QString& name, int& number);

// Forgets the cached folder listings of the case-insensitive look-up.
void ClearFolderListingCache();

// Data files are named "//" + alias + ":" + table, or by the table alone.
void SplitDataFileName(const QString& name, QString& alias, QString& table);
void MakeDataFileName(const QString& alias, const QString& table, QString& name);
