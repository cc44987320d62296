// End to end through the real binary: a program fills a table's record from a
// memory file and a memory file from a table's record, sorts the table into
// another, and stores what it got.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

#include "../support/endtoend.h"
#include "language/memfile.h"
#include "platform/database/table.h"

namespace {

// Builds the table at path with an autoincrement _RecNo and NAME/AGE fields, then appends Smith
// 40, Adams 30 and Jones 50 in that order, so record numbers 1 to 3 follow the append order and
// the program's GET #3 and GET #2 land on Jones and Adams.
void MakeCustomers(const QString& path) {
  TTable t;
  t.TableName = path;
  t.FieldDefs.Add(QStringLiteral("_RecNo"), ftAutoInc);
  t.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
  t.FieldDefs.Add(QStringLiteral("AGE"), ftInteger);
  t.CreateTable();
  t.Open();
  const std::pair<const char*, int> rows[] = {{"Smith", 40}, {"Adams", 30}, {"Jones", 50}};
  for (const auto& [name, age] : rows) {
    t.Append();
    t.FieldByName(QStringLiteral("NAME"))->SetAsString(QString::fromLatin1(name));
    t.FieldByName(QStringLiteral("AGE"))->SetAsInteger(age);
    t.Post();
  }
}

// Reads NAME from every record, from First to Eof, in the table's own order; it checks both the
// edited source and the sorted copy.
QStringList Names(const QString& path) {
  TTable t;
  t.TableName = path;
  t.Open();
  QStringList out;
  for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName(QStringLiteral("NAME"))->AsString();
  return out;
}

// Trace of the program: GET #3 selects Jones, FILL from SRC.MEM writes Brown 61 into that record
// and STORE posts it; GET #2 selects Adams, CREATE opens a new memory file, FILL copies Adams 30
// into it and STORE writes OUT.MEM; SORT NAME then copies CUST.DB into SORTED.DB by name.
TEST(TablesEndToEnd, AProgramFillsBetweenAMemoryFileAndATableAndSortsIt) {
  ASSERT_FALSE(VelmoraBinary().isEmpty());
  EndToEndProject project;
  ASSERT_TRUE(project.Valid());
  MakeCustomers(project.File(QStringLiteral("CUST.DB")));
  // With no window current, FILL's target is the current table's record.
  QByteArray source;
  // The memory file is built in a buffer and then written out as SRC.MEM for the program's first
  // FILL.
  ASSERT_TRUE(WriteNewMemoryFile({{QStringLiteral("NAME"), QStringLiteral("Brown")}, {QStringLiteral("AGE"), QStringLiteral("61")}},
                                 source));
  QFile src(project.File(QStringLiteral("SRC.MEM")));
  ASSERT_TRUE(src.open(QIODevice::WriteOnly));
  src.write(source);
  src.close();
  ASSERT_TRUE(project.Write(QStringLiteral("TABLES.PRG"),
                            QStringLiteral("\tGET #3[CUST.DB\n"
                                           "\tFILL [SRC.MEM\n"
                                           "\tSTORE [CUST.DB\n"
                                           "\tGET #2[CUST.DB\n"
                                           "\tCREATE [.MEM]\n"
                                           "\tFILL [CUST.DB\n"
                                           "\tSTORE [OUT.MEM]\n"
                                           "\tSORT NAME[CUST.DB='SORTED.DB'\n"
                                           "\tEX SYS\n")));
  const EndToEndRun run = project.Run(project.WriteProjectIni(), QStringLiteral("EX [TABLES.PRG"), 30000);
  ASSERT_TRUE(run.Finished) << run.Output.toStdString();
  EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
  // OUT.MEM holds record #2's values, not the Brown values that were stored into record #3.
  const QMap<QString, QString> vars = project.StoredVariables(QStringLiteral("OUT.MEM"));
  ASSERT_FALSE(vars.isEmpty()) << run.Output.toStdString();
  EXPECT_EQ(vars.value(QStringLiteral("NAME")), QStringLiteral("Adams"));
  EXPECT_EQ(vars.value(QStringLiteral("AGE")), QStringLiteral("30"));
  // Brown replaced Jones in place, so it keeps the third position of the unsorted table.
  EXPECT_EQ(Names(project.File(QStringLiteral("CUST.DB"))),
            (QStringList{QStringLiteral("Smith"), QStringLiteral("Adams"), QStringLiteral("Brown")}));
  EXPECT_EQ(Names(project.File(QStringLiteral("SORTED.DB"))),
            (QStringList{QStringLiteral("Adams"), QStringLiteral("Brown"), QStringLiteral("Smith")}));
}

}  // namespace
