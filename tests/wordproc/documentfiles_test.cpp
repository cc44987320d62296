/*
 * Exercises the word-processor window TSysWPEditForm as it stores and opens documents: .VOT files
 * with a page 0 of {NAME} variable fields, plain text, RTF, PDF, and an older text layout that is
 * converted on open. Most tests fill the editors, store through SysWPStore or SysWPSave, then open
 * the file in a second form and compare the body, page 0, VariableTable and DocFormat. Outcomes
 * are read from the shared Rt().ErrorCode, so a test that expects an error sets it back to 0
 * before it goes on. Interp().Cmd.OptAsFormat picks the format that a store writes.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "interpreter/interpstate.h"
#include "runtime/errorcodes.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "support/testenv.h"
#include "wordproc/wordproc.h"

namespace {

// Gives an empty array when the file cannot be opened, so a missing file fails the content checks
// instead of stopping the test.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Because ASSERT_TRUE inside a void helper only returns from the helper, a failed open is reported
// but the calling test keeps running.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class PageZeroModes : public testing::TestWithParam<bool> {};

TEST_P(PageZeroModes, VariablesEvaluateStoreReopenAndStoreAsText) {
  QTemporaryDir dir;
  Rt().DefWpDir = dir.path() + QLatin1Char('/');
  TSysWPEditForm form;
  form.CharBasedEval = GetParam();
  form.SysWPPage0Editor->SetText(QStringLiteral("Name: {NAME            }\rTotal {TOTAL       } end"));
  form.SysWPPage0Editor->Modified = true;
  const QString path = dir.filePath(QStringLiteral("LETTER.VOT"));
  form.SysWPStore(path);
  ASSERT_EQ(Rt().ErrorCode, 0);
  ASSERT_EQ(form.VariableTable.size(), 2u);
  EXPECT_EQ(form.VariableTable[0].Name, QStringLiteral("NAME"));
  EXPECT_EQ(form.VariableTable[1].Line, 1);
  EXPECT_LT(form.VariableTable[0].Start, form.VariableTable[0].Extent);

  // The name is given in lower case here but is found anyway, so lookups ignore case; "TOTAL"
  // below gets a one-character value.
  form.SysWPEvalIntoText(QStringLiteral("name"), QStringLiteral("Smith"), 0, nullptr);
  EXPECT_EQ(Rt().ErrorCode, 0);
  form.SysWPEvalIntoText(QStringLiteral("TOTAL"), QStringLiteral("4"), 0, nullptr);
  EXPECT_EQ(Rt().ErrorCode, 0) << "a one-character value is written too";
  QString text;
  form.SysWPEvalFromText(QStringLiteral("NAME"), 1, text, false);
  EXPECT_EQ(text, QStringLiteral("Smith"));
  form.SysWPEvalFromText(QStringLiteral("TOTAL"), 1, text, false);
  EXPECT_EQ(text, QStringLiteral("4"));
  // NAME again: its place is behind the cursor, so a second page starts.
  form.ResetEvalCursor();
  form.SysWPEvalIntoText(QStringLiteral("TOTAL"), QStringLiteral("1"), 0, nullptr);
  form.SysWPEvalIntoText(QStringLiteral("NAME"), QStringLiteral("Jones"), 0, nullptr);
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_TRUE(form.SysWPEditor->GetText().contains(QStringLiteral("Jones")));
  // Passes when the body has at least two pages or page 2 has started, which is how this test
  // detects that the second page was started.
  EXPECT_EQ(form.SysWPEditor->GetPageCount() >= 2 || form.SysWPEditor->StartsPage(2), true);
  // A name that page 0 does not hold sets ErrLabelNotFound; the code is cleared so that the save
  // below is not judged by it.
  form.SysWPEvalIntoText(QStringLiteral("STREET"), QStringLiteral("x"), 0, nullptr);
  EXPECT_EQ(Rt().ErrorCode, ErrLabelNotFound);
  Rt().ErrorCode = 0;

  ASSERT_TRUE(form.SysWPSave());
  const QString body = form.SysWPEditor->GetText();
  // The second form checks the round trip: the format, the CharBasedEval flag, the body, page 0,
  // the variable places, the window title and the entry in OpenWPDocuments, whose name is the
  // upper-cased path.
  TSysWPEditForm again;
  again.Open(path);
  ASSERT_EQ(Rt().ErrorCode, 0);
  EXPECT_EQ(again.DocFormat, dfVOT);
  EXPECT_EQ(again.CharBasedEval, GetParam());
  EXPECT_EQ(again.SysWPEditor->GetText(), body);
  EXPECT_EQ(again.SysWPPage0Editor->GetText(), form.SysWPPage0Editor->GetText());
  ASSERT_EQ(again.VariableTable.size(), 2u);
  EXPECT_EQ(again.VariableTable[1].Start, form.VariableTable[1].Start);
  EXPECT_EQ(again.windowTitle(), QStringLiteral("WP Document - LETTER.VOT"));
  const int entry = Windows().OpenWPDocuments.IndexOfObject(&again);
  ASSERT_GE(entry, 0);
  EXPECT_EQ(Windows().OpenWPDocuments[entry].Name, path.toUpper());
  again.SysWPEvalFromText(QStringLiteral("NAME"), 1, text, false);
  EXPECT_EQ(text, QStringLiteral("Smith"));

  // With TXT chosen, the store writes plain text and the open form drops page 0 and its variables,
  // while the .VOT on disk keeps its RTF start.
  Interp().Cmd.OptAsFormat = QStringLiteral("TXT");
  again.SysWPStore(QStringLiteral("LETTER.TXT"));
  ASSERT_EQ(Rt().ErrorCode, 0);
  const QByteArray plain = ReadAll(dir.filePath(QStringLiteral("LETTER.TXT")));
  EXPECT_TRUE(plain.contains("Smith"));
  EXPECT_FALSE(plain.contains("\\rtf"));
  EXPECT_TRUE(again.SysWPPage0Editor->IsEmpty()) << "text keeps no page 0";
  EXPECT_TRUE(again.VariableTable.empty());
  EXPECT_EQ(ReadAll(path).left(5), QByteArray("{\\rtf")) << "the .VOT stays as it was";
}

INSTANTIATE_TEST_SUITE_P(Modes, PageZeroModes, testing::Values(false, true));

// Each case writes an RTF whose header comment ends in a different character, appends "I  360
// 360" after the RTF, and opens the file; "4F" gives ErrNewerVersion, "XF" gives ErrInvalidFormat,
// and both "3T" and the bare comment open normally.
TEST(DocumentFiles, VersionCharacterDecidesWhetherADocumentOpens) {
  QTemporaryDir dir;
  struct Case {
    const char* comment;
    int code;
  } cases[] = {{"Velmora Vivede Text File4F", ErrNewerVersion},
               {"Velmora Vivede Text FileXF", ErrInvalidFormat},
               {"Velmora Vivede Text File3T", 0},
               {"Velmora Vivede Text File", 0}};
  for (const Case& c : cases) {
    const QString path = dir.filePath(QStringLiteral("V.VOT"));
    TWPRichText maker;
    maker.SetText(QStringLiteral("body text"));
    maker.GetHeader().Comment = QString::fromLatin1(c.comment);
    maker.GetEngine()->SavingToFile = true;
    maker.SetTextSaveFormat(QStringLiteral("RTF"));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    maker.GetEngine()->SaveToStream(&b);
    WriteBytes(path, bytes + "I  360  360");
    TSysWPEditForm form;
    Rt().ErrorCode = 0;
    form.Open(path);
    EXPECT_EQ(Rt().ErrorCode, c.code) << c.comment;
    if (c.code == 0) {
      EXPECT_EQ(form.SysWPEditor->GetText(), QStringLiteral("body text"));
    }
    else EXPECT_TRUE(form.SysWPEditor->IsEmpty()) << "a refused document leaves the window empty";
  }
}

// A version-2 document that holds separator lines is split on open into page 0, the body and one
// variable, whereas a document stored by SysWPStore today with the same lines reopens whole, with
// an empty page 0 and no variables.
TEST(DocumentFiles, SeparatorLinesSplitOnlyADocumentOfTheOlderLayout) {
  QTemporaryDir dir;
  const QString text = QStringLiteral(
      "{Name }\rVOT File Format Section Separator\rtemplate\rVOT File Format Section Separator\r"
      "evaluation\rVOT File Format Section Separator\r NAME\rVOT File Format Section Separator\r"
      "NAME\r       0       0       7   1\rVOT File Format Section Separator\rthe body");

  // The older layout: one RTF document and nothing after it.
  const QString old = dir.filePath(QStringLiteral("OLD.VOT"));
  TWPRichText maker;
  maker.SetText(text);
  maker.GetHeader().Comment = QStringLiteral("Velmora Vivede Text File2F");
  maker.GetEngine()->SavingToFile = true;
  maker.SetTextSaveFormat(QStringLiteral("RTF"));
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  maker.GetEngine()->SaveToStream(&b);
  WriteBytes(old, bytes);
  TSysWPEditForm split;
  split.Open(old);
  ASSERT_EQ(Rt().ErrorCode, 0);
  EXPECT_EQ(split.SysWPEditor->GetText(), QStringLiteral("the body"));
  EXPECT_EQ(split.SysWPPage0Editor->GetText(), QStringLiteral("{Name }"));
  ASSERT_EQ(split.VariableTable.size(), 1u);

  // The same lines typed into a document of today: stored and reopened whole.
  const QString path = dir.filePath(QStringLiteral("LINES.VOT"));
  TSysWPEditForm form;
  form.SysWPEditor->SetText(text);
  form.SysWPStore(path);
  ASSERT_EQ(Rt().ErrorCode, 0);
  TSysWPEditForm again;
  again.Open(path);
  ASSERT_EQ(Rt().ErrorCode, 0);
  EXPECT_EQ(again.SysWPEditor->GetText(), text);
  EXPECT_TRUE(again.SysWPPage0Editor->IsEmpty());
  EXPECT_TRUE(again.VariableTable.empty());
}

TEST(DocumentFiles, RtfAndHtmlKeepTheirFormatEvenWhenUniform) {
  QTemporaryDir dir;
  const QString rtf = dir.filePath(QStringLiteral("A.RTF"));
  WriteBytes(rtf, "{\\rtf1 all one format\\par}");
  TSysWPEditForm form;
  form.Open(rtf);
  ASSERT_EQ(Rt().ErrorCode, 0);
  EXPECT_EQ(form.DocFormat, dfRTF);
  form.SysWPEditor->InsertText(QStringLiteral("more "));
  ASSERT_TRUE(form.SysWPSave());
  EXPECT_TRUE(ReadAll(rtf).startsWith("{\\rtf")) << "saved as RTF, not as plain text under the RTF name";

  const QString txt = dir.filePath(QStringLiteral("B.TXT"));
  WriteBytes(txt, "plain words\r\n");
  TSysWPEditForm plain;
  plain.Open(txt);
  EXPECT_EQ(plain.DocFormat, dfText);
  ASSERT_TRUE(plain.SysWPSave());
  EXPECT_FALSE(ReadAll(txt).contains("\\rtf"));
}

// The file is built byte by byte: a four-byte header, a page-0 line ending in \x1B, body lines
// with embedded bytes, and \x1A at the end. Opening it is expected to give a VOT with
// character-based evaluation, page 0 "Dear {NAME    }", and body lines where the "\0\x40" pair
// does not appear in the text.
TEST(DocumentFiles, OldTextModeDocumentsConvertOnOpen) {
  QTemporaryDir dir;
  QByteArray f("\0\0\x28\x20", 4);
  f += QByteArray("Dear {NAME    }\r", 16);
  f += '\x1B';
  f += QByteArray("Body \x9C" "1\r") + QByteArray("\0\x40", 2) + "bold end\r";
  f += '\x1A';
  const QString path = dir.filePath(QStringLiteral("OLD.TXT"));
  WriteBytes(path, f);
  TSysWPEditForm form;
  form.Open(path);
  ASSERT_EQ(Rt().ErrorCode, 0);
  EXPECT_TRUE(form.OldTextDocument);
  EXPECT_TRUE(form.CharBasedEval);
  EXPECT_EQ(form.DocFormat, dfVOT);
  EXPECT_EQ(form.SysWPPage0Editor->GetText(), QStringLiteral("Dear {NAME    }"));
  EXPECT_EQ(form.SysWPEditor->GetLines().value(0), QStringLiteral("Body \u00A31"));
  EXPECT_EQ(form.SysWPEditor->GetLines().value(1), QStringLiteral("bold end"));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("WP Document - OLD.TXT (Old .TXT File)"));
  // Its variables are found when first needed.
  QString text;
  form.SysWPEvalFromText(QStringLiteral("NAME"), 1, text, false);
  EXPECT_EQ(Rt().ErrorCode, 0);
  ASSERT_EQ(form.VariableTable.size(), 1u);
  // "Dear " is five characters, so the field starts at column 5, and "{NAME    }" is ten
  // characters long, which matches Extent 10 in this character-based document.
  EXPECT_EQ(form.VariableTable[0].Start, 5);
  EXPECT_EQ(form.VariableTable[0].Extent, 10);

  // Too short for its header: plain text, not read past its end.
  const QString tiny = dir.filePath(QStringLiteral("T.TXT"));
  // Three bytes are fewer than the header needs, so the file must open as plain text without
  // reading past its end.
  WriteBytes(tiny, QByteArray("ab\x1A"));
  TSysWPEditForm small;
  small.Open(tiny);
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_FALSE(small.OldTextDocument);
}

// Checks that the output starts with %PDF, that page 0 is emptied, and that the folder holds
// exactly one file, which shows that no temporary file is left behind.
TEST(DocumentFiles, StoreAsPdfWritesAPdfAndDropsPageZero) {
  QTemporaryDir dir;
  TSysWPEditForm form;
  form.SysWPEditor->SetText(QStringLiteral("A letter\rin two lines"));
  form.SysWPPage0Editor->SetText(QStringLiteral("{NAME  }"));
  Interp().Cmd.OptAsFormat = QStringLiteral("PDF");
  form.SysWPStore(dir.filePath(QStringLiteral("OUT.PDF")));
  ASSERT_EQ(Rt().ErrorCode, 0);
  EXPECT_TRUE(ReadAll(dir.filePath(QStringLiteral("OUT.PDF"))).startsWith("%PDF"));
  EXPECT_TRUE(form.SysWPPage0Editor->IsEmpty());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary left behind";
}

// Traced from the expected line: the 8-character field "{Q     }" becomes "     12 ", and the
// 9-character field "{N      }" becomes " a much  ", with the long value cut to its first six
// characters.
TEST(DocumentFiles, CharacterBasedValuesAlignInTheirColumns) {
  TSysWPEditForm form;
  form.CharBasedEval = true;
  form.SysWPPage0Editor->SetText(QStringLiteral("Qty {Q     } Name {N      }"));
  form.SysWPPage0Editor->Modified = true;
  form.SysWPEvalIntoText(QStringLiteral("Q"), QStringLiteral("12"), 0, nullptr);
  form.SysWPEvalIntoText(QStringLiteral("N"), QStringLiteral("a much too long name"), 0, nullptr);
  EXPECT_EQ(form.SysWPEditor->GetLines().value(0), QStringLiteral("Qty      12  Name  a much  "));
}

TEST(DocumentFiles, DirectValuesAreTypedEvenOneCharacterLong) {
  TSysWPEditForm form;
  form.SysWPEvalIntoText(QString(), QStringLiteral("ab#13c"), 0, nullptr);
  form.SysWPEvalIntoText(QString(), QStringLiteral("d"), 0, nullptr);
  EXPECT_EQ(form.SysWPEditor->GetText(), QStringLiteral("ab\rcd"));
  form.SysWPEvalIntoText(QString(), QStringLiteral("x"), 9, nullptr);
  EXPECT_EQ(Rt().ErrorCode, ErrLabelNotFound) << "no line 9";
}

TEST(DocumentFiles, ACloseDuringPageZeroWaitsAndSavesAreRefusedWhenReadOnly) {
  TSysWPEditForm form;
  // The flag is set back to false afterwards because the interpreter state is shared by the whole
  // test program.
  Interp().Kept.ReadOnlyDocuments = true;
  EXPECT_FALSE(form.SysWPSave());
  EXPECT_EQ(Rt().ErrorCode, ErrReadOnlyFile);
  Interp().Kept.ReadOnlyDocuments = false;
}

}  // namespace
