// ASCII and CSV tables.
#include "platform/database/asciitable.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "core/codec.h"
#include "core/datetime.h"
#include "platform/database/dberrors.h"

namespace {

// Cap on the fields of one schema and of one separated line, checked in ParseAsciiSchema and in
// ParseSeparated's endField; reaching it raises a corrupt-table error.
constexpr int MaxFields = 1024;
constexpr int MaxWidth = 65535;
// A fixed record is written out at its full width, so a schema that places a
// field millions of characters in would turn each short line into megabytes.
constexpr int MaxRecordWidth = 1 << 20;

// Raises through EngineError with the file name and a 1-based line number, so every reader check
// that calls this never returns to its caller.
[[noreturn]] void Bad(const QString& fileName, qsizetype line, const QString& what) {
  EngineError(QStringLiteral("Corrupt table: %1 (line %2).\nFile: %3").arg(what).arg(line).arg(fileName));
}

// Maps a schema type word, already upper-cased by the caller, to an engine type; NUMBER and FLOAT
// both become ftFloat, and any other word gives ftUnknown, which ParseAsciiSchema rejects as a bad
// field.
TFieldType TypeOf(const QString& type) {
  if (type == u"CHAR") return ftString;
  if (type == u"LONGINT") return ftInteger;
  if (type == u"SHORTINT") return ftSmallint;
  if (type == u"NUMBER" || type == u"FLOAT") return ftFloat;
  if (type == u"BOOL") return ftBoolean;
  if (type == u"DATE") return ftDate;
  if (type == u"TIME") return ftTime;
  if (type == u"TIMESTAMP") return ftDateTime;
  return ftUnknown;
}

// Formats a day count as year-month-day with zero padding, e.g. year 2024, month 3, day 7 gives
// "2024-03-07"; any time-of-day fraction is ignored.
QString DateText(double days) {
  int y, m, d;
  DecodeDate(days, y, m, d);
  return QString::asprintf("%04d-%02d-%02d", y, m, d);
}

// Formats only the time part, to whole seconds: milliseconds are dropped, so a value written and
// read back loses them.
QString TimeText(double days) {
  int h, mi, s, ms;
  DecodeTime(days, h, mi, s, ms);
  return QString::asprintf("%02d:%02d:%02d", h, mi, s);
}

// Tries three layouts in turn; text that matches none leaves y, m and d at zero, and the encode
// below then fails, giving an invalid variant.
QVariant ParseDate(const QString& text) {
  static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
  static const QRegularExpression us(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2,4})$"));
  static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
  int y = 0, m = 0, d = 0;
  if (auto a = iso.match(text); a.hasMatch()) y = a.captured(1).toInt(), m = a.captured(2).toInt(), d = a.captured(3).toInt();
  else if (auto b = us.match(text); b.hasMatch()) {
    m = b.captured(1).toInt(), d = b.captured(2).toInt(), y = b.captured(3).toInt();
    // Two-digit years pivot at 50: "3/7/49" is 2049 and "3/7/50" is 1950; three- and four-digit
    // years are taken as written.
    if (b.captured(3).size() == 2) y += y < 50 ? 2000 : 1900;
  } else if (auto c = compact.match(text); c.hasMatch())
    y = c.captured(1).toInt(), m = c.captured(2).toInt(), d = c.captured(3).toInt();
  double days = 0;
  // Out-of-range parts such as month 13 or February 30 fail here rather than rolling over.
  if (!TryEncodeDate(y, m, d, days)) return QVariant();
  return days;
}

QVariant ParseTime(const QString& text) {
  QStringList parts = text.split(u':');
  // Accepts "H:M" or "H:M:S", with seconds counting as zero when absent, so "9:05" is nine hours
  // five minutes; text with no colon or more than two is not a time.
  if (parts.size() < 2 || parts.size() > 3) return QVariant();
  double t = 0;
  bool ok1, ok2, ok3 = true;
  int h = parts[0].toInt(&ok1), mi = parts[1].toInt(&ok2), s = parts.size() > 2 ? parts[2].toInt(&ok3) : 0;
  if (!ok1 || !ok2 || !ok3 || !TryEncodeTime(h, mi, s, 0, t)) return QVariant();
  return t;
}

// A field's text to its value; blank text is a blank field, text that is not
// of the type is blank too (as the engine reads what it cannot convert).
QVariant ValueOf(TFieldType type, const QString& raw) {
  // Blankness is judged on the trimmed text, so a field of spaces in a fixed record is blank
  // whatever its type.
  QString text = raw.trimmed();
  if (text.isEmpty()) return QVariant();
  switch (type) {
    // Text keeps its leading spaces and loses only trailing ones, which undoes the padding of a
    // left-justified fixed field, e.g. "  ab   " becomes "  ab".
    case ftString: return raw.endsWith(u' ') ? QVariant(QString(raw).remove(QRegularExpression(" +$"))) : QVariant(raw);
    case ftInteger: case ftSmallint: {
      bool ok = false;
      // Both integer types read as 64-bit numbers; no range check narrows a SHORTINT here.
      qint64 v = text.toLongLong(&ok);
      return ok ? QVariant(v) : QVariant();
    }
    case ftFloat: {
      bool ok = false;
      double v = text.toDouble(&ok);
      // Infinity and NaN text parse as doubles but are refused, leaving the field blank.
      return ok && std::isfinite(v) ? QVariant(v) : QVariant();
    }
    case ftBoolean: {
      // Only the first character decides, so "Yes", "true" and "t" all read as true; the text
      // cannot be empty here because the blank case returned above.
      QChar c = text[0].toUpper();
      if (c == u'T' || c == u'Y') return true;
      if (c == u'F' || c == u'N') return false;
      return QVariant();
    }
    case ftDate: return ParseDate(text);
    case ftTime: return ParseTime(text);
    case ftDateTime: {
      // A timestamp is a date, then optionally a space and a time; with no space the whole text is
      // a date at midnight.
      int space = int(text.indexOf(u' '));
      QVariant date = ParseDate(space < 0 ? text : text.left(space));
      if (!date.isValid()) return QVariant();
      QVariant time = space < 0 ? QVariant(0.0) : ParseTime(text.mid(space + 1));
      // A date followed by an unreadable time still yields the date alone, e.g. "2024-03-07 xx"
      // reads as midnight of that day.
      return date.toDouble() + (time.isValid() ? time.toDouble() : 0.0);
    }
    default: return QVariant();
  }
}

// Invalid and null values give empty text, which both writers treat as a blank field.
QString TextOf(const AsciiSchema::Field& f, TFieldType type, const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QString();
  switch (type) {
    case ftInteger: case ftSmallint: return QString::number(v.toLongLong());
    case ftFloat:
      // With decimals set, the number is written fixed-point to that many places; without them, up
      // to 15 significant digits, so 0.1 stays "0.1".
      return f.decimals > 0 ? QString::number(v.toDouble(), 'f', f.decimals) : QString::number(v.toDouble(), 'g', 15);
    case ftBoolean: return v.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case ftDate: return DateText(v.toDouble());
    case ftTime: return TimeText(v.toDouble());
    case ftDateTime: return DateText(v.toDouble()) + u' ' + TimeText(v.toDouble());
    default: return v.toString();
  }
}

}  // namespace

// Reads the schema text in the Windows code page; keys other than FILETYPE, DELIMITER, SEPARATOR
// and FIELD..., such as CHARSET, are accepted and ignored.
AsciiSchema ParseAsciiSchema(const QByteArray& sch, const QString& fileName) {
  AsciiSchema schema;
  QString text = codec::fromAnsi(sch);
  QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  for (qsizetype n = 0; n < lines.size(); ++n) {
    QString line = lines[n].trimmed();
    if (line.isEmpty() || line.startsWith(u';')) continue;
    if (line.startsWith(u'[')) {
      if (!line.endsWith(u']')) Bad(fileName, n + 1, QStringLiteral("a section without ']'"));
      // Parsing stops at a second section header; nothing after it is read.
      if (!schema.section.isEmpty()) break;  // the first section describes the table
      schema.section = line.mid(1, line.size() - 2).trimmed();
      continue;
    }
    int eq = int(line.indexOf(u'='));
    if (eq < 0) Bad(fileName, n + 1, QStringLiteral("a line without '='"));
    // The key is matched case-insensitively, but the value is not trimmed, so a one-character
    // delimiter or separator must follow '=' directly.
    QString key = line.left(eq).trimmed().toUpper(), value = line.mid(eq + 1);
    if (key == u"FILETYPE") {
      QString t = value.trimmed().toUpper();
      if (t != u"VARYING" && t != u"FIXED") Bad(fileName, n + 1, QStringLiteral("an unknown file type"));
      schema.varying = t == u"VARYING";
    } else if (key == u"DELIMITER") {
      if (value.size() != 1) Bad(fileName, n + 1, QStringLiteral("a delimiter of other than one character"));
      schema.delimiter = value[0];
    } else if (key == u"SEPARATOR") {
      if (value.size() != 1) Bad(fileName, n + 1, QStringLiteral("a separator of other than one character"));
      schema.separator = value[0];
    } else if (key.startsWith(u"FIELD")) {
      QStringList parts = value.split(u',');
      if (parts.size() < 3) Bad(fileName, n + 1, QStringLiteral("a field line needs a name, a type and a width"));
      AsciiSchema::Field f;
      f.name = parts[0].trimmed();
      f.type = parts[1].trimmed().toUpper();
      bool ok = false;
      f.width = parts[2].trimmed().toInt(&ok);
      if (!ok || f.width < 1 || f.width > MaxWidth) Bad(fileName, n + 1, QStringLiteral("a bad field width"));
      // Decimals default to 0 and are clamped to 0..30 rather than refused; text that is not a
      // number gives 0.
      f.decimals = parts.size() > 3 ? std::clamp(parts[3].trimmed().toInt(), 0, 30) : 0;
      f.offset = parts.size() > 4 ? parts[4].trimmed().toInt(&ok) : 0;
      // The field must end within MaxRecordWidth, e.g. a width of 10 allows offsets up to 1048566.
      if (parts.size() > 4 && (!ok || f.offset < 0 || f.offset > MaxRecordWidth - f.width))
        Bad(fileName, n + 1, QStringLiteral("a bad field offset"));
      if (f.name.isEmpty() || TypeOf(f.type) == ftUnknown) Bad(fileName, n + 1, QStringLiteral("a bad field"));
      if (int(schema.fields.size()) >= MaxFields) Bad(fileName, n + 1, QStringLiteral("too many fields"));
      schema.fields.push_back(f);
    }
  }
  // A schema without field lines is corrupt; the error points at the last line.
  if (schema.fields.empty()) Bad(fileName, lines.size(), QStringLiteral("no fields"));
  return schema;
}

QByteArray WriteAsciiSchema(const AsciiSchema& schema) {
  QString out = QStringLiteral("[%1]\r\nFILETYPE=%2\r\nCHARSET=ascii\r\nDELIMITER=%3\r\nSEPARATOR=%4\r\n")
                    .arg(schema.section, schema.varying ? QStringLiteral("VARYING") : QStringLiteral("FIXED"))
                    .arg(schema.delimiter)
                    .arg(schema.separator);
  for (size_t i = 0; i < schema.fields.size(); ++i) {
    const AsciiSchema::Field& f = schema.fields[i];
    // Fields are numbered from 1 in vector order; width, decimals and offset are zero-padded to
    // two digits, e.g. width 8 becomes "08", which reads back as the same number.
    out += QStringLiteral("Field%1=%2,%3,%4,%5,%6\r\n")
               .arg(i + 1)
               .arg(f.name, f.type)
               .arg(f.width, 2, 10, QLatin1Char('0'))
               .arg(f.decimals, 2, 10, QLatin1Char('0'))
               .arg(f.offset, 2, 10, QLatin1Char('0'));
  }
  return codec::toAnsi(out);
}

TFieldDefs AsciiFieldDefs(const AsciiSchema& schema) {
  TFieldDefs defs;
  for (const AsciiSchema::Field& f : schema.fields) {
    TFieldType type = TypeOf(f.type);
    // CHAR fields up to 255 wide become strings of their width; wider ones become memos given size
    // 255; other types get size 0.
    defs.Add(f.name, type == ftString && f.width > 255 ? ftMemo : type, type == ftString ? std::min(f.width, 255) : 0);
  }
  return defs;
}

AsciiSchema AsciiSchemaOf(const TFieldDefs& defs, const QString& section, bool varying, QChar delimiter,
                          QChar separator) {
  AsciiSchema schema;
  schema.section = section;
  schema.varying = varying;
  schema.delimiter = delimiter;
  schema.separator = separator;
  // Offsets are laid end to end from 0 in definition order, so in a fixed record each field starts
  // where the one before ends.
  int offset = 0;
  for (const TFieldDef& def : defs) {
    AsciiSchema::Field f;
    f.name = def.Name;
    switch (def.DataType) {
      case ftString: f.type = QStringLiteral("CHAR"); f.width = std::max(def.Size, 1); break;
      // Widths are fixed to hold each type's written text, e.g. 19 for "YYYY-MM-DD HH:MM:SS".
      case ftInteger: case ftWord: f.type = QStringLiteral("LONGINT"); f.width = 11; break;
      case ftSmallint: f.type = QStringLiteral("SHORTINT"); f.width = 6; break;
      case ftFloat: case ftCurrency: case ftBCD: f.type = QStringLiteral("NUMBER"); f.width = 20; break;
      case ftBoolean: f.type = QStringLiteral("BOOL"); f.width = 1; break;
      case ftDate: f.type = QStringLiteral("DATE"); f.width = 10; break;
      case ftTime: f.type = QStringLiteral("TIME"); f.width = 8; break;
      case ftDateTime: f.type = QStringLiteral("TIMESTAMP"); f.width = 19; break;
      // Any other type raises, so no schema is returned for such definitions.
      default: EngineError(QString(dbtext::InvalidFieldType).arg(def.Name));
    }
    f.offset = offset;
    offset += f.width;
    schema.fields.push_back(f);
  }
  return schema;
}

std::vector<QStringList> ParseSeparated(const QString& text, QChar quote, QChar separator, const QString& fileName) {
  std::vector<QStringList> lines;
  QStringList fields;
  QString field;
  // quoted marks a field that began with a quote, inQuotes whether the scan is inside it, and any
  // whether the line has content, so a line holding only a separator still gives two empty fields.
  bool quoted = false, inQuotes = false, any = false;
  qsizetype line = 1;
  auto endField = [&] {
    if (fields.size() >= MaxFields) Bad(fileName, line, QStringLiteral("too many fields"));
    fields << field;
    field.clear();
    quoted = false;
  };
  auto endLine = [&] {
    // A line with nothing on it gives no record; this is why both writers emit a pair of quotes
    // for a lone blank field.
    if (any || !field.isEmpty() || !fields.isEmpty()) {
      endField();
      lines.push_back(fields);
    }
    fields.clear();
    any = false;
    ++line;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    QChar c = text[i];
    if (inQuotes) {
      if (c == quote) {
        // A doubled quote inside a quoted field stands for one quote character: "a""b" gives a"b.
        if (i + 1 < text.size() && text[i + 1] == quote) {
          field += quote;
          ++i;
        } else {
          inQuotes = false;
        }
      } else {
        // Line ends inside quotes belong to the field but still advance the count, so error line
        // numbers stay right.
        if (c == u'\n') ++line;
        field += c;
      }
      continue;
    }
    // A quote opens a quoted field only before any non-blank text, and blanks before it are
    // dropped; a quote in the middle of unquoted text is kept as text.
    if (c == quote && field.trimmed().isEmpty() && !quoted) {
      field.clear();
      inQuotes = quoted = any = true;
    } else if (c == separator) {
      any = true;
      endField();
    } else if (c == u'\r' || c == u'\n') {
      // CRLF is one line end; a lone CR or LF is one too.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      endLine();
    } else if (!quoted) {
      field += c;
      any = true;
    }  // text after a closing quote, before the separator, is dropped
  }
  if (inQuotes) Bad(fileName, line, QStringLiteral("a quote that is not closed"));
  // Closes the last line even when the text has no final line end; trailing empty lines add
  // nothing.
  endLine();
  return lines;
}

QString WriteSeparatedLine(const QStringList& fields, QChar quote, QChar separator) {
  QStringList out;
  for (const QString& f : fields) {
    // Quoted too: edge blanks, and a byte-order mark that a reader would take off.
    bool needs = f.contains(quote) || f.contains(separator) || f.contains(u'\n') || f.contains(u'\r') ||
                 (!f.isEmpty() && (f.front().isSpace() || f.back().isSpace() || f.front() == QChar(0xFEFF)));
    if (!needs) {
      out << f;
      continue;
    }
    QString q = f;
    // Embedded quotes are doubled, e.g. a"b becomes "a""b".
    q.replace(quote, QString(2, quote));
    out << quote + q + quote;
  }
  return out.join(separator);
}

AsciiRows ParseAsciiRows(const QByteArray& data, const AsciiSchema& schema, const QString& fileName) {
  AsciiRows rows;
  QString text = codec::fromAnsi(data);
  // A trailing Ctrl-Z end-of-file mark is dropped before parsing.
  if (text.endsWith(QChar(0x1A))) text.chop(1);
  std::vector<TFieldType> types;
  for (const AsciiSchema::Field& f : schema.fields) types.push_back(TypeOf(f.type));
  if (schema.varying) {
    qsizetype n = 0;
    // In a varying file the delimiter is the quote; n counts records, not text lines, so when
    // quoted fields hold line ends the number in an error can lag.
    for (const QStringList& line : ParseSeparated(text, schema.delimiter, schema.separator, fileName)) {
      ++n;
      if (line.size() > qsizetype(schema.fields.size()))
        Bad(fileName, n, QStringLiteral("more fields than the schema has"));
      std::vector<QVariant> row;
      for (size_t i = 0; i < schema.fields.size(); ++i)
        row.push_back(ValueOf(types[i], qsizetype(i) < line.size() ? line[qsizetype(i)] : QString()));
      rows.push_back(std::move(row));
    }
    return rows;
  }
  QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  // A record whose fields are all blank is written as a full-width line of
  // spaces: only shorter blank lines are stray ones.
  qsizetype recordWidth = 0;
  // The record width is the furthest end of any field, not the sum of widths, since offsets may
  // leave gaps or overlap.
  for (const AsciiSchema::Field& f : schema.fields) recordWidth = std::max(recordWidth, qsizetype(f.offset) + f.width);
  for (const QString& line : lines) {
    // With fields ending at column 20, a line of 5 spaces is skipped while a line of 20 spaces is
    // a record of blank fields.
    if (line.trimmed().isEmpty() && (line.isEmpty() || line.size() < recordWidth)) continue;
    std::vector<QVariant> row;
    for (size_t i = 0; i < schema.fields.size(); ++i) {
      const AsciiSchema::Field& f = schema.fields[i];
      // A line ending before a field's offset gives that field blank; a line ending inside it
      // gives the part that is there.
      row.push_back(ValueOf(types[i], f.offset < line.size() ? line.mid(f.offset, f.width) : QString()));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

QByteArray WriteAsciiRows(const AsciiRows& rows, const AsciiSchema& schema) {
  QString out;
  std::vector<TFieldType> types;
  for (const AsciiSchema::Field& f : schema.fields) types.push_back(TypeOf(f.type));
  for (const std::vector<QVariant>& row : rows) {
    if (schema.varying) {
      QStringList parts;
      for (size_t i = 0; i < schema.fields.size(); ++i) {
        QString t = TextOf(schema.fields[i], types[i], i < row.size() ? row[i] : QVariant());
        // A number or date whose text holds the delimiter or the separator (a
        // digit chosen as either) is delimited too, or it would not read back.
        const bool holdsMarks = t.contains(schema.delimiter) || t.contains(schema.separator);
        // Valid string values are always delimited; other types only when their text holds a mark.
        if ((types[i] == ftString && row[i].isValid()) || holdsMarks) {
          t.replace(schema.delimiter, QString(2, schema.delimiter));
          t = schema.delimiter + t + schema.delimiter;
        }
        parts << t;
      }
      QString line = parts.join(schema.separator);
      // A blank record of one field would be an empty line, which reads as no
      // record at all: an empty delimited value keeps it.
      if (line.isEmpty()) line = QString(2, schema.delimiter);
      out += line;
    } else {
      QString line;
      for (size_t i = 0; i < schema.fields.size(); ++i) {
        const AsciiSchema::Field& f = schema.fields[i];
        // Text longer than the width is cut, and line ends become spaces so the record stays on
        // one line.
        QString t = TextOf(f, types[i], i < row.size() ? row[i] : QVariant()).left(f.width);
        t.replace(u'\n', u' ').replace(u'\r', u' ');
        // Gaps before an offset are filled with spaces; a field whose offset lies before the
        // current end is appended at the end.
        if (line.size() < f.offset) line += QString(f.offset - line.size(), u' ');
        bool right = types[i] != ftString;
        // Non-text fields are right-justified and text left-justified, e.g. 42 in a width-11 field
        // gives nine spaces, then "42".
        line += right ? t.rightJustified(f.width) : t.leftJustified(f.width);
      }
      out += line;
    }
    out += QStringLiteral("\r\n");
  }
  return codec::toAnsi(out);
}

CsvTable ParseCsv(const QByteArray& data, const QString& fileName) {
  // A UTF-8 byte-order mark is removed so it does not become part of the first field name.
  QByteArray bytes = data.startsWith("\xEF\xBB\xBF") ? data.mid(3) : data;
  std::vector<QStringList> lines = ParseSeparated(QString::fromUtf8(bytes), u'"', u',', fileName);
  CsvTable table;
  if (lines.empty()) Bad(fileName, 1, QStringLiteral("no field names"));
  table.names = lines[0];
  for (qsizetype i = 0; i < table.names.size(); ++i) {
    table.names[i] = table.names[i].trimmed();
    // A blank name becomes FIELD and its 1-based position, e.g. a blank third name is FIELD3;
    // duplicate names are not checked.
    if (table.names[i].isEmpty()) table.names[i] = QStringLiteral("FIELD%1").arg(i + 1);
  }
  for (size_t n = 1; n < lines.size(); ++n) {
    // Longer rows are corrupt; shorter ones are padded with empty text, so every row has one entry
    // per name.
    if (lines[n].size() > table.names.size()) Bad(fileName, qsizetype(n) + 1, QStringLiteral("more fields than names"));
    QStringList row = lines[n];
    while (row.size() < table.names.size()) row << QString();
    table.rows.push_back(row);
  }
  return table;
}

QByteArray WriteCsv(const CsvTable& table) {
  QString out = WriteSeparatedLine(table.names, u'"', u',') + QStringLiteral("\r\n");
  for (const QStringList& row : table.rows) {
    // A line of one blank field would read back as no line at all.
    if (row.size() == 1 && row[0].isEmpty()) out += QStringLiteral("\"\"");
    else out += WriteSeparatedLine(row, u'"', u',');
    out += QStringLiteral("\r\n");
  }
  // Written as UTF-8 without a byte-order mark, with CRLF after every line.
  return out.toUtf8();
}

TFieldDefs CsvFieldDefs(const CsvTable& table) {
  TFieldDefs defs;
  for (qsizetype i = 0; i < table.names.size(); ++i) {
    int width = 1;
    // The width is the longest value in the column, at least 1.
    for (const QStringList& row : table.rows) width = std::max(width, int(row[i].size()));
    // A column with a value over 255 characters becomes a memo; others are strings at least 20
    // wide, e.g. a longest value of 8 gives width 20.
    if (width > 255) defs.Add(table.names[i], ftMemo);
    else defs.Add(table.names[i], ftString, std::max(width, 20));
  }
  return defs;
}
