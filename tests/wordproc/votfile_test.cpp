/*
 * Tests the VOT document file in several ways: it writes seven editors, the variable table and the
 * units as one byte stream, then reads them back in two steps, body first and then the rest. It
 * also covers the fixed-width record formats, empty-page placeholders, tails that are cut short or
 * damaged, splitting the older single-text layout at separator lines, and detecting and parsing
 * old text documents. A Doc's Parts() hands the codec pointers into the Doc's own members, so the
 * Doc must outlive any call given those parts. Expected bytes are built from each editor's own RTF
 * output, so the tests pin the framing and the records rather than the RTF itself.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <memory>

#include "core/codec.h"
#include "core/errors.h"
#include "docengine/editor/wprichtext.h"
#include "support/testenv.h"
#include "wordproc/votfile.h"

namespace {

// Saves one editor as RTF into memory with SavingToFile raised only for the call, so the output
// can be compared byte for byte with what WriteVOT writes for each part; the flag is lowered again
// afterwards.
QByteArray RtfOf(TWPRTFTextIo* e) {
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  e->SavingToFile = true;
  e->TextSaveFormat = QStringLiteral("RTF");
  e->SaveToStream(&b);
  e->SavingToFile = false;
  return bytes;
}

// Seven editors and a table: the parts of one document.
struct Doc {
  // Parts() passes these in this order, which is the order the file stores them in: body, page
  // zero, template, evaluation and variable names, with header and footer last.
  TWPRichText body, page0, temp, eval, vars, header, footer;
  std::vector<TPage0Variable> variables;
  VOTUnits units;
  // Hands out engine pointers and the addresses of variables and units, so reading fills this Doc
  // in place.
  VOTParts Parts() {
    return {body.GetEngine(), page0.GetEngine(), temp.GetEngine(), eval.GetEngine(), vars.GetEngine(),
            header.GetEngine(), footer.GetEngine(), &variables, &units};
  }
};

QByteArray Write(Doc& d) {
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  WriteVOT(&b, d.Parts());
  return bytes;
}

// Reads bytes as the window does: the body, then the rest.
void Read(const QByteArray& bytes, Doc& d) {
  QBuffer b;
  b.setData(bytes);
  b.open(QIODevice::ReadOnly);
  // ASSERT_TRUE in a void helper returns only from Read, not from the test, so the test goes on
  // after a failed body read.
  ASSERT_TRUE(ReadRtfPart(&b, d.body.GetEngine()));
  ReadVOTTail(&b, d.Parts());
}

TPage0Variable Var(const char* name, int line, int start, int extent, int number) {
  TPage0Variable v;
  v.Name = QString::fromLatin1(name);
  v.Line = line;
  v.Start = start;
  v.Extent = extent;
  v.Number = number;
  return v;
}

TEST(VOTFile, FivePartsHeaderFooterVariablesAndUnitsByteForByte) {
  Doc d;
  d.body.SetText(QStringLiteral("Dear customer,\rthank you."));
  d.body.GetHeader().Comment = VOTComment(false);
  d.page0.SetText(QStringLiteral("{NAME  }\t{CITY }\r{TOTAL }"));
  d.temp.SetText(QStringLiteral("\t\t\r\t"));
  d.eval.SetText(QStringLiteral("\t\t\r\t"));
  d.vars.SetText(QStringLiteral(" NAME\r CITY\r TOTAL"));
  d.header.SetText(QStringLiteral("Page head"));
  d.footer.SetText(QStringLiteral("Page foot"));
  // The third name is exactly 50 characters and its start 123456 fills all six columns, so in its
  // record the fields touch with no space between them.
  d.variables = {Var("NAME", 0, 0, 8, 1), Var("CITY", 0, 9, 7, 2),
                 Var("ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ", 1, 123456, -5, 3)};
  d.units = {true, 360, 360};

  QByteArray expected;
  // The five main parts are written back to back with nothing between them, so each one must be a
  // complete RTF document ending in CR LF and a brace.
  for (TWPRichText* e : {&d.body, &d.page0, &d.temp, &d.eval, &d.vars}) {
    const QByteArray rtf = RtfOf(e->GetEngine());
    ASSERT_TRUE(rtf.startsWith("{\\rtf")) << "each part is one RTF document";
    ASSERT_TRUE(rtf.endsWith("\r\n}")) << "and ends with CR LF }";
    expected += rtf;
  }
  // Header and footer are each preceded by a tag in braces.
  expected += "{HEAD}" + RtfOf(d.header.GetEngine());
  expected += "{FOOT}" + RtfOf(d.footer.GetEngine());
  // Each variable record is 74 bytes: the name right-aligned in 50 columns (46 spaces + NAME),
  // then line, start, extent and number, each right-aligned in 6 columns.
  expected += QByteArray(46, ' ') + "NAME     0     0     8     1";
  expected += QByteArray(46, ' ') + "CITY     0     9     7     2";
  expected += "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ     1123456    -5     3";
  expected += "I  360  360";
  const QByteArray written = Write(d);
  EXPECT_EQ(written, expected);

  Doc r;
  Read(written, r);
  // Reading back must restore every part, the body header comment and every field of the table.
  EXPECT_EQ(r.body.GetText(), d.body.GetText());
  EXPECT_EQ(r.body.GetHeader().Comment, VOTComment(false));
  EXPECT_EQ(r.page0.GetText(), d.page0.GetText());
  EXPECT_EQ(r.temp.GetText(), d.temp.GetText());
  EXPECT_EQ(r.eval.GetText(), d.eval.GetText());
  EXPECT_EQ(r.vars.GetText(), d.vars.GetText());
  EXPECT_EQ(r.header.GetText(), QStringLiteral("Page head"));
  EXPECT_EQ(r.footer.GetText(), QStringLiteral("Page foot"));
  ASSERT_EQ(r.variables.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(r.variables[i].Name, d.variables[i].Name);
    EXPECT_EQ(r.variables[i].Line, d.variables[i].Line);
    EXPECT_EQ(r.variables[i].Start, d.variables[i].Start);
    EXPECT_EQ(r.variables[i].Extent, d.variables[i].Extent);
    EXPECT_EQ(r.variables[i].Number, d.variables[i].Number);
  }
  EXPECT_TRUE(r.units.Inches);
  EXPECT_EQ(r.units.HeaderMargin, 360);
  EXPECT_EQ(r.units.FooterMargin, 360);
}

TEST(VOTFile, RecordsAndUnitsKeepTheirWidthWhateverTheValues) {
  TPage0Variable v = Var("X", 1234567, -1234567, 5, 1);
  v.Name = QString(60, u'N');
  const QByteArray rec = FormatVariableRecord(v);
  EXPECT_EQ(rec.size(), VariableRecordSize);
  // Values too wide for their columns are clamped: 1234567 in six columns becomes 999999, -1234567
  // becomes -99999, and a 60-character name is cut to 50.
  EXPECT_EQ(rec, QByteArray(50, 'N') + "999999-99999     5     1") << "clamped, never wider";
  // Margins have five columns, so 1000000 clamps to 99999 and -1000000 to -9999; C marks units
  // that are not inches.
  EXPECT_EQ(FormatUnitsRecord({false, 1000000, -1000000}), QByteArray("C99999-9999"));
  EXPECT_EQ(FormatUnitsRecord({true, 360, 360}).size(), UnitsRecordSize);
}

TEST(VOTFile, EmptyPageZeroWritesPlaceholdersAndReadsBackEmpty) {
  Doc d;
  d.body.SetText(QStringLiteral("Only a body"));
  // Puts a placeholder into each of the four empty page parts; the written file then holds it four
  // times.
  AddEmptyPagePlaceholders(d.Parts());
  const QByteArray written = Write(d);
  EXPECT_EQ(written.count(EmptyPagePlaceholder), 4);
  // An empty header writes no tag at all.
  EXPECT_FALSE(written.contains("{HEAD}"));
  EXPECT_TRUE(written.endsWith("\r\n}I  360  360")) << "no records: units right after the last part";
  Doc r;
  // Units start away from the written values, so the checks below prove they were read rather than
  // left as built.
  r.units = {false, 1, 1};
  Read(written, r);
  EXPECT_EQ(r.body.GetText(), QStringLiteral("Only a body"));
  // On reading, the placeholders are dropped and the page parts come back empty.
  for (TWPRichText* e : {&r.page0, &r.temp, &r.eval, &r.vars}) EXPECT_TRUE(e->IsEmpty());
  EXPECT_TRUE(r.variables.empty());
  EXPECT_TRUE(r.units.Inches);
}

TEST(VOTFile, VariableFontsComeFromTheirLineAndBadNumbersAreSafe) {
  Doc d;
  d.body.SetText(QStringLiteral("b"));
  d.page0.SetText(QStringLiteral("p"));
  d.temp.SetText(QStringLiteral("t"));
  d.eval.SetText(QStringLiteral("e"));
  // A one-line variable list in which only NAME is bold and superscript.
  d.vars.SetText(QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 \\fs20  {\\b\\super NAME}\\par}"));
  // Number 1 names the only line; 0, 99 and a negative number name none.
  d.variables = {Var("NAME", 0, 0, 5, 1), Var("FAR", 0, 0, 5, 99), Var("NEG", 0, 0, 5, -4), Var("ZERO", 0, 0, 5, 0)};
  Doc r;
  Read(Write(d), r);
  ASSERT_EQ(r.variables.size(), 4u);
  // The fonts and script position come from the vars line that the variable's Number points at;
  // superscript reads as ScriptPos 2, and the brace font stays plain.
  EXPECT_TRUE(r.variables[0].NameFont.Has(afsBold));
  EXPECT_EQ(r.variables[0].ScriptPos, 2);
  EXPECT_FALSE(r.variables[0].BraceFont.Has(afsBold));
  // A Number past the last line leaves the defaults; the zero and negative cases only have to read
  // without a crash.
  EXPECT_EQ(r.variables[1].ScriptPos, 0);
}

TEST(VOTFile, TruncatedAndHostileTailsEndCleanly) {
  Doc d;
  d.body.SetText(QStringLiteral("body"));
  d.page0.SetText(QStringLiteral("{A }"));
  d.variables = {Var("A", 0, 0, 4, 1)};
  AddEmptyPagePlaceholders(d.Parts());
  const QByteArray whole = Write(d);
  // Every cut of the file reads without a crash; the body survives each cut
  // after it.
  const qsizetype bodyEnd = whole.indexOf("\r\n}") + 3;
  // Steps through about forty cut points, at least one byte apart, starting with the empty file.
  for (qsizetype cut = 0; cut <= whole.size(); cut += std::max<qsizetype>(1, whole.size() / 40)) {
    Doc r;
    QBuffer b;
    b.setData(whole.left(cut));
    b.open(QIODevice::ReadOnly);
    const bool body = ReadRtfPart(&b, r.body.GetEngine());
    // Before bodyEnd the body read may fail, so its result is checked only from the first complete
    // part onward.
    if (cut >= bodyEnd) {
      EXPECT_TRUE(body) << cut;
    }
    ReadVOTTail(&b, r.Parts());
  }
  // Each of these keeps the body intact: repeated tags, non-RTF text after the body, three extra
  // records of junk, and a units record replaced by one record whose numbers do not convert,
  // followed by units whose margins are letters.
  const QByteArray hostile[] = {
      whole.left(bodyEnd) + "{HEAD}{HEAD}{FOOT}",
      whole.left(bodyEnd) + "garbage that is not RTF",
      whole + QByteArray(74 * 3, 'x'),
      whole.left(whole.size() - 11) + QByteArray(40, ' ') + "ZZZZZZZZZZ   abc     0     4     1" + "Cxxxxxyyyyy",
  };
  for (const QByteArray& bytes : hostile) {
    Doc r;
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    ReadRtfPart(&b, r.body.GetEngine());
    ReadVOTTail(&b, r.Parts());
    EXPECT_EQ(r.body.GetText(), QStringLiteral("body"));
  }
  // The last hostile file is read again to check its units: the leading C sets Inches false.
  Doc r;
  QBuffer b;
  b.setData(hostile[3]);
  b.open(QIODevice::ReadOnly);
  ReadRtfPart(&b, r.body.GetEngine());
  ReadVOTTail(&b, r.Parts());
  EXPECT_FALSE(r.units.Inches);
  EXPECT_EQ(r.units.HeaderMargin, 0) << "a margin that does not convert is 0";
}

TEST(VOTFile, OlderLayoutSplitsAtSeparators) {
  Doc d;
  // The old layout keeps everything in the body, in sections split by a separator line: page zero,
  // template, evaluation, variable names, the variable table, then the real body. Each table entry
  // takes two lines, the name and then its numbers.
  d.body.SetText(QStringLiteral(
      "{Name }\rVOT File Format Section Separator\rtemplate\rVOT File Format Section Separator\r"
      "evaluation\rVOT File Format Section Separator\r NAME\rVOT File Format Section Separator\r"
      "NAME\r       0       0       7   1\rBAD\r       x\rVOT File Format Section Separator\r"
      "the body\rsecond line"));
  ASSERT_TRUE(HasOldLayoutSeparator(d.body.GetEngine()));
  // Moves each section into its own part and leaves only the text after the last separator in the
  // body.
  ExtractPageZero(d.Parts());
  EXPECT_EQ(ParagraphTexts(d.page0.GetEngine()), QStringList{QStringLiteral("{Name }")});
  EXPECT_EQ(ParagraphTexts(d.temp.GetEngine()), QStringList{QStringLiteral("template")});
  EXPECT_EQ(ParagraphTexts(d.eval.GetEngine()), QStringList{QStringLiteral("evaluation")});
  EXPECT_EQ(ParagraphTexts(d.vars.GetEngine()), QStringList{QStringLiteral(" NAME")});
  ASSERT_EQ(d.variables.size(), 1u) << "a record whose numbers do not convert goes";
  EXPECT_EQ(d.variables[0].Name, QStringLiteral("NAME"));
  EXPECT_EQ(d.variables[0].Extent, 7);
  EXPECT_EQ(d.variables[0].Number, 1);
  EXPECT_EQ(ParagraphTexts(d.body.GetEngine()), (QStringList{QStringLiteral("the body"), QStringLiteral("second line")}));

  Doc n;
  // The marker line leaves page zero empty, while the body still gets only the text after the last
  // separator.
  n.body.SetText(QStringLiteral("VOT File Format There Is Nothing On Page Zero\rVOT File Format Section Separator\r"
                                "x\rVOT File Format Section Separator\rbody only"));
  ExtractPageZero(n.Parts());
  EXPECT_TRUE(n.page0.IsEmpty());
  EXPECT_EQ(n.body.GetText(), QStringLiteral("body only"));

  Doc m;  // a missing separator ends the split where it is
  m.body.SetText(QStringLiteral("page zero\rVOT File Format Section Separator\rtemplate only"));
  ExtractPageZero(m.Parts());
  EXPECT_EQ(m.page0.GetText(), QStringLiteral("page zero"));
  // When the split ends early, none of the text is left in the body.
  EXPECT_TRUE(m.body.IsEmpty());
}

struct OldCase {
  const char* name;
  QByteArray bytes;
  bool old;
};

TEST(OldTextDocuments, DetectionNeedsTheExtensionAndTheSizeRule) {
  // 256 plain bytes pass but 300 do not, while 299 bytes plus a trailing 0x1A pass; the wrong
  // extension, an empty file and files of one to three bytes ending in 0x1A all fail.
  const OldCase cases[] = {
      {"A.TXT", QByteArray(256, 'a'), true},
      {"a.txt", QByteArray(300, 'a'), false},
      {"A.TXT", QByteArray(299, 'a') + '\x1A', true},
      {"A.DOC", QByteArray(256, 'a'), false},
      {"A.TXT", QByteArray(), false},
      {"A.TXT", QByteArray("\x1A"), false},
      {"A.TXT", QByteArray("ab\x1A"), false},
  };
  for (const OldCase& c : cases) EXPECT_EQ(IsOldTXTDocument(QString::fromLatin1(c.name), c.bytes), c.old) << c.bytes.size();
}

TEST(OldTextDocuments, TextsRunsAndAttributesConvert) {
  // The first four bytes are a header, and its third and fourth bytes give Width and Lines.
  QByteArray f("\0\0\x50\x42", 4);
  f += QByteArray("Dear {NAME   }\r\x11" "Total");
  // A NUL followed by one byte starts a new run with that byte as its attribute, so the second
  // line of page zero splits into Total, bold (attribute 0x40) and plain text.
  f += QByteArray("\0\x40", 2) + "bold" + QByteArray("\0\0", 2) + " plain\r";
  // The 0x1B byte ends page zero; everything after it is body.
  f += '\x1B';
  // Bytes above 0x7F are converted by the parser, as the expected body text below shows.
  f += QByteArray("Price \x9C" "5\xB3x\r\xCD" "line two");
  f += QByteArray("\0\x01", 2) + "tail";  // no terminator: kept
  OldTxtDocument doc;
  ASSERT_TRUE(ParseOldTXT(f, doc));
  EXPECT_EQ(doc.Width, 0x50);
  EXPECT_EQ(doc.Lines, 0x42);
  ASSERT_EQ(doc.Page0.size(), 2u);
  ASSERT_EQ(doc.Page0[1].size(), 3u);
  EXPECT_EQ(doc.Page0[1][0].Text, QStringLiteral("Total"));
  EXPECT_EQ(doc.Page0[1][1].Text, QStringLiteral("bold"));
  EXPECT_EQ(doc.Page0[1][1].Attr, 0x40);
  EXPECT_EQ(doc.Page0[1][2].Text, QStringLiteral(" plain"));
  ASSERT_EQ(doc.Body.size(), 2u);
  EXPECT_EQ(doc.Body[0][0].Text, QStringLiteral("Price \u00A35 x"));
  EXPECT_EQ(doc.Body[1].back().Text, QStringLiteral("tail"));
  EXPECT_EQ(doc.Body[1].back().Attr, 0x01);

  TWPRichText e;
  // Writes the runs of each line one after another and separates the lines with CR.
  FillOldText(e.GetEngine(), doc.Page0, TAttr());
  EXPECT_EQ(e.GetText(), QStringLiteral("Dear {NAME   }\rTotalbold plain"));

  // Inputs shorter than the four-byte header are refused.
  for (const QByteArray& tiny : {QByteArray(), QByteArray("ab"), QByteArray("abc")}) EXPECT_FALSE(ParseOldTXT(tiny, doc));
  ASSERT_TRUE(ParseOldTXT(QByteArray("\0\0\x50\x42\0", 5), doc)) << "a NUL with no attribute byte after it";
}

}  // namespace
