// The RTF writer's output: the document's frame, groups opened only where
// properties change, table rows, hidden text, bookmarks.
#include "rtftest.h"

namespace {

// Fixture over RtfTest that adds table-cell setup and substring counting; every test works on the
// inherited engine e.
class RtfWriterTest : public RtfTest {
 protected:
  // Makes the builder's current paragraph a cell of table id with the shares.
  void MakeCell(TParagraph* p, int tableId, int start, int width, uint32_t flags) {
    // The neighbour flags the caller passes (pfCellHasNext, pfCellHasPrev or 0) are ORed in beside
    // pfTableCell, so a cell's place in its row comes only from these flags; passing 0 gives a row
    // of one cell.
    p->Flags |= pfTableCell | flags;
    TParObjectTable* t = e->GetParObjectTable(p);
    t->TableId = tableId;
    // Both shares are cast to uint8_t, so start and width must stay within 0..255; in these tests
    // a row's last start plus width is 255, e.g. 0+128 then 128+127.
    t->StartShare = uint8_t(start);
    t->WidthShare = uint8_t(width);
  }
  static int Count(const QByteArray& in, const char* what) { return int(in.count(what)); }
};

}  // namespace

// With no text added, the output must still hold the full frame: header words, font and colour
// tables, page size, section defaults and one paragraph group.
TEST_F(RtfWriterTest, EmptyTextIsAFrameWithOneParagraphGroup) {
  const QByteArray out = Save();
  EXPECT_TRUE(out.startsWith("{\\rtf1\\ansi\\deff0\\deftab")) << out.toStdString();
  EXPECT_TRUE(out.contains("{\\fonttbl")) << out.toStdString();
  EXPECT_TRUE(out.contains("{\\colortbl")) << out.toStdString();
  EXPECT_TRUE(out.contains("\\paperw")) << out.toStdString();
  EXPECT_TRUE(out.contains("\\endnhere\\sectdefaultcl")) << out.toStdString();
  EXPECT_TRUE(out.contains("{\\pard")) << out.toStdString();
  // Both a following space and a following CR are checked, because either can end the control
  // word; neither may appear, so the only paragraph is written without a \par.
  EXPECT_FALSE(out.contains("\\par ") || out.contains("\\par\r")) << out.toStdString();
  EXPECT_TRUE(out.endsWith("\r\n}")) << out.toStdString();
  EXPECT_TRUE(BalancedBraces(out));
}

TEST_F(RtfWriterTest, OptionsLeaveOutTablesAndPageWords) {
  DocBuilder(*e).Par().Text("x");
  // Each option bit removes one part: the colour table, the page size words and the outline style
  // table, which is recognised by pnseclvl.
  e->Header.StoreOptions = OptionBit(soNoColorTableInRTF) | OptionBit(soNoPageFormatInRTF) |
                           OptionBit(soNoOutlineStyleTable);
  const QByteArray out = Save();
  EXPECT_FALSE(out.contains("colortbl"));
  EXPECT_FALSE(out.contains("paperw"));
  EXPECT_FALSE(out.contains("pnseclvl"));
  // Clearing StoreOptions brings the tables back; WriteSectionPageWords with landscape set must
  // then write the section-level page words right after \landscape.
  e->Header.StoreOptions = 0;
  e->WriteSectionPageWords = true;
  e->Header.SetLandscape(true);
  const QByteArray sxn = Save();
  EXPECT_TRUE(sxn.contains("\\landscape\\pgwsxn")) << sxn.toStdString();
  EXPECT_TRUE(sxn.contains("\\marglsxn")) << sxn.toStdString();
}

TEST_F(RtfWriterTest, ParagraphsWithTheSameTabsShareOneGroup) {
  DocBuilder d(*e);
  e->Header.AddTabStop(1440, tkLeft);
  // a and b are CurrentTabSet read after each AddTabStop, so the third paragraph gets a tab set
  // different from the first two.
  const uint64_t a = e->Header.CurrentTabSet;
  e->Header.AddTabStop(2880, tkRight);
  const uint64_t b = e->Header.CurrentTabSet;
  TParagraphProps p1;
  p1.TabSet = a;
  TParagraphProps p3;
  p3.TabSet = b;
  d.Par(p1).Text("one").Par(p1).Text("two").Par(p3).Text("three");
  const QByteArray out = Save();
  // A count of one means paragraphs one and two share a single group that declares their tab only
  // once.
  EXPECT_EQ(Count(out, "\\tx1440"), 1) << out.toStdString();
  EXPECT_EQ(Count(out, "\\tqr\\tx2880"), 1) << out.toStdString();
  // The first group closes before the third paragraph opens its own.
  const qsizetype two = out.indexOf("two"), open3 = out.indexOf("{\\tqr");
  // A closing brace between "two" and the third paragraph's "{\tqr" shows the first group is
  // closed, not nested around the next one.
  EXPECT_NE(out.mid(two, open3 - two).indexOf('}'), -1) << out.toStdString();
  auto copy = RoundTrip();
  EXPECT_EQ(Par(0, copy.get())->TabSet, Par(1, copy.get())->TabSet);
  EXPECT_NE(Par(1, copy.get())->TabSet, Par(2, copy.get())->TabSet);
}

TEST_F(RtfWriterTest, RowsWithTheSameCellsShareOneDefinition) {
  DocBuilder d(*e);
  const int table = e->AddTable("T", 0, 0, 0);
  // Each call writes one row of two cells that split the 255 shares at first; calling it twice
  // with 128 gives two identical rows.
  auto row = [&](int first) {
    d.Par().Text("a");
    MakeCell(d.Current(), table, 0, first, pfCellHasNext);
    d.Par().Text("b");
    MakeCell(d.Current(), table, first, 255 - first, pfCellHasPrev);
  };
  row(128);
  row(128);
  d.Par().Text("after");
  QByteArray out = Save();
  // Identical rows share one \trowd definition, yet each row still ends in \row and each of the
  // four cells in \cell}; the brace keeps the pattern from also matching \cellx.
  EXPECT_EQ(Count(out, "\\trowd"), 1) << out.toStdString();
  EXPECT_EQ(Count(out, "\\row"), 2) << out.toStdString();
  EXPECT_EQ(Count(out, "\\cell}"), 4) << out.toStdString();
  EXPECT_TRUE(out.contains("{\\*\\wptable T}")) << out.toStdString();

  // A second row with other cells writes a second definition.
  DocBuilder d2(*e);
  // The second table has no name; its rows split 128/127 and 200/55, so their cells differ and
  // each row needs its own definition.
  const int t2 = e->AddTable(QString(), 0, 0, 0);
  d2.Par().Text("a");
  MakeCell(d2.Current(), t2, 0, 128, pfCellHasNext);
  d2.Par().Text("b");
  MakeCell(d2.Current(), t2, 128, 127, pfCellHasPrev);
  d2.Par().Text("c");
  MakeCell(d2.Current(), t2, 0, 200, pfCellHasNext);
  d2.Par().Text("d");
  MakeCell(d2.Current(), t2, 200, 55, pfCellHasPrev);
  d2.Par().Text("after");
  out = Save();
  EXPECT_EQ(Count(out, "\\trowd"), 2) << out.toStdString();
  EXPECT_TRUE(BalancedBraces(out));
  auto copy = RoundTrip();
  // Par(2) is the first cell of the second row, so its 200 share and its neighbour's 55 must
  // survive the write and the read back.
  EXPECT_EQ(copy->GetParObjectTable(Par(2, copy.get()))->WidthShare, 200);
  EXPECT_EQ(copy->GetParObjectTable(Par(3, copy.get()))->WidthShare, 55);
}

TEST_F(RtfWriterTest, RowOfOneCell) {
  DocBuilder d(*e);
  const int table = e->AddTable(QString(), 0, 0, 0);
  d.Par().Text("only");
  // A width of 255 with no neighbour flags is a complete row of one cell, so exactly one \cellx is
  // written, and \cell} is followed directly by \row.
  MakeCell(d.Current(), table, 0, 255, 0);
  d.Par().Text("after");
  const QByteArray out = Save();
  EXPECT_EQ(Count(out, "\\cellx"), 1) << out.toStdString();
  EXPECT_TRUE(out.contains("only\\cell}\\row")) << out.toStdString();
  EXPECT_TRUE(BalancedBraces(out));
}

TEST_F(RtfWriterTest, HiddenTextEndsItsParagraphWithPlain) {
  // The hidden run is the last text of its paragraph, so \plain has to reset the hidden state
  // before \par, or the state would reach the next paragraph.
  DocBuilder(*e).Par().Text("link").Text("target", MakeAttr(0, 10, afsHidden)).Par().Text("next");
  const QByteArray out = Save();
  EXPECT_TRUE(out.contains("\\v target\\plain\\par")) << out.toStdString();
}

TEST_F(RtfWriterTest, BookmarksStartAndEndAroundTheirText) {
  DocBuilder d(*e);
  // The bookmark numbered 0 is named by Strings[0]; number 7 has no entry in this one-item list,
  // and the test expects the name BM7 to be written for it.
  e->Strings = QStringList({"first"});
  d.Par()
      .Text("a")
      .Text("bc", MakeAttr(0, 10, afsBookmark, 0, 0))
      .Text("d")
      .Text("e", MakeAttr(0, 10, afsBookmark, 0, 7));
  const QByteArray out = Save();
  EXPECT_TRUE(out.contains("{\\*\\bkmkstart first}")) << out.toStdString();
  EXPECT_TRUE(out.contains("{\\*\\bkmkend first}")) << out.toStdString();
  EXPECT_TRUE(out.contains("{\\*\\bkmkstart BM7}")) << out.toStdString();
  EXPECT_TRUE(out.contains("{\\*\\bkmkend BM7}")) << out.toStdString();
  EXPECT_TRUE(BalancedBraces(out));
}

TEST_F(RtfWriterTest, HostileNamesCannotUnbalanceTheDocument) {
  DocBuilder d(*e);
  // Braces and backslashes go into every name the writer emits: string list, table, font, insert
  // point, cell name and command, and title.
  e->Strings = QStringList({"a}b{\\c"});
  const int table = e->AddTable("t}{\\", 0, 0, 0);
  e->Header.AddFont("Evil};{\\font");
  e->InsertPoints.AddWithValue("N}{", "V\\}", nullptr);
  d.Par().Text("x", MakeAttr(0, 10, afsBookmark, 0, 0)).Text("<", MakeAttr(0, 10, afsIsInsertpoint, 0, 1));
  d.Par().Text("c");
  MakeCell(d.Current(), table, 0, 128, pfCellHasNext);
  e->GetParObjectTable(d.Current())->CellName = "}{";
  e->GetParObjectTable(d.Current())->CellCommand = "\\par}";
  d.Par().Text("d");
  MakeCell(d.Current(), table, 128, 127, pfCellHasPrev);
  d.Par().Text("end");
  e->Header.Title = "}}}{";
  const QByteArray out = Save();
  EXPECT_TRUE(BalancedBraces(out)) << out.toStdString();
  // The braces must balance, and a round trip must restore every name unchanged, so each one has
  // to be escaped on write and unescaped on read.
  auto copy = RoundTrip();
  EXPECT_EQ(copy->Strings, e->Strings);
  EXPECT_EQ(copy->Header.Title, e->Header.Title);
  EXPECT_EQ(copy->Header.FontName(0), e->Header.FontName(0));
  EXPECT_EQ(copy->GetParObjectTable(Par(1, copy.get()))->CellName, "}{");
  EXPECT_EQ(copy->GetParObjectTable(Par(1, copy.get()))->CellCommand, "\\par}");
  EXPECT_EQ(Paragraphs(copy.get()), Paragraphs());
}

TEST_F(RtfWriterTest, NumberTextsAreCutBeforeTheyAreEscaped) {
  DocBuilder d(*e);
  TWPNumberStyleRec rec{};
  rec.Style = wp_1;
  // The before-text is 29 closing braces. The expected output holds all 29, each escaped as \}, so
  // any cut is made on the 29 characters and not on the 58 bytes that escaping produces.
  rec.SetBefore(QString(29, u'}'));
  const int id = e->NumberStyles.FindOrAddStyle(rec);
  TParagraphProps props;
  props.NumberStyle = uint8_t(id);
  d.Par(props).Text("x");
  const QByteArray out = Save();
  EXPECT_TRUE(out.contains("{\\pntxtb{" + QByteArray(29, '}').replace("}", "\\}") + "}}")) << out.toStdString();
  EXPECT_TRUE(BalancedBraces(out));
  auto copy = RoundTrip();
  // ItemDataById gives untyped data; the id comes from the first paragraph of the copy, whose
  // style was mapped again when it was read.
  const auto* back = static_cast<const TWPNumberStyleRec*>(
      copy->NumberStyles.ItemDataById(copy->FirstPar->NumberStyle));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->BeforeText(), QString(29, u'}'));
}

TEST_F(RtfWriterTest, FormattedTextKeepsItsLineBreaks) {
  // Two 300-character words separated by one blank cannot fit on one line; the ASSERT confirms the
  // layout has more than one line before the test counts them.
  DocBuilder(*e).Par().Text(QString(300, u'w') + " " + QString(300, u'v'));
  e->ReformatAll();
  int lines = 0;
  for (TLine* l = e->FirstPar->FirstLine; l; l = l->Next) ++lines;
  ASSERT_GT(lines, 1);
  // With WriteFormattedRTF set, the writer marks the output \wpformatted1 and writes one \wplin
  // for each line. On reading, each line is flagged lfFormattedBreak and PreFormatted is set.
  e->WriteFormattedRTF = true;
  const QByteArray out = Save();
  EXPECT_TRUE(out.contains("\\wpformatted1")) << out.toStdString().substr(0, 300);
  EXPECT_EQ(Count(out, "\\wplin"), lines);
  auto copy = RoundTrip();
  int copyLines = 0;
  for (TLine* l = copy->FirstPar->FirstLine; l; l = l->Next) {
    ++copyLines;
    EXPECT_TRUE(l->Flags & lfFormattedBreak);
  }
  EXPECT_EQ(copyLines, lines);
  EXPECT_TRUE(copy->PreFormatted);
  EXPECT_EQ(ParagraphText(*copy->FirstPar), ParagraphText(*e->FirstPar));
}

TEST_F(RtfWriterTest, DataPropertyIsRtfAndFourZeroBytes) {
  DocBuilder(*e).Par().Text("data");
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  e->WriteData(&buffer);
  EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
  // The data form is the RTF text followed by four zero bytes, so the last five bytes are the
  // closing brace and four NULs.
  EXPECT_TRUE(bytes.endsWith(QByteArray("}\0\0\0\0", 5)));
  auto copy = NewEngine();
  // The buffer is reopened read-only so that ReadData starts from the first byte of what WriteData
  // wrote.
  buffer.close();
  buffer.open(QIODevice::ReadOnly);
  copy->ReadData(&buffer);
  EXPECT_EQ(Paragraphs(copy.get()), QStringList({"data"}));
}
