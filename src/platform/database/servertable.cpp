// Tables of an SQL database behind a private engine table file; see servertable.h.
#include "platform/database/servertable.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <sqlite3.h>

#include "platform/database/dberrors.h"
#include "platform/database/odbc.h"
#include "platform/database/tablefile.h"

namespace {

// Every row of the table in the private file, in one transaction.
void Fill(OdbcConnection& server, const QString& table, const TFieldDefs& defs, TableFile& mirror) {
  // Names are quoted in definition order, so the i-th value of each result row belongs to defs[i]
  // when it is converted below.
  QStringList names;
  for (int i = 0; i < defs.Count(); ++i) names << server.Quote(defs[i].Name);
  const OdbcConnection::Result r =
      server.Run(QStringLiteral("SELECT %1 FROM %2").arg(names.join(u','), server.Quote(table)));
  sqlite3* db = mirror.Handle();
  // All inserts run in one SQLite transaction on the private file. If a conversion or InsertRow
  // throws, the rollback undoes the rows added so far and the exception reaches the caller.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  try {
    for (const auto& row : r.Rows) {
      std::vector<QVariant> values(size_t(defs.Count()));
      // Each server value goes through StoredToValue with its column's data type before the
      // private file takes it.
      for (int i = 0; i < defs.Count(); ++i) values[size_t(i)] = StoredToValue(row[size_t(i)], defs[i].DataType);
      mirror.InsertRow(values);
    }
  } catch (...) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

QDateTime FromDays(double days) {
  const QDate day0(1899, 12, 30);
  const qint64 ms = qint64(std::llround(days * 86400000.0));
  qint64 whole = ms / 86400000, rest = ms % 86400000;
  // Integer division truncates toward zero, so a negative remainder is moved into the previous
  // day. Example: -0.25 gives ms -21600000, so whole is -1 and rest is 64800000, which is
  // 1899-12-29 18:00.
  if (rest < 0) rest += 86400000, --whole;
  return QDateTime(day0.addDays(whole), QTime::fromMSecsSinceStartOfDay(int(rest)));
}

}  // namespace

// A missing table raises before any statement runs.
void ServerTable::Describe(OdbcConnection& server, const QString& table, TFieldDefs& fields, TIndexDefs& indexes) {
  if (!server.TableExists(table)) EngineError(QString(dbtext::TableNotFound).arg(table));
  // "WHERE 1 = 0" returns no rows but still yields the column list with each column's type and
  // size.
  const OdbcConnection::Result r =
      server.Run(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(server.Quote(table)));
  // The table name is bound to "?" rather than spliced into the text. The rows give each column's
  // "extra" text, where auto-increment columns are marked.
  const OdbcConnection::Result extra = server.Run(
      QStringLiteral("SELECT column_name, extra FROM information_schema.columns WHERE table_schema = DATABASE() AND "
                     "table_name = ?"),
      {table});
  fields.Clear();
  for (const OdbcConnection::Column& c : r.Columns) {
    TFieldType type = c.Type;
    // A column whose name matches an extra row (ignoring case) and whose extra holds
    // auto_increment becomes ftAutoInc. The size is kept only when the server type is ftString or
    // ftVarBytes; every other column gets 0.
    for (const auto& row : extra.Rows)
      if (row[0].toString().compare(c.Name, Qt::CaseInsensitive) == 0 &&
          row[1].toString().contains(QLatin1String("auto_increment"), Qt::CaseInsensitive))
        type = ftAutoInc;
    fields.Add(c.Name, type, c.Type == ftString || c.Type == ftVarBytes ? c.Size : 0);
  }
  indexes.Clear();
  const QStringList key = server.PrimaryKey(table);
  // The primary index has an empty name, and its columns are joined by ';', the same list form
  // that Create splits.
  if (!key.isEmpty()) indexes.Add(QString(), key.join(u';'), ixPrimary);
  // Sorting by index name and then seq_in_index keeps each index's rows together and in key order.
  // PRIMARY is left out because it was added above.
  const OdbcConnection::Result stats = server.Run(
      QStringLiteral("SELECT index_name, non_unique, column_name FROM information_schema.statistics WHERE "
                     "table_schema = DATABASE() AND table_name = ? AND index_name <> 'PRIMARY' "
                     "ORDER BY index_name, seq_in_index"),
      {table});
  QString name, columns;
  int options = 0;
  // The empty-name check makes the first call, made before any index has been read, add nothing.
  auto flush = [&] {
    if (!name.isEmpty()) indexes.Add(name, columns, options);
  };
  for (const auto& row : stats.Rows) {
    // A new index name closes the previous index. Example: rows (a,0,x), (a,0,y), (b,1,z) give
    // index a "x;y" with ixUnique, then b "z" with options 0. The final flush adds b.
    if (row[0].toString() != name) {
      flush();
      name = row[0].toString();
      columns.clear();
      options = row[1].toLongLong() == 0 ? ixUnique : 0;
    }
    columns += (columns.isEmpty() ? QString() : QStringLiteral(";")) + row[2].toString();
  }
  flush();
}

void ServerTable::Create(OdbcConnection& server, const QString& table, const TFieldDefs& fields,
                         const TIndexDefs& indexes) {
  // Definitions are checked before the server is asked whether the table exists.
  TableFile::CheckDefinitions(fields);
  if (server.TableExists(table)) EngineError(QString(dbtext::TableExists).arg(table));
  QStringList parts;
  QString primary;
  for (int i = 0; i < fields.Count(); ++i) {
    const TFieldDef& f = fields[i];
    QString column = server.Quote(f.Name) + u' ' + ServerColumnType(f);
    if (f.Required) column += QStringLiteral(" NOT NULL");
    parts << column;
    // An auto-increment column becomes the primary key unless an ixPrimary index below replaces
    // it. With several such columns, the last one wins.
    if (f.DataType == ftAutoInc) primary = server.Quote(f.Name);
  }
  QStringList others;
  for (const TIndexDef& def : indexes) {
    QStringList cols;
    // Index field lists split on ';'. Empty pieces are skipped, and each name is trimmed and
    // quoted.
    for (const QString& name : def.Fields.split(u';', Qt::SkipEmptyParts)) cols << server.Quote(name.trimmed());
    // An ixPrimary index overwrites any primary key taken from an auto-increment column. Other
    // indexes become "UNIQUE INDEX name (cols)", or " INDEX ..." when not unique.
    if (def.Options & ixPrimary) primary = cols.join(u',');
    else others << QStringLiteral("%1 INDEX %2 (%3)")
                       .arg(def.Options & ixUnique ? QStringLiteral("UNIQUE") : QString(), server.Quote(def.Name),
                            cols.join(u','));
  }
  // The key clause comes after every column and before the other indexes.
  if (!primary.isEmpty()) parts << QStringLiteral("PRIMARY KEY (%1)").arg(primary);
  parts << others;
  // Text of any language fits: the table holds Unicode whatever the server's default.
  server.Execute(QStringLiteral("CREATE TABLE %1 (%2) DEFAULT CHARSET=utf8mb4").arg(server.Quote(table), parts.join(u',')));
}

// Drop raises for a missing table. Empty below does not check and relies on the server's error.
void ServerTable::Drop(OdbcConnection& server, const QString& table) {
  if (!server.TableExists(table)) EngineError(QString(dbtext::TableNotFound).arg(table));
  server.Execute(QStringLiteral("DROP TABLE %1").arg(server.Quote(table)));
}

void ServerTable::Empty(OdbcConnection& server, const QString& table) {
  server.Execute(QStringLiteral("DELETE FROM %1").arg(server.Quote(table)));
}

std::unique_ptr<ServerTable> ServerTable::Open(OdbcConnection& server, const QString& table) {
  std::unique_ptr<ServerTable> t(new ServerTable(server, table));
  // The temporary folder is made when the object is constructed. If it is invalid, Open raises
  // before touching the server.
  if (!t->dir_.isValid()) EngineError(QStringLiteral("Cannot make a working folder for the table.\nTable: %1").arg(table));
  Describe(server, table, t->defs_, t->indexes_);
  // The server numbers new rows; the private file only keeps its numbers.
  TFieldDefs mirrorDefs;
  for (int i = 0; i < t->defs_.Count(); ++i) {
    const TFieldDef& f = t->defs_[i];
    // autoInc_ remembers the server's auto-increment column, the last one if there are several.
    // The private file stores it as a plain ftInteger so that only the server numbers rows.
    if (f.DataType == ftAutoInc) t->autoInc_ = i;
    mirrorDefs.Add(f.Name, f.DataType == ftAutoInc ? ftInteger : f.DataType, f.Size);
  }
  // A row is found by every column as this cursor read it, so that what
  // another user changed since is not overwritten.
  for (int i = 0; i < t->defs_.Count(); ++i)
    if (!IsBlobType(t->defs_[i].DataType)) t->key_.push_back(i);
  // The private file takes the server's indexes, so key search works on the same keys.
  TableFile::Create(t->MirrorPath(), mirrorDefs, t->indexes_);
  std::unique_ptr<TableFile> mirror = TableFile::Open(t->MirrorPath(), false);
  Fill(server, table, mirrorDefs, *mirror);
  // From here on, defs_ holds ftInteger where the server had ftAutoInc. autoInc_ and key_ were
  // taken beforehand and keep the column positions.
  t->defs_ = mirrorDefs;
  return t;
}

ServerTable::~ServerTable() = default;

// The private file is emptied and refilled in one transaction, and only then is DropReadAhead
// called.
void ServerTable::Reload(TableFile& mirror) {
  mirror.Empty();
  Fill(server_, table_, defs_, mirror);
  mirror.DropReadAhead();
}

QVariant ServerTable::ToServer(int column, const QVariant& value) const {
  // Invalid and null values both become an empty QVariant.
  if (!value.isValid() || value.isNull()) return QVariant();
  switch (defs_[column].DataType) {
    // Dates drop the fraction of the day. Example: 45000.75 becomes day 45000 at midnight. Times
    // and date-times keep the fraction, and booleans go out as the integers 0 and 1.
    case ftDate: return FromDays(std::floor(value.toDouble()));
    case ftTime: case ftDateTime: return FromDays(value.toDouble());
    case ftBoolean: return qint64(value.toBool() ? 1 : 0);
    default: return value;
  }
}

// Each key column adds one term. A null value gives "IS NULL" with no parameter; any other value
// adds its converted value to params. Values are appended after whatever the caller already
// pushed, so they follow the "?" marks in order.
QString ServerTable::Where(const std::vector<QVariant>& row, std::vector<QVariant>& params) const {
  QStringList terms;
  for (int c : key_) {
    const QVariant& v = row[size_t(c)];
    if (!v.isValid() || v.isNull()) {
      terms << server_.Quote(defs_[c].Name) + QStringLiteral(" IS NULL");
      continue;
    }
    // Reals compare as the server stores them, not to the last bit.
    if (defs_[c].DataType == ftFloat || defs_[c].DataType == ftCurrency)
      terms << QStringLiteral("ABS(%1 - ?) < 1e-9 * GREATEST(1, ABS(%1))").arg(server_.Quote(defs_[c].Name));
    else
      terms << server_.Quote(defs_[c].Name) + QStringLiteral(" = ?");
    params.push_back(ToServer(c, v));
  }
  return terms.join(QStringLiteral(" AND "));
}

void ServerTable::Insert(std::vector<QVariant>& row) {
  QStringList names, marks;
  std::vector<QVariant> params;
  for (int i = 0; i < defs_.Count(); ++i) {
    // An invalid value in the auto-increment column is left out of the statement, so the server
    // assigns the number.
    if (i == autoInc_ && !row[size_t(i)].isValid()) continue;
    names << server_.Quote(defs_[i].Name);
    marks << QStringLiteral("?");
    params.push_back(ToServer(i, row[size_t(i)]));
  }
  const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(server_.Quote(table_), names.join(u','), marks.join(u','));
  // With no auto-increment column, or with a number the caller gave, there is nothing to read
  // back.
  if (autoInc_ < 0 || row[size_t(autoInc_)].isValid()) {
    server_.Execute(sql, params);
    return;
  }
  // The number the server gave comes back with the insert (one round trip)
  // where the server can return it; else it is asked for after.
  if (returning_) {
    try {
      OdbcConnection::Result result =
          server_.Run(sql + QStringLiteral(" RETURNING ") + server_.Quote(defs_[autoInc_].Name), params);
      // The first value of the first returned row becomes the row's auto-increment value.
      if (!result.Rows.empty() && !result.Rows[0].empty()) {
        row[size_t(autoInc_)] = result.Rows[0][0].toLongLong();
        return;
      }
    } catch (const EDatabaseError&) {
      returning_ = false;  // a server without RETURNING refused the statement: nothing was written
    }
  }
  server_.Execute(sql, params);
  // LAST_INSERT_ID is asked on the same connection right after the insert. Rows.at throws if the
  // server returns no row.
  row[size_t(autoInc_)] = server_.Run(QStringLiteral("SELECT LAST_INSERT_ID()")).Rows.at(0).at(0).toLongLong();
}

bool ServerTable::Update(const std::vector<QVariant>& original, const std::vector<QVariant>& row) {
  QStringList sets;
  std::vector<QVariant> params;
  for (int i = 0; i < defs_.Count(); ++i) {
    // Only the columns whose values differ, by QVariant equality, go into SET.
    if (original[size_t(i)] == row[size_t(i)]) continue;
    sets << server_.Quote(defs_[i].Name) + QStringLiteral(" = ?");
    params.push_back(ToServer(i, row[size_t(i)]));
  }
  // When nothing changed, no statement is sent and the update counts as successful.
  if (sets.isEmpty()) return true;
  // The WHERE values are appended after the SET values, matching the order of the "?" marks in the
  // statement.
  const QString where = Where(original, params);
  // LIMIT 1 changes at most one of several identical rows. A count of 0 means no row still held
  // the original values.
  return server_.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 LIMIT 1")
                             .arg(server_.Quote(table_), sets.join(u','), where),
                         params) > 0;
}

// Delete finds its row the same way Update does, and returns false when no row matched.
bool ServerTable::Delete(const std::vector<QVariant>& original) {
  std::vector<QVariant> params;
  const QString where = Where(original, params);
  return server_.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 LIMIT 1").arg(server_.Quote(table_), where),
                         params) > 0;
}
