// Memory files (.MEM) as bytes: the three forms and the backup names.
//
// A memory file is a list of variables, each a name and a value, in the order
// of the rows of its window. Only the new form is written: the 23 characters
// "NEWVELMORAZAZAZUMEMFILE", then for each row a length byte and the name, a
// length byte and the value, to the end of the file (no count, no end mark).
// Two older forms are read: the component-stream form (a resource header whose
// name starts with the kind tag, then the stream of a memory-file window whose
// two hidden lists hold the names and the values) and the text-mode form
// (48-byte records of a 16-byte name and a 32-byte value, padded with blanks).
// Bytes are Windows-1252; the pound sign of the text-mode character set
// (0x9C) is read as the Windows one (0xA3).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

struct MemVar {
  QString Name;
  QString Value;
  bool operator==(const MemVar&) const = default;
};
using MemVarList = std::vector<MemVar>;

// The signature of the new form; the kind tag stands at offset 3.
inline const QByteArray& NewMemoryFileMagic() {
  static const QByteArray magic("NEWVELMORAZAZAZUMEMFILE");
  return magic;
}
inline const QByteArray& MemoryFileKindTag() {
  static const QByteArray tag("VELMORAZAZAZUMEM");
  return tag;
}
// Bytes a name or a value may have in the new form (its lengths are one byte).
constexpr int MaxMemItemBytes = 255;
// Bytes of one record of the text-mode form, and of its name part.
constexpr int OldMemRecordBytes = 48;
constexpr int OldMemNameBytes = 16;
// Bytes the opener reads to tell the forms apart.
constexpr int MemHeadBytes = 19;

enum class MemFileForm { New, ComponentStream, TextMode, Invalid };

// The form of a file from its first bytes (at most 19 are looked at) and its
// name: the kind tag at offset 3 (any case) with "NEW" before it is the new
// form, without it the component-stream form; no tag is the text-mode form
// for a name ending in ".MEM" and Invalid for any other.
MemFileForm DetectMemFileForm(const QByteArray& head, const QString& fileName);

// The new form of the rows. False, with nothing written, when a name or value
// needs more than 255 bytes.
bool WriteNewMemoryFile(const MemVarList& vars, QByteArray& bytes);
// The first row whose name or value needs more than 255 bytes in the new
// form; -1 when every row fits.
int FirstOversizedRow(const MemVarList& vars);
// Reads the new form (the whole file). An item cut off by the end of the file
// is taken up to there; a file without rows gives one empty row. whole, when
// given, tells whether the file was complete: false for a header or an item
// cut short, or a name without its value.
MemVarList ReadNewMemoryFile(const QByteArray& bytes, bool* whole = nullptr);
// True for a file that is the start of the new form's header and no more
// (a new-form file cut inside its header, which would read as the text form).
bool IsCutMemoryFileHead(const QByteArray& bytes);
// Reads the text-mode form: records up to a record starting with 0x1A or an
// incomplete one; names and values trimmed of blanks.
MemVarList LoadOldMemoryFile(const QByteArray& bytes);
// Reads the component-stream form. False when the bytes are not a readable
// stream of a memory-file window.
bool ReadComponentMemoryFile(const QByteArray& bytes, MemVarList& vars);

// The name of the backup copy of fileName made at that time: the name without
// folder and extension, "-D", the date as yyyy-mm-dd, "T", the time as
// HH-MM-SS, and the extension (CUSTOMER-D2018-12-10T14-05-09.MEM).
QString MemBackupName(const QString& fileName, const QDateTime& at);
