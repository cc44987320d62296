// TSession and TDatabase: the engine's aliases and the databases made on them.
//
// An alias names a database for programs ("//ALIAS:TABLE"). A STANDARD alias is
// a folder of the engine's own tables, given by its "PATH=..." parameter; an
// alias of any other driver is an SQL database reached over ODBC (odbc.h):
// its "ODBC DSN" names the data source, "USER NAME", "PASSWORD" and
// "DATABASE NAME" complete the login.
// The session holds the aliases and the database components, finds a database
// by name and makes a temporary one for an alias that no component names yet.
// Aliases live for the run: nothing here writes a configuration file. A
// database also carries the SQL connection its queries share and the
// transaction they, and its tables, run in.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class OdbcConnection;
class SqlConnection;
class TDataSet;
class TSession;

enum TTransIsolation { tiDirtyRead, tiReadCommitted, tiRepeatableRead };

class TDatabase : public QObject {
  Q_OBJECT

 public:
  explicit TDatabase(QObject* owner = nullptr, TSession* session = nullptr);
  ~TDatabase() override;

  QString DatabaseName;
  QString AliasName;   // an alias of the session, or
  QString DriverName;  // a driver ("STANDARD" with a "PATH=" parameter)
  QStringList Params;  // name=value lines, over the alias's own
  bool KeepConnection = true;
  bool LoginPrompt = true;
  bool Temporary = false;  // made by the session for a bare alias name

  bool Connected() const { return connected_; }
  void SetConnected(bool connected);
  void Open() { SetConnected(true); }
  void Close();
  bool IsSQLBased() const;
  // The driver that stands behind the database: its own, or its alias's.
  QString EffectiveDriver() const;
  // The folder of a standard database ("" for others), without a trailing delimiter.
  QString Directory() const;
  TSession* Session() const { return session_; }

  // ---- SQL and transactions ----
  // The database's SQL connection over its folder, made on first use; the
  // database must be connected.
  SqlConnection& Connection();
  // The server connection of an SQL database, made on connect.
  OdbcConnection& Server();
  TTransIsolation TransIsolation = tiReadCommitted;  // kept for callers; SQLite reads committed data
  bool InTransaction() const;
  // Every statement of the database's queries until Commit or Rollback is one
  // transaction; the data sets hear how it ended (applied cached updates).
  // Tables of the database keep their writes in a transaction of their own
  // file that ends with this one.
  void StartTransaction();
  void Commit();
  void Rollback();
  // Runs when the transaction ends (a table closed inside the transaction
  // keeps its file open until then, so that its writes end with the rest).
  void OnTransactionEnd(std::function<void(bool committed)> action);

  // The data sets that use this database (tables register while open).
  const std::vector<TDataSet*>& DataSets() const { return dataSets_; }
  void RegisterDataSet(TDataSet* dataSet);
  void UnregisterDataSet(TDataSet* dataSet);

 private:
  friend class TSession;
  QString Param(const QString& name) const;
  TSession* session_;
  void TellTransactionEnded(bool committed);
  bool connected_ = false;
  std::vector<TDataSet*> dataSets_;
  std::unique_ptr<SqlConnection> connection_;
  std::unique_ptr<OdbcConnection> server_;
  std::vector<std::function<void(bool)>> transactionEnds_;
};

struct TAliasEntry {
  QString Name;
  QString Driver;      // "STANDARD" for a folder of the engine's tables
  QStringList Params;  // name=value lines
};

class TSession : public QObject {
  Q_OBJECT

 public:
  explicit TSession(QObject* owner = nullptr);
  ~TSession() override;

  // The name this session's record locks show to the users they refuse
  // (the login name unless set).
  QString UserName;

  // ---- Aliases (names compare without regard to case) ----
  void AddStandardAlias(const QString& name, const QString& path, const QString& defaultDriver);
  void AddAlias(const QString& name, const QString& driver, const QStringList& params);
  // Sets the given name=value pairs in the alias's parameters.
  void ModifyAlias(const QString& name, const QStringList& params);
  void DeleteAlias(const QString& name);
  bool IsAlias(const QString& name) const;
  QStringList GetAliasNames() const;
  QStringList GetAliasParams(const QString& name) const;
  QString GetAliasDriverName(const QString& name) const;

  // ---- Databases ----
  // Alias names and the names of database components, sorted.
  QStringList GetDatabaseNames() const;
  TDatabase* FindDatabase(const QString& name) const;
  // Finds the database of that name, or makes a temporary one on the alias of
  // that name, and connects it. Raises for an unknown name.
  TDatabase* OpenDatabase(const QString& name);
  // Closes a database; a temporary one that no data set uses is freed. A
  // database in a transaction stays as it is.
  void CloseDatabase(TDatabase* database);
  // Frees every temporary database that no data set uses.
  void DropConnections();
  int DatabaseCount() const { return int(databases_.size()); }
  TDatabase* Databases(int i) const { return databases_[size_t(i)]; }

  // The tables of a database: the engine's table files in its folder whose
  // names fit pattern ("*" and "?" wildcards; empty: all), with or without
  // their extensions, sorted without regard to case.
  QStringList GetTableNames(const QString& databaseName, const QString& pattern, bool extensions);

  const TAliasEntry* FindAlias(const QString& name) const;
  // The database component or alias of that name is an SQL database.
  bool IsSQLDatabase(const QString& name) const;

  // Used by TDatabase.
  void AddDatabase(TDatabase* database);
  void RemoveDatabase(TDatabase* database);

 private:
  std::vector<TAliasEntry> aliases_;
  std::vector<TDatabase*> databases_;
};

// The default session of the process.
TSession& Session();
// A fresh default session (start-up and tests).
void ResetSession();

// The value of "NAME=value" in a parameter list, the name compared without
// regard to case; "" when absent.
QString ParamValue(const QStringList& params, const QString& name);
// Sets "NAME=value" in a parameter list, replacing an existing line of that name.
void SetParamValue(QStringList& params, const QString& name, const QString& value);
