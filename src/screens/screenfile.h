// The screen file (.SCR): a short header, the window as a component resource,
// and an optional menu stream.
//
//   offset 0    '*'  (the current form; anything else is an older headerless file)
//   offset 1    header length, 16-bit little-endian (108 as written)
//   offset 3    "VELMORAZAZAZUSCREENFILE" (23 bytes, no terminator)
//   offset 26   table id: upper case, NUL-terminated and NUL-padded to 80 bytes
//   offset 106  format version major, then minor at 107
//   header length: the form as a component resource (0xFF, 10, name, flags, size, "TPF0"...)
//   then '2' and a plain component image of the menu (TMainMenu); without the
//   '2', older files hold the image of the menu panel itself.
//
// This file holds the bytes both ways, the conversion of the older headerless
// streams, the numbered family of screen names and the choice of a data
// table's screen. Loading into a window is browseform.cpp.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "platform/componentstream.h"

inline constexpr char ScreenFileTag[] = "VELMORAZAZAZUSCREENFILE";
constexpr int ScreenHeaderLength = 108;
constexpr int ScreenTableIdOffset = 26;
constexpr int ScreenTableIdSize = 80;  // 79 characters and the terminator
constexpr int ScreenVersionOffset = 106;
// The version the screen generator writes.
constexpr int ScreenWrittenMajor = 3;
constexpr int ScreenWrittenMinor = 0;

// A screen file as written: the form's image, its table id and version, and
// the menu that follows it (none when absent).
struct ScreenFileContent {
  StreamObject Form;
  QString TableId;
  int Major = ScreenWrittenMajor;
  int Minor = ScreenWrittenMinor;
  std::optional<StreamObject> Menu;
};

// The bytes of a screen file. A table id that does not fit its 80-byte field
// (80 characters or more) is refused with EFilerError rather than cut: a cut id
// would name another table. The id is written in upper case.
QByteArray WriteScreenFile(const ScreenFileContent& content);
// Writes the bytes to path beside the old file and renames them over it; false
// when that fails.
bool SaveScreenFile(const QString& path, const ScreenFileContent& content);

// The header of a screen file as the loader reads it.
struct ScreenHeader {
  bool Current = false;    // first byte '*'
  int HeaderLength = 0;    // where the component resource starts
  int Major = 0, Minor = 0;
  QString TableId;
};
// Reads the header; raises EReadError when a current-form file is too short
// to hold one (the version bytes are then unknown, 0.0).
ScreenHeader ReadScreenHeader(const QByteArray& bytes);

// True from format 3.5 on: major at least 3 and minor at least 5, each on its own.
bool ScreenFormat35(int major, int minor);
// The code of a screen file that could not be read: 27 when its version is
// newer than this system reads (major above 3, or 1 to 3 with minor above 12),
// else 17 (also for headerless files and major 0).
int ScreenReadFailureCode(const ScreenHeader& header);

// Copies a screen stream; an older headerless stream has its old edits and
// memos converted (the edit's one-line Lines.Strings becomes its Text; the
// memo properties the rich-text memo no longer has are dropped or renamed). A
// stream that begins with '*' is copied unchanged.
QByteArray ConvertScreenStream(const QByteArray& source);

// The n-th member of the numbered family of a screen name (0: the name itself;
// 1..99: the base name padded with "0" and cut to 8 characters less the digits
// of n, then n, then the extension).
QString ScreenFamilyMember(const QString& name, int n);

// The screen of a data table ("//ALIAS:TABLE" or a path): the family of the
// table's name with ".SCR", then the same file name in the default screen
// folder; a member whose table id resolves to the table wins, else the first
// member when only screens without table id were seen and the table has no
// alias. "" when the table has no screen.
QString FindScreenForDataFile(const QString& dataFile);
