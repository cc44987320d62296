// Documents written by other programs: hand-made RTF files of the features
// they use (fixtures/, each with the text it must read as beside it), read
// through the engine's own load path.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

#include "rtftest.h"

namespace {

QString FixturePath(const QString& name) {
  const QString source = qEnvironmentVariable("VELMORA_SOURCE_DIR");
  if (!source.isEmpty()) return source + QStringLiteral("/tests/docengine/formats/fixtures/") + name;
  return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("fixtures/") + name);
}

QByteArray Fixture(const QString& name) {
  QFile f(FixturePath(name));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
  return f.readAll();
}

// The expected paragraphs: one a line, UTF-8.
QStringList Expected(const QString& name) {
  QStringList lines = QString::fromUtf8(Fixture(name)).split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QString& l : lines) l.replace(QStringLiteral("\\x01"), QString(QChar(1)));
  return lines;
}

class ForeignRtfTest : public RtfTest {
 protected:
  // Reads fixture <name>.rtf and compares its paragraphs with <name>.txt.
  void ReadsAsExpected(const QString& name, uint8_t result = ioOK) {
    Load(Fixture(name + QStringLiteral(".rtf")));
    EXPECT_EQ(e->LastIOResult, result) << name.toStdString();
    EXPECT_EQ(Paragraphs(), Expected(name + QStringLiteral(".txt"))) << name.toStdString();
  }
};

}  // namespace

TEST_F(ForeignRtfTest, BinaryDataIsSkippedOrGivenToItsPicture) {
  ReadsAsExpected(QStringLiteral("bin_picture"));
  const TAttr a = AttrAt(Par(1), 0);
  ASSERT_TRUE(a.Has(afsIsObject)) << "the picture given in binary is an object";
  TTextObj* ref = e->FindObjectRef(a.Number);
  ASSERT_NE(ref, nullptr);
  auto* image = qobject_cast<TWPOImage*>(ref->Obj.data());
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(image->Picture().HasBitmap());
  EXPECT_EQ(image->Picture().Width(), 2);
  EXPECT_EQ(image->Picture().Bitmap().pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(image->Picture().Bitmap().pixelColor(1, 0), QColor(0x7B, 0x5C, 0x7D)) << "bytes that are braces in RTF";
}

TEST_F(ForeignRtfTest, BinaryCountsAtTheEdges) {
  struct Case {
    QByteArray rtf;
    QStringList text;
    uint8_t result;
  };
  const Case cases[] = {
      {"{\\rtf1 a\\bin0 b}", {"ab"}, ioOK},
      {"{\\rtf1 a\\bin b}", {"ab"}, ioOK},                          // no count: nothing to skip
      {"{\\rtf1 a{\\*\\x\\bin3 }}}}b}", {"ab"}, ioOK},              // braces in the data
      {QByteArray("{\\rtf1 a{\\*\\x\\bin2 \0\\}b}", 24), {"ab"}, ioOK},  // a NUL in the data
      {"{\\rtf1 a{\\*\\x\\bin99 xyz", {"a"}, ioIncomplete},          // the data ends inside
      {"{\\rtf1 a{\\*\\x\\bin-5 }b}", {"ab"}, ioOK},
  };
  for (const Case& c : cases) {
    Load(c.rtf);
    EXPECT_EQ(Paragraphs(), c.text) << c.rtf.toStdString();
    EXPECT_EQ(e->LastIOResult, c.result) << c.rtf.toStdString();
  }
}

TEST_F(ForeignRtfTest, EscapesReadInTheDeclaredCodePage) {
  ReadsAsExpected(QStringLiteral("codepage_1251"));
  ReadsAsExpected(QStringLiteral("codepage_932"));
  // A font's character set wins over the document's code page.
  ReadsAsExpected(QStringLiteral("fontcharset"));
  // What the file declared does not stay for the next one.
  Load("{\\rtf1 caf\\'e9}");
  EXPECT_EQ(Paragraphs(), QStringList({QStringLiteral("caf\u00E9")}));
}

TEST_F(ForeignRtfTest, CodePagesThatReadAsBefore) {
  struct Case {
    const char* rtf;
    QString text;
  };
  const Case cases[] = {
      {"{\\rtf1\\ansi\\ansicpg1252 \\'80\\'e9}", QStringLiteral("\u20AC\u00E9")},
      {"{\\rtf1\\ansi \\'80\\'e9}", QStringLiteral("\u20AC\u00E9")},
      {"{\\rtf1\\ansi\\ansicpg437 \\'82\\'e1}", QStringLiteral("\u00E9\u00DF")},
      {"{\\rtf1\\ansi\\ansicpg99999 \\'e9}", QStringLiteral("\u00E9")},  // unknown: Windows-1252
      {"{\\rtf1\\ansi\\ansicpg1251 \\u1046?\\'e4}", QStringLiteral("\u0416\u0434")},
      {"{\\rtf1\\ansi\\ansicpg932 \\'82}", QString()},  // a lone first byte is no character
      {"{\\rtf1\\ansi\\ansicpg932 \\'82\\'ff}", QStringLiteral("?")},
  };
  for (const Case& c : cases) {
    Load(c.rtf);
    EXPECT_EQ(ParagraphText(*Par(0)), c.text) << c.rtf;
  }
}

TEST_F(ForeignRtfTest, AFileCutShortKeepsItsTextAndSaysSo) {
  ReadsAsExpected(QStringLiteral("cut_short"), ioIncomplete);
  EXPECT_TRUE(AttrAt(Par(1), 0).Has(afsBold));
  Load("{\\rtf1 cut in an escape\\'4");
  EXPECT_EQ(e->LastIOResult, ioIncomplete);
  EXPECT_EQ(Paragraphs(), QStringList({"cut in an escape"}));
  // A whole document, and one that stops at its own NUL, are no such case.
  Load("{\\rtf1 whole}");
  EXPECT_EQ(e->LastIOResult, ioOK);
  Load(QByteArray("{\\rtf1 stops\0 here}", 19));
  EXPECT_EQ(e->LastIOResult, ioOK);
}

namespace {

// Fields of a tab-separated expectation file, one row a paragraph.
QList<QStringList> ExpectedRows(const QString& name) {
  QList<QStringList> rows;
  for (const QString& line : Expected(name)) rows << line.split(u'\t');
  return rows;
}

}  // namespace

TEST_F(ForeignRtfTest, AParagraphNamingAStyleTakesItsFontAndSize) {
  Load(Fixture(QStringLiteral("style_sheet.rtf")));
  const QList<QStringList> rows = ExpectedRows(QStringLiteral("style_sheet.txt"));
  ASSERT_EQ(e->ParagraphCount(), rows.size());
  for (int i = 0; i < rows.size(); ++i) {
    const QStringList& row = rows[i];
    SCOPED_TRACE(row[0].toStdString());
    EXPECT_EQ(ParagraphText(*Par(i)), row[0]);
    const TAttr a = AttrAt(Par(i), 0);
    EXPECT_EQ(e->Header.FontName(a.Font), row[1]);
    EXPECT_EQ(a.EffectiveSize(), row[2].toInt());
    EXPECT_EQ(a.Has(afsBold), row[3] == u"1");
  }
}

TEST_F(ForeignRtfTest, RaisedLoweredAndStruckText) {
  ReadsAsExpected(QStringLiteral("super_sub"));
  const QString text = ParagraphText(*Par(0));
  const TAttr sub = AttrAt(Par(0), 1), super = AttrAt(Par(0), int(text.indexOf(u'x')) + 1);
  EXPECT_TRUE(sub.Has(afsSub));
  EXPECT_FALSE(sub.Has(afsSuper));
  EXPECT_EQ(sub.EffectiveSize(), 8);
  EXPECT_TRUE(super.Has(afsSuper));
  EXPECT_EQ(super.EffectiveSize(), 8);
  EXPECT_TRUE(AttrAt(Par(0), int(text.indexOf(QStringLiteral("struck")))).Has(afsStrikeOut));
  EXPECT_FALSE(AttrAt(Par(0), 0).Has(afsSub | afsSuper | afsStrikeOut));
}

TEST_F(ForeignRtfTest, BulletsOfOtherWriters) {
  // A bullet character before a tab, as a list's items are written by one writer.
  ReadsAsExpected(QStringLiteral("pandoc_list"));
  // A bullet by a numbering definition ("\pn"), its text for other readers ("\pntext") left out.
  ReadsAsExpected(QStringLiteral("pn_bullets"));
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const TParagraph* p = Par(i);
    ASSERT_GT(p->NumberStyle, 0) << "the item has a numbering style";
    TWPNumberStyleRec rec{};
    QString name;
    ASSERT_TRUE(e->NumberStyles.GetItem(name, &rec, p->NumberStyle));
    EXPECT_EQ(rec.Style, wp_bullet);
    EXPECT_EQ(rec.BeforeText(), QStringLiteral("\u00B7"));
    EXPECT_EQ(e->Header.FontName(rec.BulletFont), "Symbol");
  }
  EXPECT_EQ(Par(2)->NumberStyle, 0);
}

TEST_F(ForeignRtfTest, ATableNarrowerThanThePageKeepsItsWidthAndAlignment) {
  ReadsAsExpected(QStringLiteral("narrow_table"));
  EXPECT_EQ(Par(0)->Align, paralCenter);
  EXPECT_EQ(Par(1)->Align, paralRight);
  // Laid out: the row spans its own 4000 twips of the 9360-twip text width,
  // and its cells meet at 2000.
  const int textLeft = e->LeftEdge(Par(4), true);
  const int width = e->RightEdge(Par(4), true) - textLeft;
  ASSERT_GT(width, 0);
  auto at = [&](int twips) { return double(twips) * width / 9360; };
  EXPECT_EQ(e->LeftEdge(Par(0), true), textLeft);
  EXPECT_NEAR(e->RightEdge(Par(0), true) - textLeft, at(2000), 2);
  EXPECT_NEAR(e->LeftEdge(Par(1), true) - textLeft, at(2000), 2);
  EXPECT_NEAR(e->RightEdge(Par(1), true) - textLeft, at(4000), 2);
}

TEST_F(ForeignRtfTest, NeighbouringCellsDrawTheBorderTheyShareOnce) {
  Load(Fixture(QStringLiteral("narrow_table.rtf")));
  TWPRecordingCanvas canvas{QSize(800, 600), 96};
  e->SetWindowSize(800, 600);
  e->SetCanvas(&canvas);
  e->FormatText(true);
  canvas.ClearOps();
  e->Repaint();
  // Border lines are thin fills: horizontal ones at distinct heights and
  // vertical ones at distinct places, never two side by side.
  std::vector<int> ys, xs;
  for (const TWPCanvasOp* op : canvas.OfKind(TWPCanvasOp::Fill)) {
    if (op->Colour != RGBValue(0, 0, 0)) continue;  // the background, not a border
    if (op->Box.height() <= 3 && op->Box.width() > 20) ys.push_back(op->Box.y());
    if (op->Box.width() <= 3 && op->Box.height() > 5) xs.push_back(op->Box.x());
  }
  e->SetCanvas(nullptr);
  for (std::vector<int>* lines : {&ys, &xs}) {
    std::sort(lines->begin(), lines->end());
    lines->erase(std::unique(lines->begin(), lines->end()), lines->end());
    for (size_t i = 1; i < lines->size(); ++i)
      EXPECT_GT((*lines)[i] - (*lines)[i - 1], 3) << "two border lines side by side at " << (*lines)[i];
  }
  EXPECT_EQ(ys.size(), 3u) << "top, between the rows, bottom";
  EXPECT_EQ(xs.size(), 3u) << "left, between the cells, right";
}

TEST_F(ForeignRtfTest, CellsWhoseParagraphsStandInGroupsOfTheirOwn) {
  // Each cell's paragraph in a group with its own "\pard" and "\par": the text
  // stays in its cell, with its alignment, an empty cell stays a cell.
  ReadsAsExpected(QStringLiteral("pandoc_table"));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Par(i)->Has(pfTableCell)) << i;
  EXPECT_FALSE(Par(4)->Has(pfTableCell));
  EXPECT_EQ(Par(0)->Align, paralCenter);
  EXPECT_EQ(Par(1)->Align, paralRight);
  EXPECT_EQ(Par(2)->Align, paralCenter);
  // Written and read again, the model stays as it was.
  const QString before = FullDump(*e);
  auto copy = RoundTrip();
  EXPECT_EQ(DumpDiff(FullDump(*copy), before), "");
}

TEST_F(ForeignRtfTest, TheParagraphMarkKeepsItsOwnAttributeThroughARoundTrip) {
  // A paragraph that ends in bold text with a plain paragraph mark.
  Load("{\\rtf1 plain {\\b bold}\\par next\\par {\\i tail}}");
  EXPECT_FALSE(Par(0)->EndAttr.Has(afsBold));
  const QString before = FullDump(*e);
  auto copy = RoundTrip();
  EXPECT_FALSE(Par(0, copy.get())->EndAttr.Has(afsBold));
  EXPECT_EQ(DumpDiff(FullDump(*copy), before), "");
}

namespace {

class ForeignHtmlTest : public ForeignRtfTest {
 protected:
  void LoadHtml(const QByteArray& html) {
    e->Clear();
    QByteArray copy = html;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    e->TextLoadFormat = "HTML";
    e->LoadFromStream(&buffer);
    ASSERT_EQ(e->LastIOResult, ioOK);
  }
};

}  // namespace

TEST_F(ForeignHtmlTest, ABlankAfterAClosingTagSeparatesWordsAndALinkShowsItsTextOnly) {
  LoadHtml(Fixture(QStringLiteral("blank_after_tag.htm")));
  // The link's address is kept as hidden text after it (the engine's link);
  // what shows, laid out and painted, is the text the reader sees.
  QString shown;
  const QString text = ParagraphText(*Par(0));
  for (int i = 0; i < text.size(); ++i)
    if (!AttrAt(Par(0), i).Has(afsHidden)) shown += text[i];
  EXPECT_EQ(QStringList(shown), Expected(QStringLiteral("blank_after_tag.txt")));
  EXPECT_TRUE(text.contains(QStringLiteral("a linkhttp://example.org/")));
  TWPRecordingCanvas canvas{QSize(1600, 600), 96};
  e->SetWindowSize(1600, 600);
  e->SetCanvas(&canvas);
  e->FormatText(true);
  canvas.ClearOps();
  e->Repaint();
  EXPECT_EQ(canvas.RunTexts().remove(u'|'), Expected(QStringLiteral("blank_after_tag.txt")).first());
  e->SetCanvas(nullptr);
  // Blanks on both sides of a tag still fold into one.
  LoadHtml("a <b> b</b> <i> c </i> d");
  EXPECT_EQ(ParagraphText(*Par(0)), "a b c d");
}
