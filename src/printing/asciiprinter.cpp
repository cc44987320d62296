// The text-mode printer's settings and its code and translation files (see
// asciiprinter.h).
#include "printing/asciiprinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/codec.h"
#include "runtime/folders.h"
#include "runtime/runtime.h"

namespace {

// The index of each name is that code's slot in a ControlCodeTable row; these exact strings are
// written to and matched in .PCC files.
const char* const CodeNames[ControlCodeCount] = {"BoldOn",  "BoldOff",  "ItalicOn", "ItalicOff", "UnderOn",
                                                 "UnderOff", "SuperOn", "SuperOff", "SubOn",     "SubOff",
                                                 "Set10cpi", "Set12cpi", "Set15cpi"};
const QByteArray CodesHeader("AsciiPrinterControlCodes");
const QByteArray TableHeader("AsciiPrinterTranslationTable");

// Builds bytes from integer values, each converted to one char.
QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(char(v));
  return b;
}

// The file name rules of both files: default extension, program folder.
QString CodeFilePath(const QString& fileName, const char* extension) {
  QString name = fileName;
  // Only the part after the last "/" or "\" decides the extension: "codes" becomes "codes.PCC",
  // "my.codes" stays as it is.
  const QString base = name.section(u'/', -1).section(u'\\', -1);
  if (!base.contains(u'.')) name += QLatin1String(extension);
  bool hasFolder = false;
  // A name with no separator and no drive colon is put in the program folder; "epson" becomes the
  // program folder's "epson.PCC".
  for (QChar c : name) hasFolder = hasFolder || IsPathDelimiter(c) || c == u':';
  if (!hasFolder) name = WithPathDelimiter(Rt().ProgramFolder) + name;
  return FullPathName(name);
}

// An existing file is found by its exact name first, then without regard to case
// in its folder. (The shell's file-name resolver will take this over.)
QString ExistingFile(const QString& path) {
  const QFileInfo info(path);
  if (info.exists()) return path;
  // Hidden files are listed too; the first case-insensitive match wins, and with none the path is
  // returned unresolved for the caller to reject.
  const QStringList names = info.dir().entryList(QDir::Files | QDir::Hidden);
  for (const QString& name : names)
    if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0) return info.dir().filePath(name);
  return path;
}

QByteArray ReadCodeFile(const QString& fileName, const char* extension, const QByteArray& header) {
  const QString path = ExistingFile(CodeFilePath(fileName, extension));
  if (!QFileInfo(path).isFile()) throw EInOutError(QStringLiteral("File Not Found: ") + fileName);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw EInOutError(QStringLiteral("Permission Denied"));
  QByteArray data = file.readAll();
  // The header is checked and stripped; only the records after it are returned.
  if (!data.startsWith(header)) throw EInOutError(QStringLiteral("Invalid File Format"));
  return data.mid(header.size());
}

void WriteCodeFile(const QString& fileName, const char* extension, const QByteArray& data) {
  // QSaveFile writes to a temporary and replaces the file only at commit, so a failed write leaves
  // the old file in place.
  QSaveFile file(CodeFilePath(fileName, extension));
  if (!file.open(QIODevice::WriteOnly)) throw EInOutError(QStringLiteral("Permission Denied"));
  if (file.write(data) != data.size() || !file.commit()) throw EInOutError(QStringLiteral("Disk Full"));
}

}  // namespace

ControlCodeTable DefaultControlCodes() {
  ControlCodeTable t;
  // Each row lists its codes in CodeNames order.
  t[ptHPPCL] = {Bytes({27, 40, 115, 51, 66}), Bytes({27, 40, 115, 48, 66}), Bytes({27, 40, 115, 49, 83}),
                Bytes({27, 40, 115, 48, 83}), Bytes({27, 38, 100, 49, 68}), Bytes({27, 38, 100, 64}),
                Bytes({27, 40, 115, 43, 49, 117, 54, 86}), Bytes({27, 40, 115, 48, 117, 49, 50, 86}),
                Bytes({27, 40, 115, 45, 49, 117, 54, 86}), Bytes({27, 40, 115, 48, 117, 49, 50, 86}),
                Bytes({27, 40, 115, 49, 48, 72}), Bytes({27, 40, 115, 49, 50, 72}), Bytes({27, 40, 115, 49, 53, 72})};
  t[ptEpson] = {Bytes({27, 71}), Bytes({27, 72}), Bytes({27, 52}), Bytes({27, 53}), Bytes({27, 45, 49}),
                Bytes({27, 45, 48}), Bytes({27, 83, 48}), Bytes({27, 84}), Bytes({27, 83, 49}), Bytes({27, 84}),
                Bytes({27, 80}), Bytes({27, 77}), Bytes({27, 103})};
  t[ptIBM] = {Bytes({27, 69}), Bytes({27, 70}), Bytes({27, 37, 71}), Bytes({27, 37, 72}), Bytes({27, 45, 49}),
              Bytes({27, 45, 48}), Bytes({27, 83, 48}), Bytes({27, 84}), Bytes({27, 83, 49}), Bytes({27, 84}),
              Bytes({18}), Bytes({27, 58}), Bytes({27, 103})};
  return t;
}

void TAsciiPrinter::SetLeftOffset(int n) {
  if (n < 0) throw EAsciiPrintError(QStringLiteral("Invalid Offset! Value must be positive"));
  if (n > MaxLeftOffset)
    throw EAsciiPrintError(QStringLiteral("Invalid Offset! Maximum ") + QString::number(MaxLeftOffset));
  leftOffset_ = n;
}

// No port map yet: nothing can be written, which is the failure callers handle.
void TAsciiPrinter::SendString(const QByteArray&) {
  throw EInOutError(QStringLiteral("Failed to open port"));
}

bool TAsciiPrinter::EditControlCodes() {
  // Editing is not offered: the runtime's error code reports ErrNotSupported and the codes stay
  // unchanged.
  Rt().ErrorCode = ErrNotSupported;
  return false;
}

bool TAsciiPrinter::EditTranslationTable() {
  Rt().ErrorCode = ErrNotSupported;
  return false;
}

// Pairs of (name, value), each with a length byte. Every "BoldOn" starts the
// next printer type's block, the eighth one the first again; codes a block does
// not name stay empty.
void TAsciiPrinter::LoadControlCodes(const QString& fileName) {
  const QByteArray data = ReadCodeFile(fileName, ".PCC", CodesHeader);
  ControlCodeTable codes;
  int type = -1;
  qsizetype pos = 0;
  // Reading stops at a zero name length, at a name running past the end, or at a name with no
  // value length after it; a value running past the end is cut to what remains.
  while (pos < data.size()) {
    const int nameLength = quint8(data[pos++]);
    if (nameLength == 0 || pos + nameLength > data.size()) break;
    const QByteArray name = data.mid(pos, nameLength);
    pos += nameLength;
    if (pos >= data.size()) break;
    const int valueLength = quint8(data[pos++]);
    const QByteArray value = data.mid(pos, valueLength);
    pos += valueLength;
    // type starts at -1, so pairs before the first "BoldOn" are skipped; the first "BoldOn" gives
    // type 0, the next 1, and past the last type the modulo wraps back to 0.
    if (name == CodeNames[ccBoldOn]) type = (type + 1) % PrinterTypeCount;
    if (type < 0) continue;
    // An unknown name changes nothing; a name repeated within a block keeps its last value, cut to
    // MaxControlCodeBytes.
    for (int c = 0; c < ControlCodeCount; ++c)
      if (name == CodeNames[c]) codes[type][c] = value.left(MaxControlCodeBytes);
  }
  // The table is replaced only after the whole file is read; a throw from ReadCodeFile leaves the
  // old codes.
  ControlCodes = codes;
}

void TAsciiPrinter::SaveControlCodes(const QString& fileName) {
  // Each row writes every code, starting with "BoldOn" (CodeNames[0]), so LoadControlCodes reads
  // the rows back in order.
  QByteArray data = CodesHeader;
  for (const auto& row : ControlCodes)
    for (int c = 0; c < ControlCodeCount; ++c) {
      const QByteArray name(CodeNames[c]);
      const QByteArray value = row[c].left(MaxControlCodeBytes);
      data.append(char(name.size())).append(name).append(char(value.size())).append(value);
    }
  WriteCodeFile(fileName, ".PCC", data);
}

// Records of (character, length, replacement); a short last record keeps what
// could be read.
void TAsciiPrinter::LoadTranslationTable(const QString& fileName) {
  const QByteArray data = ReadCodeFile(fileName, ".CTT", TableHeader);
  QStringList in;
  QByteArrayList out;
  qsizetype pos = 0;
  while (pos < data.size()) {
    in << QString(codec::ansiChar(quint8(data[pos++])));
    // A record is one ANSI byte taken as a character, a length byte and that many replacement
    // bytes; a missing length byte gives an empty replacement.
    const int length = pos < data.size() ? quint8(data[pos++]) : 0;
    out << data.mid(pos, length);
    pos += length;
  }
  TransIn = in;
  TransOut = out;
}

void TAsciiPrinter::SaveTranslationTable(const QString& fileName) {
  QByteArray data = TableHeader;
  for (qsizetype i = 0; i < TransIn.size(); ++i) {
    // Empty entries are left out; a character with no ANSI byte is written as '?', replacements
    // are cut to 255 bytes to fit the length byte, and an entry with no TransOut partner gets an
    // empty replacement.
    if (TransIn[i].isEmpty()) continue;
    const int byte = codec::ansiByte(TransIn[i][0]);
    const QByteArray value = i < TransOut.size() ? TransOut[i].left(255) : QByteArray();
    data.append(char(byte < 0 ? '?' : byte)).append(char(value.size())).append(value);
  }
  WriteCodeFile(fileName, ".CTT", data);
}
