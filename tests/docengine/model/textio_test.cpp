// The reader and writer framework: choosing a class by format name, extension
// and content, loading into an empty or a filled text, saving ranges.
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "modeltest.h"
#include "core/errors.h"

namespace {

class TextIoTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    e = std::make_unique<TWPRTFTextPaint>();
    e->SetMeasurer(&m);
  }
  void TearDown() override {
    // e is destroyed before ModelTest::TearDown runs.
    e.reset();
    ModelTest::TearDown();
  }
  QString ReaderFor(const QByteArray& bytes) {
    // QBuffer needs a modifiable array, so the helpers work on a copy of the input bytes.
    QByteArray copy = bytes;
    QBuffer b(&copy);
    b.open(QIODevice::ReadOnly);
    const QString name = e->ReaderClassFor(&b);
    EXPECT_EQ(b.pos(), 0) << "the position is restored";
    return name;
  }
  void Load(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer b(&copy);
    b.open(QIODevice::ReadOnly);
    e->LoadFromStream(&b);
  }
  QByteArray SaveBlock() {
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    e->SaveBlockToStream(&b);
    return out;
  }

  TWPFixedMeasurer m;
  std::unique_ptr<TWPRTFTextPaint> e;
};

}  // namespace

TEST_F(TextIoTest, ContentDecidesTheReader) {
  struct Case {
    QByteArray bytes;
    const char* reader;
  };
  const Case cases[] = {
      {"{\\rtf1 x}", "TWPRTFReader"},
      {" \r\n\t\b{\\rtf1", "TWPRTFReader"},
      {"{\\RTF1", "TWPTextReader"},
      {"x{\\rtf1", "TWPTextReader"},
      {"<HTML><p>x", "TWPHTMLReader"},
      {"text <br> more", "TWPHTMLReader"},
      {"<body bgcolor=red><p align=center>x", "TWPTextReader"},
      {"a < b and c > d", "TWPTextReader"},
      {QByteArray(2000, ' ') + "<p>", "TWPTextReader"},
      {QByteArray("x\0<p>", 5), "TWPTextReader"},
      {"<verylongname>", "TWPTextReader"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReaderFor(c.bytes), c.reader) << c.bytes.toStdString();
}

TEST_F(TextIoTest, FormatNameAndExtensionDecideFirst) {
  struct Case {
    const char* format;
    const char* extension;
    const char* reader;
  };
  // Format names ignore case. "AUTO" picks the reader by extension, and an unknown extension
  // leaves the choice to the content, which here is RTF. "ansi" forces text even for ".RTF", and
  // any other name is used as the class name.
  const Case cases[] = {
      {"AUTO", ".RTF", "TWPRTFReader"}, {"auto", ".DOC", "TWPRTFReader"},
      {"AUTO", ".HTM", "TWPHTMLReader"}, {"AUTO", ".TXT", "TWPTextReader"},
      {"AUTO", ".XYZ", "TWPRTFReader"},  // the content decides
      {"ansi", ".RTF", "TWPTextReader"}, {"Html", "", "TWPHTMLReader"},
      {"TMyReader", "", "TMyReader"},
  };
  for (const Case& c : cases) {
    e->TextLoadFormat = c.format;
    e->IOExtension = c.extension;
    EXPECT_EQ(ReaderFor("{\\rtf1}"), c.reader) << c.format << c.extension;
  }
}

TEST_F(TextIoTest, WriterFollowsFormatExtensionAndMemoryFormat) {
  // An empty text is written as plain text. Once it has content, RTF is chosen unless the
  // extension, the save format or a plain-text memory format says otherwise.
  EXPECT_EQ(e->WriterClassFor(), "TWPTextWriter") << "an empty text";
  SetParagraphs(*e, {"x"});
  EXPECT_EQ(e->WriterClassFor(), "TWPRTFWriter");
  e->IOExtension = ".TXT";
  EXPECT_EQ(e->WriterClassFor(), "TWPTextWriter");
  e->IOExtension = ".HTML";
  EXPECT_EQ(e->WriterClassFor(), "TWPHTMLWriter");
  e->IOExtension.clear();
  e->TextSaveFormat = "ansi";
  EXPECT_EQ(e->WriterClassFor(), "TWPTextWriter");
  e->TextSaveFormat = "AUTO";
  e->SetMemoryFormat(fmPlainText);
  EXPECT_EQ(e->WriterClassFor(), "TWPTextWriter");
}

TEST_F(TextIoTest, UnregisteredReaderRaisesAndLeavesTheText) {
  SetParagraphs(*e, {"keep"});
  e->TextLoadFormat = "TNoSuchReader";
  try {
    Load("x");
    FAIL() << "no error";
  } catch (const Exception& ex) {
    // The message is the engine's not-found text followed by the requested class name. The load
    // stops before touching the text.
    EXPECT_EQ(ex.Message(), "Text-Reader class not found TNoSuchReader");
  }
  EXPECT_EQ(PlainText(*e), "keep");
  e->TextSaveFormat = "TNoSuchWriter";
  QByteArray out;
  QBuffer b(&out);
  b.open(QIODevice::WriteOnly);
  EXPECT_THROW(e->SaveToStream(&b), Exception);
}

TEST_F(TextIoTest, FileExtensionPicksTheReader) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.Rtf");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The ".Rtf" extension matches without regard to case.
  f.write("{\\b x}");  // no RTF start: only the extension chooses the RTF reader
  f.close();
  e->LoadFromFile(path);
  EXPECT_EQ(PlainText(*e), "x");
  // LoadFromFile clears IOExtension again after loading.
  EXPECT_TRUE(e->IOExtension.isEmpty());
  EXPECT_THROW(e->LoadFromFile(dir.filePath("missing.txt")), EInOutError);
}

TEST_F(TextIoTest, LoadIntoEmptyTextReplacesAndPutsTheCursorAtTheEnd) {
  Load("ab\r\ncd");
  EXPECT_EQ(e->LastIOResult, ioOK);
  // Loading into an empty text leaves the cursor at the end: the last paragraph, index 2 of "cd".
  EXPECT_EQ(e->CursorPar, e->LastParagraph());
  EXPECT_EQ(e->CursorIndex, 2);
  e->Clear();
  // KeepCursor puts the cursor at the start instead, and the flag is cleared after that one load.
  e->KeepCursor = true;
  Load("ab\r\ncd");
  EXPECT_EQ(e->CursorPar, e->FirstPar);
  EXPECT_EQ(e->CursorIndex, 0);
  EXPECT_FALSE(e->KeepCursor) << "one shot";
}

TEST_F(TextIoTest, LoadIntoFilledTextInsertsAtTheCursor) {
  SetParagraphs(*e, {"abcdef", "tail"});
  e->CursorPar = e->FirstPar;
  e->CursorLine = e->FirstPar->FirstLine;
  e->CursorIndex = 3;
  // Inserting at index 3 splits "abcdef" into "abcX" and "Ydef".
  Load("X\r\nY");
  EXPECT_EQ(PlainText(*e), "abcX\rYdef\rtail");
  // The cursor ends at 4 ("abcX") + 1 (paragraph end) + 1 ("Y") = 6.
  EXPECT_EQ(e->GetCursorPosition(), 6) << "after the inserted text";
  // One paragraph goes into the middle of the cursor's.
  Load("Z");
  EXPECT_EQ(PlainText(*e), "abcX\rYZdef\rtail");
}

TEST_F(TextIoTest, PasteHookCanRefuse) {
  SetParagraphs(*e, {"abc"});
  e->CursorLine = e->FirstPar->FirstLine;
  e->CursorIndex = 1;
  // The hook sees the loaded paragraph before insertion. Setting doIt to false drops the whole
  // paste.
  e->OnBeforePaste = [](QObject*, bool& doIt, TParagraph* par) {
    doIt = ParagraphText(*par) != "no";
  };
  Load("no");
  EXPECT_EQ(PlainText(*e), "abc");
  Load("ok");
  EXPECT_EQ(PlainText(*e), "aokbc");
}

TEST_F(TextIoTest, BlockAndPartSaves) {
  SetParagraphs(*e, {"abcdef", "ghi"});
  e->TextSaveFormat = "ANSI";
  // With no block marked, nothing is written, yet LastIOResult is still ioOK.
  EXPECT_TRUE(SaveBlock().isEmpty());
  EXPECT_EQ(e->LastIOResult, ioOK);
  // A block marked backwards, from "i" back to "c".
  e->BlockStartPar = e->LastParagraph();
  e->BlockStartLine = e->LastParagraph()->FirstLine;
  e->BlockStartIndex = 2;
  e->BlockEndPar = e->FirstPar;
  e->BlockEndLine = e->FirstPar->FirstLine;
  e->BlockEndIndex = 2;
  // The block runs backwards and is put in order first. It is written from index 2 of the first
  // paragraph up to index 2 of "ghi", so "i" is left out, and the output ends with a NUL.
  EXPECT_EQ(SaveBlock(), QByteArray("cdef\r\ngh\0", 9));
  QByteArray out;
  QBuffer b(&out);
  b.open(QIODevice::WriteOnly);
  // The part runs from index 1 up to index 4, not including 4, so "bcd" is written, again followed
  // by a NUL.
  e->SavePartToStream("ANSI", e->FirstPar, e->FirstPar, e->FirstPar->FirstLine,
                      e->FirstPar->FirstLine, 1, 4, &b);
  EXPECT_EQ(out, QByteArray("bcd\0", 4));
}
