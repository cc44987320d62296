// Tables of the engine's other drivers: dBASE (.DBF with its .DBT), ASCII
// (.ASC with its .sch) and CSV.
//
// While such a table is open its records are held in a private engine table
// file (a SQLite file in a folder of its own), so that the cursor, ranges,
// searches and filters work on it as on the engine's own tables; each post
// and delete is written back to the table's own file at once: a dBASE record
// in place (a delete marks it, as dBASE does), an ASCII or CSV table whole,
// through a file that replaces the old one only when it is complete. The row
// id of a record is its record number in the file. Other openers of the same
// table see the changes when they open it again. The indexes of a dBASE
// table are kept in its index file: an engine table file beside it (".VDX")
// that holds no records, only the table's fields and its index definitions.
// The index keys are built in the private file from the records each time
// the table opens, so a change made to the .DBF by another program is always
// in the index, and every post and delete through the engine keeps them.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "platform/database/asciitable.h"
#include "platform/database/dbffile.h"
#include "platform/database/fielddefs.h"

class ForeignTable {
 public:
  enum Kind { DBase, Ascii, Csv };
  // How a new ASCII table is laid out.
  struct AsciiFormat {
    bool varying = false;
    QChar delimiter = u'"';
    QChar separator = u',';
  };

  // Reads the table into its private file; raises for a missing or damaged file.
  static std::unique_ptr<ForeignTable> Open(const QString& path, Kind kind, bool readOnly);
  ~ForeignTable();

  // The private engine table file that holds the records while open.
  QString MirrorPath() const { return dir_.filePath(QStringLiteral("RECORDS.DB")); }
  void Inserted(qint64 id, const std::vector<QVariant>& row);
  void Updated(qint64 id, const std::vector<QVariant>& row);
  void Deleted(qint64 id);
  void Emptied();

  static TFieldDefs FieldDefsOf(const QString& path, Kind kind);
  // Writes an empty table (and its schema or memo file); refuses an existing one.
  static void Create(const QString& path, Kind kind, const TFieldDefs& defs, const AsciiFormat& format);
  static void Remove(const QString& path, Kind kind);
  static void Empty(const QString& path, Kind kind);
  // A dBASE table's index file, and the definitions it keeps whose fields the
  // table still has (none without the file or when it cannot be read).
  static QString IndexFilePath(const QString& path) { return Companion(path, QStringLiteral("VDX")); }
  static TIndexDefs StoredIndexes(const QString& path, const TFieldDefs& fields);
  // Writes the index file anew (removes it when there is no index).
  static void StoreIndexes(const QString& path, const TFieldDefs& fields, const TIndexDefs& indexes);
  // Copies a dBASE table's files (memo and index file too) to target.
  static void CopyFiles(const QString& path, const QString& target);
  // The table's companion file: its name with another extension (".DBT" in
  // the case of the table's, ".sch"), found without regard to case when it exists.
  static QString Companion(const QString& path, const QString& extension);

 private:
  ForeignTable() = default;
  void Load();
  void WriteAt(qint64 offset, const QByteArray& bytes, const QString& file);
  void RewriteText();
  void WriteDbfRecord(qint64 id, const std::vector<QVariant>& row, bool deleted);

  QString path_;
  Kind kind_ = DBase;
  bool readOnly_ = false;
  QTemporaryDir dir_;
  TFieldDefs defs_;
  // dBASE
  std::vector<DbfField> dbfFields_;
  qint64 headerLength_ = 0, recordLength_ = 0, count_ = 0;
  QByteArray memo_;  // the .DBT image, grown by appended memos
  // ASCII and CSV: every record by id, written whole.
  AsciiSchema schema_;
  QStringList csvNames_;
  std::map<qint64, std::vector<QVariant>> rows_;
};
