// Program files as the program editor reads and writes them, apart from any
// window: the lines of a program, the old text-mode program file, the bytes a
// program is saved as, and the editor's own rule for labels.
//
// A program is one line per paragraph: an optional label, the label separator
// (one tab, or two when the project asks for it), then the command line.
// Programs are saved as plain text, one line per text line, in exactly the
// form the interpreter's program store reads (ReadProgramDocument), so what
// the editor shows is what the run loop runs.
//
// An old text-mode program file starts with the byte 0xFF and holds records:
// a marker byte (0x00 a command line, 0x01 a label) and its text, up to the
// next byte below 0x02 or 0x1A; 0x1A where a record starts ends the file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "interpreter/programstore.h"

class TProgramPanel;

// The page layout of every program text (twips) and its one tab stop.
constexpr int ProgramPageWidth = 30000;
constexpr int ProgramPageHeight = 15840;
constexpr int ProgramMargin = 720;
constexpr int ProgramTabStop = 1872;

// The label rule (ProgramLabelSeparator, ProgramLineLabel, ProgramLineCommand,
// BuildProgramPanel) is the program store's, so that a program reads the same
// in the editor and when it runs.

// Reading an old text-mode program. Progress reports the read position.
// False for a file whose first byte is not 0xFF. The line still being
// assembled when the records end is kept (it holds more than blanks).
bool ReadOldProgramBytes(const QByteArray& bytes, const QString& separator, QStringList& lines,
                         const std::function<void(qint64 position)>& progress = {});
// Whether bytes are an old text-mode program file.
inline bool IsOldProgramBytes(const QByteArray& bytes) { return !bytes.isEmpty() && uchar(bytes[0]) == 0xFF; }

// Whether the program store reads these bytes itself as a plain program.
bool IsPlainProgramBytes(const QByteArray& bytes);
// The lines of a plain program file, as the program store reads them.
QStringList PlainProgramLines(const QByteArray& bytes);
// The bytes a program is saved as: lines ended by CR LF, in Windows-1252 when
// that reads back unchanged, else UTF-8 with a byte-order mark. A line break
// inside a line ends the line there, as the store would read it.
QByteArray ProgramFileBytes(const QStringList& lines);
// The lines as saved: each line split at its line breaks.
QStringList ProgramSaveLines(const QStringList& lines);
// Writes a program atomically; false with ErrorCode 30 when it cannot.
bool WriteProgramFile(const QString& path, const QStringList& lines);
