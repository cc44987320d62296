// End to end: programs written from the system's description, run by the real
// binary: key search, prefix search and key ranges on a dBASE table indexed
// by VE, kept through appends and deletes and rebuilt after another program's
// writes; the record number RECNO on tables with and without a record-number
// field; the program page number PRGPAGE; MERGE into a program and a document.
// Every table and file is made here by our own code.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QMap>

#include "../platform/database/dbfwriter.h"
#include "../support/endtoend.h"
#include "platform/database/database.h"

namespace {

// Builds a QString from UTF-8 bytes, so the non-ASCII names in the literals below (Müller, Éclair,
// Zoë) reach the table and the programs as those characters.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// STOCK.DBF as a program of the other product left it: text, number, date,
// logical and memo fields, text in the Windows code page, one deleted record.
void MakeStock(const QString& path) {
  // A fresh table at the given path: the field definitions must be in place before CreateTable,
  // and the table must be open before Append.
  TTable t;
  t.TableName = path;
  t.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
  t.FieldDefs.Add(QStringLiteral("QTY"), ftInteger);
  t.FieldDefs.Add(QStringLiteral("WHEN"), ftDate);
  t.FieldDefs.Add(QStringLiteral("PAID"), ftBoolean);
  t.FieldDefs.Add(QStringLiteral("NOTE"), ftMemo);
  t.CreateTable();
  t.Open();
  // Six rows of name, quantity and memo note; an empty note leaves the memo field unset (see the
  // check before SetValue below).
  const std::vector<std::tuple<QString, int, QString>> rows{
      {QStringLiteral("Bolt"), 12, QStringLiteral("steel")}, {U("Müller"), 5, U("Grüße")},
      {QStringLiteral("apple"), 30, QString()},                {QStringLiteral("Gone"), 7, QStringLiteral("deleted")},
      {U("Éclair"), 20, QStringLiteral("two\nlines")},         {QStringLiteral("Brace"), 15, QString()},
  };
  // Each row gets the next day number, so the second row (Müller) gets 45001, which the test
  // checks after the run.
  double day = 45000;
  for (const auto& [name, qty, note] : rows) {
    t.Append();
    t.FieldByName(QStringLiteral("NAME"))->SetValue(name);
    t.FieldByName(QStringLiteral("QTY"))->SetValue(qint64(qty));
    t.FieldByName(QStringLiteral("WHEN"))->SetValue(day++);
    // PAID is true for Bolt 12, apple 30, Éclair 20 and Brace 15, and false for Müller 5 and Gone
    // 7.
    t.FieldByName(QStringLiteral("PAID"))->SetValue(qty > 10);
    if (!note.isEmpty()) t.FieldByName(QStringLiteral("NOTE"))->SetValue(note);
    t.Post();
  }
  // Marks "Gone" deleted, so the file keeps a deleted record among five live ones; an ASSERT here
  // returns only from this function, and the caller goes on.
  ASSERT_TRUE(t.Locate(QStringLiteral("NAME"), {QStringLiteral("Gone")}));
  t.Delete();
}

// The table-format file the designer writes: the layout, the structure marker,
// the field lines, the marker again, then two lines per index (name in 80
// columns and the flags primary, unique, descending, case-insensitive; the
// field list).
bool WriteFormat(const QString& path) {
  // The marker line that comes before and after the field lines; it is written twice.
  const QString mark = QStringLiteral("VelmoraZazazuFormatFileDatabaseFileStructure");
  // The NAME field line: the name right-aligned in 35 columns, then 1 in 2 columns, 20 in 3 and 0
  // in 2; each chained arg fills the lowest placeholder still open.
  QStringList pars{QStringLiteral("Stock layout"), mark, QStringLiteral("%1%2%3%4").arg(QStringLiteral("NAME"), 35).arg(1, 2).arg(20, 3).arg(0, 2), mark};
  // A width of -80 left-aligns the index name padded to 80 columns; DEF_NAME's flags end in 1,
  // case-insensitive, and the next line lists its field.
  pars << QStringLiteral("%1%2").arg(QStringLiteral("DEF_NAME"), -80).arg(QStringLiteral(" 0 0 0 1")) << QStringLiteral("NAME");
  // BYQTY has all four flags 0 and is keyed on QTY, which the numeric GETs below use.
  pars << QStringLiteral("%1%2").arg(QStringLiteral("BYQTY"), -80).arg(QStringLiteral(" 0 0 0 0")) << QStringLiteral("QTY");
  // The lines go out as a minimal RTF document with one \par per line; toLatin1 suffices because
  // every line is ASCII.
  QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard ";
  for (const QString& p : pars) rtf += p.toLatin1() + "\\par ";
  rtf += "}";
  return dbfbytes::Write(path, rtf);
}

// Writes the project ini and the program, then runs the binary with "EX [name"; a failed write is
// only an EXPECT, so the run is still tried.
EndToEndRun RunProgram(const EndToEndProject& project, const QString& name, const QString& lines) {
  const QString ini = project.WriteProjectIni();
  EXPECT_TRUE(project.Write(name, lines));
  return project.Run(ini, QStringLiteral("EX [") + name);
}

// ASSERTs in a helper return from the helper only, so the exit code is checked just when the
// binary both started and finished.
void ExpectRan(const EndToEndRun& run) {
  ASSERT_TRUE(run.Started);
  ASSERT_TRUE(run.Finished) << run.Output.toStdString();
  EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
}

TEST(ConformanceEndToEnd, ADbaseTableIndexedByVeFindsRangesAndKeepsItsIndex) {
  ASSERT_FALSE(VelmoraBinary().isEmpty());
  EndToEndProject project;
  ASSERT_TRUE(project.Valid());
  const QString stock = project.File(QStringLiteral("STOCK.DBF"));
  MakeStock(stock);
  ASSERT_TRUE(WriteFormat(project.File(QStringLiteral("STOCK.FOR"))));
  // "mü" prefix-matches Müller through the case-insensitive name key. ";ERR" on Zed finds nothing
  // and leaves the record on Éclair from the GET before. B to B gives Bolt/Brace, and quantities
  // 12 to 25 give Bolt 12, Brace 15, Éclair 20. "#0" is a blank new record that STORE appends as
  // Zoë 99, before Bolt is deleted.
  EndToEndRun run = RunProgram(project, QStringLiteral("STOCK.PRG"),
                               U("\tCREATE [.MEM]\n"
                                 "\tVE [STOCK.DBF\n"
                                 "\tGET mü[STOCK.DBF ;KEY NAME\n"
                                 "\tEV PREFIX=NAME\n"
                                 "\tGET Bolt[STOCK.DBF ;KEY *DEF\n"
                                 "\tEV EXACT=NAME\n"
                                 "\tGET 20[STOCK.DBF ;KEY BYQTY\n"
                                 "\tEV BYQTY=NAME\n"
                                 "\tGET Zed[STOCK.DBF ;KEY NAME ;ERR\n"
                                 "\tEV STAYED=NAME\n"
                                 "\tGET B[STOCK.DBF ;KEY NAME ;TO B\n"
                                 "\tEV TEXTRANGE=LIST(NAME,'/')\n"
                                 "\tGET 12[STOCK.DBF ;KEY BYQTY ;TO 25\n"
                                 "\tEV NUMRANGE=LIST(NAME,'/')\n"
                                 "\tGET A[STOCK.DBF ;KEY NAME ;ALL\n"
                                 "\tEV ALL=LIST(NAME,'/')\n"
                                 "\tGET #0[STOCK.DBF\n"
                                 "\tEV NAME='Zoë':QTY=99\n"
                                 "\tSTORE [STOCK.DBF\n"
                                 "\tGET Bolt[STOCK.DBF ;KEY NAME\n"
                                 "\tDELETE [STOCK.DBF\n"
                                 "\tGET zo[STOCK.DBF ;KEY NAME\n"
                                 "\tEV APPENDED=NAME\n"
                                 "\tGET 99[STOCK.DBF ;KEY BYQTY\n"
                                 "\tEV APPENDEDQTY=NAME\n"
                                 "\tGET A[STOCK.DBF ;KEY NAME ;ALL\n"
                                 "\tEV AFTER=LIST(NAME,'/')\n"
                                 "\tSTORE [RESULT.MEM]\n"
                                 "\tEX SYS\n"));
  ExpectRan(run);
  // The ALL lists show the name key's order, case folded, with accented initials after the ASCII
  // ones: apple before Bolt, Éclair last.
  ExpectVariables(project.StoredVariables(QStringLiteral("RESULT.MEM")),
                  {{"PREFIX", U("Müller")},
                   {"EXACT", "Bolt"},
                   {"BYQTY", U("Éclair")},
                   {"STAYED", U("Éclair")},
                   {"TEXTRANGE", "Bolt/Brace"},
                   {"NUMRANGE", U("Bolt/Brace/Éclair")},
                   {"ALL", U("apple/Bolt/Brace/Müller/Éclair")},
                   {"APPENDED", U("Zoë")},
                   {"APPENDEDQTY", U("Zoë")},
                   {"AFTER", U("apple/Brace/Müller/Zoë/Éclair")}},
                  run);
  // The program's index file is left beside the table.
  EXPECT_TRUE(QFileInfo::exists(project.File(QStringLiteral("STOCK.VDX"))));

  // The .DBF holds what the program did, memos and dates untouched.
  {
    TTable t;
    t.TableName = stock;
    t.Open();
    // Six rows made, Gone and Bolt deleted, Zoë added: the expected 5 leaves out both deleted
    // records.
    EXPECT_EQ(t.RecordCount(), 5);
    EXPECT_FALSE(t.Locate(QStringLiteral("NAME"), {QStringLiteral("Bolt")}));
    ASSERT_TRUE(t.Locate(QStringLiteral("NAME"), {U("Müller")}));
    EXPECT_EQ(t.FieldByName(QStringLiteral("NOTE"))->AsString(), U("Grüße"));
    // Müller's date is still the second row's day number.
    EXPECT_EQ(t.FieldByName(QStringLiteral("WHEN"))->AsFloat(), 45001.0);
    ASSERT_TRUE(t.Locate(QStringLiteral("NAME"), {U("Zoë")}));
    EXPECT_EQ(t.FieldByName(QStringLiteral("QTY"))->AsInteger(), 99);
  }

  // Another program renames a record in place and appends one: the next run
  // finds both by key and no longer finds the old name.
  ASSERT_TRUE(dbfbytes::SetField(stock, 2, 0, QStringLiteral("Mill")));
  // Appends a record with its values as text: name, quantity, date as yyyymmdd, and T for the
  // logical field.
  ASSERT_TRUE(dbfbytes::Append(stock, {U("Quïnce"), QStringLiteral("7"), QStringLiteral("20240105"), QStringLiteral("T")}));
  // The outside writes must show up through the index: the new name and quantity are found, and
  // "Mü" fails with ;ERR, so NAME stays on Mill from the GET before it.
  run = RunProgram(project, QStringLiteral("AGAIN.PRG"),
                   U("\tCREATE [.MEM]\n"
                     "\tGET quï[STOCK.DBF ;KEY NAME\n"
                     "\tEV NEW=NAME\n"
                     "\tGET 7[STOCK.DBF ;KEY BYQTY\n"
                     "\tEV NEWQTY=NAME\n"
                     "\tGET Mill[STOCK.DBF ;KEY NAME\n"
                     "\tEV RENAMED=NAME\n"
                     "\tGET Mü[STOCK.DBF ;KEY NAME ;ERR\n"
                     "\tEV OLD=NAME\n"
                     "\tGET A[STOCK.DBF ;KEY NAME ;ALL\n"
                     "\tEV ALL=LIST(NAME,'/')\n"
                     "\tSTORE [AGAIN.MEM]\n"
                     "\tEX SYS\n"));
  ExpectRan(run);
  ExpectVariables(project.StoredVariables(QStringLiteral("AGAIN.MEM")),
                  {{"NEW", U("Quïnce")},
                   {"NEWQTY", U("Quïnce")},
                   {"RENAMED", "Mill"},
                   {"OLD", "Mill"},
                   {"ALL", U("apple/Brace/Mill/Quïnce/Zoë/Éclair")}},
                  run);
}

// RECNO: the record-number field's value where the table has one; else -1 on
// a record and 0 on the blank new record.
TEST(ConformanceEndToEnd, RecnoFollowsTheCurrentRecordWithAndWithoutARecordNumberField) {
  ASSERT_FALSE(VelmoraBinary().isEmpty());
  EndToEndProject project;
  ASSERT_TRUE(project.Valid());
  // Two tables with the same three names: NUMBERED.DB has an auto-increment _RecNo with a primary
  // index on it, PLAIN.DB has neither.
  for (const bool numbered : {true, false}) {
    TTable t;
    t.TableName = project.File(numbered ? QStringLiteral("NUMBERED.DB") : QStringLiteral("PLAIN.DB"));
    if (numbered) t.FieldDefs.Add(QStringLiteral("_RecNo"), ftAutoInc);
    t.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20);
    // The primary index is added with an empty name, and both tables get the DEF_NAME index on
    // NAME used by the ;KEY NAME lookups.
    if (numbered) t.IndexDefs.Add(QString(), QStringLiteral("_RecNo"), ixPrimary);
    t.IndexDefs.Add(QStringLiteral("DEF_NAME"), QStringLiteral("NAME"), 0);
    t.CreateTable();
    t.Open();
    for (const char* name : {"Ann", "Bob", "Cy"}) {
      t.Append();
      t.FieldByName(QStringLiteral("NAME"))->SetValue(QString::fromLatin1(name));
      t.Post();
    }
  }
  // On NUMBERED.DB, Bob is 2, NUDGE steps to Cy's 3, and the stored new record gets 4. On PLAIN.DB
  // the blank new record reads 0 and every record reads -1; P_NAME shows that NUDGE still reached
  // Cy.
  const EndToEndRun run = RunProgram(project, QStringLiteral("RECNO.PRG"),
                                     QStringLiteral("\tCREATE [.MEM]\n"
                                                    "\tGET Bob[NUMBERED.DB ;KEY NAME\n"
                                                    "\tEV N_GET=RECNO\n"
                                                    "\tNUDGE [NUMBERED.DB\n"
                                                    "\tEV N_NUDGE=RECNO\n"
                                                    "\tGET #0[NUMBERED.DB\n"
                                                    "\tEV NAME='Di'\n"
                                                    "\tSTORE [NUMBERED.DB\n"
                                                    "\tEV N_APPEND=RECNO\n"
                                                    "\tGET #0[PLAIN.DB\n"
                                                    "\tEV P_BLANK=RECNO\n"
                                                    "\tGET Bob[PLAIN.DB ;KEY NAME\n"
                                                    "\tEV P_GET=RECNO\n"
                                                    "\tNUDGE [PLAIN.DB\n"
                                                    "\tEV P_NUDGE=RECNO:P_NAME=NAME\n"
                                                    "\tGET #0[PLAIN.DB\n"
                                                    "\tEV NAME='Di'\n"
                                                    "\tSTORE [PLAIN.DB\n"
                                                    "\tEV P_APPEND=RECNO\n"
                                                    "\tSTORE [RESULT.MEM]\n"
                                                    "\tEX SYS\n"));
  ExpectRan(run);
  ExpectVariables(project.StoredVariables(QStringLiteral("RESULT.MEM")),
                  {{"N_GET", "2"},
                   {"N_NUDGE", "3"},
                   {"N_APPEND", "4"},
                   {"P_BLANK", "0"},
                   {"P_GET", "-1"},
                   {"P_NUDGE", "-1"},
                   {"P_NAME", "Cy"},
                   {"P_APPEND", "-1"}},
                  run);
}

// PRGPAGE follows the cursor of the program editor as the program pages it,
// and MERGE inserts a file into the current program as whole lines.
TEST(ConformanceEndToEnd, ProgramPagesAndMerge) {
  ASSERT_FALSE(VelmoraBinary().isEmpty());
  EndToEndProject project;
  ASSERT_TRUE(project.Valid());
  QString longProgram;
  // 400 one-line programs "EV LINEn=n", each on a line of its own after a tab.
  for (int i = 1; i <= 400; ++i) longProgram += QStringLiteral("\tEV LINE%1=%1\n").arg(i);
  ASSERT_TRUE(project.Write(QStringLiteral("LONG.PRG"), longProgram));
  ASSERT_TRUE(project.Write(QStringLiteral("PART.PRG"), QStringLiteral("\tEV MERGED=1\n\tEV MERGED2=2\n")));
  // PRGPAGE is 0 before any page is visited; GET #3 gives 3, NUDGE ;RVS goes back to 2, and two
  // NUDGEs forward reach 4. After the results are stored, GET #1 and MERGE insert PART.PRG at the
  // first page, and STORE saves LONG.PRG.
  const EndToEndRun run = RunProgram(project, QStringLiteral("PAGES.PRG"),
                                     QStringLiteral("\tCREATE [.MEM]\n"
                                                    "\tEV START=PRGPAGE\n"
                                                    "\tGET #3[LONG.PRG\n"
                                                    "\tEV THIRD=PRGPAGE\n"
                                                    "\tNUDGE [LONG.PRG ;RVS\n"
                                                    "\tEV BACK=PRGPAGE\n"
                                                    "\tNUDGE [LONG.PRG\n"
                                                    "\tNUDGE [LONG.PRG\n"
                                                    "\tEV FORTH=PRGPAGE\n"
                                                    "\tSTORE [RESULT.MEM]\n"
                                                    "\tGET #1[LONG.PRG\n"
                                                    "\tMERGE [PART.PRG\n"
                                                    "\tSTORE [LONG.PRG\n"
                                                    "\tEX SYS\n"));
  ExpectRan(run);
  ExpectVariables(project.StoredVariables(QStringLiteral("RESULT.MEM")),
                  {{"START", "0"}, {"THIRD", "3"}, {"BACK", "2"}, {"FORTH", "4"}}, run);
  QFile merged(project.File(QStringLiteral("LONG.PRG")));
  ASSERT_TRUE(merged.open(QIODevice::ReadOnly));
  // Two merged lines plus 400 give 402 lines, and the final newline adds an empty 403rd element,
  // so LINEn sits at index n+1.
  const QList<QByteArray> lines = merged.readAll().split('\n');
  ASSERT_GE(lines.size(), 403);
  // trimmed drops the leading tab and any line-end characters.
  EXPECT_EQ(lines[0].trimmed(), QByteArray("EV MERGED=1"));
  EXPECT_EQ(lines[1].trimmed(), QByteArray("EV MERGED2=2"));
  EXPECT_EQ(lines[2].trimmed(), QByteArray("EV LINE1=1")) << "the merged lines stay lines of their own";
  EXPECT_EQ(lines[401].trimmed(), QByteArray("EV LINE400=400"));
}

// MERGE puts another document's text at the cursor of the current document.
TEST(ConformanceEndToEnd, MergeInsertsADocumentAtTheCursor) {
  ASSERT_FALSE(VelmoraBinary().isEmpty());
  EndToEndProject project;
  ASSERT_TRUE(project.Valid());
  // A one-paragraph RTF letter; ADD.RTF carries a bold run, so the merge has formatted text to
  // insert.
  ASSERT_TRUE(project.Write(QStringLiteral("LETTER.RTF"), QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Dear reader,\\par}")));
  ASSERT_TRUE(project.Write(QStringLiteral("ADD.RTF"), QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Merged \\b text\\b0\\par}")));
  const EndToEndRun run = RunProgram(project, QStringLiteral("MERGE.PRG"),
                                     QStringLiteral("\tGET [LETTER.RTF\n"
                                                    "\tMERGE [ADD.RTF\n"
                                                    "\tSTORE [LETTER.RTF\n"
                                                    "\tEX SYS\n"));
  ExpectRan(run);
  QFile letter(project.File(QStringLiteral("LETTER.RTF")));
  ASSERT_TRUE(letter.open(QIODevice::ReadOnly));
  const QByteArray rtf = letter.readAll();
  // Only the presence of the three texts in the saved RTF is checked, not their order or the bold.
  EXPECT_TRUE(rtf.contains("Merged")) << rtf.constData();
  EXPECT_TRUE(rtf.contains("text")) << rtf.constData();
  EXPECT_TRUE(rtf.contains("Dear reader,")) << rtf.constData();
}

}  // namespace
