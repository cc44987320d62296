// dBASE .DBF and .DBT images.
#include "platform/database/dbffile.h"

#include <QDate>

#include <cmath>
#include <cstring>

#include "core/codec.h"
#include "core/datetime.h"
#include "platform/database/dberrors.h"

namespace {

// Block 0 of a memo file is its header, so the first memo text written goes in block 1.
constexpr int DbtBlock = 512;
// Caps the descriptors ParseDbf reads, so a damaged header cannot make it push fields without end.
constexpr int DbfMaxFields = 1024;

// Little-endian reads with no bounds check; callers must know at + 4 (or at + 2) lies inside b.
quint32 U32(const QByteArray& b, qsizetype at) {
  auto p = reinterpret_cast<const unsigned char*>(b.constData() + at);
  return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
quint16 U16(const QByteArray& b, qsizetype at) {
  auto p = reinterpret_cast<const unsigned char*>(b.constData() + at);
  return quint16(p[0] | p[1] << 8);
}
// Writes into bytes that must already exist; the array is never grown here.
void PutU32(QByteArray& b, qsizetype at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}
void PutU16(QByteArray& b, qsizetype at, quint16 v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char(v >> 8);
}

[[noreturn]] void Corrupt(const QString& fileName, const char* what) {
  EngineError(QStringLiteral("Corrupt table: %1.\nFile: %2").arg(QLatin1String(what), fileName));
}

QString Text(const char* p, int n) { return codec::fromAnsi(p, n); }

// A memo's text from the .DBT image; empty when the block is out of the file.
QString ReadMemo(const QByteArray& dbt, qint64 block, int blockSize) {
  // A block number past the file is refused before it can overflow the offset.
  if (block <= 0 || blockSize <= 0 || block > qint64(dbt.size()) / blockSize) return QString();
  // The guard above allows block == size / blockSize, which puts at exactly at the end; the next
  // check turns that into an empty memo.
  qint64 at = block * blockSize;
  if (at >= dbt.size() || at < 0) return QString();
  // dBASE IV: a block header FF FF 08 00 and the length with the header.
  if (at + 8 <= dbt.size() && quint8(dbt[at]) == 0xFF && quint8(dbt[at + 1]) == 0xFF && dbt[at + 2] == 0x08 &&
      dbt[at + 3] == 0x00) {
    // The stored length counts the 8-byte block header, so a stored 20 means 12 bytes of text,
    // then clamped to the file's end.
    qint64 length = qint64(U32(dbt, at + 4)) - 8;
    if (length < 0) return QString();
    length = std::min(length, qint64(dbt.size()) - at - 8);
    return Text(dbt.constData() + at + 8, int(length));
  }
  // dBASE III: the text runs to a 0x1A.
  qint64 end = dbt.indexOf('\x1A', at);
  // Without a terminator the text runs to the end of the file.
  if (end < 0) end = dbt.size();
  return Text(dbt.constData() + at, int(end - at));
}

QVariant ReadValue(const DbfField& f, const char* p, const QByteArray& dbt, int blockSize) {
  QByteArray raw(p, f.length);
  // Numbers, logicals, dates and memo block numbers are read from the trimmed bytes; character
  // fields keep leading spaces.
  QByteArray trimmed = raw.trimmed();
  switch (f.type) {
    case 'C': {
      QString text = Text(raw.constData(), int(raw.size()));
      while (text.endsWith(u' ')) text.chop(1);
      // A field of only spaces reads as null rather than as an empty string.
      return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case 'N': case 'F': {
      // A blank number or one filled with '*' reads as null.
      if (trimmed.isEmpty() || trimmed.startsWith('*')) return QVariant();
      bool ok = false;
      double d = trimmed.toDouble(&ok);
      if (!ok) return QVariant();
      // Types the value as the column is typed: an N field of width 5 and no decimals is
      // ftSmallint, so 12.6 reads as the integer 13.
      TFieldDefs defs = DbfFieldDefs({f});
      if (StorageOf(defs[0].DataType) == FieldStorage::Integer) return qint64(std::llround(d));
      return d;
    }
    case 'L': {
      // Anything other than T, t, Y, y, F, f, N or n, including blank or '?', reads as null.
      char c = trimmed.isEmpty() ? '?' : trimmed[0];
      if (c == 'T' || c == 't' || c == 'Y' || c == 'y') return true;
      if (c == 'F' || c == 'f' || c == 'N' || c == 'n') return false;
      return QVariant();
    }
    case 'D': {
      // Dates are eight digits of year, month and day; any other length, non-digits or a day
      // TryEncodeDate refuses reads as null.
      if (trimmed.size() != 8) return QVariant();
      bool ok1, ok2, ok3;
      int y = trimmed.left(4).toInt(&ok1), m = trimmed.mid(4, 2).toInt(&ok2), d = trimmed.mid(6, 2).toInt(&ok3);
      double days = 0;
      if (!ok1 || !ok2 || !ok3 || !TryEncodeDate(y, m, d, days)) return QVariant();
      return days;
    }
    case 'M': {
      bool ok = false;
      // The .dbf holds only the memo's block number as text; the text itself comes from the .dbt
      // image.
      qint64 block = trimmed.toLongLong(&ok);
      if (!ok) return QVariant();
      QString text = ReadMemo(dbt, block, blockSize);
      return text.isEmpty() ? QVariant() : QVariant(text);
    }
    default: return QVariant();
  }
}

QByteArray Justified(const QByteArray& text, int length, bool right) {
  // Longer text is cut to the field width; shorter text is padded with spaces, on the left when
  // right is set.
  if (text.size() >= length) return text.left(length);
  QByteArray pad(length - text.size(), ' ');
  return right ? pad + text : text + pad;
}

}  // namespace

TFieldDefs DbfFieldDefs(const std::vector<DbfField>& fields) {
  TFieldDefs defs;
  for (const DbfField& f : fields) {
    switch (f.type) {
      case 'C': defs.Add(f.name, ftString, std::clamp(f.length, 1, 255)); break;
      case 'N': case 'F':
        // Width decides integer types: N(6,0) opens as ftSmallint, N(11,0) as ftInteger, and any
        // decimals or a width of 12 or more as ftFloat.
        if (f.decimals == 0 && f.length <= 6) defs.Add(f.name, ftSmallint);
        else if (f.decimals == 0 && f.length <= 11) defs.Add(f.name, ftInteger);
        else defs.Add(f.name, ftFloat);
        break;
      case 'L': defs.Add(f.name, ftBoolean); break;
      case 'D': defs.Add(f.name, ftDate); break;
      case 'M': defs.Add(f.name, ftMemo); break;
      // A type letter not handled above opens as a string of its width.
      default: defs.Add(f.name, ftString, std::clamp(f.length, 1, 255));
    }
  }
  return defs;
}

std::vector<DbfField> DbfFieldsOf(const TFieldDefs& defs) {
  std::vector<DbfField> out;
  for (const TFieldDef& def : defs) {
    DbfField f;
    // Names longer than 10 characters are cut to their first 10.
    f.name = def.Name.left(10);
    switch (def.DataType) {
      // Writing clamps strings to 254 characters, though reading accepts field sizes up to 255.
      case ftString: f.type = 'C'; f.length = std::clamp(def.Size, 1, 254); break;
      case ftSmallint: f.type = 'N'; f.length = 6; break;
      case ftInteger: case ftWord: f.type = 'N'; f.length = 11; break;
      // Float, currency and BCD all become N(20,6), so values are written with six decimals.
      case ftFloat: case ftCurrency: case ftBCD: f.type = 'N'; f.length = 20; f.decimals = 6; break;
      case ftBoolean: f.type = 'L'; f.length = 1; break;
      case ftDate: f.type = 'D'; f.length = 8; break;
      case ftMemo: case ftFmtMemo: f.type = 'M'; f.length = 10; break;
      // Any other field type cannot be stored and raises InvalidFieldType.
      default: EngineError(QString(dbtext::InvalidFieldType).arg(def.Name));
    }
    out.push_back(f);
  }
  return out;
}

int DbfRecordLength(const std::vector<DbfField>& fields) {
  // Starts at 1 for the deletion flag that leads each record: fields C(10) and N(6) give 17.
  int length = 1;
  for (const DbfField& f : fields) length += f.length;
  return length;
}

QByteArray DbfHeader(const std::vector<DbfField>& fields, quint32 records, bool withMemo) {
  // A 32-byte file header, 32 bytes per field descriptor and one terminator byte: two fields give
  // 97.
  int headerLength = 32 + 32 * int(fields.size()) + 1;
  QByteArray h(headerLength, '\0');
  // The version byte tells readers whether a memo file goes with the table.
  h[0] = char(withMemo ? 0x83 : 0x03);
  QDate today = QDate::currentDate();
  // The last-update date is stored as years since 1900, month and day, one byte each.
  h[1] = char(today.year() - 1900);
  h[2] = char(today.month());
  h[3] = char(today.day());
  PutU32(h, 4, records);
  PutU16(h, 8, quint16(headerLength));
  PutU16(h, 10, quint16(DbfRecordLength(fields)));
  for (size_t i = 0; i < fields.size(); ++i) {
    qsizetype at = 32 + 32 * qsizetype(i);
    QByteArray name = codec::toAnsi(fields[i].name.toUpper()).left(10);
    std::memcpy(h.data() + at, name.constData(), size_t(name.size()));
    h[at + 11] = fields[i].type;
    // Lengths and decimals are single bytes; every width written by DbfFieldsOf fits.
    h[at + 16] = char(fields[i].length);
    h[at + 17] = char(fields[i].decimals);
  }
  h[headerLength - 1] = '\x0D';
  return h;
}

QByteArray EmptyDbt() {
  QByteArray dbt(DbtBlock, '\0');
  PutU32(dbt, 0, 1);  // the next free block
  return dbt;
}

QByteArray EncodeDbfRecord(const std::vector<DbfField>& fields, const std::vector<QVariant>& values, bool deleted,
                           QByteArray& memo) {
  // Each record begins with '*' when deleted, or a space.
  QByteArray out(1, deleted ? '*' : ' ');
  for (size_t i = 0; i < fields.size(); ++i) {
    const DbfField& f = fields[i];
    // Values missing at the end of a short list are written blank.
    const QVariant v = i < values.size() ? values[i] : QVariant();
    bool blank = !v.isValid() || v.isNull();
    QByteArray text;
    switch (f.type) {
      case 'C': text = blank ? QByteArray() : codec::toAnsi(v.toString()); out += Justified(text, f.length, false); break;
      case 'N': case 'F': {
        if (!blank) {
          // With decimals the text is fixed-point, otherwise a rounded integer: 3.14159 in N(20,6)
          // becomes "3.141590", right-justified to 20.
          text = f.decimals > 0 ? QByteArray::number(v.toDouble(), 'f', f.decimals)
                                : QByteArray::number(qint64(std::llround(v.toDouble())));
          // A number too wide for its field raises InvalidFieldSize instead of being cut.
          if (text.size() > f.length) EngineError(QString(dbtext::InvalidFieldSize).arg(f.name));
        }
        out += Justified(text, f.length, true);
        break;
      }
      // A null logical is written '?', which ReadValue reads back as null.
      case 'L': out += blank ? QByteArray("?") : v.toBool() ? QByteArray("T") : QByteArray("F"); break;
      case 'D': {
        if (!blank) {
          int y, m, d;
          DecodeDate(v.toDouble(), y, m, d);
          text = QString::asprintf("%04d%02d%02d", y, m, d).toLatin1();
        }
        out += Justified(text, 8, false);
        break;
      }
      case 'M': {
        if (!blank && !v.toString().isEmpty()) {
          if (memo.isEmpty()) memo = EmptyDbt();
          // The memo is appended at the end, so its block number is the count of whole blocks
          // already in the image.
          qint64 block = memo.size() / DbtBlock;
          // Two 0x1A end the text before it is padded to whole blocks: 600 bytes of text become
          // 602 and then 1024, two blocks.
          QByteArray body = codec::toAnsi(v.toString()) + "\x1A\x1A";
          body.resize(((body.size() + DbtBlock - 1) / DbtBlock) * DbtBlock, '\0');
          memo += body;
          // Keeps the next-free-block value in the header current after each append.
          PutU32(memo, 0, quint32(memo.size() / DbtBlock));
          text = QByteArray::number(block);
        }
        out += Justified(text, f.length, true);
        break;
      }
      default: out += QByteArray(f.length, ' ');
    }
  }
  return out;
}

void WriteDbf(const std::vector<DbfField>& fields, const std::vector<DbfTable::Record>& records, QByteArray& dbf,
              QByteArray& dbt) {
  // A memo image is built only when some field is a memo; otherwise dbt comes back empty.
  bool withMemo = std::any_of(fields.begin(), fields.end(), [](const DbfField& f) { return f.type == 'M'; });
  dbt = withMemo ? EmptyDbt() : QByteArray();
  dbf = DbfHeader(fields, quint32(records.size()), withMemo);
  for (const DbfTable::Record& r : records) dbf += EncodeDbfRecord(fields, r.values, r.deleted, dbt);
  // A 0x1A follows the last record as the end-of-file mark.
  dbf += '\x1A';
}

DbfTable ParseDbf(const QByteArray& dbf, const QByteArray& dbt, const QString& fileName) {
  // 33 bytes is the smallest header: the 32-byte file header plus the terminator.
  if (dbf.size() < 33) Corrupt(fileName, "the header is short");
  quint8 version = quint8(dbf[0]);
  quint32 count = U32(dbf, 4);
  int headerLength = U16(dbf, 8), recordLength = U16(dbf, 10);
  if (headerLength < 33 || headerLength > dbf.size()) Corrupt(fileName, "bad header length");
  if (recordLength < 1) Corrupt(fileName, "bad record length");
  DbfTable table;
  int sum = 1;
  // Descriptors are read until the 0x0D terminator or the end of the header, whichever comes
  // first.
  for (qsizetype at = 32; at < headerLength && dbf[at] != '\x0D'; at += 32) {
    if (at + 32 > headerLength) Corrupt(fileName, "a field descriptor is cut off");
    if (int(table.fields.size()) >= DbfMaxFields) Corrupt(fileName, "too many fields");
    DbfField f;
    int nameLength = 0;
    while (nameLength < 11 && dbf[at + nameLength] != '\0') ++nameLength;
    f.name = Text(dbf.constData() + at, nameLength).trimmed();
    // The type letter is uppercased, so lowercase type letters match the cases in ReadValue and
    // DbfFieldDefs.
    f.type = char(std::toupper(static_cast<unsigned char>(dbf[at + 11])));
    f.length = quint8(dbf[at + 16]);
    f.decimals = quint8(dbf[at + 17]);
    if (f.name.isEmpty() || f.length == 0) Corrupt(fileName, "a field has no name or length");
    sum += f.length;
    table.fields.push_back(f);
  }
  if (table.fields.empty()) Corrupt(fileName, "no fields");
  // Fields may be shorter than the record; bytes past the last field are ignored.
  if (sum > recordLength) Corrupt(fileName, "the fields are longer than the record");
  int blockSize = DbtBlock;
  // Only a table with version byte 0x8B takes its block size from the memo header, and only a size
  // of at least 64; all others use 512.
  if (version == 0x8B && dbt.size() >= 22 && U16(dbt, 20) >= 64) blockSize = U16(dbt, 20);
  // Only the records that are really there: a file cut inside its last record
  // still opens with the whole ones, but a count that no cut explains is damage.
  qint64 available = (qint64(dbf.size()) - headerLength) / recordLength;
  // A header of 10 records over 9 whole ones fits a file cut inside its last record, so it opens
  // with 9; a claim of 11 or more raises.
  if (qint64(count) > available + 1)
    EngineError(QStringLiteral("Corrupt table: the header claims %1 records, the file holds %2.\nFile: %3")
                    .arg(count)
                    .arg(available)
                    .arg(fileName));
  qint64 n = std::min<qint64>(count, available);
  table.records.reserve(size_t(n));
  for (qint64 r = 0; r < n; ++r) {
    // Record r starts at headerLength + r * recordLength: with a 97-byte header and 17-byte
    // records, record 2 starts at byte 131.
    const char* p = dbf.constData() + headerLength + r * recordLength;
    DbfTable::Record record;
    // Deleted records are still returned, flagged by deleted.
    record.deleted = p[0] == '*';
    const char* q = p + 1;
    for (const DbfField& f : table.fields) {
      record.values.push_back(ReadValue(f, q, dbt, blockSize));
      q += f.length;
    }
    table.records.push_back(std::move(record));
  }
  return table;
}
