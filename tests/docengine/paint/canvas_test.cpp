// The canvases: units per inch, glyph runs with the engine's advances, symbol
// fonts through their byte map, clipping and pixel scrolling.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "docengine/model/qtcanvas.h"
#include "docengine/model/recordingcanvas.h"
#include "core/convert.h"

namespace {

// A white RGB32 image. The helpers below count any pixel that is not pure white as ink, so
// antialiased grey edges count too.
QImage White(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// Scans r inclusive of its right and bottom edges and returns true at the first non-white pixel. r
// must lie inside the image.
bool Ink(const QImage& image, const QRect& r) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
  return false;
}

// The columns that hold ink, as x ranges.
QRect InkBox(const QImage& image) {
  // Unites a 1×1 rect for each non-white pixel, giving the bounding box in both x and y. With no
  // ink the result is a null QRect, whose isValid() is false.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
  return box;
}

}  // namespace

// Each case fills Size×Size units from the origin and expects Size*96/Units pixels. For example,
// 720 units per inch makes 1440 units two inches, which is 192 pixels. Units 0 leaves one unit per
// pixel (50 → 50).
TEST(CanvasTest, UnitsPerInchMapThroughThePainter) {
  struct Case {
    int Units;
    int Size;      // units filled from the origin
    int Pixels;    // pixels that must be filled
  } cases[] = {{0, 50, 50}, {96, 96, 96}, {1440, 1440, 96}, {720, 1440, 192}, {1440, 720, 48}};
  for (const Case& c : cases) {
    QImage image = White(300, 300);
    QPainter painter(&image);
    TWPQtCanvas canvas(&painter, 96);
    canvas.SetUnitsPerInch(c.Units);
    canvas.FillRect(QRect(0, 0, c.Size, c.Size), RGBValue(0, 0, 0));
    painter.end();
    // Checking the last filled pixel on the diagonal, and the first pixel past it, pins the edge
    // exactly rather than to within a pixel.
    EXPECT_EQ(image.pixel(c.Pixels - 1, c.Pixels - 1), qRgb(0, 0, 0)) << c.Units;
    EXPECT_EQ(image.pixel(c.Pixels, c.Pixels), qRgb(255, 255, 255)) << c.Units;
  }
}

TEST(CanvasTest, TextRunsTakeTheGivenAdvances) {
  // The same two letters, once close together, once far apart: the second
  // letter's ink moves by the difference of the advances.
  auto draw = [](int advance) {
    // Both runs start at x=10, so only the first letter's advance differs between the two images.
    QImage image = White(200, 40);
    QPainter painter(&image);
    TWPQtCanvas canvas(&painter, 96);
    TWPCanvasFont font;
    font.Face = "Arial";
    font.PixelHeight = 20;
    canvas.SetFont(font, RGBValue(0, 0, 0));
    const int advances[] = {advance, 10};
    canvas.DrawTextRun(10, 30, u"II", advances, QRect(), 0);
    painter.end();
    return InkBox(image);
  };
  const QRect near = draw(12), far = draw(92);
  ASSERT_TRUE(near.isValid());
  EXPECT_EQ(far.right() - near.right(), 80);
  EXPECT_EQ(far.left(), near.left());
}

TEST(CanvasTest, OpaqueRunsFillTheirBoxAndClippedRunsStayInside) {
  QImage image = White(200, 40);
  QPainter painter(&image);
  TWPQtCanvas canvas(&painter, 96);
  TWPCanvasFont font;
  font.Face = "Times New Roman";
  font.PixelHeight = 30;
  canvas.SetFont(font, RGBValue(0, 0, 0));
  canvas.SetBrush(RGBValue(255, 0, 0));
  const int advances[] = {20, 20, 20};
  // The three 20-pixel advances reach x=60, but trClipped limits ink to the box's x range 0..29.
  // trOpaque paints the box in the brush colour beneath the text.
  canvas.DrawTextRun(0, 30, u"WWW", advances, QRect(0, 5, 30, 30), trOpaque | trClipped);
  painter.end();
  // (1,6) lies inside the opaque box, top left, where it is expected to hold the brush colour.
  EXPECT_EQ(image.pixel(1, 6), qRgb(255, 0, 0)) << "the box is filled";
  EXPECT_FALSE(Ink(image, QRect(31, 0, 169, 40))) << "nothing outside the box";
}

// The same pixel output proves the mapping: Symbol's 'a' must render identically to U+03B1 in
// DejaVu Sans and differently from a Latin 'a'.
TEST(CanvasTest, SymbolFontsDrawTheMappedCharacter) {
  auto draw = [](const QString& face, QStringView text) {
    QImage image = White(60, 60);
    QPainter painter(&image);
    TWPQtCanvas canvas(&painter, 96);
    TWPCanvasFont font;
    font.Face = face;
    font.PixelHeight = 40;
    canvas.SetFont(font, RGBValue(0, 0, 0));
    const int advances[] = {30};
    canvas.DrawTextRun(5, 45, text, advances, QRect(), 0);
    painter.end();
    return image;
  };
  const QImage alpha = draw("Symbol", u"a");
  EXPECT_EQ(alpha, draw("DejaVu Sans", u"\u03B1")) << "byte 'a' of Symbol is alpha";
  EXPECT_NE(alpha, draw("DejaVu Sans", u"a"));
}

// At 1440 units per inch on a 96 dpi canvas, y=750 maps to 750*96/1440 = 50 pixels. A width-1 pen
// must still leave a one-pixel line there and nothing from row 52 down.
TEST(CanvasTest, ThinPensDrawOneDevicePixelAtAnyScale) {
  QImage image = White(100, 100);
  QPainter painter(&image);
  TWPQtCanvas canvas(&painter, 96);
  canvas.SetUnitsPerInch(1440);
  canvas.SetPen(RGBValue(0, 0, 0), 1, TWPPenStyle::Solid);
  canvas.DrawLine(0, 750, 1440, 750);  // y = 50 pixels
  painter.end();
  EXPECT_TRUE(Ink(image, QRect(10, 50, 1, 1)));
  EXPECT_FALSE(Ink(image, QRect(10, 52, 1, 40)));
}

// The square at rows 50..59, scrolled by -40, lands on rows 10..19. Its old place at row 55 must
// come back white.
TEST(CanvasTest, ScrollingAnImageMovesItsPixels) {
  QImage image = White(100, 100);
  QPainter painter(&image);
  TWPQtCanvas canvas(&painter, 96);
  canvas.FillRect(QRect(0, 50, 10, 10), RGBValue(0, 0, 0));
  ASSERT_TRUE(canvas.ScrollPixels(QRect(0, 0, 100, 100), 0, -40));
  painter.end();
  EXPECT_TRUE(Ink(image, QRect(5, 15, 1, 1)));
  EXPECT_FALSE(Ink(image, QRect(5, 55, 1, 1)));
}

// The translation applies to the line drawn between Save and Restore. Only the drawing calls
// become ops, which is why there are exactly three: line, fill and text run.
TEST(CanvasTest, TheRecordingCanvasKeepsStateAndOrigin) {
  TWPRecordingCanvas canvas;
  canvas.SetUnitsPerInch(1440);
  canvas.Save();
  canvas.Translate(100, 10);
  canvas.SetPen(RGBValue(1, 2, 3), 2, TWPPenStyle::Dotted);
  canvas.DrawLine(0, 0, 5, 0);
  canvas.Restore();
  canvas.FillRect(QRect(1, 1, 2, 2), SystemColour(5));
  const int advances[] = {3, 4};
  canvas.DrawTextRun(7, 8, u"ab", advances, QRect(7, 0, 7, 10), trOpaque);
  ASSERT_EQ(canvas.Ops.size(), 3u);
  // The line's recorded start includes the translation: (0,0) becomes (100,10).
  EXPECT_EQ(canvas.Ops[0].From, QPoint(100, 10));
  EXPECT_EQ(canvas.Ops[0].PenStyle, TWPPenStyle::Dotted);
  EXPECT_EQ(canvas.Ops[0].UnitsPerInch, 1440);
  EXPECT_EQ(canvas.Ops[1].Box, QRect(1, 1, 2, 2));
  EXPECT_EQ(canvas.Ops[1].Colour, SystemColour(5));
  EXPECT_EQ(canvas.Ops[2].Advances, (std::vector<int>{3, 4}));
  EXPECT_EQ(canvas.RunTexts(), "ab");
}

// The lines use a red pen and the runs use blue and then green text. After the canvas is
// destroyed, the painter's pen must be the line pen again.
TEST(CanvasTest, TextColoursDoNotLeakIntoLinesAndLinesNotIntoText) {
  // The text's pen stays on the painter between runs; a line drawn after a
  // run, and the painter handed back, still take the pen set for lines.
  QImage image = White(200, 60);
  QPainter painter(&image);
  {
    TWPQtCanvas canvas(&painter, 96);
    TWPCanvasFont font;
    font.Face = "Arial";
    font.PixelHeight = 20;
    const int advances[] = {12, 12};
    canvas.SetPen(RGBValue(255, 0, 0), 1, TWPPenStyle::Solid);
    canvas.SetFont(font, RGBValue(0, 0, 255));
    canvas.DrawTextRun(10, 25, u"II", advances, QRect(), 0);
    canvas.DrawLine(100, 10, 190, 10);
    canvas.SetFont(font, RGBValue(0, 128, 0));
    canvas.DrawTextRun(60, 25, u"II", advances, QRect(), 0);
    canvas.DrawTextRun(10, 55, u"II", advances, QRect(), trClipped);
    canvas.DrawLine(100, 40, 190, 40);
  }
  // The painter is checked after the canvas's scope ends, so this is the pen that TWPQtCanvas
  // hands back.
  EXPECT_EQ(painter.pen().color(), QColor(255, 0, 0));
  painter.end();
  EXPECT_EQ(image.pixel(150, 10), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(150, 40), qRgb(255, 0, 0));
  // Returns true if any pixel in r, edges included, satisfies the given colour test.
  auto hasColour = [&](const QRect& r, auto test) {
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (test(QColor(image.pixel(x, y)))) return true;
    return false;
  };
  auto bluish = [](const QColor& c) { return c.blue() > 200 && c.red() < 100 && c.green() < 100; };
  auto greenish = [](const QColor& c) { return c.green() > 100 && c.red() < 60 && c.blue() < 60; };
  // The first run, drawn in blue, must show blue ink and no green, so the later font colour did
  // not repaint it.
  EXPECT_TRUE(hasColour(QRect(5, 0, 40, 30), bluish));
  EXPECT_FALSE(hasColour(QRect(5, 0, 40, 30), greenish));
  EXPECT_TRUE(hasColour(QRect(55, 0, 40, 30), greenish));
  // The clipped run in the third row keeps the green set before the previous run, so the font
  // colour carries over across runs.
  EXPECT_TRUE(hasColour(QRect(5, 32, 40, 27), greenish));
}
