// The MySQL connector set-up on unixODBC; see connector.h.
#include "platform/database/connector.h"

#include <QDir>
#include <QFileInfo>

#include "core/errors.h"
#include "platform/database/session.h"
#include "platform/inifile.h"
#include "platform/registry.h"

namespace {

// The odbc.ini section that lists each data source's name with its driver.
const QString kDataSources = QStringLiteral("ODBC Data Sources");
const QString kVOMySql = QStringLiteral("VOMySQL");

// The data source's Option value for each generation; any generation other than 3 and 5 gets the
// value of generation 2.
QString OptionOf(int generation) {
  switch (generation) {
    case 5: return QStringLiteral("4194307");
    case 3: return QStringLiteral("4210698");
    default: return QStringLiteral("3");
  }
}

// The generation an installed driver section stands for; 0 for drivers of
// other databases.
int GenerationOf(const QString& section, const QString& library) {
  // Order matters: the exact name "MySQL" is 2, then the 3 and 5 prefixes; a MariaDB section or
  // library, or any other "MySQL ODBC" name, counts as 5.
  if (section.compare(u"MySQL", Qt::CaseInsensitive) == 0) return 2;
  if (section.startsWith(u"MySQL ODBC 3", Qt::CaseInsensitive)) return 3;
  if (section.startsWith(u"MySQL ODBC 5", Qt::CaseInsensitive)) return 5;
  if (section.contains(u"MariaDB", Qt::CaseInsensitive) || library.contains(u"maodbc", Qt::CaseInsensitive) ||
      section.startsWith(u"MySQL ODBC", Qt::CaseInsensitive))
    return 5;
  return 0;
}

QString SystemOdbcInst() {
  const QString folder = qEnvironmentVariable("ODBCSYSINI");
  // odbcinst.ini is in ODBCSYSINI's folder when that is set, else in /etc.
  return (folder.isEmpty() ? QStringLiteral("/etc") : folder) + QStringLiteral("/odbcinst.ini");
}

// Set by PrepareMySqlConnector and used by CreateMySqlDsn when no valid generation is asked for; 0
// until the set-up finds a driver.
int g_generation = 0;

void WriteDataSourceEntry(IniFile& ini, const QString& name, const QString& driver) {
  // Writes only when the listed driver differs, so an unchanged entry is left as it is.
  if (ini.ReadString(kDataSources, name, QString()) != driver) ini.WriteString(kDataSources, name, driver);
}

}  // namespace

std::vector<MySqlDriver> InstalledMySqlDrivers() {
  std::vector<MySqlDriver> drivers;
  try {
    IniFile inst(SystemOdbcInst());
    for (const QString& section : inst.ReadSections()) {
      // These two sections hold unixODBC settings and the driver list, not drivers.
      if (section.compare(u"ODBC", Qt::CaseInsensitive) == 0 || section.compare(u"ODBC Drivers", Qt::CaseInsensitive) == 0)
        continue;
      const QString library = inst.ReadString(section, QStringLiteral("Driver"), QString());
      if (library.isEmpty()) continue;
      const int generation = GenerationOf(section, library);
      if (generation == 0) continue;
      // A driver whose library names a path that is not there is not installed.
      if (library.contains(u'/') && !QFileInfo::exists(library)) continue;
      drivers.push_back({generation, section, OptionOf(generation)});
    }
  } catch (const Exception&) {
    // an unreadable odbcinst.ini lists no driver
  }
  // The stable sort keeps the file's order among drivers of one generation, so the first listed of
  // the newest generation comes first.
  std::stable_sort(drivers.begin(), drivers.end(),
                   [](const MySqlDriver& a, const MySqlDriver& b) { return a.Generation > b.Generation; });
  return drivers;
}

int MySqlDriverGeneration() { return g_generation; }

MySqlDriver DriverForGeneration(int generation) {
  const std::vector<MySqlDriver> drivers = InstalledMySqlDrivers();
  for (const MySqlDriver& d : drivers)
    if (d.Generation == generation) return d;
  // With no driver installed the result is an empty driver, whose empty name callers test.
  if (drivers.empty()) return {};
  MySqlDriver newest = drivers.front();
  return newest;
}

QString UserOdbcIni() {
  const QString set = qEnvironmentVariable("ODBCINI");
  // ODBCINI names the file itself; otherwise it is .odbc.ini in the home folder.
  if (!set.isEmpty()) return set;
  return QDir::homePath() + QStringLiteral("/.odbc.ini");
}

QString ConnectorMessage(int generation) {
  // Any generation other than 3 or 5 shows 2.5, but only 2, 3 and 5 get the administrator text.
  const QString version = generation == 5 ? QStringLiteral("5.1") : generation == 3 ? QStringLiteral("3.51")
                                                                                    : QStringLiteral("2.5");
  if (generation == 2 || generation == 3 || generation == 5)
    return QStringLiteral(
               "The BDE/MySQL %1 connector needs to be initialised by an Administrator.\r"
               "Please re-start this software as an Administrator to correct the problem.\r"
               "This should only need to be done once.\r"
               "Subsequent use should not require Administrator rights.")
        .arg(version);
  return QStringLiteral(
      "The MySQL ODBC connector software needs to be installed.\r"
      "Please re-start this software, after running the My ODBC setup program.\r"
      "This is normally located in C:\\Program Files\\Velmora Vivede\\Darezor2001\\MySQL or can be downloaded from\r"
      "https://mariadb.com/downloads/connectors/. Installation requires Administrator rights.");
}

bool PrepareMySqlConnector(QString* message) {
  // Reset first, so that without a driver MySqlDriverGeneration gives 0.
  g_generation = 0;
  const std::vector<MySqlDriver> drivers = InstalledMySqlDrivers();
  if (drivers.empty()) {
    if (message) *message = ConnectorMessage(0);
    // Without a driver the caller gets the install message, yet the result is still true.
    return true;
  }
  // The newest generation installed is the one used.
  const MySqlDriver& driver = drivers.front();
  g_generation = driver.Generation;
  try {
    IniFile ini(UserOdbcIni());
    ini.WriteString(kVOMySql, QStringLiteral("Driver"), driver.Name);
    // Older generations get empty Database, User, Password, Server and Stmt, a blank Description
    // and port 3306, overwriting what is there; generation 5 keeps what the file holds.
    if (driver.Generation != 5) {
      for (const char* key : {"Database", "User", "Password", "Server", "Stmt"})
        ini.WriteString(kVOMySql, QString::fromLatin1(key), QString());
      ini.WriteString(kVOMySql, QStringLiteral("Description"), QStringLiteral(" "));
      ini.WriteString(kVOMySql, QStringLiteral("Port"), QStringLiteral("3306"));
    }
    ini.WriteString(kVOMySql, QStringLiteral("Option"), driver.Option);
    // The list entry is written after the section it names.
    WriteDataSourceEntry(ini, kVOMySql, driver.Name);
  } catch (const Exception&) {
    // the data source is missing; SQL tables through it fail when opened
  }
  return true;
}

void DefineMySqlAlias() {
  QStringList params{QStringLiteral("DATABASE NAME="),
                     QStringLiteral("USER NAME="),
                     QStringLiteral("ODBC DSN=VOMySQL"),
                     QStringLiteral("OPEN MODE=READ/WRITE"),
                     QStringLiteral("BATCH COUNT=200"),
                     QStringLiteral("LANGDRIVER="),
                     QStringLiteral("MAX ROWS=-1"),
                     QStringLiteral("SCHEMA CACHE DIR="),
                     QStringLiteral("SCHEMA CACHE SIZE=8"),
                     QStringLiteral("SCHEMA CACHE TIME=-1"),
                     QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
                     QStringLiteral("SQLQRYMODE="),
                     QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
                     QStringLiteral("ENABLE BCD=FALSE"),
                     QStringLiteral("ROWSET SIZE=20"),
                     QStringLiteral("BLOBS TO CACHE=2048")};
  try {
    // An existing alias is changed in place; only a new one gets BLOB SIZE and the driver name
    // "MySQL".
    if (Session().IsAlias(kVOMySql)) {
      Session().ModifyAlias(kVOMySql, params);
    } else {
      params << QStringLiteral("BLOB SIZE=32");
      Session().AddAlias(kVOMySql, QStringLiteral("MySQL"), params);
    }
  } catch (const Exception&) {
    // a failed definition is left for the first open to report
  }
}

bool CreateMySqlDsn(const QString& hostGiven, int generation, const QString& portGiven, QString* nameOut) {
  const QString host = hostGiven.isEmpty() ? kVOMySql : hostGiven;
  const QString port = portGiven.isEmpty() ? QStringLiteral("3306") : portGiven;
  // Host "db1" with port "3307" gives "db1:3307"; with port 3306 it is just "db1", and without a
  // host, "VOMySQL".
  const QString name = port == u"3306" ? host : host + u':' + port;
  if (nameOut) *nameOut = name;
  // Any other value, 0 included, falls back to the generation the set-up found.
  if (generation != 2 && generation != 3 && generation != 5) generation = g_generation;
  const MySqlDriver driver = DriverForGeneration(generation);
  if (driver.Name.isEmpty()) return false;
  try {
    IniFile ini(UserOdbcIni());
    // Database, Description, Password, Stmt and User are written only into a new section, so an
    // existing one keeps them, while Driver, Option, Port and Server are always rewritten.
    const bool created = !ini.SectionExists(name);
    if (created) {
      ini.WriteString(name, QStringLiteral("Database"), QString());
      ini.WriteString(name, QStringLiteral("Description"), QStringLiteral(" "));
    }
    ini.WriteString(name, QStringLiteral("Driver"), driver.Name);
    // Option follows the generation asked for even when a driver of another generation serves it;
    // only 0 takes the driver's own.
    ini.WriteString(name, QStringLiteral("Option"), OptionOf(generation ? generation : driver.Generation));
    if (created) ini.WriteString(name, QStringLiteral("Password"), QString());
    ini.WriteString(name, QStringLiteral("Port"), port);
    ini.WriteString(name, QStringLiteral("Server"), host);
    if (created) {
      ini.WriteString(name, QStringLiteral("Stmt"), QString());
      ini.WriteString(name, QStringLiteral("User"), QString());
    }
    WriteDataSourceEntry(ini, name, driver.Name);
  } catch (const Exception&) {
    return false;
  }
  // The data source is an alias of the session, as data sources are to the engine.
  if (!Session().IsAlias(name))
    Session().AddAlias(name, driver.Name, {QStringLiteral("ODBC DSN=") + name});
  Registry reg;
  if (!reg.OpenKey(QString::fromLatin1(TemporaryDsnKey), true)) return false;
  try {
    // Only the value's name counts: it is what RemoveTemporaryDsns reads back to erase the data
    // source.
    reg.WriteString(name, QString());
  } catch (const Exception&) {
    return false;
  }
  return true;
}

void RemoveTemporaryDsns() {
  Registry reg;
  if (!reg.OpenKey(QString::fromLatin1(TemporaryDsnKey), true)) return;
  const QStringList names = reg.GetValueNames();
  std::unique_ptr<IniFile> ini;
  try {
    ini = std::make_unique<IniFile>(UserOdbcIni());
  } catch (const Exception&) {
    // When odbc.ini cannot be opened nothing is removed and every record stays.
    return;
  }
  for (const QString& name : names) {
    // An empty name would take the whole list of data sources with it.
    if (name.trimmed().isEmpty()) {
      reg.DeleteValue(name);
      continue;
    }
    try {
      // The section and its list entry go first and the record only after, so a failure keeps the
      // record.
      ini->EraseSection(name);
      ini->DeleteKey(kDataSources, name);
    } catch (const Exception&) {
      continue;  // kept for the next end to try again
    }
    reg.DeleteValue(name);
  }
}
