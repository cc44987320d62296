// End to end: the real binary runs a program that opens a data select file
// over a table, moves through it, reads its fields, runs it again, and lets
// it go; the memory file it stores shows what it saw and that the select is
// no longer open.
#include <gtest/gtest.h>

#include <QMap>

#include "../support/endtoend.h"
#include "platform/database/database.h"

namespace {

void MakeTowns(const QString& path) {
  TTable t;
  t.TableName = path;
  t.FieldDefs.Add(QStringLiteral("_RecNo"), ftAutoInc);
  t.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
  t.FieldDefs.Add(QStringLiteral("PEOPLE"), ftInteger);
  t.IndexDefs.Add(QString(), QStringLiteral("_RecNo"), ixPrimary);
  t.CreateTable();
  t.Open();
  // Of these four rows, only Rome 2800, Oslo 700 and Nice 340 pass the select's PEOPLE > 335.
  // Ordered by NAME they read Nice, Oslo, Rome, so FIRST is Nice, SECOND is Oslo=700 and LAST is
  // Rome, while Bonn at 330 never appears.
  for (auto [name, people] : {std::pair{"Rome", 2800}, {"Oslo", 700}, {"Nice", 340}, {"Bonn", 330}}) {
    t.Append();
    t.FieldByName(QStringLiteral("NAME"))->SetAsString(QLatin1String(name));
    t.FieldByName(QStringLiteral("PEOPLE"))->SetAsInteger(people);
    t.Post();
  }
}

TEST(DataSelectEndToEnd, AProgramOpensMovesReadsAndClosesASelect) {
  ASSERT_FALSE(VelmoraBinary().isEmpty());
  EndToEndProject project;
  ASSERT_TRUE(project.Valid());
  const QString ini = project.WriteProjectIni();
  MakeTowns(project.File(QStringLiteral("TOWNS.DB")));
  // The select's SQL is split over SQL_1 and SQL_2, as SQLCount=2 says. DatabaseName is the
  // project folder, where MakeTowns has just created TOWNS.DB.
  ASSERT_TRUE(project.Write(QStringLiteral("BIG.DS"),
                            QStringLiteral("[Query]\r\nTag=2\r\nDatabaseName=%1\r\nSQLCount=2\r\n"
                                           "[QuerySQL]\r\nSQL_1=SELECT NAME, PEOPLE FROM TOWNS\r\n"
                                           "SQL_2=WHERE PEOPLE > 335 ORDER BY NAME\r\n")
                                .arg(project.Folder())));
  // The program opens the select at its first row, nudges one row forward, jumps to the last row
  // and finds Oslo by the NAME key. FLUSH then lets the select go, so DSFILE is empty afterwards
  // and AFTER wraps nothing.
  ASSERT_TRUE(project.Write(
      QStringLiteral("SELECT.PRG"),
      QStringLiteral("\tCREATE [.MEM]\n"
                     "\tGET [BIG.DS ;FIRST\n"
                     "\tEV OPENED=DSFILE\n"
                     "\tEV FIRST=NAME\n"
                     "\tNUDGE [BIG.DS\n"
                     "\tEV SECOND=NAME+'='+PEOPLE\n"
                     "\tGET [BIG.DS ;LAST\n"
                     "\tEV LAST=NAME\n"
                     "\tGET Oslo[BIG.DS ;KEY NAME\n"
                     "\tEV FOUND=PEOPLE\n"
                     "\tFLUSH [BIG.DS\n"
                     "\tEV AFTER='<'+DSFILE+'>'\n"
                     "\tSTORE [RESULT.MEM]\n"
                     "\tEX SYS\n")));
  const EndToEndRun run = project.Run(ini, QStringLiteral("EX [SELECT.PRG"));
  ASSERT_TRUE(run.Started);
  ASSERT_TRUE(run.Finished) << run.Output.toStdString();
  EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
  const QMap<QString, QString> vars = project.StoredVariables(QStringLiteral("RESULT.MEM"));
  ASSERT_FALSE(vars.isEmpty()) << run.Output.toStdString();
  // Only the end of OPENED is compared, ignoring case, so any folder in front of BIG.DS still
  // passes.
  EXPECT_TRUE(vars.value(QStringLiteral("OPENED")).endsWith(QStringLiteral("BIG.DS"), Qt::CaseInsensitive))
      << vars.value(QStringLiteral("OPENED")).toStdString();
  // FOUND is 700 because the key search lands on the Oslo row. AFTER is "<>" because DSFILE is
  // empty once the select has been flushed.
  const QMap<QString, QString> expected{
      {"FIRST", "Nice"}, {"SECOND", "Oslo=700"}, {"LAST", "Rome"}, {"FOUND", "700"}, {"AFTER", "<>"},
  };
  ExpectVariables(vars, expected, run);
}

}  // namespace
