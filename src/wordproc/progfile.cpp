// Program files (see progfile.h): the old text-mode reader and the bytes a
// program is saved as. Plain data in, plain data out: no window, no state.
#include "wordproc/progfile.h"

#include "core/codec.h"

// ---- Old text-mode programs ----

namespace {

enum class RecordKind { None, Command, Label };

// Collects lines: blank lines wait for the next line that is not blank, so
// blank lines at the end go.
struct OldLineWriter {
  QStringList& Lines;
  int PendingBlanks = 0;

  void Write(const QString& line) {
    if (line == QLatin1String("\t ")) {
      ++PendingBlanks;
      return;
    }
    for (; PendingBlanks > 0; --PendingBlanks) Lines << QString();
    Lines << line;
  }
};

bool OnlyBlanks(const QString& line) {
  for (QChar c : line)
    if (c != u' ' && c != u'\t') return false;
  return true;
}

}  // namespace

bool ReadOldProgramBytes(const QByteArray& bytes, const QString& separator, QStringList& lines,
                         const std::function<void(qint64)>& progress) {
  lines.clear();
  if (!IsOldProgramBytes(bytes)) return false;
  OldLineWriter out{lines};
  RecordKind last = RecordKind::None;
  QString pending;
  const qsizetype size = bytes.size();
  qsizetype pos = 1;
  QByteArray text;
  while (pos < size) {
    const uchar marker = uchar(bytes[pos]);
    if (marker == 0x1A) break;
    ++pos;
    if (marker > 0x01) continue;  // no record starts here
    const qsizetype start = pos;
    while (pos < size) {
      const uchar b = uchar(bytes[pos]);
      if (b < 0x02 || b == 0x1A) break;
      ++pos;
    }
    text = bytes.mid(start, pos - start);
    if (marker == 0x01) {
      if (last != RecordKind::None) out.Write(pending);
      pending = codec::fromAnsi(text);
      last = RecordKind::Label;
    } else {
      text.replace('\x9C', '\xA3');  // the pound sign of the old code page
      if (last == RecordKind::Command) out.Write(pending);
      if (last != RecordKind::Label) pending.clear();
      pending += separator + codec::fromAnsi(text);
      last = RecordKind::Command;
    }
    if (progress) progress(pos);
  }
  // The line being assembled when the records end is a line too.
  if (last != RecordKind::None && !OnlyBlanks(pending)) out.Write(pending);
  if (progress) progress(size);
  return true;
}

// ---- Saving ----

namespace {

// As the program store tells a plain program from a rich one.
bool StoreReadsAsPlain(const QByteArray& bytes) { return !bytes.startsWith("{\\rtf") && !bytes.contains('\0'); }

}  // namespace

bool IsPlainProgramBytes(const QByteArray& bytes) { return StoreReadsAsPlain(bytes); }

QStringList PlainProgramLines(const QByteArray& bytes) {
  QString text = codec::decodePlainText(bytes);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(u'\r', u'\n');
  QStringList lines = text.split(u'\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

QStringList ProgramSaveLines(const QStringList& lines) {
  QStringList out;
  out.reserve(lines.size());
  for (const QString& line : lines) {
    if (!line.contains(u'\r') && !line.contains(u'\n')) {
      out << line;
      continue;
    }
    QString copy = line;
    copy.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    copy.replace(u'\r', u'\n');
    out << copy.split(u'\n');
  }
  return out;
}

QByteArray ProgramFileBytes(const QStringList& lines) {
  const QStringList saved = ProgramSaveLines(lines);
  QString text;
  qsizetype length = 0;
  for (const QString& line : saved) length += line.size() + 2;
  text.reserve(length);
  for (const QString& line : saved) {
    text += line;
    text += QLatin1String("\r\n");
  }
  // A character 0 would make the store take the file for a rich document.
  text.replace(QChar(0), u' ');
  if (codec::fitsAnsi(text)) {
    QByteArray ansi = codec::toAnsi(text);
    // Windows-1252 bytes that happen to be valid UTF-8 would be read as UTF-8.
    if (codec::decodePlainText(ansi) == text && StoreReadsAsPlain(ansi)) return ansi;
  }
  return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

