// A table of an SQL database, reached over the ODBC link (odbc.h).
//
// While the table is open its rows are held in a private engine table file,
// as the other drivers' tables are (foreigntable.h), so that the cursor,
// ranges, key search, Locate and filters work on it unchanged. Every post and
// delete goes to the server first, as a statement with bound values that
// finds its row by its columns as this cursor read it: a row another user changed or removed since
// is not overwritten, and the post fails with the engine's "changed by
// another user" error. An auto-increment value comes from the server. The
// rows are read again when the database's transaction rolls back, and on
// Refresh-like reloads the table asks for.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "platform/database/fielddefs.h"

class OdbcConnection;
class TableFile;

class ServerTable {
 public:
  // Reads the table into its private file; raises for a missing table.
  static std::unique_ptr<ServerTable> Open(OdbcConnection& server, const QString& table);
  ~ServerTable();

  QString MirrorPath() const { return dir_.filePath(QStringLiteral("RECORDS.DB")); }
  // The server's column definitions and primary key, as the engine's.
  static void Describe(OdbcConnection& server, const QString& table, TFieldDefs& fields, TIndexDefs& indexes);
  // CREATE TABLE from the engine's definitions; its primary index becomes the
  // primary key, other indexes plain ones.
  static void Create(OdbcConnection& server, const QString& table, const TFieldDefs& fields,
                     const TIndexDefs& indexes);
  static void Drop(OdbcConnection& server, const QString& table);
  static void Empty(OdbcConnection& server, const QString& table);

  // The writes, before the private file takes them. Insert fills the
  // auto-increment value the server gave.
  void Insert(std::vector<QVariant>& row);
  // False when no row held original any more (another user changed it).
  bool Update(const std::vector<QVariant>& original, const std::vector<QVariant>& row);
  bool Delete(const std::vector<QVariant>& original);
  // Fills the private file (open as mirror) again from the server.
  void Reload(TableFile& mirror);

 private:
  ServerTable(OdbcConnection& server, QString table) : server_(server), table_(std::move(table)) {}
  // "a = ? AND b IS NULL ..." over the columns that find a row, with their values.
  QString Where(const std::vector<QVariant>& row, std::vector<QVariant>& params) const;
  QVariant ToServer(int column, const QVariant& value) const;

  OdbcConnection& server_;
  QString table_;
  QTemporaryDir dir_;
  TFieldDefs defs_;
  TIndexDefs indexes_;
  std::vector<int> key_;  // the columns that find a row
  bool returning_ = true;  // the server hands back an insert's number with it
  int autoInc_ = -1;
};
