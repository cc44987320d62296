// ";DBPARAMS" against the loopback server: a MySQL host named by the option
// becomes a temporary data source and a database whose tables are the
// server's; the data source goes again at the end of the run.
#include <gtest/gtest.h>

#include "interpreter/interpreter.h"
#include "platform/database/database.h"
#include "platform/inifile.h"
#include "runtime/runtime.h"
#include "support/mariadb.h"

namespace {

void RunLine(const QString& line) {
  ResetInterpreterState();
  Rt().StateCode = 0;
  Rt().ErrorCode = 0;
  ExecuteCommandLine(line, int(line.size()));
}

TEST(ServerOptions, AMySqlHostBecomesADatabaseOfTheServer) {
  REQUIRE_MARIADB();
  LoopbackMariaDb& server = LoopbackMariaDb::Get();
  ASSERT_TRUE(server.Admin(QStringLiteral("CREATE USER IF NOT EXISTS 'crm'@'127.0.0.1' IDENTIFIED BY 'crmpw'; "
                                          "GRANT ALL ON %1.* TO 'crm'@'127.0.0.1'; DROP TABLE IF EXISTS %1.crm_notes")
                               .arg(LoopbackMariaDb::Database())));
  ResetSession();
  const QString dsn = QStringLiteral("127.0.0.1:%1").arg(server.Port());
  struct Case {
    QString line;
    int state;
  };
  const Case cases[] = {
      {QStringLiteral(";DBPARAMS ALIAS=CRM,VOMYSQLHOST=127.0.0.1,VOMYSQLPORT=%1,VOMYSQLODBCVERSION=5,"
                      "DATABASE NAME=%2,USER NAME=crm,PASSWORD=crmpw")
           .arg(server.Port())
           .arg(LoopbackMariaDb::Database()),
       0},
      {QStringLiteral(";DBPARAMS ALIAS=CRM2,VOMYSQLHOST=127.0.0.1,VOMYSQLODBCVERSION=x"), 30},
  };
  for (const Case& c : cases) {
    RunLine(c.line);
    EXPECT_EQ(Rt().StateCode, c.state) << c.line.toStdString();
  }
  EXPECT_EQ(IniFile(server.OdbcIni()).ReadString(dsn, "Server", ""), "127.0.0.1");

  TTable notes;
  notes.DatabaseName = QStringLiteral("CRM");
  notes.TableName = QStringLiteral("crm_notes");
  notes.FieldDefs.Add(QStringLiteral("NOTE"), ftString, 40);
  notes.CreateTable();
  notes.Open();
  notes.Append();
  notes.FieldByName(QStringLiteral("NOTE"))->SetAsString(QStringLiteral("call back"));
  notes.Post();
  notes.Close();
  EXPECT_TRUE(Session().GetTableNames(QStringLiteral("CRM"), QString(), false).contains("crm_notes"));

  // The end of the last instance takes the temporary data source away.
  RemoveTemporaryDsns();
  EXPECT_FALSE(IniFile(server.OdbcIni()).SectionExists(dsn));
  EXPECT_TRUE(IniFile(server.OdbcIni()).SectionExists(LoopbackMariaDb::DataSource()));
  ResetSession();
}

}  // namespace
