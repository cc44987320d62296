// The frame-set file: its lines, the geometry of its splits and frames, the
// limits past which a file is refused, and dragging a divider.
#include <gtest/gtest.h>

#include "runtime/sfdfile.h"

namespace {

// Adds the tag line, which is matched in any case, and a second line of any content before the
// body.
QString Sfd(const QString& body) { return QStringLiteral("VELMORAZAZAZUFRAMEDEFINITION\nanything\n") + body; }

// In 1000 px across, 30% is taken of the full width, so 300, and two 5 px dividers leave * with
// 1000 - 200 - 300 - 10 = 490; V puts the parts side by side, so Mid starts at 200 + 5 = 205 and
// Right at 205 + 490 + 5 = 700.
TEST(SfdFile, TheExampleInAThousandPixelArea) {
  const SfdLayout l = ParseFrameSetText(Sfd(QStringLiteral("SET V 200 * 30%\n"
                                                           "FRAME NAME=Menu FILE=menu.scr NOHEAD=Y\n"
                                                           "FRAME NAME=Mid\n"
                                                           "FRAME NAME=Right\n"
                                                           "END\n")),
                                        1000, 600);
  ASSERT_EQ(l.ErrorCode, 0);
  ASSERT_EQ(l.Frames.size(), 3);
  EXPECT_EQ(l.Frames[0].Bounds, QRect(0, 0, 200, 600));
  EXPECT_EQ(l.Frames[1].Bounds, QRect(205, 0, 490, 600));
  EXPECT_EQ(l.Frames[2].Bounds, QRect(700, 0, 300, 600));
  ASSERT_EQ(l.Dividers.size(), 2);
  EXPECT_EQ(l.Dividers[0].Bounds, QRect(200, 0, 5, 600));
  EXPECT_EQ(l.Dividers[1].Bounds, QRect(695, 0, 5, 600));
  EXPECT_TRUE(l.Dividers[0].SideBySide);
  EXPECT_TRUE(l.Frames[0].NoHead);
  EXPECT_EQ(l.Frames[0].FileName, QStringLiteral("menu.scr"));
}

// Menu takes 200 and the rest is 1000 - 200 - 5 = 795 wide from x 205; the inner H split takes 30%
// of the full 700 height, 210, for Top, then a 5 px bar and 700 - 210 - 5 = 485 for Main.
TEST(SfdFile, NestedSplitsStackedFramesAndTheDefault) {
  const SfdLayout l = ParseFrameSetText(Sfd(QStringLiteral("SET V 200 *\n"
                                                           "  FRAME NAME=Menu FILE=menu.scr NOHEAD=Y  \n"
                                                           "SET H 30% *\n"
                                                           "FRAME NAME=Top FILE=head.scr\n"
                                                           "FRAME NAME=Main\n"
                                                           "END\n"
                                                           "END\n"
                                                           "DEF Main\n")),
                                        1000, 700);
  ASSERT_EQ(l.ErrorCode, 0);
  ASSERT_EQ(l.Frames.size(), 3);
  EXPECT_EQ(l.Frames[1].Bounds, QRect(205, 0, 795, 210));
  EXPECT_EQ(l.Frames[2].Bounds, QRect(205, 215, 795, 485));
  ASSERT_EQ(l.Dividers.size(), 2);
  EXPECT_EQ(l.Dividers[0].Bounds, QRect(200, 0, 5, 700));
  // A horizontal bar spans the width of its split, 795, not the whole area.
  EXPECT_EQ(l.Dividers[1].Bounds, QRect(205, 210, 795, 5));
  EXPECT_FALSE(l.Dividers[1].SideBySide);
  EXPECT_EQ(l.DefaultFrame, QStringLiteral("Main"));
}

// Items are KEY=value in any order and any case; NOHEAD is true for y, Y or 1 and false for N;
// double quotes around FILE are removed so the value can hold blanks, single quotes stay part of
// it, and unknown items are skipped.
TEST(SfdFile, LinesAndItems) {
  struct Case {
    const char* body;
    const char* name;
    const char* file;
    bool noHead;
  };
  const Case cases[] = {
      {"FRAME NAME=A NOHEAD=y", "A", "", true},
      {"FRAME NAME=A NOHEAD=N", "A", "", false},
      {"frame name=A nohead=1", "A", "", true},
      {"FRAME NAME=A FILE=\"my screens/a b.scr\"", "A", "my screens/a b.scr", false},
      {"FRAME FILE=\"a b.scr\" NAME=A", "A", "a b.scr", false},
      {"FRAME NAME=A FILE='x y.scr'", "A", "'x y.scr'", false},
      {"FRAME NAME=A OTHER=1 FILE=f.scr", "A", "f.scr", false},
  };
  for (const Case& c : cases) {
    const SfdLayout l = ParseFrameSetText(Sfd(QString::fromUtf8(c.body)), 100, 100);
    ASSERT_EQ(l.ErrorCode, 0) << c.body;
    ASSERT_EQ(l.Frames.size(), 1) << c.body;
    EXPECT_EQ(l.Frames[0].Name, QString::fromUtf8(c.name)) << c.body;
    EXPECT_EQ(l.Frames[0].FileName, QString::fromUtf8(c.file)) << c.body;
    EXPECT_EQ(l.Frames[0].NoHead, c.noHead) << c.body;
    // A frame outside any split gets the whole area.
    EXPECT_EQ(l.Frames[0].Bounds, QRect(0, 0, 100, 100)) << c.body;
  }
}

TEST(SfdFile, TagEmptySplitsUnnamedFramesAndIgnoredLines) {
  EXPECT_EQ(ParseFrameSetText(QStringLiteral("velmorazazazuframedefinition\n\nFRAME NAME=A"), 10, 10).Frames.size(), 1);
  // A missing tag, and an empty text, give 17.
  EXPECT_EQ(ParseFrameSetText(QStringLiteral("NOT A FRAME SET\n\nFRAME NAME=A"), 10, 10).ErrorCode, 17);
  EXPECT_EQ(ParseFrameSetText(QString(), 10, 10).ErrorCode, 17);
  // Nothing after the orientation: one part, no divider.
  SfdLayout l = ParseFrameSetText(Sfd(QStringLiteral("SET V\nFRAME NAME=A\nEND\nEND\nEND\nrubbish\n")), 300, 200);
  ASSERT_EQ(l.ErrorCode, 0);
  EXPECT_EQ(l.Frames[0].Bounds, QRect(0, 0, 300, 200));
  EXPECT_TRUE(l.Dividers.isEmpty());
  // A frame without a name takes its space; the next one is the first entry.
  l = ParseFrameSetText(Sfd(QStringLiteral("SET H 50 *\nFRAME FILE=x.scr\nFRAME NAME=B\nEND")), 300, 200);
  ASSERT_EQ(l.Frames.size(), 1);
  EXPECT_EQ(l.Frames[0].Bounds, QRect(0, 55, 300, 145));
  EXPECT_EQ(l.Dividers.size(), 1);
}

TEST(SfdFile, PartSizes) {
  // With 1000 px: 200 fixed, 300 for 30%, 10 for two bars, leaving 490 for *.
  EXPECT_EQ(SfdPartSizes(QStringLiteral("200 * 30%"), 1000), (QVector<int>{200, 490, 300}));
  EXPECT_EQ(SfdPartSizes(QString(), 640), (QVector<int>{640}));
  // Without a flexible part the fixed sizes come back as written.
  EXPECT_EQ(SfdPartSizes(QStringLiteral("  10   20  "), 640), (QVector<int>{10, 20}));
  // Words that are not numbers act as flexible parts; the earlier one gets 0 and the last 1000 -
  // 100 - 10 = 890.
  EXPECT_EQ(SfdPartSizes(QStringLiteral("x 100 y"), 1000), (QVector<int>{0, 100, 890})) << "the last flexible part wins";
  // 1000 - 1800 - 10 is negative, so * gets 0.
  EXPECT_EQ(SfdPartSizes(QStringLiteral("900 900 *"), 1000), (QVector<int>{900, 900, 0})) << "never below nothing";
  // A size too large for an int still yields two parts.
  EXPECT_EQ(SfdPartSizes(QStringLiteral("99999999999 *"), 1000).size(), 2);
  // Eleven parts is one more than a split may have, so nothing comes back.
  EXPECT_TRUE(SfdPartSizes(QStringLiteral("1 2 3 4 5 6 7 8 9 10 11"), 1000).isEmpty());
}

TEST(SfdFile, FilesPastTheLimitsAreRefusedWhole) {
  // frames(n) builds one H split of n 5 px parts with a named frame in each.
  auto frames = [](int n) {
    QString body = QStringLiteral("SET H");
    for (int i = 0; i < n; ++i) body += QStringLiteral(" 5");
    body += u'\n';
    for (int i = 0; i < n; ++i) body += QStringLiteral("FRAME NAME=F%1\n").arg(i);
    return body;
  };
  auto nested = [](int depth) {
    QString body;
    for (int i = 0; i < depth; ++i) body += QStringLiteral("SET V\n");
    return body + QStringLiteral("FRAME NAME=Deep\n");
  };
  // Ten parts per split; 20 frames in two splits of ten.
  const QString twenty = QStringLiteral("SET V * *\n") + frames(10) + QStringLiteral("END\n") + frames(10);
  EXPECT_EQ(ParseFrameSetText(Sfd(twenty), 1000, 1000).ErrorCode, 0);
  EXPECT_EQ(ParseFrameSetText(Sfd(twenty), 1000, 1000).Frames.size(), 20);
  EXPECT_EQ(ParseFrameSetText(Sfd(frames(11)), 1000, 1000).ErrorCode, 17) << "eleven parts";
  // A third outer part holding frame X makes 21 named frames.
  const QString twentyOne = QStringLiteral("SET V * * *\n") + frames(10) + QStringLiteral("END\n") + frames(10) +
                            QStringLiteral("END\nFRAME NAME=X\n");
  EXPECT_EQ(ParseFrameSetText(Sfd(twentyOne), 1000, 1000).ErrorCode, 17) << "21 frames";
  EXPECT_EQ(ParseFrameSetText(Sfd(nested(20)), 1000, 1000).ErrorCode, 0);
  EXPECT_EQ(ParseFrameSetText(Sfd(nested(21)), 1000, 1000).ErrorCode, 17) << "21 nested splits";
  // 21 dividers: unnamed frames take no entries but make bars.
  QString bars = QStringLiteral("SET V * * *\nSET H 1 1 1 1 1 1 1 1 1 1\n");
  for (int i = 0; i < 10; ++i) bars += QStringLiteral("FRAME\n");
  bars += QStringLiteral("END\nSET H 1 1 1 1 1 1 1 1 1 1\n");
  for (int i = 0; i < 10; ++i) bars += QStringLiteral("FRAME\n");
  EXPECT_EQ(ParseFrameSetText(Sfd(bars), 1000, 1000).ErrorCode, 0) << "19 dividers";
  bars += QStringLiteral("END\nSET H 1 1\nFRAME\nFRAME\n");
  EXPECT_EQ(ParseFrameSetText(Sfd(bars), 1000, 1000).ErrorCode, 17) << "21 dividers";
  // No part left for a line, and an unknown orientation.
  EXPECT_EQ(ParseFrameSetText(Sfd(QStringLiteral("FRAME NAME=A\nFRAME NAME=B")), 100, 100).ErrorCode, 17);
  EXPECT_EQ(ParseFrameSetText(Sfd(QStringLiteral("SET X 10 *\nFRAME NAME=A")), 100, 100).ErrorCode, 17);
  EXPECT_TRUE(ParseFrameSetText(Sfd(frames(11)), 1000, 1000).Frames.isEmpty()) << "nothing half-read";
}

// DragFrameDivider moves a bar by the given amount, resizes the frames on both sides, keeps each
// at least 10 px and returns how far the bar really moved.
TEST(SfdFile, DraggingADividerResizesItsNeighbours) {
  const SfdLayout l = ParseFrameSetText(Sfd(QStringLiteral("SET V 200 *\nFRAME NAME=Menu\nSET H 30% *\n"
                                                           "FRAME NAME=Top\nFRAME NAME=Main\nEND\nEND\n")),
                                        1000, 700);
  // The drag works on plain rectangles and bars, so the bounds are copied out of the layout.
  QVector<QRect> frames;
  for (const SfdFrame& f : l.Frames) frames << f.Bounds;
  QVector<SfdDivider> bars = l.Dividers;
  // Menu grows from 200 to 250 and the whole right column shrinks from 795 to 745, so the inner
  // bar moves and narrows with it.
  EXPECT_EQ(DragFrameDivider(frames, bars, 0, 50), 50);
  EXPECT_EQ(frames[0], QRect(0, 0, 250, 700));
  EXPECT_EQ(frames[1], QRect(255, 0, 745, 210));
  EXPECT_EQ(frames[2], QRect(255, 215, 745, 485));
  EXPECT_EQ(bars[0].Bounds, QRect(250, 0, 5, 700));
  EXPECT_EQ(bars[1].Bounds, QRect(255, 210, 745, 5)) << "the bar between Top and Main follows";
  // Top can lose only 210 - 10 = 200, so Main grows from 485 to 685 and starts at y 15.
  EXPECT_EQ(DragFrameDivider(frames, bars, 1, -500), -200) << "Top keeps its minimum";
  EXPECT_EQ(frames[1].height(), 10);
  EXPECT_EQ(frames[2], QRect(255, 15, 745, 685));
  // Menu is 250 wide, so it can lose only 240.
  EXPECT_EQ(DragFrameDivider(frames, bars, 0, -1000), -240);
  EXPECT_EQ(frames[0].width(), 10);
  // There are only two bars; index 5 moves nothing.
  EXPECT_EQ(DragFrameDivider(frames, bars, 5, 10), 0) << "no such divider";
}

}  // namespace
