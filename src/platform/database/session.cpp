// The session's aliases and databases.
#include "platform/database/session.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <memory>

#include "platform/database/dataset.h"
#include "platform/database/dberrors.h"
#include "platform/database/odbc.h"
#include "platform/database/sqlconnection.h"
#include "platform/database/tablepath.h"

namespace {

// The process's default session, made on first use by Session() and replaced by ResetSession.
std::unique_ptr<TSession> g_session;

// An empty driver counts as standard, as do these four names in any case. So an alias or database
// without a driver is a folder of table files.
bool IsStandardDriver(const QString& driver) {
  static const QStringList standard{"STANDARD", "PARADOX", "DBASE", "ASCIIDRV"};
  return driver.isEmpty() || standard.contains(driver, Qt::CaseInsensitive);
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

// The first line whose name before '=' matches (trimmed, ignoring case) wins. The value is
// everything after the first '=', untrimmed. Example: "path = /data" asked for "PATH" gives "
// /data".
QString ParamValue(const QStringList& params, const QString& name) {
  for (const QString& line : params) {
    int eq = line.indexOf(u'=');
    if (eq >= 0 && SameName(line.left(eq).trimmed(), name)) return line.mid(eq + 1);
  }
  return QString();
}

// The first matching line keeps its own spelling of the name and gets the new value. With no
// match, a new line is appended.
void SetParamValue(QStringList& params, const QString& name, const QString& value) {
  for (QString& line : params) {
    int eq = line.indexOf(u'=');
    if (eq >= 0 && SameName(line.left(eq).trimmed(), name)) {
      line = line.left(eq) + u'=' + value;
      return;
    }
  }
  params << name + u'=' + value;
}

TSession& Session() {
  if (!g_session) g_session = std::make_unique<TSession>();
  return *g_session;
}

// Replacing the session runs the old one's destructor, which deletes its temporary databases and
// detaches the others.
void ResetSession() { g_session = std::make_unique<TSession>(); }

// ---- TDatabase ----

TDatabase::TDatabase(QObject* owner, TSession* session)
    : QObject(owner), session_(session ? session : &::Session()) {
  // The database joins the given session, or the default one when none is given.
  session_->AddDatabase(this);
}

// The database leaves the session first. The data-set list is swapped out before each set is told,
// so callbacks cannot change the list being walked. An open transaction is then rolled back, and
// its end actions run with false. Anything this raises is swallowed.
TDatabase::~TDatabase() {
  if (session_) session_->RemoveDatabase(this);
  std::vector<TDataSet*> users;
  users.swap(dataSets_);
  for (TDataSet* dataSet : users) dataSet->DatabaseFreed(this);
  if (InTransaction()) {
    try {
      if (server_) server_->Rollback();
      else connection_->Rollback();
      for (auto& end : transactionEnds_) end(false);
    } catch (...) {
      // a destructor swallows what rolling back raises
    }
  }
}

SqlConnection& TDatabase::Connection() {
  if (!connected_) Open();
  // SQL databases have no local connection. The SqlConnection on the folder is made on first use
  // and kept until the database is destroyed.
  if (IsSQLBased()) EngineError(QString(dbtext::DriverNotAvailable).arg(EffectiveDriver()), this);
  if (!connection_) connection_ = std::make_unique<SqlConnection>(Directory());
  return *connection_;
}

OdbcConnection& TDatabase::Server() {
  if (!connected_) Open();
  if (!server_) EngineError(QString(dbtext::DriverNotAvailable).arg(EffectiveDriver()), this);
  return *server_;
}

bool TDatabase::InTransaction() const {
  // The server connection decides when one exists. Otherwise a local connection that was never
  // made means no transaction.
  return server_ ? server_->InTransaction() : connection_ && connection_->InTransaction();
}

void TDatabase::StartTransaction() {
  if (IsSQLBased()) Server().Begin();
  else Connection().Begin();
  try {
    // Data sets are told from a copy of the list. If any of them throws, the whole transaction is
    // rolled back, which also tells every listener, and the error is passed on.
    for (TDataSet* dataSet : std::vector<TDataSet*>(dataSets_)) dataSet->TransactionStarted();
  } catch (...) {
    Rollback();
    throw;
  }
}

void TDatabase::Commit() {
  // Commit and Rollback raise when no transaction is open.
  if (!InTransaction()) EngineError(dbtext::NoTransaction, this);
  if (server_) server_->Commit();
  else connection_->Commit();
  TellTransactionEnded(true);
}

void TDatabase::Rollback() {
  if (!InTransaction()) EngineError(dbtext::NoTransaction, this);
  if (server_) server_->Rollback();
  else connection_->Rollback();
  TellTransactionEnded(false);
}

void TDatabase::OnTransactionEnd(std::function<void(bool committed)> action) {
  transactionEnds_.push_back(std::move(action));
}

void TDatabase::TellTransactionEnded(bool committed) {
  std::vector<std::function<void(bool)>> ends;
  // The list is swapped out before running, so each action runs once. Actions added while it runs
  // wait for the next transaction.
  ends.swap(transactionEnds_);
  for (auto& end : ends) end(committed);
  for (TDataSet* dataSet : std::vector<TDataSet*>(dataSets_)) dataSet->TransactionEnded(committed);
}

QString TDatabase::EffectiveDriver() const {
  // DriverName wins. Otherwise the alias named by AliasName, or by DatabaseName when AliasName is
  // empty, gives the driver. With no alias the result is empty, which counts as standard.
  if (!DriverName.isEmpty()) return DriverName;
  const TAliasEntry* alias = session_->FindAlias(AliasName.isEmpty() ? DatabaseName : AliasName);
  return alias ? alias->Driver : QString();
}

QString TDatabase::Param(const QString& name) const {
  QString own = ParamValue(Params, name);
  // An empty value of the database's own falls through to the alias's value.
  if (!own.isEmpty()) return own;
  const TAliasEntry* alias = session_->FindAlias(AliasName.isEmpty() ? DatabaseName : AliasName);
  return alias ? ParamValue(alias->Params, name) : QString();
}

bool TDatabase::IsSQLBased() const { return !IsStandardDriver(EffectiveDriver()); }

QString TDatabase::Directory() const {
  if (IsSQLBased()) return QString();
  QString path = Param(QStringLiteral("PATH")).trimmed();
  path.replace(u'\\', u'/');
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path;
}

void TDatabase::SetConnected(bool connected) {
  // Disconnecting here only drops the server connection. Close also rolls back and closes the data
  // sets.
  if (connected == connected_) return;
  if (!connected) {
    connected_ = false;
    server_.reset();
    return;
  }
  const QString aliasName = AliasName.isEmpty() ? DatabaseName : AliasName;
  // Without its own DriverName, the database needs an existing alias.
  if (DriverName.isEmpty() && !session_->FindAlias(aliasName))
    EngineError(QString(dbtext::UnknownAlias).arg(aliasName), this);
  if (IsSQLBased()) {
    // The login goes over the data source; every value is braced as needed,
    // so none can add keys of its own to the connection string.
    const QString dsn = Param(QStringLiteral("ODBC DSN")).trimmed();
    if (dsn.isEmpty()) EngineError(QString(dbtext::DriverNotAvailable).arg(EffectiveDriver()), this);
    QString text = QStringLiteral("DSN=") + OdbcValue(dsn);
    const QString user = Param(QStringLiteral("USER NAME")), password = Param(QStringLiteral("PASSWORD")),
                  database = Param(QStringLiteral("DATABASE NAME"));
    // Empty user, password and database name are left out of the connection string.
    if (!user.isEmpty()) text += QStringLiteral(";UID=") + OdbcValue(user);
    if (!password.isEmpty()) text += QStringLiteral(";PWD=") + OdbcValue(password);
    if (!database.isEmpty()) text += QStringLiteral(";DATABASE=") + OdbcValue(database);
    try {
      server_ = std::make_unique<OdbcConnection>(text);
    } catch (const EDBEngineError& e) {
      // A failed connect raises again with this database and the same error code. connected_ is
      // set only after success.
      EngineError(e.Message(), this, e.ErrorCode());
    }
    connected_ = true;
    return;
  }
  QString folder = Directory();
  // A standard database connects only when its folder exists.
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    EngineError(QStringLiteral("Invalid path.\nPath: %1").arg(folder), this);
  connected_ = true;
}

void TDatabase::Close() {
  // Closing ends an open transaction the way the engine does: rolled back.
  if (InTransaction()) Rollback();
  // Data sets are closed from a copy, since closing may unregister them. The server connection is
  // dropped, but a local SqlConnection stays.
  for (TDataSet* dataSet : std::vector<TDataSet*>(dataSets_)) dataSet->Close();
  connected_ = false;
  server_.reset();
}

void TDatabase::RegisterDataSet(TDataSet* dataSet) {
  // Registering the same data set twice keeps one entry.
  if (std::find(dataSets_.begin(), dataSets_.end(), dataSet) == dataSets_.end()) dataSets_.push_back(dataSet);
}

void TDatabase::UnregisterDataSet(TDataSet* dataSet) {
  dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), dataSet), dataSets_.end());
}

// ---- TSession ----

TSession::TSession(QObject* owner) : QObject(owner) {
  // The login name comes from the password database, with the USER environment variable as the
  // fallback.
  if (const passwd* pw = getpwuid(getuid())) UserName = QString::fromLocal8Bit(pw->pw_name);
  if (UserName.isEmpty()) UserName = qEnvironmentVariable("USER");
}

TSession::~TSession() {
  // Deleting a temporary database removes it from databases_, hence the copy. Databases that are
  // kept lose their session pointer, so their destructors do not call back into this session.
  for (TDatabase* db : std::vector<TDatabase*>(databases_)) {
    if (db->Temporary)
      delete db;
    else
      db->session_ = nullptr;
  }
}

const TAliasEntry* TSession::FindAlias(const QString& name) const {
  for (const TAliasEntry& a : aliases_)
    if (SameName(a.Name, name)) return &a;
  return nullptr;
}

void TSession::AddStandardAlias(const QString& name, const QString& path, const QString& defaultDriver) {
  QStringList params{QStringLiteral("PATH=") + path};
  if (!defaultDriver.isEmpty()) params << QStringLiteral("DEFAULT DRIVER=") + defaultDriver;
  AddAlias(name, QStringLiteral("STANDARD"), params);
}

void TSession::AddAlias(const QString& name, const QString& driver, const QStringList& params) {
  // A blank name and a name already used (ignoring case) both raise. An empty driver is stored as
  // STANDARD.
  if (name.trimmed().isEmpty()) EngineError(QString(dbtext::UnknownAlias).arg(name));
  if (IsAlias(name)) EngineError(QStringLiteral("Alias already exists: %1").arg(name));
  aliases_.push_back({name, driver.isEmpty() ? QStringLiteral("STANDARD") : driver, params});
}

void TSession::ModifyAlias(const QString& name, const QStringList& params) {
  // The cast is sound because aliases_ is this object's own, non-const member.
  auto* alias = const_cast<TAliasEntry*>(FindAlias(name));
  if (!alias) EngineError(QString(dbtext::UnknownAlias).arg(name));
  for (const QString& line : params) {
    int eq = line.indexOf(u'=');
    // Lines without '=' are ignored. Names are trimmed, while values are kept as given.
    if (eq >= 0) SetParamValue(alias->Params, line.left(eq).trimmed(), line.mid(eq + 1));
  }
}

void TSession::DeleteAlias(const QString& name) {
  auto it = std::find_if(aliases_.begin(), aliases_.end(), [&](const TAliasEntry& a) { return SameName(a.Name, name); });
  if (it == aliases_.end()) EngineError(QString(dbtext::UnknownAlias).arg(name));
  aliases_.erase(it);
}

bool TSession::IsSQLDatabase(const QString& name) const {
  // A database component of that name decides before an alias of that name.
  if (TDatabase* db = FindDatabase(name)) return db->IsSQLBased();
  const TAliasEntry* alias = FindAlias(name);
  return alias && !IsStandardDriver(alias->Driver);
}

bool TSession::IsAlias(const QString& name) const { return FindAlias(name) != nullptr; }

QStringList TSession::GetAliasNames() const {
  QStringList names;
  for (const TAliasEntry& a : aliases_) names << a.Name;
  names.sort(Qt::CaseInsensitive);
  return names;
}

QStringList TSession::GetAliasParams(const QString& name) const {
  const TAliasEntry* alias = FindAlias(name);
  if (!alias) EngineError(QString(dbtext::UnknownAlias).arg(name));
  return alias->Params;
}

QString TSession::GetAliasDriverName(const QString& name) const {
  const TAliasEntry* alias = FindAlias(name);
  if (!alias) EngineError(QString(dbtext::UnknownAlias).arg(name));
  return alias->Driver;
}

QStringList TSession::GetDatabaseNames() const {
  QStringList names = GetAliasNames();
  for (TDatabase* db : databases_)
    if (!names.contains(db->DatabaseName, Qt::CaseInsensitive)) names << db->DatabaseName;
  names.sort(Qt::CaseInsensitive);
  return names;
}

TDatabase* TSession::FindDatabase(const QString& name) const {
  for (TDatabase* db : databases_)
    if (SameName(db->DatabaseName, name)) return db;
  return nullptr;
}

TDatabase* TSession::OpenDatabase(const QString& name) {
  TDatabase* db = FindDatabase(name);
  if (!db) {
    if (!IsAlias(name)) EngineError(QString(dbtext::UnknownAlias).arg(name));
    // The session owns the temporary database as its QObject parent, and the database is named
    // after the alias it uses.
    db = new TDatabase(this, this);
    db->DatabaseName = name;
    db->AliasName = name;
    db->Temporary = true;
    db->KeepConnection = false;
  }
  try {
    db->Open();
  } catch (...) {
    // A temporary database made here is deleted when it fails to open. An existing database is
    // kept.
    if (db->Temporary) delete db;
    throw;
  }
  return db;
}

void TSession::CloseDatabase(TDatabase* database) {
  // A null database, or one in a transaction, is left alone. A database that keeps its connection
  // stays open.
  if (!database || database->InTransaction()) return;
  if (database->Temporary && database->DataSets().empty())
    delete database;
  else if (!database->KeepConnection && database->DataSets().empty())
    database->Close();
}

void TSession::DropConnections() {
  // Deleting removes a database from databases_, so the loop walks a copy.
  for (TDatabase* db : std::vector<TDatabase*>(databases_))
    if (db->Temporary && db->DataSets().empty() && !db->InTransaction()) delete db;
}

void TSession::AddDatabase(TDatabase* database) { databases_.push_back(database); }

void TSession::RemoveDatabase(TDatabase* database) {
  databases_.erase(std::remove(databases_.begin(), databases_.end(), database), databases_.end());
}

QStringList TSession::GetTableNames(const QString& databaseName, const QString& pattern, bool extensions) {
  TDatabase* db = OpenDatabase(databaseName);
  QDir dir(db->Directory());
  QRegularExpression match;
  // The wildcard pattern has to match the whole name, ignoring case. Example: "*.db" matches
  // "Orders.DB".
  if (!pattern.isEmpty())
    match = QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                               QRegularExpression::CaseInsensitiveOption);
  QStringList names;
  if (db->IsSQLBased()) {
    // For an SQL database the names come from the server, in the server's order, and the database
    // is released before returning.
    for (const QString& table : db->Server().TableNames())
      if (pattern.isEmpty() || match.match(table).hasMatch()) names << table;
    CloseDatabase(db);
    return names;
  }
  const QStringList entries = dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QString& entry : entries) {
    // SQLite side files are skipped even when the pattern fits them.
    if (entry.endsWith(QLatin1String("-wal")) || entry.endsWith(QLatin1String("-shm")) ||
        entry.endsWith(QLatin1String("-journal")))
      continue;
    if (!pattern.isEmpty() && !match.match(entry).hasMatch()) continue;
    if (!IsEngineTableFile(dir.filePath(entry))) continue;
    // completeBaseName removes only the last extension. Example: "a.b.db" gives "a.b".
    names << (extensions ? entry : QFileInfo(entry).completeBaseName());
  }
  CloseDatabase(db);
  return names;
}
