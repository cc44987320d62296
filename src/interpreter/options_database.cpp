// Database options: ";DBCACHE" and ";DBAPPLY" switch cached updates;
// ";DBPARAMS" defines the database a "//NAME:TABLE" name refers to: an alias
// of the engine's standard drivers on a folder, another alias, new engine
// parameters of an existing one, or a MySQL host reached through a temporary
// ODBC data source (connector.h).
#include "interpreter/options.h"
#include "interpreter/options_internal.h"
#include "core/errors.h"
#include "platform/database/connector.h"
#include "platform/database/dataset.h"
#include "platform/database/session.h"
#include "runtime/runtime.h"

using namespace opt;

namespace opt {

void DBC(const QString& piece) { YesNoOption(piece, ";DBCACHE", Rt().DBCache); }
void DBA(const QString& piece) { YesNoOption(piece, ";DBAPPLY", Interp().Cmd.OptDbApply); }

namespace {

bool IsStandardDriver(const QString& driver) {
  const QString d = driver.toUpper();
  return d == u"PARADOX" || d == u"DBASE" || d == u"ASCIIDRV";
}

bool AnyActive(const TDatabase* db) {
  for (const TDataSet* ds : db->DataSets())
    if (ds->Active()) return true;
  return false;
}

// Sets Param=Value in the open database component Name, closing it first
// when it is connected and unused; and in its alias when that is not a
// standard one.
void SetDatabaseParam(const QString& name, const QString& param, const QString& value) {
  TDatabase* db = Session().FindDatabase(name);
  if (!db) return;
  if (db->Connected()) {
    if (AnyActive(db)) return Fail(ErrPermissionDenied);
    db->Close();
  }
  SetParamValue(db->Params, param, value);
  const QString alias = db->AliasName.isEmpty() ? name : db->AliasName;
  if (Session().IsAlias(alias) && Session().GetAliasDriverName(alias).compare(u"STANDARD", Qt::CaseInsensitive) != 0) {
    try {
      Session().ModifyAlias(alias, {param + u'=' + value});
    } catch (const EDatabaseError&) {
      // an alias that will not take it is left as it was
    }
  }
}

// Lets go of the database component: refused (30) while one of its data sets is open.
bool Discard(TDatabase* db, const QString& name) {
  if (AnyActive(db)) {
    Fail(ErrPermissionDenied);
    return false;
  }
  try {
    db->Close();
    Session().DropConnections();
    delete db;
    if (Session().IsAlias(name)) Session().DeleteAlias(name);
  } catch (const EDatabaseError&) {
    Fail(ErrPermissionDenied);
    return false;
  }
  return true;
}

}  // namespace

void DBP(const QString& piece) {
  if (Checking()) return;
  QString rest = piece;
  if (TakeWord(rest, {";DBPARAMS"}) < 0) return;
  QString alias, bdeDriver, driver, path, host, port = QStringLiteral("3306"), version;
  bool hasPath = false;
  QList<QPair<QString, QString>> params;
  for (const QString& part : rest.split(u',')) {
    const int eq = int(part.indexOf(u'='));
    if (eq < 0) return Fail(ErrIllegalCommand);
    const QString name = Trim(part.left(eq)).toUpper();
    QString value = Trim(part.mid(eq + 1));
    if (!EvaluateUnlessPlain(value)) return;
    if (name == u"ALIAS") alias = value;
    else if (name == u"BDEDRIVER") bdeDriver = value;
    else if (name == u"DRIVER") driver = value;
    else if (name == u"PATH") path = value, hasPath = true;
    else if (name == u"VOMYSQLHOST") host = value;
    else if (name == u"VOMYSQLPORT") port = value;
    else if (name == u"VOMYSQLODBCVERSION") version = value;
    else params.append({name, value});
  }
  if (alias.isEmpty()) return Fail(ErrIllegalCommand);
  if (hasPath) {
    if (!EvaluateUnlessPlain(path)) return;
    while (path.size() >= 4 && path.endsWith(u'\\') && path[path.size() - 2] != u':') path.chop(1);
  }
  int generation = 0;
  if (!version.isEmpty() && !WholeNumber(version, generation)) return Fail(ErrPermissionDenied);
  // A MySQL host is reached through a data source named after it, which is
  // also the alias the database uses.
  const bool mySqlHost = bdeDriver.isEmpty() && driver.isEmpty() && !host.isEmpty();
  if (mySqlHost) {
    bdeDriver = port == u"3306" ? host : host + u':' + port;
    params.append({QStringLiteral("ODBC DSN"), bdeDriver});
    params.append({QStringLiteral("BLOBS TO CACHE"), QStringLiteral("2048")});
  }
  if (!driver.isEmpty() && !IsStandardDriver(driver)) return Fail(ErrIllegalCommand);
  const bool standard = IsStandardDriver(driver);
  path.replace(u'\\', u'/');

  TSession& session = Session();
  const QString aliasDriver = session.IsAlias(alias) ? session.GetAliasDriverName(alias) : QString();
  const bool standardAlias = aliasDriver.compare(u"STANDARD", Qt::CaseInsensitive) == 0;
  TDatabase* open = session.FindDatabase(alias);
  // Whether the open component gives way to the new definition; one in use
  // refuses before the alias is touched, so that it stays as it was.
  bool discard = false;
  if (open) {
    const bool sqlBased = open->IsSQLBased();
    const bool openStandard = open->AliasName.isEmpty() || standardAlias;
    const bool changesDriver =
        !driver.isEmpty() && driver.compare(ParamValue(open->Params, QStringLiteral("DEFAULT DRIVER")),
                                            Qt::CaseInsensitive) != 0;
    discard = ((sqlBased || !standardAlias) && standard) ||
              (!sqlBased && openStandard && (driver.isEmpty() || (changesDriver && open->Connected())));
    // A database on a connector of another generation than the one asked for.
    if (!discard && generation > 0) {
      const QString used = session.IsAlias(open->AliasName) ? session.GetAliasDriverName(open->AliasName) : QString();
      discard = (used == u"MySQL" && generation != 2) || (used == u"MySQL ODBC 3.51 Driver" && generation != 3) ||
                (used == u"MySQL ODBC 5.1 Driver" && generation != 5);
    }
    if (discard && AnyActive(open)) return Fail(ErrPermissionDenied);
  }
  try {
    if (session.IsAlias(alias) && standardAlias && hasPath && standard) {
      session.ModifyAlias(alias, {QStringLiteral("PATH=") + path, QStringLiteral("DEFAULT DRIVER=") + driver.toUpper()});
      params.clear();
    }
    if (!open && session.IsAlias(alias)) session.DeleteAlias(alias);
  } catch (const EDatabaseError&) {
    return Fail(ErrPermissionDenied);
  }
  if (open && discard) {
    if (!Discard(open, alias)) return;
    open = nullptr;
  }
  if (!open) {
    try {
      if (!bdeDriver.isEmpty()) {
        // The data source of a MySQL host becomes an alias when it is written, below.
        if (!mySqlHost && !session.IsAlias(bdeDriver)) return Fail(ErrIllegalCommand);
        auto* db = new TDatabase(&session);
        db->DatabaseName = alias;
        db->AliasName = bdeDriver;
        db->LoginPrompt = false;
        db->KeepConnection = false;
      } else if (standard) {
        session.AddStandardAlias(alias, path, driver.toUpper());
        auto* db = new TDatabase(&session);
        db->DatabaseName = alias;
        db->AliasName = alias;
        db->LoginPrompt = false;
        db->KeepConnection = false;
      } else {
        if (!session.IsAlias(alias)) return Fail(ErrIllegalCommand);
        QStringList lines;
        for (const auto& [name, value] : params) lines << name + u'=' + value;
        session.ModifyAlias(alias, lines);
      }
    } catch (const EDatabaseError&) {
      return Fail(ErrIllegalCommand);
    }
  }
  if (params.isEmpty() && standard) {
    SetDatabaseParam(alias, QStringLiteral("DEFAULT DRIVER"), driver.toUpper());
    SetDatabaseParam(alias, QStringLiteral("PATH"), path);
  } else {
    for (qsizetype i = params.size() - 1; i >= 0; --i) SetDatabaseParam(alias, params[i].first, params[i].second);
  }
  if (!host.isEmpty() && StatusClear() && session.FindDatabase(alias) && !CreateMySqlDsn(host, generation, port) && StatusClear())
    Fail(ErrDataSourceName);
}

}  // namespace opt
