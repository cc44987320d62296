// dBASE, ASCII and CSV tables behind a private engine table file.
#include "platform/database/foreigntable.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>
#include <sqlite3.h>

#include "platform/database/dberrors.h"
#include "platform/database/tablefile.h"

namespace {

// Returns every byte of the file; a file that cannot be opened raises the table-not-found error
// with its path, so callers never go on with an empty array that stands for a missing file.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) EngineError(QString(dbtext::TableNotFound).arg(path));
  return f.readAll();
}

// QSaveFile writes to a temporary file and puts it in place of the target only on commit, so a
// failed open, a short write or a failed commit raises and leaves the old file as it was.
void WriteWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    EngineError(QStringLiteral("Cannot write the table.\nFile: %1").arg(path));
}

// The name up to the last dot ("a.b.asc" gives "a.b"); Create uses it as the section of a new
// ASCII schema.
QString SectionOf(const QString& path) { return QFileInfo(path).completeBaseName(); }

}  // namespace

// Builds the wanted name first: "X.DBF" with "DBT" gives "X.DBT", "x.dbf" or "x.Dbf" gives
// "x.dbt", and "sch" is always lower case; an existing file of another case ("x.DBT" beside
// "X.DBF") is then found by a case-insensitive search, and with no match the wanted path is
// returned so that a new file follows the table's case.
QString ForeignTable::Companion(const QString& path, const QString& extension) {
  QFileInfo info(path);
  QString base = info.completeBaseName();
  // A memo file takes the case of the table's extension ("X.DBF" has "X.DBT");
  // a schema file is always ".sch".
  bool upper = info.suffix() == info.suffix().toUpper() && !info.suffix().isEmpty();
  QString wanted = base + u'.' +
                   (extension.compare(u"sch", Qt::CaseInsensitive) == 0 ? QStringLiteral("sch")
                    : upper                                              ? extension.toUpper()
                                                                         : extension.toLower());
  QDir dir = info.absoluteDir();
  if (dir.exists(wanted)) return dir.filePath(wanted);
  const QStringList entries = dir.entryList({base + QStringLiteral(".*")}, QDir::Files);
  for (const QString& name : entries)
    if (name.compare(base + u'.' + extension, Qt::CaseInsensitive) == 0) return dir.filePath(name);
  return dir.filePath(wanted);
}

// The constructor is private, so every instance comes through here; dir_ is made with the object
// and checked before any reading, and when Load raises, the unique_ptr destroys the half-built
// table.
std::unique_ptr<ForeignTable> ForeignTable::Open(const QString& path, Kind kind, bool readOnly) {
  std::unique_ptr<ForeignTable> t(new ForeignTable);
  t->path_ = path;
  t->kind_ = kind;
  t->readOnly_ = readOnly;
  if (!t->dir_.isValid()) EngineError(QStringLiteral("Cannot make a working folder for the table.\nFile: %1").arg(path));
  t->Load();
  return t;
}

ForeignTable::~ForeignTable() = default;

// Reads the table by kind into (record number, values) pairs, copies them into a fresh mirror file
// in one transaction, sets the mirror's sequence so appends continue the file's numbering, and for
// a .DBF adds the stored indexes last, once every key is present.
void ForeignTable::Load() {
  std::vector<std::pair<qint64, std::vector<QVariant>>> records;
  switch (kind_) {
    case DBase: {
      QByteArray dbf = ReadAll(path_);
      QString memoPath = Companion(path_, QStringLiteral("DBT"));
      QByteArray dbt = QFileInfo(memoPath).isFile() ? ReadAll(memoPath) : QByteArray();
      DbfTable table = ParseDbf(dbf, dbt, path_);
      dbfFields_ = table.fields;
      // Both lengths are little-endian 16-bit values from the header: bytes 0x41 and 0x01 at 8 and
      // 9 give 0x0141 = 321.
      headerLength_ = quint8(dbf[8]) | quint8(dbf[9]) << 8;
      recordLength_ = quint8(dbf[10]) | quint8(dbf[11]) << 8;
      // Counts the deleted records too, so that count_ is the number of records in the file and
      // record numbers stay file positions.
      count_ = qint64(table.records.size());
      bool withMemo = std::any_of(dbfFields_.begin(), dbfFields_.end(), [](const DbfField& f) { return f.type == 'M'; });
      // The memo image is kept only for a table with a memo field; a missing .DBT or one shorter
      // than 512 bytes is replaced by an empty one.
      memo_ = withMemo ? (dbt.size() >= 512 ? dbt : EmptyDbt()) : QByteArray();
      // Block-aligned, so that new memos start on a block of their own.
      if (memo_.size() % 512) memo_.resize((memo_.size() / 512 + 1) * 512, '\0');
      defs_ = DbfFieldDefs(dbfFields_);
      // A deleted record is left out of the mirror but keeps its number: with record 2 deleted the
      // mirror holds ids 1, 3, 4, so each id is still the record's place in the file.
      for (size_t i = 0; i < table.records.size(); ++i)
        if (!table.records[i].deleted) records.emplace_back(qint64(i) + 1, std::move(table.records[i].values));
      break;
    }
    case Ascii: {
      // The schema comes first because the rows cannot be parsed without it; a missing ".sch"
      // raises the not-found error with the schema's path.
      schema_ = ParseAsciiSchema(ReadAll(Companion(path_, QStringLiteral("sch"))), path_);
      defs_ = AsciiFieldDefs(schema_);
      AsciiRows rows = ParseAsciiRows(ReadAll(path_), schema_, path_);
      for (size_t i = 0; i < rows.size(); ++i) {
        // Text tables are written whole on every change, so rows_ keeps each row by its record
        // number besides the mirror's copy.
        rows_[qint64(i) + 1] = rows[i];
        records.emplace_back(qint64(i) + 1, rows[i]);
      }
      count_ = qint64(rows.size());
      break;
    }
    case Csv: {
      CsvTable table = ParseCsv(ReadAll(path_), path_);
      csvNames_ = table.names;
      defs_ = CsvFieldDefs(table);
      for (size_t i = 0; i < table.rows.size(); ++i) {
        std::vector<QVariant> row;
        // An empty CSV field becomes NULL, and RewriteText writes NULL back as an empty field, so
        // the two are one value here.
        for (const QString& v : table.rows[i]) row.push_back(v.isEmpty() ? QVariant() : QVariant(v));
        rows_[qint64(i) + 1] = row;
        records.emplace_back(qint64(i) + 1, std::move(row));
      }
      count_ = qint64(table.rows.size());
      break;
    }
  }
  // The records go into the private file with their record numbers as ids.
  TableFile::Create(MirrorPath(), defs_, TIndexDefs());
  std::unique_ptr<TableFile> mirror = TableFile::Open(MirrorPath(), false);
  sqlite3* db = mirror->Handle();
  // One transaction for all inserts; only COMMIT's result is checked below.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  // The first column is "rid", which takes the record number; the fields follow in definition
  // order.
  QStringList columns{QStringLiteral("\"rid\"")}, marks{QStringLiteral("?")};
  for (int i = 0; i < defs_.Count(); ++i) {
    columns << mirror->ColumnName(i);
    marks << QStringLiteral("?");
  }
  {
    SqlStatement insert(db, QStringLiteral("INSERT INTO \"records\" (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u',')));
    for (const auto& [id, row] : records) {
      insert.Reset();
      insert.Bind(1, id);
      // A row shorter than the field definitions gets NULL for the missing fields, and values past
      // the last field are not bound.
      for (int i = 0; i < defs_.Count(); ++i) insert.Bind(i + 2, size_t(i) < row.size() ? row[size_t(i)] : QVariant());
      insert.Run();
    }
    // The next record appended is the next record number of the file.
    SqlStatement seq(db, QStringLiteral("INSERT OR REPLACE INTO \"sqlite_sequence\" (\"name\", \"seq\") VALUES ('records', ?)"));
    // count_ includes deleted .DBF records, so the next appended id lands after the file's last
    // record: 10 records, 2 of them deleted, give a next id of 11.
    seq.Bind(1, count_);
    seq.Run();
  }
  // A failed COMMIT raises with the connection's error.
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) RaiseSqlError(db, QStringLiteral("load"));
  // Only .DBF tables have an index file.
  if (kind_ != DBase) return;
  // The keys come from the records as they are now, whoever wrote them; an
  // index the records no longer fit (a unique key repeated by another
  // program) is left out rather than refusing the table.
  for (const TIndexDef& def : StoredIndexes(path_, defs_)) {
    try {
      mirror->AddIndex(def);
    } catch (const EDBEngineError&) {
    }
  }
}

// Writes the bytes at offset and flushes; a failed open, seek, short write or flush raises with
// the file's path.
void ForeignTable::WriteAt(qint64 offset, const QByteArray& bytes, const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadWrite) || !f.seek(offset) || f.write(bytes) != bytes.size() || !f.flush())
    EngineError(QStringLiteral("Cannot write the table.\nFile: %1").arg(file));
}

void ForeignTable::WriteDbfRecord(qint64 id, const std::vector<QVariant>& row, bool deleted) {
  qsizetype memoBefore = memo_.size();
  QByteArray bytes = EncodeDbfRecord(dbfFields_, row, deleted, memo_);
  // A shorter record is padded with spaces to the header's record length so that it fills its
  // slot.
  if (bytes.size() < recordLength_) bytes += QByteArray(recordLength_ - bytes.size(), ' ');
  if (memo_.size() != memoBefore) {
    QString memoPath = Companion(path_, QStringLiteral("DBT"));
    // With no .DBT yet, or an image that was empty, the whole image is written; otherwise only the
    // appended tail and the image's first four bytes are written in place.
    if (!QFileInfo(memoPath).isFile() || memoBefore == 0) WriteWhole(memoPath, memo_);
    else {
      WriteAt(memoBefore, memo_.mid(memoBefore), memoPath);
      WriteAt(0, memo_.left(4), memoPath);
    }
  }
  // The record's slot is headerLength_ + (id - 1) * recordLength_: with a header of 321 bytes and
  // records of 50, id 3 is at 421.
  WriteAt(headerLength_ + (id - 1) * recordLength_, bytes, path_);
  // An id past count_ is an append: the header's date (bytes 1 to 3, the year less 1900) and
  // record count (bytes 4 to 7, little-endian) are rewritten.
  if (id > count_) {
    count_ = id;
    QByteArray header(7, '\0');
    QDate today = QDate::currentDate();
    header[0] = char(today.year() - 1900);
    header[1] = char(today.month());
    header[2] = char(today.day());
    for (int i = 0; i < 4; ++i) header[3 + i] = char((quint32(count_) >> (8 * i)) & 0xFF);
    WriteAt(1, header, path_);
    // One end byte is written just past the new last record.
    WriteAt(headerLength_ + count_ * recordLength_, QByteArray(1, '\x1A'), path_);
  }
}

// rows_ is ordered by id, so the file keeps record order; deleted rows are gone from it, so the
// next open numbers the remaining rows again from 1.
void ForeignTable::RewriteText() {
  if (kind_ == Ascii) {
    AsciiRows rows;
    for (const auto& [id, row] : rows_) rows.push_back(row);
    WriteWhole(path_, WriteAsciiRows(rows, schema_));
    return;
  }
  CsvTable table;
  table.names = csvNames_;
  for (const auto& [id, row] : rows_) {
    QStringList fields;
    // NULL is written as an empty field.
    for (const QVariant& v : row) fields << (v.isValid() ? v.toString() : QString());
    table.rows.push_back(fields);
  }
  WriteWhole(path_, WriteCsv(table));
}

// A .DBF record is written in its slot; a text table stores the row and is rewritten whole.
void ForeignTable::Inserted(qint64 id, const std::vector<QVariant>& row) {
  if (kind_ == DBase) return WriteDbfRecord(id, row, false);
  rows_[id] = row;
  RewriteText();
}

// An update writes the row at its id just as an insert does.
void ForeignTable::Updated(qint64 id, const std::vector<QVariant>& row) { Inserted(id, row); }

// In a .DBF only the record's first byte becomes '*' and the record stays in the file; an id
// outside 1..count_ writes nothing.
void ForeignTable::Deleted(qint64 id) {
  if (kind_ == DBase) {
    if (id >= 1 && id <= count_) WriteAt(headerLength_ + (id - 1) * recordLength_, QByteArray(1, '*'), path_);
    return;
  }
  rows_.erase(id);
  RewriteText();
}

// The files are emptied first, then the in-memory state follows; memo_ is reset only for a table
// that has a memo image.
void ForeignTable::Emptied() {
  Empty(path_, kind_);
  rows_.clear();
  count_ = 0;
  if (!memo_.isEmpty()) memo_ = EmptyDbt();
}

// Only the field layout is needed, so a .DBF is parsed without its memo file.
TFieldDefs ForeignTable::FieldDefsOf(const QString& path, Kind kind) {
  switch (kind) {
    case DBase: return DbfFieldDefs(ParseDbf(ReadAll(path), QByteArray(), path).fields);
    case Ascii: return AsciiFieldDefs(ParseAsciiSchema(ReadAll(Companion(path, QStringLiteral("sch"))), path));
    case Csv: return CsvFieldDefs(ParseCsv(ReadAll(path), path));
  }
  return TFieldDefs();
}

// Every check runs before anything is written: an existing file, no fields (the field-type error
// with an empty name) and whatever CheckDefinitions refuses.
void ForeignTable::Create(const QString& path, Kind kind, const TFieldDefs& defs, const AsciiFormat& format) {
  if (QFileInfo::exists(path)) EngineError(QString(dbtext::TableExists).arg(path));
  if (defs.Count() == 0) EngineError(QString(dbtext::InvalidFieldType).arg(QString()));
  TableFile::CheckDefinitions(defs);
  switch (kind) {
    case DBase: {
      std::vector<DbfField> fields = DbfFieldsOf(defs);
      QByteArray dbf, dbt;
      // With no records WriteDbf gives the header and, when a memo field needs one, an empty .DBT,
      // which is written before the table.
      WriteDbf(fields, {}, dbf, dbt);
      if (!dbt.isEmpty()) WriteWhole(Companion(path, QStringLiteral("DBT")), dbt);
      WriteWhole(path, dbf);
      break;
    }
    case Ascii: {
      AsciiSchema schema = AsciiSchemaOf(defs, SectionOf(path), format.varying, format.delimiter, format.separator);
      WriteWhole(Companion(path, QStringLiteral("sch")), WriteAsciiSchema(schema));
      WriteWhole(path, QByteArray());
      break;
    }
    case Csv: {
      CsvTable table;
      // A CSV table starts as just its row of field names.
      for (const TFieldDef& def : defs) table.names << def.Name;
      WriteWhole(path, WriteCsv(table));
      break;
    }
  }
}

// The table file is removed first, and a failure raises before any companion is touched; the
// companions' removal is not checked, and the index file goes through StoreIndexes, which with no
// indexes removes it.
void ForeignTable::Remove(const QString& path, Kind kind) {
  if (!QFile::remove(path)) EngineError(QStringLiteral("Cannot delete the table.\nFile: %1").arg(path));
  if (kind == DBase) {
    QFile::remove(Companion(path, QStringLiteral("DBT")));
    StoreIndexes(path, TFieldDefs(), TIndexDefs());
  }
  if (kind == Ascii) QFile::remove(Companion(path, QStringLiteral("sch")));
}

void ForeignTable::Empty(const QString& path, Kind kind) {
  switch (kind) {
    case DBase: {
      QByteArray dbf = ReadAll(path);
      DbfTable table = ParseDbf(dbf, QByteArray(), path);
      bool withMemo = std::any_of(table.fields.begin(), table.fields.end(), [](const DbfField& f) { return f.type == 'M'; });
      // The header as it was (the fields' own lengths), with no records.
      int headerLength = quint8(dbf[8]) | quint8(dbf[9]) << 8;
      QByteArray empty = dbf.left(headerLength);
      // Bytes 4 to 7 hold the record count (as WriteDbfRecord writes it), set to zero here.
      for (int i = 4; i < 8; ++i) empty[i] = '\0';
      WriteWhole(path, empty + '\x1A');
      if (withMemo) WriteWhole(Companion(path, QStringLiteral("DBT")), EmptyDbt());
      break;
    }
    // An ASCII table is just its data file; the schema stays.
    case Ascii: WriteWhole(path, QByteArray()); break;
    case Csv: {
      // The parsed table is written back without rows, keeping the names row.
      CsvTable table = ParseCsv(ReadAll(path), path);
      table.rows.clear();
      WriteWhole(path, WriteCsv(table));
      break;
    }
  }
}

TIndexDefs ForeignTable::StoredIndexes(const QString& path, const TFieldDefs& fields) {
  TIndexDefs out;
  const QString indexPath = IndexFilePath(path);
  if (!QFileInfo(indexPath).isFile()) return out;
  TIndexDefs stored;
  try {
    // The index file is opened read-only and closed again at the end of this statement; only its
    // definitions are kept.
    stored = TableFile::Open(indexPath, true)->IndexDefs();
  } catch (const EDBEngineError&) {
    return out;  // a damaged index file: the table opens without indexes
  }
  for (const TIndexDef& def : stored) {
    try {
      // OrderOf is run only as a check: a definition it refuses for these fields is dropped, and
      // the others are copied unchanged.
      TableFile::OrderOf(fields, def.Fields, def.Options);
    } catch (const EDBEngineError&) {
      continue;  // a field the table lost since
    }
    out.Add(def.Name, def.Fields, def.Options);
  }
  return out;
}

void ForeignTable::StoreIndexes(const QString& path, const TFieldDefs& fields, const TIndexDefs& indexes) {
  const QString indexPath = IndexFilePath(path);
  // Removes the "-wal" and "-shm" files first, then the file; it is true when the file is gone or
  // was never there.
  const auto removeFile = [](const QString& file) {
    for (const QString& extra : {QStringLiteral("-wal"), QStringLiteral("-shm")}) QFile::remove(file + extra);
    return !QFileInfo::exists(file) || QFile::remove(file);
  };
  if (indexes.Count() == 0) {
    if (!removeFile(indexPath)) EngineError(QStringLiteral("Cannot write the index file.\nFile: %1").arg(indexPath));
    return;
  }
  // Made whole beside the old one and renamed over it: a failure keeps the old.
  const QString temp = indexPath + QStringLiteral(".new");
  // A ".new" file left by an earlier failure would otherwise be written into.
  removeFile(temp);
  try {
    // A failed Create removes its half-made file and passes the error on.
    TableFile::Create(temp, fields, indexes);
  } catch (...) {
    removeFile(temp);
    throw;
  }
  // Read far more often than written, and mostly by readers that cannot
  // clean up a write-ahead log: a plain journal leaves nothing beside it.
  sqlite3* db = nullptr;
  const bool plain = sqlite3_open_v2(QFile::encodeName(temp).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                     sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  if (!plain) {
    removeFile(temp);
    EngineError(QStringLiteral("Cannot write the index file.\nFile: %1").arg(indexPath));
  }
  std::error_code failed;
  // The error-code form of rename does not throw; it replaces an existing index file in one step,
  // so readers see either the old file or the new one.
  std::filesystem::rename(QFile::encodeName(temp).toStdString(), QFile::encodeName(indexPath).toStdString(), failed);
  if (failed) {
    removeFile(temp);
    EngineError(QStringLiteral("Cannot write the index file.\nFile: %1").arg(indexPath));
  }
}

// Each companion is copied when it exists; otherwise the target's companion of that extension is
// removed, so the target is not paired with a memo or index file it does not own.
void ForeignTable::CopyFiles(const QString& path, const QString& target) {
  WriteWhole(target, ReadAll(path));
  for (const QString& extension : {QStringLiteral("DBT"), QStringLiteral("VDX")}) {
    const QString from = Companion(path, extension), to = Companion(target, extension);
    if (QFileInfo(from).isFile()) WriteWhole(to, ReadAll(from));
    else QFile::remove(to);
  }
}
