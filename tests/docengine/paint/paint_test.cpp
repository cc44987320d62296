// Painting onto the recording canvas: runs and their advances, selection,
// page gaps, borders, grid lines, shading, print options, zoom and objects.
#include "painttest.h"

namespace {

// Text colour of unselected runs and the colour of border fills, as these tests compare them.
constexpr TColor kBlack = 0;

// Counts the recorded canvas operations of one kind.
int Count(const TWPRecordingCanvas& c, TWPCanvasOp::Kind kind) { return int(c.OfKind(kind).size()); }

}  // namespace

// SetCanvas(nullptr) leaves the paint state at exactly psNoCanvas. Repaint then records nothing,
// and formatting does not break a long paragraph. Once the canvas is back, the same format call
// wraps it.
TEST_F(PaintTest, WithoutCanvasNothingIsFormattedOrPainted) {
  Doc({"abc"});
  e->SetCanvas(nullptr);
  EXPECT_EQ(e->PaintState, uint32_t(psNoCanvas));
  canvas.ClearOps();
  e->Repaint();
  e->SetParagraphText(1, QStringLiteral("a much longer text that would wrap"), nullptr);
  e->FormatText(true);
  EXPECT_TRUE(canvas.Ops.empty());
  EXPECT_EQ(e->ParagraphByNumber(1)->FirstLine->Next, nullptr) << "not broken without canvas";
  e->SetCanvas(&canvas);
  e->FormatText(true);
  EXPECT_NE(e->ParagraphByNumber(1)->FirstLine->Next, nullptr);
}

// Each case sets a block inside one line. The selected span becomes its own run, painted in
// HighLightTextColor on a HighLightColor brush. Every other run is black without that brush, and
// an empty block (3 to 3) leaves the line as one plain run.
TEST_F(PaintTest, SelectionRunsTable) {
  SetTextBox(200, 100);
  struct Case {
    int From, To;
    const char* Runs;
    int Selected;  // index of the highlighted run, -1 none
  } cases[] = {
      {2, 7, "He|llo w|orld", 1},
      {0, 5, "Hello| world", 0},
      {6, 11, "Hello |world", 1},
      {3, 3, "Hello world", -1},
  };
  for (const Case& c : cases) {
    Doc({"Hello world"});
    TParagraph* p = Par(0);
    // The block's start and end share the paragraph and line, so only the indices vary between
    // cases.
    e->BlockStartPar = e->BlockEndPar = p;
    e->BlockStartLine = e->BlockEndLine = p->FirstLine;
    e->BlockStartIndex = c.From;
    e->BlockEndIndex = c.To;
    Paint();
    EXPECT_EQ(canvas.RunTexts(), c.Runs) << c.From << "-" << c.To;
    const auto runs = Runs();
    for (int i = 0; i < runs.size(); ++i) {
      const bool selected = i == c.Selected;
      EXPECT_EQ(runs[i]->Colour, selected ? e->HighLightTextColor : kBlack) << c.Runs << " run " << i;
      EXPECT_EQ(!runs[i]->BrushClear && runs[i]->Brush == e->HighLightColor, selected) << c.Runs << " run " << i;
    }
  }
}

// Start 7 and end 2 give the same runs as 2 to 7, so painting orders the two block ends itself.
TEST_F(PaintTest, ABlockReversedPaintsTheSame) {
  SetTextBox(200, 100);
  Doc({"Hello world"});
  TParagraph* p = Par(0);
  e->BlockStartPar = e->BlockEndPar = p;
  e->BlockStartLine = e->BlockEndLine = p->FirstLine;
  e->BlockStartIndex = 7;
  e->BlockEndIndex = 2;
  Paint();
  EXPECT_EQ(canvas.RunTexts(), "He|llo w|orld");
}

// Block alignment stretches the first line's blanks to JustifiedSpaceWidth. JustifiedSpacesPlusOne
// of them are one unit wider to use up the remainder. Each run's x is also compared with
// CharXInLayout, so painted text and caret positions must agree.
TEST_F(PaintTest, JustifiedLinesUseTheLinesSpaceWidthsAndMatchTheCaretPositions) {
  Doc({"aa bb c dd e ff gg hh"});
  TParagraph* p = Par(0);
  p->Align = paralBlock;
  e->FormatText(true);
  TLine* l = p->FirstLine;
  // The check needs the paragraph to wrap, so that the first line has a following line.
  ASSERT_NE(l->Next, nullptr);
  ASSERT_GT(l->JustifiedSpaceWidth, 10);
  Paint();
  // Runs of a justified paragraph break at blanks; every blank of the first
  // line takes the stretched width, the first ones one unit more.
  int plusOne = 0, stretched = 0, at = 0;
  for (const TWPCanvasOp* run : Runs()) {
    // A run whose baseline is not the first line's ascent belongs to a later line, so the walk
    // ends there.
    if (run->From.y() != l->Ascent) break;
    EXPECT_EQ(run->From.x() - Runs()[0]->From.x(), e->CharXInLayout(p, l, at) - e->CharXInLayout(p, l, 0))
        << run->Chars.toStdString();
    for (int i = 0; i < run->Chars.size(); ++i) {
      // Blanks at an index of Length or beyond are left out of the count; only blanks inside the
      // line are checked for stretching.
      if (run->Chars[i] == u' ' && at + i < l->Length) {
        ++stretched;
        if (run->Advances[size_t(i)] == l->JustifiedSpaceWidth + 1) ++plusOne;
        else EXPECT_EQ(run->Advances[size_t(i)], l->JustifiedSpaceWidth);
      }
    }
    at += int(run->Chars.size());
  }
  EXPECT_GT(stretched, 1);
  EXPECT_EQ(plusOne, l->JustifiedSpacesPlusOne);
}

// In page-gap layout with page numbers shown, each gap gets a line and the page number as text.
// The line is dashed after a hard break, dotted after a soft one, and solid at the text's end.
TEST_F(PaintTest, PageGapsShowTheirKindAndThePageNumber) {
  e->SetWindowSize(300, 1000);
  e->ViewOptions |= wpShowPageNRinGap;
  e->SetLayoutMode(wplayPageGap);
  // Seven lines: five on page 1, a hard break, one line on page 2, the text's end.
  Doc({"a", "b", "c", "d", "e", "f", "g"});
  // Setting pfPageBreak on the sixth paragraph starts page 2 there. FormatText must run again for
  // the pages to be counted anew.
  Par(5)->Flags |= pfPageBreak;
  e->FormatText(true);
  ASSERT_EQ(e->PagesCounted, 2);
  Paint();
  QList<TWPPenStyle> styles;
  for (const TWPCanvasOp* op : canvas.OfKind(TWPCanvasOp::Line)) styles << op->PenStyle;
  QStringList numbers;
  for (const TWPCanvasOp* op : canvas.OfKind(TWPCanvasOp::Text)) numbers << op->Chars;
  EXPECT_EQ(styles, QList<TWPPenStyle>({TWPPenStyle::Dashed, TWPPenStyle::Solid}));
  EXPECT_EQ(numbers, QStringList({" 1", " 2"}));
  // A soft break: page 1 overflows into page 2 without a page-break flag.
  Doc({"a", "b", "c", "d", "e", "f", "g"});
  Paint();
  styles.clear();
  for (const TWPCanvasOp* op : canvas.OfKind(TWPCanvasOp::Line)) styles << op->PenStyle;
  EXPECT_EQ(styles, QList<TWPPenStyle>({TWPPenStyle::Dotted, TWPPenStyle::Solid}));
  // A handler names the pages.
  e->OnGetPageGapText = [](QObject*, int page, QString& text) { text = QStringLiteral("Page %1").arg(page); };
  Paint();
  numbers.clear();
  for (const TWPCanvasOp* op : canvas.OfKind(TWPCanvasOp::Text)) numbers << op->Chars;
  EXPECT_EQ(numbers, QStringList({"Page 1", "Page 2"}));
}

// The gap line runs at the middle of the space below a page's last line. Its y is that line's Y +
// SpaceAbove + Height + SpaceBelow / 2, and it ends where the page number's text begins.
TEST_F(PaintTest, TheGapLineSitsInTheMiddleOfTheGapAndStopsAtTheNumber) {
  e->SetWindowSize(300, 1000);
  e->ViewOptions |= wpShowPageNRinGap;
  e->SetLayoutMode(wplayPageGap);
  Doc({"a", "b", "c", "d", "e", "f"});
  Paint();
  // With five lines to a page, the fifth paragraph ends page 1 and holds the gap in its
  // SpaceBelow.
  const TLine* last = Par(4)->FirstLine;
  ASSERT_GT(last->SpaceBelow, 0);
  const auto lines = canvas.OfKind(TWPCanvasOp::Line);
  const auto texts = canvas.OfKind(TWPCanvasOp::Text);
  ASSERT_FALSE(lines.isEmpty());
  ASSERT_FALSE(texts.isEmpty());
  const int mid = last->Y + last->SpaceAbove + last->Height + last->SpaceBelow / 2;
  EXPECT_EQ(lines[0]->From.y(), mid);
  EXPECT_EQ(lines[0]->To.x(), texts[0]->From.x());
}

// A border side is counted as a black fill 2 pixels across. A box gives four, each named side
// gives one, bfDouble doubles the box to eight, and no flags give none.
TEST_F(PaintTest, BordersTable) {
  struct Case {
    uint16_t Flags;
    int Fills;  // border fills in black
  } cases[] = {
      {bfBorder | bfBox, 4},
      {bfBorder | bfTop, 1},
      {bfBorder | bfTop | bfBottom, 2},
      {bfBorder | bfLeft | bfRight, 2},
      {bfBorder | bfBox | bfDouble, 8},
      {0, 0},
  };
  for (const Case& c : cases) {
    Doc({"abc"});
    Par(0)->BorderFlags = c.Flags;
    Par(0)->BorderWidth = 60;  // 4 pixels drawn, halved: 2
    Paint();
    int fills = 0;
    for (const TWPCanvasOp* op : canvas.OfKind(TWPCanvasOp::Fill))
      if (op->Colour == kBlack && (op->Box.width() == 2 || op->Box.height() == 2)) ++fills;
    EXPECT_EQ(fills, c.Fills) << std::hex << c.Flags;
  }
}

// The paragraphs form two cells as in the hit test. Without wpShowGridlines no lines are drawn;
// with it, every line is dotted, 1 pixel wide and in PageGapColor.
TEST_F(PaintTest, GridLinesShowCellsWithoutBordersDottedInTheShadowColour) {
  Doc({"a", "b"});
  for (int i = 0; i < 2; ++i) {
    TParagraph* p = Par(i);
    p->Flags |= pfTableCell | (i == 0 ? pfCellHasNext : pfCellHasPrev);
    TParObjectTable* t = e->GetParObjectTable(p);
    t->StartShare = uint8_t(i * 127);
    t->WidthShare = uint8_t(i == 0 ? 127 : 128);
  }
  e->FormatText(true);
  Paint();
  EXPECT_EQ(Count(canvas, TWPCanvasOp::Line), 0) << "no grid lines without the view option";
  e->ViewOptions |= wpShowGridlines;
  Paint();
  const auto lines = canvas.OfKind(TWPCanvasOp::Line);
  // Four sides of each cell: the second cell's left edge is drawn too, since
  // the first has no right border of its own.
  EXPECT_EQ(lines.size(), 8);
  for (const TWPCanvasOp* op : lines) {
    EXPECT_EQ(op->PenStyle, TWPPenStyle::Dotted);
    EXPECT_EQ(op->Colour, e->PageGapColor);
    EXPECT_EQ(op->PenWidth, 1);
  }
  // A bordered paragraph's own lines turn dotted too.
  Par(0)->BorderFlags = bfBorder | bfBox;
  Par(0)->BorderWidth = 60;
  Paint();
  // With the grid shown, the box border's fills are never black.
  for (const TWPCanvasOp* op : canvas.OfKind(TWPCanvasOp::Fill)) EXPECT_NE(op->Colour, kBlack);
  // Printing shows no grid.
  e->PaintState |= psPrinter;
  Par(0)->BorderFlags = 0;
  canvas.ClearOps();
  // While printing, no Line ops are expected even with the grid option still set.
  e->PaintRect(0, 0, 400, 300);
  EXPECT_EQ(Count(canvas, TWPCanvasOp::Line), 0);
}

// Shading, text and borders are each dropped only when printing with the matching wpIgnore flag;
// on screen the flags change nothing.
TEST_F(PaintTest, ShadingAndThePrintOptions) {
  Doc({"abc"});
  TParagraph* p = Par(0);
  p->Colors = 0x20;  // shading colour: palette entry 2
  p->Shading = 50;
  p->BorderFlags = bfBorder | bfBox;
  p->BorderWidth = 60;
  // The colour expected for the shading, whether drawn as a fill or as a run's brush.
  const TColor shade = e->ShadingColor(2, 50);
  struct Case {
    bool Printing;
    uint8_t Options;
    bool Shade, Text, Borders;
  } cases[] = {
      {false, 0, true, true, true},
      {false, wpIgnoreShading | wpIgnoreText | wpIgnoreBorders, true, true, true},  // screen ignores them
      {true, 0, true, true, true},
      {true, wpIgnoreShading, false, true, true},
      {true, wpIgnoreText, true, false, true},
      {true, wpIgnoreBorders, true, true, false},
  };
  for (const Case& c : cases) {
    e->PrintOptions = c.Options;
    // PaintState is replaced whole, so each case starts with only psPrinter or with no bits set.
    e->PaintState = c.Printing ? uint32_t(psPrinter) : 0u;
    canvas.ClearOps();
    e->PaintRect(0, 0, 400, 300);
    bool shaded = false, borders = false;
    for (const TWPCanvasOp* op : canvas.OfKind(TWPCanvasOp::Fill)) {
      shaded |= op->Colour == shade;
      borders |= op->Colour == kBlack && op->Box.width() == 2;
    }
    // Shading may appear as a fill or as a run's background brush; either one counts.
    for (const TWPCanvasOp* op : Runs()) shaded |= !op->BrushClear && op->Brush == shade;
    EXPECT_EQ(shaded, c.Shade) << c.Printing << " " << int(c.Options);
    EXPECT_EQ(!Runs().isEmpty(), c.Text) << c.Printing << " " << int(c.Options);
    EXPECT_EQ(borders, c.Borders) << c.Printing << " " << int(c.Options);
  }
}

// The layout stays at 1440 units per inch, and the zoom scales the output. 1440 units are 96
// pixels at 100, 192 at 200 and 48 at 50. A zoom of 0 becomes 1 %, where 0.96 rounds to 1. The
// run's UnitsPerInch is 144000 / zoom: 1440, 720, 2880 and 144000.
TEST_F(PaintTest, TheZoomMapsLayoutUnitsToPixels) {
  struct Case {
    int Zoom;
    int UnitsPerInch;  // of the canvas in the 1440-units mode
    int Pixels;        // for 1440 layout units
  } cases[] = {{100, 1440, 96}, {200, 720, 192}, {50, 2880, 48}, {0, 144000, 1}};
  Doc({"abc"});
  e->SetScreenResMode(rm1440);
  for (const Case& c : cases) {
    e->SetZooming(c.Zoom);
    EXPECT_EQ(e->Header.XPixelsPerInch, 1440) << "the layout stays in twips";
    EXPECT_EQ(e->LayoutToScreen(1440), c.Pixels) << c.Zoom;
    Paint();
    ASSERT_FALSE(Runs().isEmpty());
    EXPECT_EQ(Runs()[0]->UnitsPerInch, c.UnitsPerInch) << c.Zoom;
  }
  EXPECT_EQ(e->Zoom, 1) << "a zoom of 0 is 1 %";
}

// Marking every character afsMisSpelled draws red Line ops. The view options add one line for the
// blank and three for the tab and end the runs with a pilcrow, and printing draws none of these.
TEST_F(PaintTest, ViewMarksAndTheSpellingWave) {
  SetTextBox(300, 100);
  Doc({"a b\tc"});
  TLine* l = Par(0)->FirstLine;
  for (int i = 0; i < l->Length; ++i) l->Attr[size_t(i)].Style |= afsMisSpelled;
  Paint();
  const int plainLines = Count(canvas, TWPCanvasOp::Line);
  EXPECT_GT(plainLines, 0) << "the red wave";
  for (const TWPCanvasOp* op : canvas.OfKind(TWPCanvasOp::Line)) EXPECT_EQ(op->Colour, RGBValue(255, 0, 0));
  e->ViewOptions |= wpShowSPC | wpShowTAB | wpShowCR;
  Paint();
  EXPECT_EQ(Count(canvas, TWPCanvasOp::Line), plainLines + 1 + 3) << "a dot and an arrow of three strokes";
  EXPECT_TRUE(canvas.RunTexts().endsWith(u"\u00B6"));
  // Not while printing.
  e->PaintState |= psPrinter;
  canvas.ClearOps();
  e->PaintRect(0, 0, 400, 300);
  EXPECT_EQ(Count(canvas, TWPCanvasOp::Line), 0);
  EXPECT_FALSE(canvas.RunTexts().contains(u"\u00B6"));
}

// A hanging of 450 units is 30 pixels here, and 300 is 20. Numbers "1." and "2." start at x 0 with
// their text at 30, and the bullet line's text starts at 20. The bullet is written in BulletFont.
TEST_F(PaintTest, NumbersAndBulletsAreWrittenBeforeTheText) {
  SetTextBox(300, 100);
  TWPNumberStyleRec numbered;
  numbered.Style = wp_1;
  numbered.SetAfter(QStringLiteral("."));
  numbered.Hanging = 450;  // 30 pixels
  TWPNumberStyleRec bullet;
  bullet.Style = wp_bullet;
  bullet.Hanging = 300;
  Doc({"one", "two", "dot"});
  const int n = e->NumberStyles.FindOrAddStyle(numbered);
  const int b = e->NumberStyles.FindOrAddStyle(bullet);
  Par(0)->NumberStyle = uint8_t(n);
  Par(1)->NumberStyle = uint8_t(n);
  Par(2)->NumberStyle = uint8_t(b);
  // UpdateNumbering assigns the numbers; FormatText then lays them out.
  e->UpdateNumbering();
  e->FormatText(true);
  Paint();
  EXPECT_EQ(canvas.RunTexts(), QStringLiteral("1.|one|2.|two|%1|dot").arg(QChar(EngineSettings().BulletChar)));
  const auto runs = Runs();
  EXPECT_EQ(runs[0]->From.x(), 0);
  EXPECT_EQ(runs[1]->From.x(), 30) << "the number reserves its hanging width";
  EXPECT_EQ(runs[5]->From.x(), 20);
  EXPECT_EQ(runs[4]->Font.Face, EngineSettings().BulletFont);
}

// Forty object characters, each 150 units (10 pixels) wide, go on one line. All 40 are expected
// among PaintedObjects, and the object numbered 35 is expected at x 34 * 10 = 340, 10 wide.
TEST_F(PaintTest, MoreThanThirtyObjectsAreAllKeptForHitTests) {
  SetTextBox(1000, 100);
  Doc({""});
  TParagraph* p = Par(0);
  QString text;
  std::vector<TAttr> attrs;
  for (int i = 0; i < 40; ++i) {
    TTextObj* ref = e->AddObjectRef(nullptr);
    ref->Width = 150;  // 10 pixels
    ref->Height = 150;
    TAttr a = e->CurrentAttr;
    a.Style |= afsIsObject;
    a.Number = ref->Number;
    attrs.push_back(a);
    text += QChar(ObjectChar);
  }
  e->ReplaceLineText(p, p->FirstLine, 0, 0, text, &attrs[0]);
  // The attributes are written again after ReplaceLineText, so each character carries afsIsObject
  // and its own object number.
  for (int i = 0; i < 40; ++i) p->FirstLine->Attr[size_t(i)] = attrs[size_t(i)];
  e->FormatText(true);
  Paint();
  ASSERT_EQ(e->PaintedObjects().size(), 40u);
  TTextObj* ref35 = e->FindObjectRef(35);
  QRect r;
  ASSERT_TRUE(e->GetObjectPaintRect(ref35, r));
  EXPECT_EQ(r.left(), 34 * 10);
  EXPECT_EQ(r.width(), 10);
  // A placeholder without name is a crossed box.
  EXPECT_EQ(Count(canvas, TWPCanvasOp::Rect), 40);
}

// Lines outside the painted rectangle give no runs: "d" inside it is drawn, while "a" and "h" are
// not.
TEST_F(PaintTest, OnlyLinesMeetingTheRectangleArePainted) {
  Doc({"a", "b", "c", "d", "e", "f", "g", "h"});
  canvas.ClearOps();
  e->PaintRect(0, 60, 20, 300);  // the band of the fourth line
  const QString runs = canvas.RunTexts();
  EXPECT_TRUE(runs.contains(u'd'));
  EXPECT_FALSE(runs.contains(u'a'));
  EXPECT_FALSE(runs.contains(u'h'));
}

TEST_F(PaintTest, OnAPageOnlyRunsThatOverflowTheirBoxAreClipped) {
  // A page is painted once, so a run inside its box goes out without a clip;
  // on screen, and where a run reaches past the right edge, it is clipped.
  SetTextBox(200, 100);
  struct Case {
    bool Printer;
    bool NoWrap;
    bool Clipped;
  } cases[] = {{true, false, false}, {false, false, true}, {true, true, true}};
  for (const Case& c : cases) {
    // The recording canvas's Printer field, not PaintState, selects the page case here.
    canvas.Printer = c.Printer;
    Doc({c.NoWrap ? QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW") : QStringLiteral("Hello world")});
    if (c.NoWrap) {
      // pfNoWordWrap keeps the long W line unbroken so it reaches past the right edge; it takes
      // effect only after the reformat.
      Par(0)->Flags |= pfNoWordWrap;
      e->FormatText(true);
    }
    Paint();
    const auto runs = Runs();
    ASSERT_FALSE(runs.isEmpty());
    for (const TWPCanvasOp* run : runs)
      EXPECT_EQ((run->Flags & trClipped) != 0, c.Clipped) << c.Printer << c.NoWrap;
  }
}
