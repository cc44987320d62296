// The MySQL connector set-up over unixODBC: the drivers found in
// odbcinst.ini, the user data source written to odbc.ini with the newest
// generation, the alias, temporary data sources and their removal.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/database/connector.h"
#include "platform/database/session.h"
#include "platform/inifile.h"
#include "platform/registry.h"

namespace {

// Fixture that gives each test its own temporary folder. ODBCINI points at odbc.ini in that folder
// and ODBCSYSINI at the folder itself, so the odbcinst.ini written by Drivers is the one the
// connector code finds. Both variables are put back after each test.
class Connector : public testing::Test {
 protected:
  // The old values are saved before they are overwritten, so TearDown can restore them.
  // ResetSession is called both here and in TearDown.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    savedIni_ = qgetenv("ODBCINI");
    savedSys_ = qgetenv("ODBCSYSINI");
    qputenv("ODBCINI", OdbcIni().toLocal8Bit());
    qputenv("ODBCSYSINI", dir_.path().toLocal8Bit());
    ResetSession();
  }
  void TearDown() override {
    Restore("ODBCINI", savedIni_);
    Restore("ODBCSYSINI", savedSys_);
    ResetSession();
  }
  static void Restore(const char* name, const QByteArray& value) {
    // isNull tells an unset variable (qgetenv gives a null array) from one set to an empty value.
    // The first is unset again, and the second is put back as empty.
    if (value.isNull()) qunsetenv(name);
    else qputenv(name, value);
  }
  QString OdbcIni() const { return dir_.filePath("odbc.ini"); }
  // odbcinst.ini with the driver sections given as "Name=library" lines.
  void Drivers(std::initializer_list<const char*> sections) {
    QFile f(dir_.filePath("odbcinst.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (const char* s : sections) {
      const QString line = QString::fromLatin1(s);
      const int eq = int(line.indexOf(u'='));
      f.write(QStringLiteral("[%1]\nDriver=%2\nDescription=x\n\n").arg(line.left(eq), line.mid(eq + 1)).toUtf8());
    }
  }
  QString Read(const QString& section, const QString& key) const {
    return IniFile(OdbcIni()).ReadString(section, key, QStringLiteral("<none>"));
  }

  QTemporaryDir dir_;
  QByteArray savedIni_, savedSys_;
};

// Only two of the three sections count: the PostgreSQL one is dropped, the MariaDB section is
// listed first, and the old MySQL driver is generation 2. The message stays as it was because a
// driver was found.
TEST_F(Connector, TheNewestGenerationInstalledIsUsed) {
  Drivers({"MySQL=libmyodbc.so", "PostgreSQL=psqlodbcw.so", "MariaDB Unicode=libmaodbc.so"});
  const std::vector<MySqlDriver> found = InstalledMySqlDrivers();
  ASSERT_EQ(found.size(), 2u) << "other databases' drivers are no MySQL connector";
  EXPECT_EQ(found[0].Name, "MariaDB Unicode");
  EXPECT_EQ(found[1].Generation, 2);
  QString message = "untouched";
  EXPECT_TRUE(PrepareMySqlConnector(&message));
  EXPECT_EQ(message, "untouched");
  EXPECT_EQ(MySqlDriverGeneration(), 5);
  EXPECT_EQ(Read("VOMySQL", "Driver"), "MariaDB Unicode");
  EXPECT_EQ(Read("VOMySQL", "Option"), "4194307");
  EXPECT_EQ(Read("VOMySQL", "Port"), "<none>") << "the newest generation writes only Driver and Option";
  EXPECT_EQ(Read("ODBC Data Sources", "VOMySQL"), "MariaDB Unicode");
}

// With only the old driver installed, generation 2 is chosen. Every key of the data source is
// written, including the empty ones.
TEST_F(Connector, TheOldestGenerationWritesTheWholeDataSource) {
  Drivers({"MySQL=libmyodbc.so"});
  PrepareMySqlConnector();
  EXPECT_EQ(MySqlDriverGeneration(), 2);
  struct Case {
    const char* key;
    const char* value;
  };
  for (const Case& c : {Case{"Driver", "MySQL"}, Case{"Option", "3"}, Case{"Port", "3306"}, Case{"Description", ""},
                        Case{"Server", ""}, Case{"User", ""}, Case{"Password", ""}, Case{"Stmt", ""}})
    EXPECT_EQ(Read("VOMySQL", c.key), QString::fromLatin1(c.value)) << c.key;  // values read trimmed
}

// A driver whose library file is missing does not count, so generation is 0. PrepareMySqlConnector
// still returns true, puts the install request in the message, and does not create odbc.ini.
TEST_F(Connector, WithoutADriverTheInstallationIsAskedForAndNothingIsWritten) {
  Drivers({"PostgreSQL=psqlodbcw.so", "Gone=/no/such/libmaodbc.so"});
  QString message;
  EXPECT_TRUE(PrepareMySqlConnector(&message));
  EXPECT_EQ(MySqlDriverGeneration(), 0);
  EXPECT_TRUE(message.startsWith("The MySQL ODBC connector software needs to be installed.")) << message.toStdString();
  EXPECT_FALSE(QFile::exists(OdbcIni()));
}

// A second definition sets ROWSET SIZE back to 20 but keeps the BLOB SIZE of 64 set in between.
TEST_F(Connector, TheAliasIsDefinedOnceAndUpdatedAfter) {
  DefineMySqlAlias();
  ASSERT_TRUE(Session().IsAlias("VOMySQL"));
  EXPECT_EQ(Session().GetAliasDriverName("VOMySQL"), "MySQL");
  QStringList params = Session().GetAliasParams("VOMySQL");
  EXPECT_EQ(params.size(), 17);
  EXPECT_EQ(ParamValue(params, "ODBC DSN"), "VOMySQL");
  EXPECT_EQ(ParamValue(params, "BLOB SIZE"), "32");
  Session().ModifyAlias("VOMySQL", {"ROWSET SIZE=99", "BLOB SIZE=64"});
  DefineMySqlAlias();
  params = Session().GetAliasParams("VOMySQL");
  EXPECT_EQ(ParamValue(params, "ROWSET SIZE"), "20");
  EXPECT_EQ(ParamValue(params, "BLOB SIZE"), "64") << "kept from before";
}

// The inner block ends the IniFile's life before the data sources are made. KEEP stands for a data
// source that was not made by this code.
TEST_F(Connector, TemporaryDataSourcesAreMadeAndRemovedAndAnEmptyNameRemovesNothingElse) {
  Drivers({"MySQL=libmyodbc.so", "MariaDB=libmaodbc.so"});
  PrepareMySqlConnector();
  {
    IniFile ini(OdbcIni());
    ini.WriteString("KEEP", "Driver", "MariaDB");
    ini.WriteString("ODBC Data Sources", "KEEP", "MariaDB");
  }
  QString name;
  // Generation 3 is not installed, so the newest driver, MariaDB, is used. Port 3307 is added to
  // the name as "db1:3307", while port 3306 below leaves the name "db2".
  ASSERT_TRUE(CreateMySqlDsn("db1", 3, "3307", &name));
  EXPECT_EQ(name, "db1:3307");
  EXPECT_EQ(Read(name, "Server"), "db1");
  EXPECT_EQ(Read(name, "Port"), "3307");
  EXPECT_EQ(Read(name, "Driver"), "MariaDB") << "a generation not installed is served by the newest";
  EXPECT_TRUE(IniFile(OdbcIni()).ValueExists(name, "Description"));
  EXPECT_EQ(Read("ODBC Data Sources", name), "MariaDB");
  ASSERT_TRUE(Session().IsAlias(name));
  EXPECT_EQ(ParamValue(Session().GetAliasParams(name), "ODBC DSN"), name);
  ASSERT_TRUE(CreateMySqlDsn("db2", 2, "3306", &name));
  EXPECT_EQ(name, "db2");
  EXPECT_EQ(Read(name, "Driver"), "MySQL");

  Registry reg;
  ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(TemporaryDsnKey), false));
  // A value with an empty name stands for a damaged record. RemoveTemporaryDsns must remove
  // nothing else because of it, and it still leaves the key with no values.
  reg.WriteString(QString(), QString());  // a damaged record: no name
  RemoveTemporaryDsns();
  IniFile ini(OdbcIni());
  EXPECT_FALSE(ini.SectionExists("db1:3307"));
  EXPECT_FALSE(ini.SectionExists("db2"));
  EXPECT_EQ(Read("ODBC Data Sources", "db1:3307"), "<none>");
  EXPECT_EQ(Read("ODBC Data Sources", "KEEP"), "MariaDB") << "the list of data sources stays";
  EXPECT_EQ(Read("ODBC Data Sources", "VOMySQL"), "MariaDB");
  EXPECT_TRUE(ini.SectionExists("KEEP"));
  ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(TemporaryDsnKey), false));
  EXPECT_TRUE(reg.GetValueNames().isEmpty());
}

}  // namespace
