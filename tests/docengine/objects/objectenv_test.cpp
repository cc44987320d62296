// The object environment (insertion, placement, size, finding, deleting) and
// the frame with its handles, dragged through real mouse events.
#include <QTest>
#include <QWidget>

#include "docengine/editor/editor.h"
#include "docengine/editor/wpframeobject.h"
#include "core/errors.h"
#include "objecttest.h"

namespace {

// An object of a known natural size.
class Sized : public TWPObject {
 public:
  int NaturalWidth() override { return 1000; }
  int NaturalHeight() override { return 500; }
};

// An engine that shows every object at one place on the screen.
class Engine : public TWPRTFTextPaint {
 public:
  explicit Engine(QObject* owner = nullptr) : TWPRTFTextPaint(owner) {
    SetMeasurer(&measurer);
    SetParagraphText(1, u"first", nullptr);
    InsertParagraphText(1, u"second", nullptr);
    CursorPar = FirstPar;
    CursorLine = FirstPar->FirstLine;
    CursorIndex = 2;
  }
  ~Engine() override { ClearObjectRefs(); }
  bool GetObjectScreenRect(TTextObj*, QRect& r) override {
    r = Place;
    return true;
  }
  TWPFixedMeasurer measurer;
  QRect Place{50, 40, 100, 60};
};

QString ParText(const TParagraph* p) {
  QString s;
  for (const TLine* l = p->FirstLine; l; l = l->Next) s += l->Chars().toString();
  return s;
}

int PlaceholdersOf(const TWPRTFText& e, int number) {
  int n = 0;
  for (const TParagraph* p = e.FirstPar; p; p = p->Next)
    for (const TLine* l = p->FirstLine; l; l = l->Next)
      for (int i = 0; i < l->Length; ++i)
        if (l->Text[size_t(i)] == ObjectChar && l->HasAttrs() && l->Attr[size_t(i)].Has(afsIsObject) &&
            l->Attr[size_t(i)].Number == number)
          ++n;
  return n;
}

using ObjectEnv = ObjectTest;

// Inserts at the engine's starting cursor, index 2 of "first", so the placeholder lands between
// "fi" and "rst". InsertComponent returns the new reference number, which is above 0 on success.
TEST_F(ObjectEnv, InsertsInLineAtTheCursor) {
  Engine e;
  TWPObjectEnv env(e);
  auto* o = new TWPObject;
  o->SetExtra("note");
  const int n = env.InsertComponent(o);
  ASSERT_GT(n, 0);
  EXPECT_EQ(PlaceholdersOf(e, n), 1);
  EXPECT_EQ(ParText(e.FirstPar), QString("fi") + QChar(ObjectChar) + "rst");
  TTextObj* ref = e.FindObjectRef(n);
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->Obj, o);
  EXPECT_EQ(ref->Extra, "note");
  // The reference takes the object's width in twips, 1440, which is the default WidthTW of a new
  // TWPObject.
  EXPECT_EQ(ref->Width, 1440);
  EXPECT_EQ(o->OwnerText(), &e);
  EXPECT_TRUE(o->PropertiesChecked);
  // After insertion the cursor's current attribute keeps neither the object flag nor the object
  // number.
  EXPECT_FALSE(e.CurrentAttr.Has(afsIsObject));
  EXPECT_EQ(e.CurrentAttr.Number, 0);
  EXPECT_EQ(env.ObjectCount(), 1);
  EXPECT_EQ(env.ObjectByIndex(0), o);
  // An index past the last object gives nullptr.
  EXPECT_EQ(env.ObjectByIndex(1), nullptr);
}

// The object is twice as wide as the text area (page width minus both margins). It is scaled down
// to the area with its proportions kept, so the height 1000 becomes 500, and the fitted width is
// written back into WidthTW.
TEST_F(ObjectEnv, WideObjectIsFittedIntoTheTextArea) {
  Engine e;
  TWPObjectEnv env(e);
  auto* o = new TWPObject;
  const int area = e.Header.PageWidth() - e.Header.LeftMargin() - e.Header.RightMargin();
  o->WidthTW = area * 2;
  o->HeightTW = 1000;
  const int n = env.InsertComponent(o);
  TTextObj* ref = e.FindObjectRef(n);
  EXPECT_EQ(ref->Width, area);
  EXPECT_EQ(ref->Height, 500);
  EXPECT_EQ(o->WidthTW, area);
}

// Sized has a natural size of 1000 by 500, and -1 means that side is not given. Width 2000 alone
// gives height 2000*500/1000 = 1000. Height 1000 alone gives width 2000. When both sides are given
// they are used as they stand. SizeOverride is cleared again after each insertion.
TEST_F(ObjectEnv, SizeOverrideKeepsTheProportions) {
  struct Case {
    int w, h, expectW, expectH;
  } cases[] = {{2000, -1, 2000, 1000}, {-1, 1000, 2000, 1000}, {700, 300, 700, 300}};
  for (const Case& c : cases) {
    Engine e;
    TWPObjectEnv env(e);
    env.SizeOverride = true;
    env.OverrideWidth = c.w;
    env.OverrideHeight = c.h;
    auto* o = new Sized;
    env.InsertComponent(o);
    EXPECT_EQ(o->WidthTW, c.expectW) << c.w << "x" << c.h;
    EXPECT_EQ(o->HeightTW, c.expectH) << c.w << "x" << c.h;
    EXPECT_FALSE(env.SizeOverride);
  }
}

// Checks each way an insertion can be refused or fail. An InsertAllowed callback that returns
// false makes InsertComponent return 0 and add no reference.
TEST_F(ObjectEnv, RefusalsAndWrongObjects) {
  Engine e;
  TWPObjectEnv env(e);
  env.InsertAllowed = [] { return false; };
  TWPObject keep;
  EXPECT_EQ(env.InsertComponent(&keep), 0);
  EXPECT_TRUE(e.ObjectRefs.empty());
  env.InsertAllowed = nullptr;
  // A QObject that is not a TWPObject raises Exception with this exact message.
  QObject other;
  try {
    env.InsertComponent(&other);
    FAIL() << "no exception";
  } catch (const Exception& ex) {
    EXPECT_EQ(QString::fromUtf8(ex.what()), "Cannot use other objects than of type TWPObject.");
  }
  // An empty picture gives 0 and raises nothing.
  TWPPicture empty;
  EXPECT_EQ(env.InsertPicture(empty, "x", 0), 0);
  TWPPicture pic;
  pic.SetBitmap(TestImage(48, 24));
  // With no picture class registered, InsertPicture throws. After WPEmObjInit it succeeds, and 48
  // by 24 pixels become 720 by 360 twips at 15 twips per pixel.
  WPObjInitialization();  // no picture class registered
  EXPECT_THROW(env.InsertPicture(pic, QString(), 0), Exception);
  WPEmObjInit();
  const int n = env.InsertPicture(pic, "logo", 7);
  ASSERT_GT(n, 0);
  auto* img = qobject_cast<TWPOImage*>(e.FindObjectRef(n)->Obj);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->WidthTW, 720);
  EXPECT_EQ(img->HeightTW, 360);
  EXPECT_EQ(e.FindObjectRef(n)->ObjTag, 7);
  // Named again: the same object takes the new graphic and gets a second reference.
  TWPPicture second;
  second.SetBitmap(TestImage(4, 4));
  const int m = env.InsertPicture(second, "logo", 7);
  EXPECT_EQ(e.FindObjectRef(m)->Obj, img);
  EXPECT_EQ(img->Picture().Width(), 4);
}

// The cursor is moved to the start of the second paragraph. A positioned insertion writes no
// placeholder into the text. Switching the placement to in-line adds exactly one placeholder, and
// switching back to paragraph-relative removes it again.
TEST_F(ObjectEnv, PositionedAndBackInLine) {
  Engine e;
  TWPObjectEnv env(e);
  env.InsertPositionMode = tpParagraphRelative;
  e.CursorPar = e.FirstPar->Next;
  e.CursorLine = e.CursorPar->FirstLine;
  e.CursorIndex = 0;
  auto* o = new TWPObject;
  const int n = env.InsertComponent(o);
  TTextObj* ref = e.FindObjectRef(n);
  EXPECT_EQ(ref->PositionMode, tpParagraphRelative);
  EXPECT_EQ(ref->Anchor, 1);
  EXPECT_EQ(ref->Positioned, 1);
  EXPECT_EQ(PlaceholdersOf(e, n), 0);
  env.SetObjectPlacement(ref, tpInLine, 0);
  EXPECT_EQ(ref->PositionMode, tpInLine);
  EXPECT_EQ(PlaceholdersOf(e, n), 1);
  env.SetObjectPositionMode(ref, tpParagraphRelative);
  EXPECT_EQ(ref->PositionMode, tpParagraphRelative);
  EXPECT_EQ(PlaceholdersOf(e, n), 0);
}

// Deletion must find every character that carries the object's number, not only the one
// InsertComponent wrote.
TEST_F(ObjectEnv, DeleteRemovesEveryPlaceholder) {
  Engine e;
  TWPObjectEnv env(e);
  const int n = env.InsertComponent(new TWPObject);
  // A second placeholder of the same number in the other paragraph.
  TAttr a;
  a.Style = afsIsObject;
  a.Number = uint16_t(n);
  // The extra placeholder goes in at offset 3 of "second", so the paragraph text only reads
  // "second" again if it is removed.
  e.InsertTextAt(e.FirstPar->Next, 3, QString(QChar(ObjectChar)), &a);
  ASSERT_EQ(PlaceholdersOf(e, n), 2);
  env.SelectedObjectNumber = n;
  // Deleting clears the reference list and resets SelectedObjectNumber to 0, and both paragraphs
  // return to their text from before the insertion.
  env.DeleteSelectedObject();
  EXPECT_EQ(PlaceholdersOf(e, n), 0);
  EXPECT_TRUE(e.ObjectRefs.empty());
  EXPECT_EQ(env.SelectedObjectNumber, 0);
  EXPECT_EQ(ParText(e.FirstPar->Next), "second");
  EXPECT_EQ(ParText(e.FirstPar), "first");
}

// FindObjectAt matches positioned objects by their painted position. An object with no paint
// position set is not hit. Once PaintX is 100 and PaintY is 200, the point (110, 210) hits it and
// x 99, just left of it, misses.
TEST_F(ObjectEnv, FindsPositionedObjectsByTheirPaintedPlace) {
  Engine e;
  TWPObjectEnv env(e);
  env.InsertPositionMode = tpParagraphRelative;
  const int n = env.InsertComponent(new TWPObject);
  TTextObj* ref = e.FindObjectRef(n);
  EXPECT_EQ(env.FindObjectAt(10, 10), nullptr);  // not painted yet
  ref->PaintX = 100;
  ref->PaintY = 200;
  EXPECT_EQ(env.FindObjectAt(110, 210), ref);
  EXPECT_EQ(env.FindObjectAt(99, 210), nullptr);
}

// ResizeObjects takes the object's new WidthTW of 2880 into its reference and calls
// OnObjectResized once for it. After reformatting, the placeholder's attribute width equals
// XUnits(2880).
TEST_F(ObjectEnv, SetObjectSizeReachesTheLayout) {
  Engine e;
  TWPObjectEnv env(e);
  auto* o = new TWPObject;
  const int n = env.InsertComponent(o);
  TTextObj* ref = e.FindObjectRef(n);
  int resized = 0;
  // Counts only the calls made for this reference.
  env.OnObjectResized = [&](TTextObj* r) { resized += r == ref; };
  e.FormatText(true);
  o->WidthTW = 2880;
  env.ResizeObjects(o);
  EXPECT_EQ(ref->Width, 2880);
  EXPECT_EQ(resized, 1);
  e.FormatText(false);
  int width = -1;
  for (TLine* l = e.FirstPar->FirstLine; l; l = l->Next)
    for (int i = 0; i < l->Length; ++i)
      if (l->Text[size_t(i)] == ObjectChar) width = l->Attr[size_t(i)].Width;
  EXPECT_EQ(width, e.XUnits(2880));
}

// Checks that activating an object shows the frame around it and deactivating hides it.
TEST_F(ObjectEnv, FrameFollowsTheActiveObject) {
  Engine e;
  TWPObjectEnv env(e);
  const int n = env.InsertComponent(new TWPObject);
  TTextObj* ref = e.FindObjectRef(n);
  // Width resizing with the ratio kept allows handles 3 and 7 (right and left middle) and the
  // corners 0, 2, 4 and 6. It leaves out 1 and 5, the top and bottom middles, because height
  // resizing is not set.
  e.EditOptions = wpObjectResizingWidth | wpObjectResizingKeepRatio;
  env.ActivateObject(ref);
  EXPECT_TRUE(env.FrameVisible);
  // The frame is Engine::Place grown by 4 pixels on each side: (50-4, 40-4, 100+8, 60+8).
  EXPECT_EQ(env.FrameBounds, QRect(46, 36, 108, 68));
  EXPECT_EQ(env.FrameHandleMask, (1 << 3) | (1 << 7) | (1 << 0) | (1 << 2) | (1 << 4) | (1 << 6));
  EXPECT_EQ(env.GetActiveObject(), ref->Obj);
  env.DeactivateObject();
  EXPECT_FALSE(env.FrameVisible);
  EXPECT_EQ(env.GetActiveObject(), nullptr);
  // With HideObjectFrame set, activating the object leaves the frame hidden.
  env.HideObjectFrame = true;
  env.ActivateObject(ref);
  EXPECT_FALSE(env.FrameVisible);
}

// Drags on a 100 by 60 frame at (100, 100). The left middle by -20 makes width 120 and left 80,
// ignoring y. The top middle by -12 makes top 88 and height 72. For corner 4 at (10, 3), the
// larger change 10 is applied to both sides, giving 110 by 70. For corner 0 at (-4, -9), 9 is
// applied, giving (91, 91, 109, 69). The top middle by +500 stops at height 16, which makes top
// 160-16 = 144.
TEST(FrameGeometry, HandleDrags) {
  struct Case {
    int handle;
    QPoint move;
    QRect expect;
    bool movedOrigin;
  } cases[] = {
      {7, {-20, 5}, QRect(80, 100, 120, 60), true},    // left middle: wider, left edge out
      {3, {15, 9}, QRect(100, 100, 115, 60), false},   // right middle: only the width
      {1, {3, -12}, QRect(100, 88, 100, 72), true},    // top middle: only the height, top up
      {5, {0, 30}, QRect(100, 100, 100, 90), false},
      {4, {10, 3}, QRect(100, 100, 110, 70), false},   // corner: the larger change for both
      {0, {-4, -9}, QRect(91, 91, 109, 69), true},
      {3, {1, 0}, QRect(100, 100, 100, 60), false},    // a one-pixel move is ignored
      {3, {-500, 0}, QRect(100, 100, 16, 60), false},  // never below 16
      {1, {0, 500}, QRect(100, 144, 100, 16), true},
  };
  for (const Case& c : cases) {
    TWPFrameGeometry g;
    g.Bounds = QRect(100, 100, 100, 60);
    g.BeginDrag(c.handle, {500, 500});
    g.DragTo(QPoint(500, 500) + c.move);
    EXPECT_EQ(g.Bounds, c.expect) << "handle " << c.handle;
    EXPECT_EQ(g.MovedOrigin(), c.movedOrigin) << "handle " << c.handle;
  }
  // ObjectTwips subtracts the 8 pixels of frame border, multiplies by 15 and divides by zoom/100.
  // For example, (108-8)*15/2 = 750 and (68-8)*15/2 = 450 at zoom 200. A 16 pixel side gives 8*15
  // = 120. The 8 pixel side leaves 0 and comes out as 10.
  TWPFrameGeometry g;
  g.Bounds = QRect(0, 0, 16, 16);
  EXPECT_EQ(g.ObjectTwips(96, 100), QSize(120, 120));
  g.Bounds = QRect(0, 0, 8, 9);
  EXPECT_EQ(g.ObjectTwips(96, 100), QSize(10, 15));
  g.Bounds = QRect(0, 0, 108, 68);
  EXPECT_EQ(g.ObjectTwips(96, 200), QSize(750, 450));
}

// ---- The frame widget, dragged with the mouse ----

class FrameWidget : public ObjectTest {
 protected:
  // The editor widget is shown at 400 by 300 before anything is created. The engine is parented to
  // it, the frame is a child widget of it, and both width and height resizing with the ratio kept
  // are enabled.
  void SetUp() override {
    ObjectTest::SetUp();
    editor.resize(400, 300);
    editor.show();
    e = std::make_unique<Engine>(&editor);
    env = std::make_unique<TWPObjectEnv>(*e);
    frame = new TWPFrameObject(*env, &editor);
    e->EditOptions = wpObjectResizingWidth | wpObjectResizingHeight | wpObjectResizingKeepRatio;
  }
  // The frame was built on *env, so it is deleted before env and the engine are reset.
  void TearDown() override {
    delete frame;
    env.reset();
    e.reset();
    ObjectTest::TearDown();
  }
  // Presses a handle, moves by d and lets go.
  void DragHandle(int i, QPoint d) {
    TWPFrameObjectIcon* icon = frame->Icon(i);
    // Press, move and release all use the icon's own coordinates, starting at its center.
    const QPoint c = icon->rect().center();
    QTest::mousePress(icon, Qt::LeftButton, {}, c);
    QTest::mouseMove(icon, c + d);
    QTest::mouseRelease(icon, Qt::LeftButton, {}, c + d);
  }
  QWidget editor;
  std::unique_ptr<Engine> e;
  std::unique_ptr<TWPObjectEnv> env;
  TWPFrameObject* frame = nullptr;
};

// 1500 twips is 100 pixels, but the frame still takes Place grown by 4, so it is 108 by 68.
// Dragging handle 7 left by 20 pixels adds 20*15 = 300 twips to the width. The 7 pixel vertical
// part is ignored for a middle handle.
TEST_F(FrameWidget, LeftHandleWidensTheObject) {
  auto* o = new TWPObject;
  o->WidthTW = 1500;  // 100 pixels at 96 per inch
  o->HeightTW = 900;
  const int n = env->InsertComponent(o);
  env->ActivateObject(e->FindObjectRef(n));
  ASSERT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->geometry(), QRect(46, 36, 108, 68));
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(frame->Icon(i)->isVisibleTo(frame)) << i;
  EXPECT_EQ(frame->Icon(4)->pos(), QPoint(101, 61));
  DragHandle(7, {-20, 7});
  EXPECT_EQ(o->WidthTW, 1500 + 20 * 15);
  EXPECT_EQ(o->HeightTW, 900);
  EXPECT_EQ(e->FindObjectRef(n)->Width, 1800);
}

// Of (10, 3) the larger move, 10 pixels, becomes 150 twips on both width and height.
TEST_F(FrameWidget, CornerHandleChangesBothByTheSameAmount) {
  auto* o = new TWPObject;
  o->WidthTW = 1500;
  o->HeightTW = 900;
  env->ActivateObject(e->FindObjectRef(env->InsertComponent(o)));
  DragHandle(4, {10, 3});
  EXPECT_EQ(o->WidthTW, 1500 + 150);
  EXPECT_EQ(o->HeightTW, 900 + 150);
}

// A frame side of at least 16 pixels, less the 8 pixel border, leaves the object at 8*15 = 120
// twips however far the handle is pulled.
TEST_F(FrameWidget, NeverSmallerThanTheMinimum) {
  auto* o = new TWPObject;
  o->WidthTW = 1500;
  o->HeightTW = 900;
  env->ActivateObject(e->FindObjectRef(env->InsertComponent(o)));
  DragHandle(3, {-300, 0});
  EXPECT_EQ(o->WidthTW, (16 - 8) * 15);
  DragHandle(5, {0, -300});
  EXPECT_EQ(o->HeightTW, (16 - 8) * 15);
}

// Pressing inside the frame away from the handles starts a move, and releasing ends it.
// OnObjectPlaced receives the new position with TextLeftEdge taken off x.
TEST_F(FrameWidget, MovingAPositionedObjectPlacesIt) {
  env->InsertPositionMode = tpParagraphRelative;
  const int n = env->InsertComponent(new TWPObject);
  TTextObj* ref = e->FindObjectRef(n);
  env->ActivateObject(ref);
  QPoint placed(-1, -1);
  env->OnObjectPlaced = [&](TTextObj* r, int x, int y) {
    EXPECT_EQ(r, ref);
    placed = QPoint(x, y);
  };
  env->TextLeftEdge = 10;
  const QPoint inside(50, 30);  // on the frame, away from the handles
  QTest::mousePress(frame, Qt::LeftButton, {}, inside);
  EXPECT_TRUE(frame->Moving());
  QTest::mouseMove(frame, inside + QPoint(30, 20));
  QTest::mouseRelease(frame, Qt::LeftButton, {}, inside + QPoint(30, 20));
  EXPECT_FALSE(frame->Moving());
  // The frame's top-left went from (46, 36) to (76, 56): x = 76 + 4 - 10, y = 56 + 4.
  EXPECT_EQ(placed, QPoint(70, 60));
}

// Grabbing the frame widget shows the red bitmap at (50, 30), inside the object area.
TEST_F(FrameWidget, ShowsTheObjectInside) {
  auto* img = new TWPOImage;
  QImage red(10, 10, QImage::Format_RGB32);
  red.fill(qRgb(255, 0, 0));
  img->GetPicture()->SetBitmap(red);
  env->ActivateObject(e->FindObjectRef(env->InsertComponent(img)));
  const QImage shot = frame->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(50, 30)), QColor(255, 0, 0));
}

// The text is formatted again after the insertion, before the drag. The drop is reported through
// OnObjectMoved with a paragraph and an offset, and the test checks only that both are set.
TEST_F(FrameWidget, MovingAnInLineObjectReportsTheDropPlace) {
  e->SetWindowSize(400, 300);
  e->FormatText(true);
  const int n = env->InsertComponent(new TWPObject);
  e->FormatText(true);
  env->ActivateObject(e->FindObjectRef(n));
  TParagraph* dropped = nullptr;
  int offset = -1;
  env->OnObjectMoved = [&](TTextObj*, TParagraph* par, int at) {
    dropped = par;
    offset = at;
  };
  QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(50, 30));
  QTest::mouseMove(frame, QPoint(30, 10));
  QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(30, 10));
  EXPECT_NE(dropped, nullptr);
  EXPECT_GE(offset, 0);
}

// The frame starts at (46, 36). Scrolling by (3, 20) with VerticalOffset 5 moves it right by 3 but
// up by only 5, to (49, 31). Then (0, -10) moves it down 10, to (49, 41).
TEST_F(FrameWidget, FollowsScrolling) {
  env->ActivateObject(e->FindObjectRef(env->InsertComponent(new TWPObject)));
  env->VerticalOffset = 5;
  env->ScrollObjectFrame(3, 20);  // up by at most the scroll offset
  EXPECT_EQ(frame->pos(), QPoint(49, 31));
  env->ScrollObjectFrame(0, -10);
  EXPECT_EQ(frame->pos(), QPoint(49, 41));
}

// Deleting the active object hides the frame and removes its placeholder from the text.
TEST_F(FrameWidget, HiddenWhenDeactivated) {
  const int n = env->InsertComponent(new TWPObject);
  env->ActivateObject(e->FindObjectRef(n));
  EXPECT_TRUE(frame->isVisible());
  env->DeleteObject(e->FindObjectRef(n));
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(PlaceholdersOf(*e, n), 0);
}

}  // namespace
