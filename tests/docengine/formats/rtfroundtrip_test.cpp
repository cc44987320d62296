// Write, then read: documents built in code come back as they were. Fixtures
// cover each kind of content; random documents cover their combinations.
#include <QRegularExpression>
#include <random>

#include "docengine/model/wpfield.h"
#include "rtftest.h"

namespace {

// Fixture for the round-trip tests: it adds cell set-up and a full write-read-compare check to the
// shared RTF engine `e`.
class RtfRoundTripTest : public RtfTest {
 protected:
  // Marks a paragraph as a cell of table `tableId`, covering shares start..start+width of its row.
  // Callers keep each row's shares within 0..255, because both values are stored as bytes.
  void MakeCell(TParagraph* p, int tableId, int start, int width, uint32_t flags) {
    // Uses OR so that flags already set from the paragraph's properties stay, and so that
    // pfCellHasNext/pfCellHasPrev can be added.
    p->Flags |= pfTableCell | flags;
    TParObjectTable* t = e->GetParObjectTable(p);
    t->TableId = tableId;
    t->StartShare = uint8_t(start);
    t->WidthShare = uint8_t(width);
  }
  // Writes, reads back and compares everything RTF carries.
  void ExpectRoundTrip(const char* what) {
    // Row heights live in the cells' space after: lay the original out too.
    e->ReformatAll();
    // Receives the bytes that were written, so that a failing comparison can print the RTF beside
    // the differing dump lines.
    QByteArray written;
    auto copy = RoundTrip(&written);
    EXPECT_TRUE(BalancedBraces(written)) << what;
    // The read copy is given as "got" and the original as "want". DumpDiff returns an empty string
    // only when every line matches, and otherwise shows up to six differing lines.
    EXPECT_EQ(DumpDiff(FullDump(*copy), FullDump(*e)), "") << what << "\n" << written.toStdString();
  }
};

// What RTF keeps of a document, with tab stops named by position and kind
// rather than by their slots, and without the end attributes of paragraphs
// that have text (RTF writes those only for empty paragraphs).
QString Canonical(TWPRTFText& e) {
  QString dump = FullDump(e);
  QStringList out;
  // Static, so the pattern is compiled once. It captures the hexadecimal tab-slot bit set of a
  // paragraph line.
  static const QRegularExpression tabs(QStringLiteral(" tabs 0x([0-9a-f]+)"));
  bool dropEnd = false;
  const QStringList lines = dump.split(u'\n');
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    // Skips the dump's own tab-stop lines; the tab stops each paragraph uses are written into its
    // line below.
    if (line.startsWith(QLatin1String("tab "))) continue;
    if (line.startsWith(QLatin1String("par "))) {
      const QRegularExpressionMatch m = tabs.match(line);
      if (m.hasMatch()) {
        // Each set bit s stands for slot s of Header.Tabs, as TabBit(s) decides. Each engine is
        // read against its own header, so the slot numbers may differ while the stops agree.
        const uint64_t set = m.captured(1).toULongLong(nullptr, 16);
        QStringList stops;
        for (int s = 0; s < TTextHeader::TabSlots; ++s)
          if (set & TabBit(s))
            stops << QStringLiteral("%1:%2").arg(e.Header.Tabs[size_t(s)].Pos).arg(e.Header.Tabs[size_t(s)].Kind);
        // This is a string sort, so the result does not depend on slot order. For example, stops
        // at 720 and 1440 come out as "1440:…,720:…".
        stops.sort();
        line.replace(m.capturedStart(), m.capturedLength(), " tabs " + stops.join(u','));
      }
      // A cell's space after is the row height the layout gives it.
      static const QRegularExpression cellSpace(QStringLiteral("flags 0x([0-9a-f]+) (.*) space (-?\\d+),-?\\d+,"));
      const QRegularExpressionMatch c = cellSpace.match(line);
      // Rewrites only paragraphs with pfTableCell set. For example, "space 0,240," becomes "space
      // 0,*,", so a row height given by layout does not count as a difference.
      if (c.hasMatch() && (c.captured(1).toUInt(nullptr, 16) & pfTableCell))
        line.replace(c.capturedStart(), c.capturedLength(),
                     QStringLiteral("flags 0x%1 %2 space %3,*,").arg(c.captured(1), c.captured(2), c.captured(3)));
      // The end attribute line follows, then the text line.
      dropEnd = i + 2 < lines.size() && lines[i + 2] != QLatin1String("  text \"\"");
    } else if (line.startsWith(QLatin1String("  end ")) && dropEnd) {
      // Drops the end attribute of a paragraph that has text.
      continue;
    }
    out << line;
  }
  return out.join(u'\n');
}

}  // namespace

// Each run uses a different font index, size, style set or colour value, so that a lost attribute
// shows up as a dump difference.
TEST_F(RtfRoundTripTest, CharacterAttributes) {
  DocBuilder d(*e);
  e->Header.AddFont("Arial");
  e->Header.AddFont("Times New Roman");
  e->Header.AddFont("Courier New");
  d.Par()
      .Text("plain ", MakeAttr(0, 10))
      .Text("bold ", MakeAttr(1, 12, afsBold))
      .Text("all", MakeAttr(2, 24,
                            afsItalic | afsUnderline | afsStrikeOut | afsSuper | afsSub | afsProtected,
                            0x53))
      .Text(" link", MakeAttr(0, 8, afsHyperLink, 0x03))
      .Text("target", MakeAttr(0, 8, afsHidden));
  d.Current()->EndAttr = TAttr();  // hidden text at the end closes with a plain end
  // Mixes in characters that RTF has to escape or encode: braces, a backslash, a semicolon, a tab,
  // a line break, Latin, Euro and CJK characters, and one character outside the Basic Multilingual
  // Plane, which QString holds as a surrogate pair.
  d.Par().Text(QStringLiteral("caf\u00E9 \u20AC \u4E2D\u6587 \U0001F600 {\\} ;\ttab\nbreak"), MakeAttr(1, 11));
  d.Par().Text("", MakeAttr(2, 14, afsBold));  // an empty paragraph keeps its font
  d.Par().Text("last", MakeAttr(0, 9));
  // The label is printed with any failure, so it tells the groups apart.
  ExpectRoundTrip("attributes");
}

TEST_F(RtfRoundTripTest, ParagraphPropertiesAndFlags) {
  DocBuilder d(*e);
  TParagraphProps a;
  a.Align = paralCenter;
  a.IndentLeft = 720;
  a.IndentRight = 360;
  a.Indent = -360;
  a.SpaceBefore = 120;
  a.SpaceAfter = 240;
  a.LineSpacing = 480;
  a.Flags = pfLineSpacingMultiple | pfKeepTogether | pfKeepWithNext | pfProtected | pfNoParLines;
  // A non-zero paragraph id that has to survive the round trip.
  a.ParId = 12;
  d.Par(a).Text("first");
  TParagraphProps b;
  b.Align = paralBlock;
  b.LineSpacing = -300;
  b.Flags = pfPageBreak | pfHidden | pfNoWordWrap | pfTocEntry;
  d.Par(b).Text("second");
  TParagraphProps c;
  c.Align = paralRight;
  d.Par(c).Text("third");  // its id falls back to 0 after one
  d.Par().Text("fourth");
  ExpectRoundTrip("paragraphs");
}

TEST_F(RtfRoundTripTest, TabsBordersAndShading) {
  DocBuilder d(*e);
  e->Header.AddTabStop(1440, tkLeft);
  // CurrentTabSet is read straight after each AddTabStop and kept, so that paragraphs can combine
  // those values with OR into their TabSet.
  const uint64_t t1 = e->Header.CurrentTabSet;
  e->Header.AddTabStop(2880, tkCenter);
  const uint64_t t2 = e->Header.CurrentTabSet;
  e->Header.AddTabStop(4320, tkDecimal);
  const uint64_t t3 = e->Header.CurrentTabSet;
  e->Header.AddTabStop(5760, tkRight);
  const uint64_t t4 = e->Header.CurrentTabSet;
  TParagraphProps p;
  p.TabSet = t1 | t2;
  d.Par(p).Text("a\tb\tc");
  p.TabSet = t3 | t4;
  d.Par(p).Text("d");
  TParagraphProps boxed;
  boxed.BorderFlags = bfBorder | bfTop | bfBottom | bfLeft | bfRight | bfDouble;
  boxed.BorderWidth = 20;
  boxed.BorderSpacing = 3;
  boxed.BorderColors[0] = 0x21;
  boxed.BorderColors[1] = 0x43;
  boxed.TabSet = t1;
  // The same border goes on consecutive paragraphs with different tab sets, so they form one
  // bordered run.
  d.Par(boxed).Text("boxed one");
  boxed.TabSet = t2;
  d.Par(boxed).Text("boxed two");
  // Only the third boxed paragraph gets bfBorderEnds, which closes the run begun by "boxed one".
  boxed.BorderFlags |= bfBorderEnds;
  boxed.TabSet = 0;
  d.Par(boxed).Text("boxed end");
  TParagraphProps between;
  between.BorderFlags = bfBorder | bfBox | bfDotted | bfBar | bfBorderEnds;
  between.BorderWidth = 5;
  d.Par(between).Text("lines between");
  TParagraphProps shaded;
  shaded.Colors = 0x30;
  shaded.Shading = 40;
  d.Par(shaded).Text("shaded");
  shaded.Colors = 0xC0;  // white is a colour like any other here
  shaded.Shading = 100;
  d.Par(shaded).Text("white");
  d.Par().Text("plain again");
  TParagraphProps hair;
  hair.BorderFlags = bfBorder | bfBottom | bfHairline | bfCellLines | bfBorderEnds;
  // The last paragraph of the document is bordered, so the writer has to close the border at the
  // end of the text.
  d.Par(hair).Text("hairline at the end");
  ExpectRoundTrip("tabs, borders, shading");
}

TEST_F(RtfRoundTripTest, TablesWithRowsOfDifferentCells) {
  DocBuilder d(*e);
  // Two tables are made: one named, with non-zero values, and one unnamed with zeros. Both reach
  // the dump through FullDump's table lines.
  const int t1 = e->AddTable("First", 100, 200, 30);
  const int t2 = e->AddTable(QString(), 0, 0, 0);
  d.Par().Text("before");
  // Row 1: three cells, the middle one twice as wide.
  const int shares[][2] = {{0, 64}, {64, 128}, {192, 63}};
  // Both rows use the same three cells. The last cell of each row lacks pfCellHasNext and the
  // first lacks pfCellHasPrev, which is where one row ends and the next begins.
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 3; ++i) {
      d.Par().Text(QStringLiteral("r%1c%2").arg(row).arg(i));
      MakeCell(d.Current(), t1, shares[i][0], shares[i][1],
               (i < 2 ? int(pfCellHasNext) : 0) | (i > 0 ? int(pfCellHasPrev) : 0));
    }
  // Row 3 of the same table: bordered and shaded cells with names.
  d.Par().Text("bordered");
  // This row has two cells, at 0..100 and 100..255.
  MakeCell(d.Current(), t1, 0, 100, pfCellHasNext);
  d.Current()->BorderFlags = bfBorder | bfBorderEnds | bfTop | bfLeft | bfDouble;
  d.Current()->BorderWidth = 15;
  d.Current()->BorderSpacing = 2;
  d.Current()->BorderColors[0] = 0x04;
  d.Current()->BorderColors[1] = 0x05;
  d.Current()->Colors = 0x70;
  d.Current()->Shading = 60;
  // Name, command and format of a cell, kept in the paragraph's table object.
  e->GetParObjectTable(d.Current())->CellName = "A1";
  e->GetParObjectTable(d.Current())->CellCommand = "EV X=1";
  e->GetParObjectTable(d.Current())->CellFormat = 3;
  d.Par().Text(QStringLiteral("two\nlines"));
  MakeCell(d.Current(), t1, 100, 155, pfCellHasPrev);
  d.Current()->BorderFlags = bfBorder | bfBorderEnds | bfBottom | bfRight | bfHairline | bfCellLines | bfDotted;
  d.Current()->BorderWidth = 1;
  // A plain paragraph between the two tables.
  d.Par().Text("between");
  // A second table right after a paragraph, then one straight after it.
  for (int i = 0; i < 2; ++i) {
    d.Par().Text(QStringLiteral("t2c%1").arg(i));
    // For i=0 the cell is at 0 with width 128 and has a next cell; for i=1 it is at 128 with width
    // 127 and has a previous cell. Together they make 255.
    MakeCell(d.Current(), t2, i * 128, i ? 127 : 128, i ? pfCellHasPrev : pfCellHasNext);
  }
  d.Par().Text("after");
  ExpectRoundTrip("tables");
}

TEST_F(RtfRoundTripTest, HeadersAndFootersOfEveryKind) {
  DocBuilder d(*e);
  d.Par().Text("body");
  // Builds one centred italic paragraph and attaches it as the text of the given header or footer
  // kind. The paragraph's end attribute is set to the same italic attribute as its text.
  auto fill = [&](int kind, bool header, const QString& text) {
    TWPSpecialTextProperty* t = e->GetSpecialText(kind, header);
    TParagraph* p = nullptr;
    // NewParagraph is given a null pointer here, so the paragraph starts a chain of its own.
    e->NewParagraph(p, 40);
    const TAttr a = MakeAttr(0, 9, afsItalic);
    e->ReplaceLineText(p, p->FirstLine, 0, 0, text, &a);
    p->EndAttr = a;
    p->Align = paralCenter;
    t->SetParagraphs(p);
  };
  fill(wpraOnAllPages, true, "all pages header");
  fill(wpraOnAllPages, false, "all pages footer");
  fill(wpraOnFirstPage, true, "first page header");
  fill(wpraOnFirstPage, false, "first page footer");
  ExpectRoundTrip("first page and all pages");

  // A new DocBuilder calls Clear on the engine before the next group of kinds.
  DocBuilder d2(*e);
  d2.Par().Text("body");
  fill(wpraOnOddPages, true, "odd header");
  fill(wpraOnEvenPages, true, "even header");
  fill(wpraOnOddPages, false, "odd footer");
  fill(wpraOnEvenPages, false, "even footer");
  ExpectRoundTrip("odd and even");

  DocBuilder d3(*e);
  d3.Par().Text("body");
  fill(wpraOnLastPage, true, "special right");
  fill(wpraNotOnFirstAndLastPages, true, "special left");
  fill(wpraOnLastPage, false, "special right footer");
  fill(wpraNotOnFirstAndLastPages, false, "special left footer");
  ExpectRoundTrip("special kinds");
}

TEST_F(RtfRoundTripTest, ListsAndOutlineLevels) {
  DocBuilder d(*e);
  e->Header.AddFont("Arial");
  e->Header.AddFont("Symbol");
  TWPNumberStyleRec bullet{};
  bullet.Style = wp_bullet;
  bullet.BulletFont = 1;
  bullet.Hanging = 360;
  // FindOrAddStyle returns the style id that paragraphs store, as a byte, in NumberStyle.
  const int b = e->NumberStyles.FindOrAddStyle(bullet);
  TWPNumberStyleRec numbered{};
  numbered.Style = wp_1;
  numbered.SetAfter(".");
  numbered.SetBefore("(");
  numbered.Hanging = 500;
  const int n = e->NumberStyles.FindOrAddStyle(numbered);
  // FullDump prints Level[i] as outline i+1, so this entry is dumped as outline 3, the level used
  // below.
  e->Outline.Level[2].SetBefore(QStringLiteral("\u00A7"));
  e->Outline.Level[2].Style = wp_lg_a;
  TParagraphProps pb;
  pb.NumberStyle = uint8_t(b);
  pb.IndentLeft = 360;
  d.Par(pb).Text("bullet one").Par(pb).Text("bullet two");
  // Uses the bullet style on an empty paragraph.
  d.Par(pb).Text("");  // an empty numbered paragraph keeps its number
  TParagraphProps pn;
  pn.NumberStyle = uint8_t(n);
  d.Par(pn).Text("numbered");
  TParagraphProps po;
  po.OutlineLevel = 3;
  d.Par(po).Text("outline three").Par().Text("plain");
  ExpectRoundTrip("lists");
}

TEST_F(RtfRoundTripTest, FootnotesBookmarksAndInsertPoints) {
  DocBuilder d(*e);
  e->Header.AddFont("Arial");
  e->Header.AddFont("Courier New");
  // Bookmark runs use an index into Strings as their Number: 0 is "start" and 1 is "second".
  e->Strings = QStringList({"start", "second"});
  const int ip = e->InsertPoints.AddWithValue("NAME", "value with blank", nullptr);
  const int ip2 = e->InsertPoints.AddWithValue("EMPTY", QString(), nullptr);
  // The returned record's Id becomes the Number of the footnote run. The text contains braces that
  // the writer must escape.
  const TWPFootnoteRec* f1 = e->AddFootnote('#', 0, "First note, with {braces}.");
  const TWPFootnoteRec* f2 = e->AddFootnote('#', 4, QStringLiteral("Second \u00E9 note"));
  d.Par()
      .Text("See")
      .Text("1", MakeAttr(0, 10, afsIsFootnote, 0, f1->Id))
      .Text(" and ")
      .Text("*", MakeAttr(0, 10, afsIsFootnote, 0, f2->Id))
      .Text(".");
  d.Par()
      .Text("marked", MakeAttr(0, 10, afsBookmark, 0, 0))
      .Text(" text ")
      .Text("x", MakeAttr(0, 10, afsBookmark, 0, 1))
      .Text("y", MakeAttr(0, 10, afsBookmark | afsBold, 0, 1));
  d.Par()
      .Text("Dear ")
      .Text("<", MakeAttr(0, 10, afsIsInsertpoint, 0, ip))
      .Text("John", MakeAttr(0, 10, afsAutomatic, 0, ip))
      .Text(", and ")
      .Text("[", MakeAttr(1, 10, afsIsInsertpoint, 0, ip2))
      .Text(" end.");
  ExpectRoundTrip("footnotes, bookmarks, insert points");
}

TEST_F(RtfRoundTripTest, PageAndDocumentInformation) {
  DocBuilder d(*e);
  d.Par().Text("x");
  e->Header.SetPageWidth(11906);
  e->Header.SetPageHeight(16838);
  e->Header.SetLeftMargin(1000);
  e->Header.SetRightMargin(900);
  e->Header.SetTopMargin(800);
  e->Header.SetBottomMargin(700);
  e->Header.SetDefaultTabstop(567);
  // Landscape and the page size are set together so that both round-trip.
  e->Header.SetLandscape(true);
  e->Header.Title = "Title";
  e->Header.Comment = QStringLiteral("Comment \u4E2D");
  ExpectRoundTrip("page");
}

TEST_F(RtfRoundTripTest, TwoDocumentsWrittenIntoOneStream) {
  DocBuilder(*e).Par().Text("one").Par().Text("two");
  auto second = NewEngine();
  DocBuilder(*second).Par().Text("three", MakeAttr(0, 12, afsBold));
  // The two documents are saved back to back into one byte stream.
  QByteArray stream = Save() + Save(second.get());
  QBuffer buffer(&stream);
  buffer.open(QIODevice::ReadOnly);
  auto a = NewEngine();
  auto b = NewEngine();
  a->TextLoadFormat = b->TextLoadFormat = "RTF";
  // Both reads share one buffer. The first has to stop exactly where the second document starts,
  // and atEnd below shows that nothing is left over.
  a->LoadFromStream(&buffer);
  b->LoadFromStream(&buffer);
  EXPECT_EQ(FullDump(*a), FullDump(*e));
  EXPECT_EQ(FullDump(*b), FullDump(*second));
  EXPECT_TRUE(buffer.atEnd());
}

TEST_F(RtfRoundTripTest, RandomDocumentsWriteBalancedAndReadBackEqual) {
  const QString alphabet = QStringLiteral("abcXYZ019 .,;-{}\\\t\n\u00E9\u00FC\u20AC\u201C\u4E2D\u0416");
  // Each seed drives its own mt19937, so the seed printed on failure rebuilds exactly the same
  // document.
  for (unsigned seed = 1; seed <= 300; ++seed) {
    std::mt19937 rng(seed);
    // Returns a value in 0..n-1, with n > 0.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    // Clears the engine, so each seed starts from an empty document.
    DocBuilder d(*e);
    e->Header.AddFont("Arial");
    e->Header.AddFont("Times New Roman");
    e->Header.AddFont("Courier New");
    uint64_t tabs[4];
    const int kinds[4] = {tkLeft, tkCenter, tkRight, tkDecimal};
    for (int i = 0; i < 4; ++i) {
      // Positions are multiples of 720. For example, i=0 with pick 0 gives 720, and i=3 with pick
      // 3 gives 720*7 = 5040.
      e->Header.AddTabStop(720 * (i + 1 + pick(4)), kinds[i]);
      tabs[i] = e->Header.CurrentTabSet;
    }
    std::vector<int> styles;
    auto attr = [&] {
      static const WrtStyle bits[] = {afsBold, afsItalic, afsUnderline, afsHyperLink, afsSuper,
                                      afsSub,  afsStrikeOut, afsProtected, afsHidden};
      WrtStyle s = 0;
      for (WrtStyle b : bits)
        if (pick(5) == 0) s |= b;
      // Font 0..2 and size 6..35. The colour has a low part of 0..14, plus, one time in three, a
      // second value of 0..14 shifted into the high four bits.
      return MakeAttr(pick(3), 6 + pick(30), s, pick(15) | (pick(3) == 0 ? pick(15) << 4 : 0));
    };
    auto text = [&] {
      QString s;
      // One to twelve characters, so a run is never empty.
      for (int n = 1 + pick(12); n > 0; --n) s += alphabet.at(pick(int(alphabet.size())));
      return s;
    };
    auto props = [&](bool cell) {
      TParagraphProps p;
      p.Align = uint8_t(pick(4));
      p.IndentLeft = int16_t(pick(3) * 360);
      // Gives -180, 0 or 180.
      p.Indent = int16_t(pick(3) * 180 - 180);
      p.IndentRight = int16_t(pick(2) * 240);
      p.SpaceBefore = int16_t(pick(3) * 60);
      // Cells keep a space after of 0, since Canonical treats a cell's space after as the laid-out
      // row height.
      p.SpaceAfter = cell ? 0 : int16_t(pick(3) * 60);
      p.LineSpacing = int16_t(pick(3) * 120);
      if (p.LineSpacing && pick(2)) p.Flags |= pfLineSpacingMultiple;
      for (int i = 0; i < 4; ++i)
        if (pick(3) == 0) p.TabSet |= tabs[i];
      if (!cell && pick(4) == 0) {
        p.Colors = uint8_t((1 + pick(14)) << 4);
        p.Shading = uint8_t(pick(101));
      }
      if (!cell && pick(8) == 0) p.Flags |= pfPageBreak;
      if (!cell && pick(8) == 0) p.Flags |= pfKeepTogether | pfKeepWithNext;
      if (pick(8) == 0) p.Flags |= pfProtected;
      if (!cell && pick(6) == 0) {
        // A new style is made when none exists yet or on a coin flip; otherwise an earlier one is
        // reused.
        if (styles.empty() || pick(2)) {
          TWPNumberStyleRec r{};
          r.Style = uint8_t(1 + pick(6));
          r.SetAfter(pick(2) ? "." : ")");
          r.Hanging = int16_t(180 * (1 + pick(3)));
          // A bullet font is set only for bullet styles and is zero for all others.
          r.BulletFont = r.Style == wp_bullet ? uint8_t(pick(3)) : 0;
          styles.push_back(e->NumberStyles.FindOrAddStyle(r));
          p.NumberStyle = uint8_t(styles.back());  // a style nobody uses is not written
        } else {
          p.NumberStyle = uint8_t(styles[size_t(pick(int(styles.size())))]);
        }
      } else if (!cell && pick(10) == 0) {
        // Outline levels 1..9.
        p.OutlineLevel = uint8_t(1 + pick(9));
      }
      return p;
    };
    // Runs that stand for something: bookmarks, footnotes, insert points
    // with their automatic text, fields.
    auto plainAttr = [&](WrtStyle extra, int number) {
      TAttr a = attr();
      // Removes afsSuper and afsHidden from the random attribute before adding the marker style.
      a.Style = (a.Style & ~WrtStyle(afsSuper | afsHidden)) | extra;
      a.Number = uint16_t(number);
      return a;
    };
    int insertPoints = 0;
    std::vector<std::pair<QString, int>> fields;
    auto special = [&] {
      switch (pick(4)) {
        case 0: {
          // The bookmark's index is the new last slot; when Strings is empty, "bm0" gets Number 0.
          e->Strings << QStringLiteral("bm%1").arg(e->Strings.size());
          d.Text(text(), plainAttr(afsBookmark, int(e->Strings.size()) - 1));
          break;
        }
        case 1: {
          QString note = QStringLiteral("note ") + text();
          // The value is 0 in two cases out of three, and otherwise 1..9.
          const TWPFootnoteRec* f = e->AddFootnote('#', pick(3) ? 0 : 1 + pick(9), note);
          d.Text(QStringLiteral("*"), plainAttr(afsIsFootnote, f->Id));
          break;
        }
        case 2: {
          ++insertPoints;
          const int ip = e->InsertPoints.AddWithValue(QStringLiteral("NAME%1").arg(insertPoints),
                                                      pick(2) ? QStringLiteral("a value") : QString(), nullptr);
          d.Text(QStringLiteral("<"), plainAttr(afsIsInsertpoint, ip));
          // Half the time the insert point is followed by its automatic text, which carries the
          // same id.
          if (pick(2)) d.Text(QStringLiteral("merged ") + QString::number(ip), plainAttr(afsAutomatic, ip));
          break;
        }
        default: {
          static const char* const kNames[] = {"PAGE", "NUMPAGES", "DATE"};
          const QString name = QLatin1String(kNames[pick(3)]);
          // Each field name gets one object; later runs for that name reuse its stored number.
          int number = 0;
          for (const auto& f : fields)
            if (f.first == name) number = f.second;
          if (!number) {
            auto* field = new TWPObjectField();
            field->SetFieldName(name);
            field->SetObjName(u'#' + name + QStringLiteral("FIELD"));
            field->SetOwnerText(e.get());
            TTextObj* ref = e->AddObjectRef(field);
            ref->InUse = 1;
            number = ref->Number;
            fields.emplace_back(name, number);
          }
          // One object character, whose Number refers to the object reference.
          d.Text(QString(QChar(ObjectChar)), plainAttr(afsIsObject, number));
        }
      }
    };
    auto fillRuns = [&](bool allowEmpty) {
      // Gives 0..3 runs when empty paragraphs are allowed, and 1..3 otherwise.
      const int runs = allowEmpty ? pick(4) : 1 + pick(3);
      for (int r = 0; r < runs; ++r) {
        d.Text(text(), attr());
        if (pick(6) == 0) {
          special();
          d.Text(QStringLiteral("."), attr());  // a paragraph ends with plain text
        }
      }
      // Only empty paragraphs get their own end attribute, since RTF writes one only for those.
      if (ParagraphLength(*d.Current()) == 0) d.Current()->EndAttr = MakeAttr(pick(3), 8 + pick(8));
    };
    const int paragraphs = 1 + pick(12);
    for (int i = 0; i < paragraphs; ++i) {
      if (pick(5) == 0 && i + 1 < paragraphs) {
        // A table of one to three rows, then a paragraph after it. (A table
        // is a run of rows: each gets its own entry.)
        const int table = e->AddTable(pick(2) ? QStringLiteral("T%1").arg(seed) : QString(),
                                      pick(3) * 100, pick(3) * 100, 0);
        const int rows = 1 + pick(3);
        for (int r = 0; r < rows; ++r) {
          const int cells = 2 + pick(3);
          int start = 0;
          for (int c = 0; c < cells; ++c) {
            // The last cell takes the rest, so every row sums to 255. The others leave at least
            // one share for each cell still to come. For example, with three cells and start 0,
            // the first width is 1..253.
            const int width = c == cells - 1 ? 255 - start : 1 + pick((255 - start) - (cells - c - 1));
            d.Par(props(true));
            fillRuns(false);
            // The cell flags are set after Par, because Par's property assignment overwrites the
            // paragraph's properties.
            MakeCell(d.Current(), table, start, width,
                     (c + 1 < cells ? int(pfCellHasNext) : 0) | (c > 0 ? int(pfCellHasPrev) : 0));
            if (pick(4) == 0) {
              TParagraph* p = d.Current();
              p->BorderFlags = bfBorder | bfBorderEnds | bfTop | bfBottom;
              p->BorderWidth = uint8_t(pick(30));
              // The second border colour has random low and high four bits.
              p->BorderColors[1] = uint8_t(pick(15) | pick(15) << 4);
            }
            start += width;
          }
        }
      }
      d.Par(props(false));
      fillRuns(true);
    }
    // Bordered runs end with their last paragraph.
    for (TParagraph* p = e->FirstPar; p; p = p->Next)
      if (!p->Has(pfTableCell) && pick(6) == 0) p->BorderFlags = bfBorder | bfTop | bfBottom;
    // Marks the last paragraph of each bordered run: a bordered non-cell paragraph whose next
    // paragraph is missing, is a cell, or has no border. For example, in three bordered paragraphs
    // in a row, only the third is marked.
    for (TParagraph* p = e->FirstPar; p; p = p->Next)
      if ((p->BorderFlags & bfBorder) && !p->Has(pfTableCell) &&
          !(p->Next && (p->Next->BorderFlags & bfBorder) && !p->Next->Has(pfTableCell)))
        p->BorderFlags |= bfBorderEnds;
    if (pick(3) == 0) e->Header.Title = text();
    if (pick(3) == 0) {
      // A header of one or two paragraphs of plain runs.
      TWPSpecialTextProperty* t = e->GetSpecialText(pick(2) ? wpraOnAllPages : wpraOnFirstPage, true);
      TParagraph* first = nullptr;
      TParagraph* p = nullptr;
      // Appends one or two paragraphs. After the first call, p already holds the previous
      // paragraph, and first keeps the head of the chain for SetParagraphs.
      for (int i = 0, n = 1 + pick(2); i < n; ++i) {
        e->NewParagraph(p, 40);
        // The header paragraph's properties are reset to the defaults before the random alignment
        // and indent are applied.
        static_cast<TParagraphProps&>(*p) = TParagraphProps();
        p->Align = uint8_t(pick(4));
        p->IndentLeft = int16_t(pick(3) * 360);
        if (!first) first = p;
        const TAttr a = attr();
        const QString s = text();
        e->ReplaceLineText(p, p->FirstLine, 0, 0, s, &a);
        p->EndAttr = a;
      }
      t->SetParagraphs(first);
      // Alongside a first-page header, the document also gets an all-pages header and both
      // footers.
      if (t->Kind == wpraOnFirstPage) {
        // A first-page header goes with an all-pages one; each is written.
        TWPSpecialTextProperty* all = e->GetSpecialText(wpraOnAllPages, true);
        TParagraph* q = nullptr;
        e->NewParagraph(q, 40);
        const TAttr a = attr();
        e->ReplaceLineText(q, q->FirstLine, 0, 0, QStringLiteral("all"), &a);
        q->EndAttr = a;
        all->SetParagraphs(q);
        TWPSpecialTextProperty* footer = e->GetSpecialText(wpraOnFirstPage, false);
        TParagraph* r = nullptr;
        e->NewParagraph(r, 40);
        e->ReplaceLineText(r, r->FirstLine, 0, 0, QStringLiteral("first footer"), &a);
        r->EndAttr = a;
        footer->SetParagraphs(r);
        TWPSpecialTextProperty* allFooter = e->GetSpecialText(wpraOnAllPages, false);
        TParagraph* f = nullptr;
        e->NewParagraph(f, 40);
        e->ReplaceLineText(f, f->FirstLine, 0, 0, QStringLiteral("footer"), &a);
        f->EndAttr = a;
        allFooter->SetParagraphs(f);
      }
    }

    // The document is laid out, as in ExpectRoundTrip, so that cells get their row heights before
    // writing.
    e->ReformatAll();
    QByteArray written;
    auto copy = RoundTrip(&written);
    // ASSERT ends the loop at the first failing seed.
    ASSERT_TRUE(BalancedBraces(written)) << "seed " << seed;
    // Both sides go through Canonical, so tab slots, cell heights and the end attributes of
    // paragraphs with text are ignored.
    ASSERT_EQ(DumpDiff(Canonical(*copy), Canonical(*e)), "") << "seed " << seed << "\n" << written.toStdString();
  }
}
