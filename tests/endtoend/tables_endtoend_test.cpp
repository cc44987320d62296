// End to end: the real binary runs a program that fills a table through
// EVALUATE on its fields and STORE, moves with the record commands, finds by
// key and by partial key, sets and lifts a key range, deletes, and saves what
// it saw in a memory file; the test reads that file and the table back.
#include <gtest/gtest.h>

#include <QMap>

#include "../support/endtoend.h"
#include "platform/database/database.h"

namespace {

// The engine's empty PEOPLE table, as the table designer makes it: the record
// counter first, a default index on NAME and one on CITY and AGE.
void MakeEmptyPeople(const QString& path) {
  TTable t;
  t.TableName = path;
  t.FieldDefs.Add(QStringLiteral("_RecNo"), ftAutoInc);
  t.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
  t.FieldDefs.Add(QStringLiteral("CITY"), ftString, 20);
  t.FieldDefs.Add(QStringLiteral("AGE"), ftInteger);
  t.IndexDefs.Add(QString(), QStringLiteral("_RecNo"), ixPrimary);
  t.IndexDefs.Add(QStringLiteral("DEF_NAME"), QStringLiteral("NAME"), ixCaseInsensitive);
  t.IndexDefs.Add(QStringLiteral("BYCITYAGE"), QStringLiteral("CITY;AGE"), 0);
  t.CreateTable();
}

TEST(TablesEndToEnd, AProgramFillsMovesFindsRangesAndDeletes) {
  ASSERT_FALSE(VelmoraBinary().isEmpty());
  EndToEndProject project;
  ASSERT_TRUE(project.Valid());
  const QString ini = project.WriteProjectIni();
  MakeEmptyPeople(project.File(QStringLiteral("PEOPLE.DB")));
  ASSERT_TRUE(project.Write(
      QStringLiteral("PEOPLE.PRG"),
      QStringLiteral("\tCREATE [.MEM]\n"
                     "\tGET [PEOPLE.DB\n"
                     "\tEV NAME='Ann':CITY='Rome':AGE=20\n"
                     "\tSTORE [PEOPLE.DB\n"
                     "\tGET #0[PEOPLE.DB\n"
                     "\tEV NAME='Bob':CITY='Oslo':AGE=30\n"
                     "\tSTORE [PEOPLE.DB\n"
                     "\tGET #0[PEOPLE.DB\n"
                     "\tEV NAME='Bea':CITY='Oslo':AGE=35\n"
                     "\tSTORE [PEOPLE.DB\n"
                     "\tGET #0[PEOPLE.DB\n"
                     "\tEV NAME='Cy':CITY='Nice':AGE=40\n"
                     "\tSTORE [PEOPLE.DB\n"
                     "\tGET #0[PEOPLE.DB\n"
                     "\tEV NAME='Di':CITY='Oslo':AGE=45\n"
                     "\tSTORE [PEOPLE.DB\n"
                     "\tEV COUNT=RECNO\n"
                     "\tGET #1[PEOPLE.DB\n"
                     "\tNUDGE [PEOPLE.DB\n"
                     "\tEV MOVED=NAME\n"
                     "\tNUDGE [PEOPLE.DB ;RVS\n"
                     "\tEV BACK=NAME\n"
                     "\tGET Be[PEOPLE.DB ;KEY NAME\n"
                     "\tEV PARTIAL=NAME\n"
                     "\tGET Oslo,45[PEOPLE.DB ;KEY BYCITYAGE\n"
                     "\tEV BYKEY=NAME\n"
                     "\tGET Zed[PEOPLE.DB ;KEY NAME ;ERR\n"
                     "\tEV STAYED=NAME\n"
                     "\tGET B[PEOPLE.DB ;KEY NAME ;TO B\n"
                     "\tEV INRANGE=LIST(NAME,'/')\n"
                     "\tGET Cy[PEOPLE.DB ;KEY NAME ;ALL\n"
                     "\tEV LIFTED=LIST(NAME,'/')\n"
                     "\tGET Bob[PEOPLE.DB ;KEY NAME\n"
                     "\tDELETE [PEOPLE.DB\n"
                     "\tEV AFTERDEL=LIST(NAME,'/')\n"
                     "\tSTORE [RESULT.MEM]\n"
                     "\tEX SYS\n")));
  const EndToEndRun run = project.Run(ini, QStringLiteral("EX [PEOPLE.PRG"));
  ASSERT_TRUE(run.Started);
  ASSERT_TRUE(run.Finished) << run.Output.toStdString();
  EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
  const QMap<QString, QString> vars = project.StoredVariables(QStringLiteral("RESULT.MEM"));
  ASSERT_FALSE(vars.isEmpty()) << run.Output.toStdString();
  const QMap<QString, QString> expected{
      {"COUNT", "5"},       {"MOVED", "Bob"},           {"BACK", "Ann"},
      {"PARTIAL", "Bea"},   {"BYKEY", "Di"},            {"STAYED", "Di"},
      {"INRANGE", "Bea/Bob"}, {"LIFTED", "Ann/Bea/Bob/Cy/Di"}, {"AFTERDEL", "Ann/Bea/Cy/Di"},
  };
  ExpectVariables(vars, expected, run);

  // The table holds what the program stored.
  TTable t;
  t.TableName = project.File(QStringLiteral("PEOPLE.DB"));
  t.Open();
  EXPECT_EQ(t.RecordCount(), 4);
  ASSERT_TRUE(t.Locate(QStringLiteral("NAME"), {QStringLiteral("Cy")}));
  EXPECT_EQ(t.FieldByName(QStringLiteral("CITY"))->AsString(), QStringLiteral("Nice"));
  EXPECT_EQ(t.FieldByName(QStringLiteral("AGE"))->AsInteger(), 40);
}

}  // namespace
