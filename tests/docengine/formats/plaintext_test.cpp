// The plain-text reader and writer through the engine: paragraph ends of every
// platform, the encodings, the NUL terminator, hard line breaks, files.
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "docengine/formats/formats.h"
#include "docengine/model/model.h"
#include "core/errors.h"

namespace {

// SetUp resets the engine settings, registers the formats and installs a fixed printer directory
// before making the engine. TearDown destroys the engine before resetting the settings again.
class PlainTextTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetEngineSettings();
    InitDocFormats();
    SetPrinterDirectory(std::make_unique<TWPFixedPrinterDirectory>());
    e = std::make_unique<TWPRTFTextPaint>();
    e->SetMeasurer(&m);
  }
  void TearDown() override {
    e.reset();
    ResetEngineSettings();
  }
  // Load leaves TextLoadFormat as it is, so the engine chooses the reader itself. loadedUpTo
  // records where in the stream the reader stopped.
  void Load(const QByteArray& bytes) {
    e->Clear();
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    e->LoadFromStream(&buffer);
    loadedUpTo = buffer.pos();
  }
  QByteArray Save() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    e->SaveToStream(&buffer);
    return bytes;
  }
  QStringList Paragraphs() const {
    QStringList out;
    for (const TParagraph* p = e->FirstPar; p; p = p->Next) out << ParagraphText(*p);
    return out;
  }

  // The engine keeps a pointer to m through SetMeasurer. Declaring m before e means m is destroyed
  // after e.
  TWPFixedMeasurer m;
  std::unique_ptr<TWPRTFTextPaint> e;
  qint64 loadedUpTo = 0;
};

}  // namespace

TEST_F(PlainTextTest, ParagraphEndsOfEveryPlatform) {
  struct Case {
    QByteArray bytes;
    QStringList paragraphs;
  };
  // "\r\n", "\n" and "\r" each end a paragraph, and doubling any of them gives an empty paragraph.
  // An ending at the very end leaves a last empty paragraph, and no bytes at all still give one.
  const Case cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"a\nb", {"a", "b"}},  // a Linux file keeps its paragraphs
      {"a\rb", {"a", "b"}},
      {"a\r\n\r\nb\n\nc\r\rd", {"a", "", "b", "", "c", "", "d"}},
      {"a\r\n", {"a", ""}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    Load(c.bytes);
    EXPECT_EQ(e->LastIOResult, ioOK);
    EXPECT_EQ(Paragraphs(), c.paragraphs) << c.bytes.toStdString();
  }
}

TEST_F(PlainTextTest, EncodingsReadAndWritten) {
  struct Case {
    QByteArray bytes;
    QString text;
    QByteArray saved;  // what a save gives back, without the NUL
  };
  // Text that fits Windows-1252 is saved in 1252, even if it was read as UTF-8. A BOM is skipped
  // and not written back. Text beyond 1252 is saved as UTF-8. An ANSI save always appends a NUL.
  const Case cases[] = {
      {"caf\xE9 \x80", QStringLiteral("caf\u00E9 \u20AC"), "caf\xE9 \x80"},  // Windows-1252
      {"caf\xC3\xA9", QStringLiteral("caf\u00E9"), "caf\xE9"},              // UTF-8 that fits 1252
      {"\xEF\xBB\xBFok", QStringLiteral("ok"), "ok"},                        // a BOM
      {"\xE4\xB8\xAD \xE2\x82\xAC", QStringLiteral("\u4E2D \u20AC"), "\xE4\xB8\xAD \xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    Load(c.bytes);
    EXPECT_EQ(ParagraphText(*e->FirstPar), c.text) << c.bytes.toStdString();
    e->TextSaveFormat = "ANSI";
    EXPECT_EQ(Save(), c.saved + QByteArray(1, '\0')) << c.bytes.toStdString();
    EXPECT_EQ(e->LastIOResult, ioOK);
  }
}

TEST_F(PlainTextTest, NulEndsReadingAndTheStreamStopsAfterIt) {
  // The length is passed because the literal holds a NUL. "ab\r\ncd" is six bytes and the NUL is
  // at offset 6, so the stream stops at 7, just past it.
  Load(QByteArray("ab\r\ncd\0ef", 9));
  EXPECT_EQ(Paragraphs(), QStringList({"ab", "cd"}));
  EXPECT_EQ(loadedUpTo, 7);
}

TEST_F(PlainTextTest, WritesParagraphEndsTerminatorAndHardLineBreaks) {
  Load("a\r\nb");
  e->TextSaveFormat = "ANSI";
  // StoreOptions is replaced each time, not added to. With soHardLineBreaks the NUL comes back,
  // and the last paragraph also ends in CRLF.
  EXPECT_EQ(Save(), QByteArray("a\r\nb\0", 5));
  e->Header.StoreOptions = OptionBit(soNoNULLChar);
  EXPECT_EQ(Save(), QByteArray("a\r\nb"));
  e->Header.StoreOptions = OptionBit(soHardLineBreaks);
  EXPECT_EQ(Save(), QByteArray("a\r\nb\r\n\0", 7));
}

TEST_F(PlainTextTest, LongParagraphIsStoredInSeveralLines) {
  // Five hundred characters in one paragraph are stored as several TLine records, and the
  // paragraph text stays whole across them.
  const QByteArray text(500, 'x');
  Load(text);
  ASSERT_EQ(e->ParagraphCount(), 1);
  int stored = 0;
  for (const TLine* l = e->FirstPar->FirstLine; l; l = l->Next) ++stored;
  EXPECT_GT(stored, 1);
  EXPECT_EQ(ParagraphText(*e->FirstPar), QString(500, u'x'));
}

TEST_F(PlainTextTest, HiddenTextIsWrittenAndInsertPointsOnlyWhenShown) {
  Load("abc");
  // Character 0 becomes a hidden "h" and character 1 an insert-point "p". Hidden text is always
  // saved; the insert-point character is saved only while HideInsertPoints is false.
  TAttr hidden = e->FirstPar->FirstLine->Attr[0];
  hidden.Style = afsHidden;
  e->ReplaceLineText(e->FirstPar, e->FirstPar->FirstLine, 0, 1, QStringLiteral("h"), &hidden);
  TAttr point = hidden;
  point.Style = afsIsInsertpoint;
  e->ReplaceLineText(e->FirstPar, e->FirstPar->FirstLine, 1, 1, QStringLiteral("p"), &point);
  e->TextSaveFormat = "ANSI";
  e->Header.StoreOptions = OptionBit(soNoNULLChar);
  EXPECT_EQ(Save(), QByteArray("hpc"));
  e->HideInsertPoints = true;
  EXPECT_EQ(Save(), QByteArray("hc"));
}

TEST_F(PlainTextTest, HexDataAndEscapedText) {
  TWPTextWriter w;
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  w.Stream = &buffer;
  const uint8_t data[] = {0x0A, 0xFF};
  // Each byte becomes two lower-case hex digits, and 0 is returned.
  EXPECT_EQ(w.WriteHexData(data, 2), 0);
  EXPECT_EQ(out, QByteArray("0aff"));
  QByteArray escaped;
  w.EscapeText(QByteArray("a b{c\\"), escaped);
  // The blank becomes \'20, and the brace and the backslash each get a backslash in front.
  EXPECT_EQ(escaped, QByteArray("a\\'20b\\{c\\\\"));
  QByteArray number;
  w.WriteNumber(number, 4711);
  EXPECT_EQ(number, QByteArray("4711"));
  EXPECT_EQ(TWPTextReader::HexByteValue(u'f', u'F'), 255);
  // The invalid high digit 'g' counts as zero, so the pair yields 0x01.
  EXPECT_EQ(TWPTextReader::HexByteValue(u'g', u'1'), 1);
}

TEST_F(PlainTextTest, FilesRoundTripUnchanged) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"crlf.txt", "one\r\ntwo\r\n\r\nfour"},
      {"ansi.txt", "caf\xE9\r\n\x80 5"},
      {"utf8.txt", "\xE4\xB8\xAD\xE6\x96\x87\r\nzwei"},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(c.name);
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.bytes);
    }
    e->Clear();
    e->LoadFromFile(path);
    EXPECT_EQ(e->LastIOResult, ioOK);
    const QString back = dir.filePath(QStringLiteral("back-") + c.name);
    e->SaveToFile(back);  // plain text by extension; no NUL in a file
    EXPECT_EQ(e->LastIOResult, ioOK);
    QFile f(back);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), c.bytes) << c.name;
  }
}

TEST_F(PlainTextTest, LinuxFileSavesWithWindowsParagraphEnds) {
  QTemporaryDir dir;
  const QString path = dir.filePath("lf.txt");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("one\ntwo\n");
  }
  // The final "\n" leaves an empty last paragraph. It adds nothing when saved, so the file ends in
  // "two\r\n" with CRLF endings throughout.
  e->LoadFromFile(path);
  EXPECT_EQ(Paragraphs(), QStringList({"one", "two", ""}));
  e->SaveToFile(path);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("one\r\ntwo\r\n"));
}

namespace {

// A writer whose body fails, or throws.
class TFailingWriter : public TWPTextWriter {
 public:
  // The base body is written, then extra bytes, and failure is reported, so a partial file would
  // exist if the save wrote in place.
  int WriteBody(QIODevice* stream) override {
    TWPTextWriter::WriteBody(stream);
    Stream->write("partial");
    return ioFailed;
  }
};
class TThrowingWriter : public TWPTextWriter {
 public:
  int WriteBody(QIODevice*) override { throw EInOutError("disk gone"); }
};

}  // namespace

TEST_F(PlainTextTest, FailedSaveLeavesTheOldFileWhole) {
  // The writers are registered under their class names, which lets TextSaveFormat pick them for
  // the save.
  RegisterClassOnce<TFailingWriter>("TFailingWriter");
  RegisterClassOnce<TThrowingWriter>("TThrowingWriter");
  QTemporaryDir dir;
  const QString path = dir.filePath("keep.txt");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old text");
  }
  Load("new text");
  e->TextSaveFormat = "TFailingWriter";
  e->SaveToFile(path);
  EXPECT_EQ(e->LastIOResult, ioFailed);
  e->TextSaveFormat = "TThrowingWriter";
  EXPECT_THROW(e->SaveToFile(path), EInOutError);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("old text"));
  // After both failures, the old bytes must be intact and no other file may remain in the folder.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"keep.txt"}));
}

TEST_F(PlainTextTest, LoadingLaysOutAndPaginates) {
  e->SetLayoutResolution(1440);
  QByteArray text;
  for (int i = 0; i < 100; ++i) text += "line\r\n";
  Load(text);
  // 101 lines of 20 units on a page of 15840 - 2880 = 12960 units: 648 lines a page.
  EXPECT_EQ(e->PagesCounted, 1);
  // One hundred "line\r\n" give 101 paragraphs, the last one empty. It starts below 100 lines of
  // 20 units, at Y = 2000.
  EXPECT_EQ(TWPRTFText::LastLine(e->LastParagraph())->Y, 100 * 20);
}

TEST_F(PlainTextTest, AnsiFormatReadsRtfAsPlainText) {
  // The format name is matched in lower case too, and RTF read this way stays as literal text.
  e->TextLoadFormat = "ansi";
  Load("{\\rtf1 x}");
  EXPECT_EQ(Paragraphs(), QStringList({"{\\rtf1 x}"}));
}

TEST_F(PlainTextTest, PlainMemoryFormatLoadsLaysOutAndSaves) {
  // In plain memory format, lines carry no attributes. The second paragraph sits one line, 20
  // units, down. An AUTO save writes plain text plus a NUL: "one two\r\nthree" is 14 bytes, and
  // the NUL makes 15.
  e->SetMemoryFormat(fmPlainText);
  e->SetLayoutResolution(1440);
  Load("one two\r\nthree");
  EXPECT_EQ(Paragraphs(), QStringList({"one two", "three"}));
  EXPECT_FALSE(e->FirstPar->FirstLine->HasAttrs());
  EXPECT_EQ(e->LastParagraph()->FirstLine->Y, 20);
  e->TextSaveFormat = "AUTO";
  EXPECT_EQ(Save(), QByteArray("one two\r\nthree\0", 15));
}

TEST_F(PlainTextTest, DataPropertyNeedsTheRtfClasses) {
  Load("x");
  // A registry that holds only the plain-text classes.
  ClearWPClassRegistry();
  // Only the plain-text reader and writer classes are registered again. WriteData looks up
  // TWPRTFWriter by name and throws the message checked below.
  Wpread2Initialization();
  Wpwrite2Initialization();
  QByteArray out;
  QBuffer b(&out);
  b.open(QIODevice::WriteOnly);
  try {
    e->WriteData(&b);
    // Reached only if WriteData returns without throwing.
    FAIL() << "no error";
  } catch (const Exception& ex) {
    EXPECT_EQ(ex.Message(), "Text-Writer class not found TWPRTFWriter");
  }
}
