// INI files with the Windows profile semantics; see inifile.h.
#include "platform/inifile.h"
#include "platform/safefile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>

#include "core/codec.h"
#include "core/errors.h"
#include "core/convert.h"

namespace {

bool IniSameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The profile functions drop one pair of matching quotes around a value.
QString Unquote(const QString& v) {
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
    return v.mid(1, v.size() - 2);
  return v;
}

// False for pure ASCII; true only when some byte is 0x80 or above and the whole input decodes as
// UTF-8 without error.
bool IsUtf8WithHighBytes(const QByteArray& bytes) {
  bool high = false;
  for (char c : bytes)
    if (uchar(c) >= 0x80) { high = true; break; }
  if (!high) return false;
  QStringDecoder dec(QStringDecoder::Utf8);
  QString decoded = dec.decode(bytes);
  return !dec.hasError();
}

}  // namespace

IniFile::IniFile(QString fileName) : fileName_(std::move(fileName)) { Reload(); }

// Re-reads only when the file's device, inode, size or modification time differ from what Reload
// or Save last recorded, so another writer's change is picked up on the next lookup.
void IniFile::Refresh() const {
  if (!(SignatureOf(fileName_) == signature_)) Reload();
}

// A missing file leaves no lines, CRLF endings, a final line ending and no UTF-8. The size is
// checked before and after the read because the file may grow in between. CRLF is kept when the
// text has any CRLF or no LF at all, else LF. "a\r\nb\r\n" splits into "a\r", "b\r" and "", the
// empty last part is dropped and each "\r" chopped, leaving lines "a" and "b".
void IniFile::Reload() const {
  lines_.clear();
  eol_ = QStringLiteral("\r\n");
  utf8_ = bom_ = false;
  finalEol_ = true;
  signature_ = SignatureOf(fileName_);
  QFile f(fileName_);
  if (!f.exists()) return;
  if (f.size() > MaxFileSize)
    throw EIniFileException(QStringLiteral("INI file is too large: %1").arg(fileName_));
  QByteArray bytes;
  if (!ReadFileBounded(fileName_, MaxFileSize, bytes))
    throw EIniFileException(QStringLiteral("Unable to read %1").arg(fileName_));
  if (bytes.size() > MaxFileSize)
    throw EIniFileException(QStringLiteral("INI file is too large: %1").arg(fileName_));
  bom_ = bytes.startsWith("\xEF\xBB\xBF");
  utf8_ = bom_ || IsUtf8WithHighBytes(bytes);
  // The decoder takes off the file's own mark; any further one is text.
  QString text = codec::decodePlainText(bytes);
  eol_ = text.contains(QStringLiteral("\r\n")) || !text.contains(u'\n') ? QStringLiteral("\r\n")
                                                                       : QStringLiteral("\n");
  finalEol_ = text.isEmpty() || text.endsWith(u'\n');
  QStringList parts = text.split(u'\n');
  if (parts.size() > 1 && parts.back().isEmpty()) parts.removeLast();
  lines_.reserve(size_t(parts.size()));
  for (QString& p : parts) {
    if (p.endsWith(u'\r')) p.chop(1);
    lines_.push_back(ParseLine(p));
  }
}

// Text is kept as read so Save writes an unchanged line back verbatim. A section name is what lies
// between "[" and the first "]", or the rest of the line when there is none; "  Key = 'x y' "
// gives the name "Key" and the value "x y".
IniFile::Line IniFile::ParseLine(const QString& text) {
  Line line;
  line.Text = text;
  const QString t = text.trimmed();
  if (t.isEmpty() || t.front() == u';') return line;
  if (t.front() == u'[') {
    int close = t.indexOf(u']');
    line.Kind = Line::Section;
    line.Name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    return line;
  }
  int eq = t.indexOf(u'=');
  if (eq <= 0) return line;  // no key name: the profile functions skip the line
  line.Kind = Line::Entry;
  line.Name = t.left(eq).trimmed();
  line.Value = Unquote(t.mid(eq + 1).trimmed());
  return line;
}

// Refreshes first, so each lookup sees the file as it now stands; with repeated headers the first
// matching one wins.
int IniFile::FindSection(const QString& section) const {
  Refresh();
  const QString s = section.trimmed();
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].Kind == Line::Section && IniSameName(lines_[i].Name, s)) return int(i);
  return -1;
}

int IniFile::SectionEnd(int header) const {
  size_t i = size_t(header) + 1;
  while (i < lines_.size() && lines_[i].Kind != Line::Section) ++i;
  return int(i);
}

// A header of -1 gives -1, so a missing section reads as a missing key; the first matching key in
// the section wins.
int IniFile::FindKey(int header, const QString& key) const {
  if (header < 0) return -1;
  const QString k = key.trimmed();
  const int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i)
    if (lines_[size_t(i)].Kind == Line::Entry && IniSameName(lines_[size_t(i)].Name, k)) return i;
  return -1;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  int i = FindKey(FindSection(section), key);
  return i < 0 ? def : lines_[size_t(i)].Value;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  QString s = ReadString(section, key, QString());
  // "0x1F" is rewritten as "$1F" before TryStrToInt; a missing key or text it rejects gives def.
  if (s.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) s = u'$' + s.mid(2);
  int v = 0;
  return TryStrToInt(s, v) ? v : def;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  // Any non-zero integer reads as true; a missing or unreadable value gives def through 1 or 0.
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  const QString sec = section.trimmed(), k = key.trimmed();
  // Names or values that would split the line or be parsed back differently (a "=" in the key, "]"
  // in the section, line breaks anywhere) are refused.
  if (sec.isEmpty() || k.isEmpty() || k.contains(u'=') || sec.contains(u']') || value.contains(u'\n') ||
      value.contains(u'\r') || k.contains(u'\n') || sec.contains(u'\n'))
    throw EIniFileException(QStringLiteral("Unable to write to %1").arg(fileName_));
  const QString text = k + u'=' + value;
  int header = FindSection(sec);
  // A missing section is added at the end of the file, followed by its key.
  if (header < 0) {
    lines_.push_back(ParseLine(u'[' + sec + u']'));
    lines_.push_back(ParseLine(text));
  } else if (int i = FindKey(header, k); i >= 0) {
    lines_[size_t(i)] = ParseLine(text);
  } else {
    // After the last line of the section that is not blank, so the blank line
    // before the next section stays where it is.
    int at = SectionEnd(header);
    while (at > header + 1 && lines_[size_t(at - 1)].Text.trimmed().isEmpty()) --at;
    lines_.insert(lines_.begin() + at, ParseLine(text));
  }
  // Every write saves the whole file at once.
  Save();
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// A section repeated under any letter case is listed once, with its first spelling.
QStringList IniFile::ReadSections() const {
  Refresh();
  QStringList out;
  for (const Line& l : lines_)
    if (l.Kind == Line::Section &&
        std::none_of(out.begin(), out.end(), [&](const QString& s) { return IniSameName(s, l.Name); }))
      out << l.Name;
  return out;
}

QStringList IniFile::ReadSection(const QString& section) const {
  QStringList out;
  int header = FindSection(section);
  if (header < 0) return out;
  for (int i = header + 1, end = SectionEnd(header); i < end; ++i)
    if (lines_[size_t(i)].Kind == Line::Entry) out << lines_[size_t(i)].Name;
  return out;
}

QStringList IniFile::ReadSectionValues(const QString& section) const {
  QStringList out;
  // Each key with the value a lookup gives, so a repeated key shows the first value.
  for (const QString& key : ReadSection(section)) out << key + u'=' + ReadString(section, key, QString());
  return out;
}

bool IniFile::SectionExists(const QString& section) const { return FindSection(section) >= 0; }

bool IniFile::ValueExists(const QString& section, const QString& key) const {
  return FindKey(FindSection(section), key) >= 0;
}

// Removes the header and every line up to the next header, comments and blank lines included; only
// the first section of that name goes.
void IniFile::EraseSection(const QString& section) {
  int header = FindSection(section);
  if (header < 0) return;
  lines_.erase(lines_.begin() + header, lines_.begin() + SectionEnd(header));
  Save();
}

void IniFile::DeleteKey(const QString& section, const QString& key) {
  int i = FindKey(FindSection(section), key);
  if (i < 0) return;
  lines_.erase(lines_.begin() + i);
  Save();
}

// The last line gets eol_ only when the file ended with one. Text with a character codec::fitsAnsi
// rejects switches the file to UTF-8 for good, with the mark only when the file had one. QSaveFile
// writes a new file and renames it into place on commit; the new signature is then stored so
// Refresh does not re-read this save.
void IniFile::Save() {
  QString text;
  for (size_t i = 0; i < lines_.size(); ++i) {
    text += lines_[i].Text;
    if (i + 1 < lines_.size() || finalEol_) text += eol_;
  }
  QByteArray bytes;
  if (utf8_ || !codec::fitsAnsi(text)) {
    bytes = text.toUtf8();
    if (bom_) bytes.prepend("\xEF\xBB\xBF");
    utf8_ = true;
  } else {
    bytes = codec::toAnsi(text);
  }
  QSaveFile f(fileName_);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    throw EIniFileException(QStringLiteral("Unable to write to %1").arg(fileName_));
  signature_ = SignatureOf(fileName_);
}
