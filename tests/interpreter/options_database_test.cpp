// ";DBPARAMS" with the engine's standard drivers: the alias and database it
// defines, a driver change refused while a table of the database is open,
// engine parameters set on an existing alias, a MySQL host through a
// temporary data source, and definitions that cannot be made refused.
#include <QFile>
#include <QTemporaryDir>

#include "interptestsupport.h"
#include "platform/database/connector.h"
#include "platform/database/database.h"
#include "platform/inifile.h"
#include "runtime/runtime.h"

namespace {

class DbParamsTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    ResetSession();
    ASSERT_TRUE(dir_.isValid());
  }
  void TearDown() override {
    ResetSession();
    InterpreterTest::TearDown();
  }
  QTemporaryDir dir_;
};

TEST_F(DbParamsTest, StandardDriverDefinesAnAliasAndItsDatabase) {
  Run(";DBPARAMS ALIAS=SHOP,DRIVER=paradox,PATH=" + dir_.path() + "\\\\");
  EXPECT_EQ(State(), 0);
  ASSERT_TRUE(Session().IsAlias("SHOP"));
  QStringList params = Session().GetAliasParams("SHOP");
  EXPECT_EQ(ParamValue(params, "PATH"), dir_.path()) << "trailing backslashes go";
  EXPECT_EQ(ParamValue(params, "DEFAULT DRIVER"), "PARADOX");
  TDatabase* db = Session().FindDatabase("SHOP");
  ASSERT_NE(db, nullptr);
  EXPECT_FALSE(db->LoginPrompt);
  // A table named through the new database lands in the folder.
  TTable t;
  t.DatabaseName = "SHOP";
  t.TableName = "ITEMS.DB";
  t.FieldDefs.Add("NAME", ftString, 10);
  t.CreateTable();
  EXPECT_TRUE(QFile::exists(dir_.filePath("ITEMS.DB")));
  t.Open();
  // Another driver while a table of it is open: refused, and nothing changes.
  Run(";DBPARAMS ALIAS=SHOP,DRIVER=DBASE,PATH=/elsewhere");
  EXPECT_EQ(State(), 30);
  EXPECT_EQ(ParamValue(Session().GetAliasParams("SHOP"), "PATH"), dir_.path());
  EXPECT_EQ(Session().FindDatabase("SHOP"), db);
  t.Close();
  Run(";DBPARAMS ALIAS=SHOP,DRIVER=DBASE,PATH=" + dir_.path());
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(ParamValue(Session().GetAliasParams("SHOP"), "DEFAULT DRIVER"), "DBASE");
}

TEST_F(DbParamsTest, AnotherAliasAndEngineParameters) {
  Session().AddStandardAlias("BASE", dir_.path(), "PARADOX");
  Run(";DBPARAMS ALIAS=COPY,BDEDRIVER=BASE,LANGDRIVER=ascii");
  EXPECT_EQ(State(), 0);
  TDatabase* db = Session().FindDatabase("COPY");
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->AliasName, "BASE");
  EXPECT_EQ(ParamValue(db->Params, "LANGDRIVER"), "ascii");
  EXPECT_EQ(db->Directory(), dir_.path());
}

TEST_F(DbParamsTest, DefinitionsThatCannotBeMadeAreRefused) {
  struct Case {
    const char* line;
    int state;
  };
  const Case cases[] = {
      {";DBPARAMS SHOP", 10},
      {";DBPARAMS PATH=/x", 10},
      {";DBPARAMS ALIAS=CRM,DRIVER=ORACLE", 10},
      {";DBPARAMS ALIAS=CRM,BDEDRIVER=NOSUCH", 10},
      {";DBPARAMS ALIAS=CRM,LANGDRIVER=x", 10},  // neither a driver nor an alias
      {";DBPARAMS ALIAS=S,VOMYSQLODBCVERSION=X", 30},
  };
  for (const Case& c : cases) {
    ResetSession();
    Run(c.line);
    EXPECT_EQ(State(), c.state) << c.line;
    EXPECT_FALSE(Session().IsAlias("CRM")) << c.line;
  }
}

TEST_F(DbParamsTest, AMySqlHostGoesThroughATemporaryDataSource) {
  const QByteArray savedIni = qgetenv("ODBCINI"), savedSys = qgetenv("ODBCSYSINI");
  qputenv("ODBCINI", dir_.filePath("odbc.ini").toUtf8());
  qputenv("ODBCSYSINI", dir_.path().toUtf8());
  // No connector installed: the data source cannot be made.
  Run(";DBPARAMS ALIAS=CRM,VOMYSQLHOST=db1,VOMYSQLPORT=3307");
  EXPECT_EQ(State(), 150);
  EXPECT_FALSE(QFile::exists(dir_.filePath("odbc.ini")));

  ResetSession();
  QFile inst(dir_.filePath("odbcinst.ini"));
  ASSERT_TRUE(inst.open(QIODevice::WriteOnly));
  inst.write("[MariaDB Unicode]\nDriver=libmaodbc.so\n");
  inst.close();
  Run(";DBPARAMS ALIAS=CRM,VOMYSQLHOST=db1,VOMYSQLPORT=3307,VOMYSQLODBCVERSION=5,USER NAME=sales");
  EXPECT_EQ(State(), 0);
  TDatabase* db = Session().FindDatabase("CRM");
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->AliasName, "db1:3307");
  EXPECT_EQ(ParamValue(db->Params, "ODBC DSN"), "db1:3307");
  EXPECT_EQ(ParamValue(db->Params, "BLOBS TO CACHE"), "2048");
  EXPECT_EQ(ParamValue(db->Params, "USER NAME"), "sales");
  EXPECT_TRUE(db->IsSQLBased());
  IniFile ini(dir_.filePath("odbc.ini"));
  EXPECT_EQ(ini.ReadString("db1:3307", "Server", ""), "db1");
  EXPECT_EQ(ini.ReadString("db1:3307", "Port", ""), "3307");
  EXPECT_EQ(ini.ReadString("db1:3307", "Driver", ""), "MariaDB Unicode");
  RemoveTemporaryDsns();
  EXPECT_FALSE(IniFile(dir_.filePath("odbc.ini")).SectionExists("db1:3307"));
  qputenv("ODBCINI", savedIni);
  if (savedSys.isNull()) qunsetenv("ODBCSYSINI");
  else qputenv("ODBCSYSINI", savedSys);
}

}  // namespace
