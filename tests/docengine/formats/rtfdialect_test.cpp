// The RTF dialect's lexical rules and encodings, read and written through the
// engine: documents in a row, parameters, escapes, Unicode, RTF-code runs,
// colours and the header strings.
#include "rtftest.h"

namespace {

class RtfDialectTest : public RtfTest {};

}  // namespace

TEST_F(RtfDialectTest, TwoDocumentsInOneStreamAreReadOneAtATime) {
  // The reader stops right after the first document's closing brace. That leaves the second
  // document in the same buffer for another engine.
  const QByteArray first = "{\\rtf1 first\\par one}";
  const QByteArray second = "{\\rtf1 second}";
  QByteArray both = first + second;
  QBuffer buffer(&both);
  buffer.open(QIODevice::ReadOnly);
  e->TextLoadFormat = "RTF";
  e->LoadFromStream(&buffer);
  EXPECT_EQ(Paragraphs(), QStringList({"first", "one"}));
  EXPECT_EQ(buffer.pos(), first.size());  // just after the closing brace
  auto other = NewEngine();
  other->TextLoadFormat = "RTF";
  other->LoadFromStream(&buffer);
  EXPECT_EQ(Paragraphs(other.get()), QStringList({"second"}));
  EXPECT_EQ(buffer.pos(), both.size());
}

TEST_F(RtfDialectTest, ParametersAndDefaults) {
  struct Case {
    const char* rtf;
    int size;
  };
  // \fs counts half points, and the size is half of it rounded down: 48 gives 24 and 21 gives 10.
  const Case cases[] = {
      {"{\\rtf1\\fs x}", 50},    // no parameter: the word's default 100 half points
      {"{\\rtf1\\fs0 x}", 10},   // 0: the default size
      {"{\\rtf1\\fs21 x}", 10},  // half points round down
      {"{\\rtf1\\fs48 x}", 24},
  };
  for (const Case& c : cases) {
    Load(c.rtf);
    EXPECT_EQ(AttrAt(Par(0), 0).Size, c.size) << c.rtf;
  }
  // Each alignment word applies to the paragraph it opens.
  Load("{\\rtf1\\qc centred\\par\\qr right\\par\\qj block\\par\\ql left}");
  EXPECT_EQ(Par(0)->Align, paralCenter);
  EXPECT_EQ(Par(1)->Align, paralRight);
  EXPECT_EQ(Par(2)->Align, paralBlock);
  EXPECT_EQ(Par(3)->Align, paralLeft);
}

TEST_F(RtfDialectTest, ParameterThatIsNoThirtyTwoBitNumberFailsTheRead) {
  // Values past the 32-bit range, or a "-" with no digits, fail the whole read and leave the
  // engine empty. The two extremes, −2147483648 and 2147483647, are accepted.
  for (const char* rtf : {"{\\rtf1 a\\li12345678901 b}", "{\\rtf1 a\\li2147483648 b}",
                          "{\\rtf1 a\\li-2147483649 b}", "{\\rtf1 a\\li- b}"}) {
    Load(rtf);
    EXPECT_EQ(e->LastIOResult, ioFailed) << rtf;
    EXPECT_TRUE(e->IsEmpty()) << rtf;
  }
  Load("{\\rtf1 a\\li-2147483648\\ri2147483647 b}");
  EXPECT_EQ(e->LastIOResult, ioOK);
  EXPECT_EQ(Paragraphs(), QStringList({"ab"}));
}

TEST_F(RtfDialectTest, OverlongWordMatchesNothingAndBlankDelimiterIsConsumed) {
  // The over-long control word is ignored together with the blank that ends it. The later \b
  // applies to "y" alone.
  Load("{\\rtf1 \\bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb x\\b y}");
  EXPECT_EQ(Paragraphs(), QStringList({"xy"}));
  EXPECT_FALSE(AttrAt(Par(0), 0).Has(afsBold));
  EXPECT_TRUE(AttrAt(Par(0), 1).Has(afsBold));
}

TEST_F(RtfDialectTest, HexEscapesInBothCasesAndTheWriterInLowerCase) {
  // Hex digits are read in either case, and \'80 reads as the euro sign. The writer uses
  // lower-case hex.
  Load("{\\rtf1 \\'4A\\'4a\\'e4\\'80}");
  EXPECT_EQ(Paragraphs(), QStringList({QStringLiteral("JJ\u00E4\u20AC")}));
  const QByteArray out = Save();
  EXPECT_TRUE(out.contains("JJ\\'e4\\'80")) << out.toStdString();
}

TEST_F(RtfDialectTest, EscapeFollowedByNoHexDigitEndsReadingThere) {
  // Reading stops at the bad escape, and what came before stays, with ioOK.
  Load("{\\rtf1 kept\\par also\\'zz lost\\par lost}");
  EXPECT_EQ(e->LastIOResult, ioOK);
  EXPECT_EQ(Paragraphs(), QStringList({"kept", "also"}));
}

TEST_F(RtfDialectTest, NulEndsReadingAndWhatWasReadStays) {
  // The length is passed because the literal contains a NUL.
  Load(QByteArray("{\\rtf1 one\\par two\0three\\par four}", 33));
  EXPECT_EQ(e->LastIOResult, ioOK);
  EXPECT_EQ(Paragraphs(), QStringList({"one", "two"}));
}

TEST_F(RtfDialectTest, UnbalancedClosingBraceEndsReading) {
  // An extra closing brace stops reading. A leading "}" ends it before any text, which leaves an
  // empty document and ioOK.
  Load("{\\rtf1 a}}b");
  EXPECT_EQ(Paragraphs(), QStringList({"a"}));
  Load("}{\\rtf1 a}");
  EXPECT_EQ(e->LastIOResult, ioOK);
  EXPECT_TRUE(e->IsEmpty());
}

TEST_F(RtfDialectTest, UnicodeCharactersWithTheirFallback) {
  struct Case {
    const char* rtf;
    QString text;
  };
  const Case cases[] = {
      {"{\\rtf1 a\\u20013?b}", QStringLiteral("a\u4E2Db")},
      {"{\\rtf1 \\u-3913?}", QString(QChar(0xF0B7))},                     // negative: the high half
      {"{\\rtf1 \\uc2\\u8364 EUb}", QStringLiteral("\u20ACb")},           // two fallback characters
      {"{\\rtf1 \\u8364\\'80b}", QStringLiteral("\u20ACb")},             // an escape is one character
      {"{\\rtf1 \\u8364\\par b}", QStringLiteral("\u20ACb")},            // so is a control word
      {"{\\rtf1 {\\u8364}b}", QStringLiteral("\u20ACb")},                // a brace ends the fallback
      {"{\\rtf1 \\uc0\\u8364 b}", QStringLiteral("\u20ACb")},
      {"{\\rtf1 \\u-10179?\\u-8704?}", QStringLiteral("\U0001F600")},    // a surrogate pair
      {"{\\rtf1 {\\uc3 x}\\u945?y}", QStringLiteral("x\u03B1y")},        // the count is scoped to its group
  };
  for (const Case& c : cases) {
    Load(c.rtf);
    EXPECT_EQ(ParagraphText(*Par(0)), c.text) << c.rtf;
  }
}

TEST_F(RtfDialectTest, CodePageOfEscapesAndSymbolFonts) {
  // The \'escapes are decoded through code page 437, as \ansicpg names it.
  Load("{\\rtf1\\ansi\\ansicpg437 \\'82\\'e1}");
  EXPECT_EQ(ParagraphText(*Par(0)), QStringLiteral("\u00E9\u00DF"));
  // A symbol font keeps byte codes; the writer writes them back as bytes.
  Load("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\'80{\\f1\\'b7\\'80}}");
  EXPECT_EQ(ParagraphText(*Par(0)), QStringLiteral("\u20AC\u00B7\u0080"));
  EXPECT_EQ(e->Header.Fonts[1].Charset, 2);
  const QByteArray out = Save();
  EXPECT_TRUE(out.contains("\\'80\\plain\\f1\\fs20\\cf0 \\'b7\\'80")) << out.toStdString();
}

TEST_F(RtfDialectTest, WriterEscapesBeyondWindows1252AsUnicode) {
  DocBuilder(*e).Par().Text(QStringLiteral("a{\\}\u00E9\u4E2D\U0001F600\u20AC"));
  const QByteArray out = Save();
  EXPECT_TRUE(out.contains("a\\{\\\\\\}\\'e9\\u20013?\\u-10179?\\u-8704?\\'80")) << out.toStdString();
  auto copy = RoundTrip();
  EXPECT_EQ(ParagraphText(*copy->FirstPar), ParagraphText(*e->FirstPar));
}

TEST_F(RtfDialectTest, RtfCodeRunIsTakenLiterally) {
  // \wprtf1 to \wprtf0 marks the text between them as literal: "{\b}" at indices 1 to 4 carries
  // afsIsRTFCode.
  Load("{\\rtf1 x\\wprtf1 {\\b}\\wprtf0 y}");
  EXPECT_EQ(ParagraphText(*Par(0)), QStringLiteral("x{\\b}y"));
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(AttrAt(Par(0), i).Has(afsIsRTFCode)) << i;
  EXPECT_FALSE(AttrAt(Par(0), 0).Has(afsIsRTFCode));
  EXPECT_FALSE(AttrAt(Par(0), 5).Has(afsIsRTFCode));
  // A partial match of the closing sequence is text.
  Load("{\\rtf1 \\wprtf1 \\wprtf2\\wprtf0}");
  EXPECT_EQ(ParagraphText(*Par(0)), QStringLiteral("\\wprtf2"));
  // Written back, the run reads the same, even when it holds its own end.
  DocBuilder(*e).Par().Text("a").Text("{\\f1 \\par}\t\\wprtf0}", MakeAttr(0, 10, afsIsRTFCode)).Text("b");
  auto copy = RoundTrip();
  EXPECT_EQ(DumpModel(*copy), DumpModel(*e));
}

TEST_F(RtfDialectTest, TitleSubjectAndCommentAtTopLevelOnly) {
  // A \title inside \info is not at the top level and is ignored. Of two top-level titles, the
  // first one is kept.
  Load("{\\rtf1{\\info{\\title inner}}{\\subject sub}x}");
  EXPECT_TRUE(e->Header.Title.isEmpty());
  EXPECT_EQ(e->Header.Subject, "sub");
  Load("{\\rtf1{\\title first}{\\title second}{\\comment c}x}");
  EXPECT_EQ(e->Header.Title, "first");
  EXPECT_EQ(e->Header.Comment, "c");
}

TEST_F(RtfDialectTest, HeaderStringsAreEscapedAndReadBack) {
  DocBuilder(*e).Par().Text("x");
  e->Header.Title = QStringLiteral("a b{\u00E9}\u4E2D");
  e->Header.Subject = "s";
  e->Header.Comment = "c\\d";
  e->Header.InitCode = "EV X=1";
  e->Header.DataFiles = "CUST.DB;ORD.DB";
  const QByteArray out = Save();
  EXPECT_TRUE(out.contains("{\\title a\\'20b\\{\xE9\\}\\u20013?}")) << out.toStdString();
  EXPECT_TRUE(out.contains("{\\*\\wpinitcode{EV\\'20X=1}}")) << out.toStdString();
  auto copy = RoundTrip();
  EXPECT_EQ(copy->Header.Title, e->Header.Title);
  EXPECT_EQ(copy->Header.Subject, "s");
  EXPECT_EQ(copy->Header.Comment, "c\\d");
  EXPECT_EQ(copy->Header.InitCode, "EV X=1");
  EXPECT_EQ(copy->Header.DataFiles, "CUST.DB;ORD.DB");
}

TEST_F(RtfDialectTest, ColourTableOfTheEngineAndWhiteAtFifteen) {
  // Colour byte 0x21 sets text colour 1 and background 2. The written colour table holds palette
  // entry 1 and ends with white.
  DocBuilder(*e).Par().Text("x", MakeAttr(0, 10, 0, 0x21));
  e->Header.Palette[1] = RGBValue(10, 20, 30);
  QByteArray out = Save();
  EXPECT_TRUE(out.contains("\\red10\\green20\\blue30;")) << out.toStdString();
  EXPECT_TRUE(out.contains("\\red255\\green255\\blue255;}")) << out.toStdString();
  // Index 15 of a written colour table is white and reads as colour 0.
  Load(out.replace("\\cf1", "\\cf15"));
  EXPECT_EQ(AttrAt(Par(0), 0).TextColor(), 0);
  EXPECT_EQ(AttrAt(Par(0), 0).BackColor(), 2);
  EXPECT_EQ(e->Header.Palette[1], RGBValue(10, 20, 30));
}

TEST_F(RtfDialectTest, ColourTableMapsIdenticalColoursToTheFirstEntry) {
  // Both table entries are the same blue, so \cf2 maps to the first of them, palette index 1.
  Load("{\\rtf1{\\colortbl;\\red0\\green0\\blue255;\\red0\\green0\\blue255;}\\cf2 x}");
  EXPECT_EQ(AttrAt(Par(0), 0).TextColor(), 1);
  EXPECT_EQ(e->Header.Palette[1], RGBValue(0, 0, 255));
  // Inserting into a text matches colours into its palette instead.
  Load("{\\rtf1 base}");
  // The cursor goes to the end of the text, so the inserted document is appended to "base".
  e->CursorIndex = e->FirstPar->FirstLine->Length;
  Insert("{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}\\cf1 x}");
  EXPECT_EQ(ParagraphText(*Par(0)), "basex");
  EXPECT_EQ(AttrAt(Par(0), 4).TextColor(), 3);  // blue's place in the default palette
}
