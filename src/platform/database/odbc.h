// The ODBC link: one connection to an SQL server through unixODBC.
//
// A database whose alias has another driver than the standard one reaches its
// server through the data source its "ODBC DSN" parameter names (the user's
// odbc.ini). Statements run with every value bound as a parameter; names are
// quoted with the server's own quote character. Values cross as the engine
// holds them: text, whole numbers, reals (dates and times as day numbers) and
// bytes. Server errors become the engine's errors: a lock wait or deadlock is
// a lock conflict, a broken link a lost connection, each in the engine's words
// with the server's text after them.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "platform/database/fielddefs.h"

class OdbcConnection {
 public:
  // Connects with an ODBC connection string ("DSN=...;UID=...;PWD=...");
  // raises EDBEngineError when the server or driver refuses.
  explicit OdbcConnection(const QString& connectionString);
  ~OdbcConnection();
  OdbcConnection(const OdbcConnection&) = delete;
  OdbcConnection& operator=(const OdbcConnection&) = delete;

  struct Column {
    QString Name;
    TFieldType Type = ftString;
    int Size = 0;
  };
  struct Result {
    std::vector<Column> Columns;
    std::vector<std::vector<QVariant>> Rows;
    qint64 RowsAffected = -1;
  };
  // Runs sql with "?" placeholders bound to params in order; the rows of a
  // statement that returns some.
  Result Run(const QString& sql, const std::vector<QVariant>& params = {});
  // Runs a statement for its effect; the rows it changed.
  qint64 Execute(const QString& sql, const std::vector<QVariant>& params = {});

  // "`name`" with the quote character doubled inside.
  QString Quote(const QString& name) const;

  bool InTransaction() const { return inTransaction_; }
  void Begin();
  void Commit();
  void Rollback();

  // The tables of the connection's database, and the columns of a table's
  // primary key (empty when it has none).
  QStringList TableNames();
  QStringList PrimaryKey(const QString& table);
  bool TableExists(const QString& table);

 private:
  void* env_ = nullptr;
  void* dbc_ = nullptr;
  QChar quote_ = u'"';
  bool inTransaction_ = false;
};

// The SQL type a field of the engine takes on the server.
QString ServerColumnType(const TFieldDef& def);
// A connection string value, braced when it holds characters that would
// end it (";", "{", "}", "=").
QString OdbcValue(const QString& value);
