// Objects painted through the engine's canvas: pictures, control faces,
// shapes, and an object in a text painted by the engine itself.
#include "objecttest.h"

namespace {

class ObjectPaint : public ObjectTest {
 protected:
  // Records drawing operations for a 300 by 400 area at 96 per inch instead of drawing them, so
  // tests can count and inspect each kind.
  TWPRecordingCanvas canvas{QSize(300, 400), 96};
  const QRect r{10, 20, 100, 50};
  // Clears the recorded operations first, so each OfKind call afterwards sees only this one paint.
  // It returns what PaintOnCanvas reported.
  bool PaintOn(TWPObject& o) {
    canvas.ClearOps();
    return o.PaintOnCanvas(canvas, r);
  }
};

// A 4 by 2 bitmap is drawn into the whole rectangle r at its own image size, with no background
// fill.
TEST_F(ObjectPaint, BitmapOnTheScreenIsStretched) {
  TWPOImage o;
  o.GetPicture()->SetBitmap(TestImage(4, 2));
  EXPECT_TRUE(PaintOn(o));  // it covered its rectangle
  const auto images = canvas.OfKind(TWPCanvasOp::Image);
  ASSERT_EQ(images.size(), 1);
  EXPECT_EQ(images[0]->Box, r);
  EXPECT_EQ(images[0]->ImageSize, QSize(4, 2));
  EXPECT_TRUE(canvas.OfKind(TWPCanvasOp::Fill).isEmpty());
}

// When printing, a transparent bitmap returns false and gets no fill. The same bitmap made opaque
// gets one white fill behind it.
TEST_F(ObjectPaint, PrintedTransparentBitmapHasNoWhiteFill) {
  TWPOImage o;
  o.GetPicture()->SetBitmap(TestImage(4, 2));
  o.SetTransparent(true);
  canvas.Printer = true;
  EXPECT_FALSE(PaintOn(o));
  EXPECT_TRUE(canvas.OfKind(TWPCanvasOp::Fill).isEmpty());
  EXPECT_EQ(canvas.OfKind(TWPCanvasOp::Image).size(), 1);
  o.SetTransparent(false);
  PaintOn(o);
  ASSERT_EQ(canvas.OfKind(TWPCanvasOp::Fill).size(), 1);
  EXPECT_EQ(canvas.OfKind(TWPCanvasOp::Fill)[0]->Colour, clWhiteColor);
}

// Both a white pixel and a dark pixel are given. On the screen a transparent bitmap still goes out
// as a single image operation.
TEST_F(ObjectPaint, TransparentColourIsSeeThroughOnTheScreen) {
  TWPOImage o;
  QImage img(2, 1, QImage::Format_RGB32);
  img.setPixel(0, 0, qRgb(255, 255, 255));
  img.setPixel(1, 0, qRgb(1, 2, 3));
  o.GetPicture()->SetBitmap(img);
  o.SetTransparent(true);
  PaintOn(o);
  ASSERT_EQ(canvas.OfKind(TWPCanvasOp::Image).size(), 1);
}

// On the screen an empty picture records no operation and still returns true. When printing it
// writes a caption: "<Graphic>" by default, and the object's name once one is set.
TEST_F(ObjectPaint, EmptyPictureShowsItsCaptionWhenPrinted) {
  TWPOImage o;
  EXPECT_TRUE(PaintOn(o));  // on the screen: nothing drawn
  EXPECT_TRUE(canvas.Ops.empty());
  canvas.Printer = true;
  PaintOn(o);
  ASSERT_EQ(canvas.OfKind(TWPCanvasOp::Text).size(), 1);
  EXPECT_EQ(canvas.OfKind(TWPCanvasOp::Text)[0]->Chars, "<Graphic>");
  o.SetObjName("Logo");
  PaintOn(o);
  EXPECT_EQ(canvas.OfKind(TWPCanvasOp::Text)[0]->Chars, "Logo");
}

// The edit control fills r with its own colour and writes its text 1 pixel in from the left. The
// checked box is 14 by 14 at r's top left plus 1, filled, with its text at left + 16.
// Left-justified, the box moves to r.right() + 1 - 18, and when unchecked its brush is clear.
TEST_F(ObjectPaint, ControlFaces) {
  TWPOEdit edit;
  edit.SetText("typed");
  edit.SetColor(0x00FFFF);
  EXPECT_TRUE(PaintOn(edit));
  ASSERT_EQ(canvas.OfKind(TWPCanvasOp::Fill).size(), 1);
  EXPECT_EQ(canvas.OfKind(TWPCanvasOp::Fill)[0]->Colour, 0x00FFFF);
  ASSERT_EQ(canvas.OfKind(TWPCanvasOp::Text).size(), 1);
  EXPECT_EQ(canvas.OfKind(TWPCanvasOp::Text)[0]->Chars, "typed");
  EXPECT_EQ(canvas.OfKind(TWPCanvasOp::Text)[0]->From.x(), r.left() + 1);

  TWPOCheckBox check;
  check.SetText("Yes");
  check.SetChecked(true);
  PaintOn(check);
  auto rects = canvas.OfKind(TWPCanvasOp::Rect);
  ASSERT_EQ(rects.size(), 1);
  EXPECT_EQ(rects[0]->Box, QRect(r.left() + 1, r.top() + 1, 14, 14));
  EXPECT_FALSE(rects[0]->BrushClear);
  EXPECT_EQ(canvas.OfKind(TWPCanvasOp::Text)[0]->From.x(), r.left() + 16);
  check.SetAlignment(TWPOCheckBox::taLeftJustify);
  check.SetChecked(false);
  PaintOn(check);
  rects = canvas.OfKind(TWPCanvasOp::Rect);
  EXPECT_EQ(rects[0]->Box.left(), r.right() + 1 - 18);
  EXPECT_TRUE(rects[0]->BrushClear);

  TWPOMemo memo;
  memo.GetFont()->SetSize(12);  // 16 pixels, lines 20 apart: two fit into 50
  memo.SetLines({"one", "two", "three"});
  PaintOn(memo);
  const auto texts = canvas.OfKind(TWPCanvasOp::Text);
  // Only the first two of the three lines fit, so the second text operation is "two".
  ASSERT_EQ(texts.size(), 2);
  EXPECT_EQ(texts[1]->Chars, "two");
}

// An opaque rectangle shape gives one fill and one outline, and the outline box is FigureIn(r). A
// transparent circle is drawn as more than 10 line segments. Its fills use only the brush colour
// and stay within the figure box grown by 1 pixel.
TEST_F(ObjectPaint, Shapes) {
  TWPOShape s;
  s.SetColor(0x0000FF);
  s.GetBrush()->SetColor(0x00FF00);
  PaintOn(s);
  ASSERT_EQ(canvas.OfKind(TWPCanvasOp::Fill).size(), 1);
  ASSERT_EQ(canvas.OfKind(TWPCanvasOp::Rect).size(), 1);
  EXPECT_EQ(canvas.OfKind(TWPCanvasOp::Rect)[0]->Box, s.FigureIn(r).Box);
  s.Transparent = true;
  s.SetShape(TWPOShape::stCircle);
  PaintOn(s);
  EXPECT_GT(canvas.OfKind(TWPCanvasOp::Line).size(), 10u);
  for (const TWPCanvasOp* f : canvas.OfKind(TWPCanvasOp::Fill)) {
    EXPECT_EQ(f->Colour, 0x00FF00);  // the brush, not the background
    EXPECT_TRUE(s.FigureIn(r).Box.adjusted(-1, -1, 1, 1).contains(f->Box));
  }
}

// The object is placed in a text and painted by the engine's own Repaint. The 30 by 15 bitmap
// keeps its image size but is drawn at 450 by 225 twips converted through XUnits and YUnits.
TEST_F(ObjectPaint, PaintedByTheEngine) {
  TWPFixedMeasurer m;
  TWPRTFTextPaint e;
  e.SetMeasurer(&m);
  e.SetWindowSize(300, 400);
  e.SetCanvas(&canvas);
  e.SetParagraphText(1, u"ab", nullptr);
  TWPObjectEnv env(e);
  e.CursorPar = e.FirstPar;
  e.CursorLine = e.FirstPar->FirstLine;
  e.CursorIndex = 1;
  auto* img = new TWPOImage;
  img->GetPicture()->SetBitmap(TestImage(30, 15));
  img->WidthTW = 450;
  img->HeightTW = 225;
  ASSERT_GT(env.InsertComponent(img), 0);
  e.FormatText(true);
  canvas.ClearOps();
  e.Repaint();
  const auto images = canvas.OfKind(TWPCanvasOp::Image);
  ASSERT_EQ(images.size(), 1);
  EXPECT_EQ(images[0]->ImageSize, QSize(30, 15));
  EXPECT_EQ(images[0]->Box.size(), QSize(e.XUnits(450), e.YUnits(225)));
  // The fixture's canvas is detached and the object references cleared before the local engine
  // goes out of scope.
  e.SetCanvas(nullptr);
  e.ClearObjectRefs();
}

}  // namespace
