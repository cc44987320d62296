// File kinds: the vocabulary every subsystem passes around.
//
// A kind is a short upper-case text ("WP", "DAT", "SCR" ...; "" means any kind,
// "FAILED" a file that could not be read). Each kind brings the extensions a
// bare name is tried with, its default folder, and for some kinds the 16-byte
// tag written at byte 3 of its files. DetectFileKind trusts the tag first and
// the extension second, so a renamed screen file still opens as a screen and a
// text file named ".SCR" does not.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>
#include "runtime/webfetch.h"

struct RunTimeState;

struct FileKindInfo {
  const char* Kind;
  QStringList Extensions;                         // tried in this order, upper case with the dot
  QString RunTimeState::*DefaultFolder;     // nullptr: the kind has none
  const char* Tag;                                // 16 bytes at byte 3, or nullptr
};

// The whole vocabulary (without "FAILED", which is only a result).
const std::vector<FileKindInfo>& FileKindTable();
const FileKindInfo* FindFileKind(const QString& kind);
// Every default extension in the order a name of any kind tries them.
const QStringList& DefaultExtensionOrder();
// The kind whose extension list holds Ext (".SCR" -> "SCR"); "" when none.
QString KindOfDefaultExtension(const QString& ext);
// The kind's default folder from the environment; "" when it has none.
QString DefaultFolderOfKind(const QString& kind);

// The kind of an existing file, from the tag at byte 3 (read from
// Web().PendingScriptStream when that holds a fetched program) or else from the
// extension; "FAILED" when the file cannot be opened. Never raises.
QString DetectFileKind(const QString& path);
// The table id held in a screen file: the bytes from byte 26 up to the first
// zero byte or the end; "" when the file cannot be opened.
QString ReadScreenTableId(const QString& path);
