// INI files with the Windows profile semantics.
//
// Section and key names compare without regard to case, the first section and
// the first key of a name win, lines beginning with ";" are comments, names and
// values are trimmed and a value wrapped in one pair of matching quotes loses
// them. Every write goes to disk at once, as the profile functions do: the line
// of the key is replaced in place (or added at the end of its section), every
// other line and the order are kept, and the file is saved atomically. As with
// the profile functions, a change another program made to the file is seen by
// the next read or write. The file
// is read as UTF-8 when it is valid UTF-8, else as Windows-1252, and written back
// in the form it came in (Windows-1252 for a new file while every character fits).
#pragma once

#include <QString>
#include <QStringList>

#include "platform/filesignature.h"

class IniFile {
 public:
  // Loads the file when it exists. A file that cannot be read or is larger than
  // MaxFileSize raises EIniFileException.
  explicit IniFile(QString fileName);

  static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

  const QString& FileName() const { return fileName_; }

  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  // Decimal, "$" or "0x" hexadecimal; anything else gives def.
  int ReadInteger(const QString& section, const QString& key, int def) const;
  // An integer; any value but 0 is true.
  bool ReadBool(const QString& section, const QString& key, bool def) const;

  // Writes raise EIniFileException when the file cannot be saved.
  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, int value);
  void WriteBool(const QString& section, const QString& key, bool value);

  QStringList ReadSections() const;                         // file order, first of each name
  QStringList ReadSection(const QString& section) const;    // key names in file order
  QStringList ReadSectionValues(const QString& section) const;  // "key=value" lines
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;

  void EraseSection(const QString& section);  // the header and all its lines
  void DeleteKey(const QString& section, const QString& key);

  // Reads the file again from disk.
  void Reload() const;

 private:
  struct Line {
    QString Text;
    enum Kind { Other, Section, Entry } Kind = Other;
    QString Name;   // section or key name, trimmed
    QString Value;  // entries: the value, trimmed and unquoted
  };
  void Refresh() const;  // Reload when the file changed since
  int FindSection(const QString& section) const;        // index of the header line, -1
  int SectionEnd(int header) const;                      // index after its last line
  int FindKey(int header, const QString& key) const;     // index of the entry line, -1
  static Line ParseLine(const QString& text);
  void Save();

  QString fileName_;
  // Loaded again by the const readers when the file changed.
  mutable std::vector<Line> lines_;
  mutable FileSignature signature_;
  mutable QString eol_ = QStringLiteral("\r\n");
  mutable bool utf8_ = false;  // the file came as UTF-8
  mutable bool bom_ = false;
  mutable bool finalEol_ = true;
};
