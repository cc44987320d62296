// Old program files and the conversion of old syntax, on lines of text: the
// record reader with its last line, the conversion rules as a table, the SE
// loop and its labels, and the replacement pairs.
#include <gtest/gtest.h>

#include "interpreter/programstate.h"
#include "wordproc/progconvert.h"
#include "wordproc/progfile.h"

namespace {

const QString Tab = QStringLiteral("\t");

// An old program file: 0xFF, then each record a marker and its bytes.
QByteArray OldFile(std::initializer_list<std::pair<char, QByteArray>> records, QByteArray tail = {}) {
  QByteArray bytes("\xFF", 1);
  for (const auto& [marker, text] : records) {
    bytes.append(marker);
    bytes.append(text);
  }
  return bytes + tail;
}

QStringList ReadOld(const QByteArray& bytes, const QString& separator = Tab) {
  QStringList lines;
  EXPECT_TRUE(ReadOldProgramBytes(bytes, separator, lines));
  return lines;
}

TEST(OldProgramFile, RecordsMakeLinesAndTheLastLineIsKept) {
  // Command A, label L, command B, command C: the last line has no record after it.
  const QByteArray bytes = OldFile({{0, "A"}, {1, "L"}, {0, "B"}, {0, "C"}});
  EXPECT_EQ(ReadOld(bytes), QStringList({"\tA", "L\tB", "\tC"}));
  // One more marker after it changes nothing.
  EXPECT_EQ(ReadOld(OldFile({{0, "A"}, {1, "L"}, {0, "B"}, {0, "C"}, {0, ""}})),
            QStringList({"\tA", "L\tB", "\tC"}));
  EXPECT_EQ(ReadOld(OldFile({{0, "A"}, {1, "L"}, {0, "B"}, {0, "C"}, {1, ""}})),
            QStringList({"\tA", "L\tB", "\tC"}));
}

TEST(OldProgramFile, EdgesOfTheRecordLayout) {
  struct Case {
    const char* What;
    QByteArray Bytes;
    QStringList Lines;
  };
  const Case cases[] = {
      {"no records at all", QByteArray("\xFF", 1), {}},
      {"two labels in a row", OldFile({{1, "ONE"}, {1, "TWO"}, {0, "GO"}}), {"ONE", "TWO\tGO"}},
      {"a label at the end", OldFile({{0, "GO"}, {1, "LAST"}}), {"\tGO", "LAST"}},
      {"0x1A where a record starts ends the file", OldFile({{0, "A"}}, "\x1A\x00IGNORED"), {"\tA"}},
      {"0x1A after a text ends the file", OldFile({{0, "A\x1A"}, {0, "B"}}), {"\tA"}},
      {"control bytes belong to the text", OldFile({{0, "A\x05"}}), {QStringLiteral("\tA\u0005")}},
      {"stray bytes before the first record are skipped", QByteArray("\xFF\x05\x07\x00" "B", 5), {"\tB"}},
      {"blank lines wait for a line", OldFile({{0, "A"}, {0, " "}, {0, " "}, {0, "B"}}), {"\tA", "", "", "\tB"}},
      {"blank lines at the end go", OldFile({{0, "A"}, {0, " "}, {0, " "}}), {"\tA"}},
      {"the old pound sign", OldFile({{0, "PRINT \x9C" "5"}}), {QStringLiteral("\tPRINT \u00A35")}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadOld(c.Bytes), c.Lines) << c.What;
  QStringList lines;
  EXPECT_FALSE(ReadOldProgramBytes(QByteArray("\tGO"), Tab, lines)) << "no 0xFF: not an old file";
  EXPECT_EQ(ReadOld(OldFile({{1, "L"}, {0, "B"}}), QStringLiteral("\t\t")), QStringList({"L\t\tB"}));
}

struct ConversionCase {
  const char* From;
  const char* To;
};

TEST(OldSyntax, FixedRulesLineByLine) {
  const ConversionCase cases[] = {
      {"\tGE CUSTOMER.DAT #0 ;REM first", "\tGE CUSTOMER.DB #0  ;KEY *DEF ;REM first"},
      {"\tGE CUSTOMER.DAT #0", "\tGE CUSTOMER.DB #0 ;KEY *DEF"},
      {"\tGE X #0 ;KEY *DEF", "\tGE X #0 ;KEY *DEF"},
      {"\tGE X.DAT #N", "\tGE X.DB #@N"},
      {"\tGE X.DAT #12", "\tGE X.DB #12"},
      {"\tGE X #@N", "\tGE X #@N"},
      {"\tGE X #", "\tGE X #"},
      {"\tCL VARS.MEM", "\tCL VARS.MEM ;ALL"},
      {"\tCL VARS.MEM ;ALL", "\tCL VARS.MEM ;ALL"},
      {"\tCL VARS.MEM ;REM tidy", "\tCL VARS.MEM  ;ALL ;REM tidy"},
      {"\tCL SCREEN", "\tCL SCREEN"},
      {"\tGET LETTER.TXT", "\tGET LETTER.VOT"},
      {"L.TXT\tPRINT a.txt and b.Txt", "L.VOT\tPRINT a.VOT and b.VOT"},
      {"\tOPEN MY.DATA", "\tOPEN MY.DATA"},
      {"\tOPEN MY.DAT", "\tOPEN MY.DB"},
      {"\tOPEN MY.DAT;X", "\tOPEN MY.DB;X"},
      {"\tOPEN [MY.dat] (A.DAT) \"B.DAT\" 'C.DAT' D.DAT/E.DAT\\F.DAT:G.DAT#",
       "\tOPEN [MY.DB] (A.DB) \"B.DB\" 'C.DB' D.DB/E.DB\\F.DB:G.DB#"},
      {"\tOPEN A.DAT1 B.DAT_ C.DAT.", "\tOPEN A.DAT1 B.DAT_ C.DAT."},
      {"\tge x.dat #n", "\tge x.DB #@n"},
      {"NOTAB GE X #N", "NOTAB GE X #N"},
  };
  for (const ConversionCase& c : cases)
    EXPECT_EQ(ConvertOldLine(QString::fromLatin1(c.From), Tab, {}), QString::fromLatin1(c.To)) << c.From;
}

TEST(OldSyntax, ReplacementPairsContinueAfterWhatTheyPutIn) {
  const QList<ProgramReplacement> pairs = {{QStringLiteral(";dvc 1"), QStringLiteral(";PRI 'DIRECT' ;DVC 7")},
                                           {QStringLiteral("A"), QStringLiteral("AA")},
                                           {QString(), QStringLiteral("ignored")}};
  EXPECT_EQ(ConvertOldLine(QStringLiteral("\tPR X ;DVC 1"), Tab, pairs),
            QStringLiteral("\tPR X ;PRI 'DIRECT' ;DVC 7"));
  // A replacement holding its search text does not loop.
  EXPECT_EQ(ConvertOldLine(QStringLiteral("\taba"), Tab, {{QStringLiteral("a"), QStringLiteral("aa")}}),
            QStringLiteral("\taabaa"));
}

TEST(OldSyntax, MemorySetBecomesALoopWithFreeLabels) {
  QStringList lines = {"Jump1\tEC X", "Loop1\tEC Y", "\tSE NAMES.MEM NAME=X"};
  OldToNewSyntax(lines, Tab, {});
  EXPECT_EQ(lines, QStringList({"Jump1\tEC X", "Loop1\tEC Y", "Loop2\tSE NAMES.MEM NAME=X ;TO END ;ERR Jump2",
                                "\tEX Loop2", "Jump2", "\tSE NAMES.MEM NAME=X ;ALL ;ERR Jump2"}));
  // A second one in the same program takes the next numbers.
  QStringList two = {"\tSE A.MEM X=1", "\tSE B.MEM Y=2"};
  OldToNewSyntax(two, Tab, {});
  ASSERT_EQ(two.size(), 8);
  EXPECT_EQ(two[0], QStringLiteral("Loop1\tSE A.MEM X=1 ;TO END ;ERR Jump1"));
  EXPECT_EQ(two[4], QStringLiteral("Loop2\tSE B.MEM Y=2 ;TO END ;ERR Jump2"));
  EXPECT_EQ(two[7], QStringLiteral("\tSE B.MEM Y=2 ;ALL ;ERR Jump2"));
}

TEST(OldSyntax, MemorySetsThatStayAsTheyAre) {
  for (const char* line : {"\tSE NAMES.MEM NAME=X ;ERR FAIL", "\tSE NAMES.MEM ;KEY A=B", "\tSE NAMES NAME=X",
                           "\tSE NAMES.MEM", "SE NAMES.MEM NAME=X"}) {
    QStringList lines = {QString::fromLatin1(line)};
    OldToNewSyntax(lines, Tab, {});
    EXPECT_EQ(lines, QStringList({QString::fromLatin1(line)})) << line;
  }
  // Leading tabs and blanks of the command part do not hide the verb.
  QStringList lines = {"\t\t  se x.mem A=1"};
  OldToNewSyntax(lines, QStringLiteral("\t\t"), {});
  EXPECT_EQ(lines.size(), 4);
}

TEST(OldSyntax, UniqueLabelsIgnoreCaseAndTakeLabelOnlyLines) {
  EXPECT_EQ(UniqueLabel({"jump1\tX", "JUMP2", "\tJump3"}, QStringLiteral("Jump")), QStringLiteral("Jump3"));
  EXPECT_EQ(UniqueLabel({}, QStringLiteral("Loop")), QStringLiteral("Loop1"));
}

TEST(OldSyntax, ProgressFollowsEveryLine) {
  QStringList lines = {"\tA", "\tSE X.MEM A=1", "\tB"};
  QList<std::pair<int, int>> steps;
  OldToNewSyntax(lines, Tab, {}, [&](int done, int count) { steps.push_back({done, count}); });
  EXPECT_EQ(steps, (QList<std::pair<int, int>>{{1, 3}, {5, 6}, {6, 6}}));
}

TEST(ProgramLabels, TheEditorsRuleForLabels) {
  TProgramPanel panel;
  BuildProgramPanel(panel, {"MY LABEL\tGO", "\tEC", "only", "", "x\t\tY"}, Tab);
  EXPECT_EQ(panel.Code, QStringList({"GO", "EC", "", "", "\tY"}));
  EXPECT_EQ(panel.Labels, QStringList({"MYLABEL", "ONLY", "X"}));
  EXPECT_EQ(panel.LabelLines, QStringList({"0", "2", "4"}));
  // With two tabs a label and one tab is no separator: the whole line is the label.
  BuildProgramPanel(panel, {"LAB\tGO", "LAB2\t\tGO"}, QStringLiteral("\t\t"));
  EXPECT_EQ(panel.Code, QStringList({"", "GO"}));
  EXPECT_EQ(panel.Labels, QStringList({"LAB\tGO", "LAB2"}));
}

TEST(ProgramBytes, SavedBytesReadBackAsTheSameLines) {
  const QStringList cases[] = {
      {"\tEC A", "L\tQUIT"},
      {QStringLiteral("\tPRINT \u00A35 caf\u00E9")},         // fits Windows-1252
      {QStringLiteral("\tPRINT \u00C3\u00A9")},              // 1252 bytes that look like UTF-8
      {QStringLiteral("\tPRINT \u4E2D\u6587")},              // only UTF-8 carries it
      {"{\\rtf1 not a document", "\tQUIT"},                  // plain all the same
      {"", "", "\tX"},
      {},
  };
  for (const QStringList& lines : cases)
    EXPECT_EQ(PlainProgramLines(ProgramFileBytes(lines)), lines) << lines.join(u'|').toStdString();
  EXPECT_EQ(ProgramFileBytes({"\tA", "B"}), QByteArray("\tA\r\nB\r\n"));
  // A line break inside a line is a line of its own, as the store reads it.
  EXPECT_EQ(PlainProgramLines(ProgramFileBytes({QStringLiteral("\tA\n\t   B")})), QStringList({"\tA", "\t   B"}));
}

}  // namespace
