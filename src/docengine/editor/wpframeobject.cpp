// The object frame and its handles; see wpframeobject.h.
#include "docengine/editor/wpframeobject.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "docengine/model/qtcanvas.h"

namespace {

// Handles whose indices are four apart share a cursor: 0 and 4 and 2 and 6 get the two diagonal
// cursors, 1 and 5 the vertical one, and every other index the horizontal one.
Qt::CursorShape HandleCursor(int i) {
  switch (i) {
    case 0: case 4: return Qt::SizeFDiagCursor;
    case 2: case 6: return Qt::SizeBDiagCursor;
    case 1: case 5: return Qt::SizeVerCursor;
    default: return Qt::SizeHorCursor;
  }
}

}  // namespace

// ---- TWPFrameObjectIcon ----

TWPFrameObjectIcon::TWPFrameObjectIcon(TWPFrameObject* frame, int index)
    : QWidget(frame), frame_(frame), index_(index) {
  setFixedSize(IconSize, IconSize);
  setCursor(HandleCursor(index));
}

void TWPFrameObjectIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  // Drawing to width−1 and height−1 keeps the 1-pixel black border inside the square.
  p.drawRect(0, 0, width() - 1, height() - 1);
}

void TWPFrameObjectIcon::mousePressEvent(QMouseEvent* e) {
  // Only the left button starts a drag. Moves after other presses still reach HandleMoved, which
  // ignores them while no drag runs.
  if (e->button() != Qt::LeftButton) return;
  // Qt keeps delivering the mouse to the pressed widget until the release.
  frame_->HandlePressed(index_, e->globalPosition().toPoint());
}

// Global positions are used because the icon moves with the frame during a drag, so its local
// coordinates would shift under the mouse.
void TWPFrameObjectIcon::mouseMoveEvent(QMouseEvent* e) { frame_->HandleMoved(e->globalPosition().toPoint()); }

void TWPFrameObjectIcon::mouseReleaseEvent(QMouseEvent*) {
  frame_->HandleReleased();
}

// ---- TWPFrameObject ----

TWPFrameObject::TWPFrameObject(TWPObjectEnv& env, QWidget* editor) : QWidget(editor), env_(env) {
  // Qt skips erasing the background before paintEvent.
  setAttribute(Qt::WA_OpaquePaintEvent);  // the frame paints all of itself
  geometry_.HandleSize = env.HandleSize;
  // The icons are children of the frame, so they move with it.
  for (int i = 0; i < TWPFrameGeometry::HandleCount; ++i) icons_[size_t(i)] = new TWPFrameObjectIcon(this, i);
  // The frame is parked off-screen and hidden until ShowFrame.
  setGeometry(-1000, -1000, 100, 100);
  hide();
  // Registers itself with the environment; the destructor unregisters only if it is still the
  // registered view.
  env_.SetFrameView(this);
}

TWPFrameObject::~TWPFrameObject() {
  if (env_.FrameView() == this) env_.SetFrameView(nullptr);
}

void TWPFrameObject::ShowFrame(const QRect& bounds, uint8_t handleMask) {
  // During a move or a handle drag the handle mask stays as it is, so no handle vanishes mid-drag,
  // but the bounds are still updated.
  if (!FrameBusy()) {
    mask_ = handleMask;
    for (int i = 0; i < TWPFrameGeometry::HandleCount; ++i) icons_[size_t(i)]->setVisible(mask_ & (1 << i));
  }
  geometry_.Bounds = bounds;
  geometry_.ClampSize();
  setGeometry(geometry_.Bounds);
  PlaceIcons();
  show();
  // Keeps the frame above sibling widgets of the editor.
  raise();
}

void TWPFrameObject::HideFrame() {
  hide();
  setGeometry(-1000, -1000, 100, 100);
}

void TWPFrameObject::PlaceIcons() {
  // While set, HandleMoved ignores calls that arrive as the icons are moved under the mouse.
  placing_ = true;
  const int w = TWPFrameObjectIcon::IconSize;
  for (int i = 0; i < TWPFrameGeometry::HandleCount; ++i) icons_[size_t(i)]->move(geometry_.HandlePosition(i, w));
  placing_ = false;
}

void TWPFrameObject::resizeEvent(QResizeEvent*) {
  geometry_.Bounds.setSize(size());
  // During a drag, HandleMoved places the icons itself after each step.
  if (!geometry_.Dragging()) PlaceIcons();
}

void TWPFrameObject::HandlePressed(int index, const QPoint& global) {
  if (geometry_.Dragging()) return;
  // The drag starts from the widget's actual place, which MoveFrameBy may have changed since
  // ShowFrame.
  geometry_.Bounds = geometry();
  geometry_.BeginDrag(index, global);
}

void TWPFrameObject::HandleMoved(const QPoint& global) {
  if (placing_ || !geometry_.Dragging()) return;
  // DragTo returning false means nothing changed, so no relayout is done.
  if (!geometry_.DragTo(global)) return;
  setGeometry(geometry_.Bounds);
  PlaceIcons();
  repaint();
}

void TWPFrameObject::HandleReleased() {
  if (!geometry_.Dragging()) return;
  geometry_.EndDrag();
  // A non-positive screen resolution falls back to 96 pixels per inch when the pixel size is
  // turned into twips at the engine's zoom.
  const int ppi = env_.Engine().ScreenPixelsPerInch > 0 ? env_.Engine().ScreenPixelsPerInch : 96;
  env_.FrameResized(geometry_.ObjectTwips(ppi, env_.Engine().Zoom), geometry_.MovedOrigin(), pos());
}

void TWPFrameObject::mousePressEvent(QMouseEvent* e) {
  // A second press during a move is ignored; each new move clears the previous drop place.
  if (e->button() != Qt::LeftButton || moving_) return;
  moving_ = true;
  lastPoint_ = e->globalPosition().toPoint();
  dropPar_ = nullptr;
  dropOffset_ = 0;
}

void TWPFrameObject::FindDropPlace() {
  // The text position under the frame's top-left corner, in the document's
  // layout units, is where a dragged in-line object would land.
  TTextObj* ref = env_.ActiveRef();
  if (!ref || ref->PositionMode != tpInLine) {
    dropPar_ = nullptr;
    dropOffset_ = 0;
    return;
  }
  TWPRTFTextPaint& e = env_.Engine();
  // The frame's position is converted to layout units and offset by the scroll position.
  const int x = e.ScreenToLayout(pos().x()) - e.ScrollX;
  const int y = e.ScreenToLayout(pos().y()) + e.ScrollY;
  TParagraph* par = nullptr;
  TLine* line = nullptr;
  if (!e.FindLineAtPoint(par, line, x, y) || !par || !line) return;
  int offset = e.CharIndexAtX(par, line, x);
  // The offset within the paragraph is the index in the line plus the lengths of all earlier
  // lines. Index 2 in the second line after a 40-character first line gives 42.
  for (TLine* l = par->FirstLine; l && l != line; l = l->Next) offset += l->Length;
  dropPar_ = par;
  dropOffset_ = offset;
  // The caret is moved to the drop place as feedback while dragging.
  e.CursorPar = par;
  e.CursorLine = line;
  e.CursorIndex = e.CharIndexAtX(par, line, x);
  e.UpdateCaret();
}

void TWPFrameObject::mouseMoveEvent(QMouseEvent* e) {
  if (skipNextMove_) {
    skipNextMove_ = false;
    return;
  }
  if (!moving_) return;
  const QPoint p = e->globalPosition().toPoint();
  // The frame moves by the change in global position since the last event.
  move(pos() + (p - lastPoint_));
  lastPoint_ = p;
  FindDropPlace();
}

void TWPFrameObject::mouseReleaseEvent(QMouseEvent*) {
  if (!moving_) return;
  moving_ = false;
  // Reports the final place and the drop place; the drop paragraph is null for objects that are
  // not in-line.
  env_.FrameMoved(pos(), dropPar_, dropOffset_);
}

void TWPFrameObject::mouseDoubleClickEvent(QMouseEvent* e) {
  // A double click belongs to the editor control (it opens the object).
  if (QWidget* editor = parentWidget()) {
    // The position is mapped into the editor's own coordinates.
    QMouseEvent forwarded(e->type(), editor->mapFromGlobal(e->globalPosition()), e->globalPosition(), e->button(),
                          e->buttons(), e->modifiers());
    QApplication::sendEvent(editor, &forwarded);
  }
}

void TWPFrameObject::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int hs = geometry_.HandleSize;
  const QColor background = palette().color(QPalette::Base);
  const QRect all = rect();
  // The border strips around the object area.
  p.fillRect(QRect(0, 0, all.width(), hs), background);
  p.fillRect(QRect(0, all.height() - hs, all.width(), hs), background);
  p.fillRect(QRect(0, 0, hs, all.height()), background);
  p.fillRect(QRect(all.width() - hs, 0, hs, all.height()), background);
  if (!ThinFrame) {
    p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    // The dotted line runs through the middle of the border strips.
    p.drawRect(all.adjusted(hs / 2, hs / 2, -hs / 2 - 1, -hs / 2 - 1));
  }
  // The object, painted off-screen over the background and copied in.
  const QRect inner = all.adjusted(hs, hs, -hs, -hs);
  // A frame no larger than its two borders has nothing inside to paint.
  if (inner.isEmpty()) return;
  QImage image(inner.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(background);
  TTextObj* ref = env_.ActiveRef();
  if (auto* o = ref ? qobject_cast<TWPObject*>(ref->Obj) : nullptr) {
    QPainter ip(&image);
    // Paper colour is filled first so the object paints over the document's background.
    TWPQtCanvas canvas(&ip, 96);
    const TColor paper = env_.Engine().GetBackgroundColor();
    canvas.FillRect(QRect(QPoint(0, 0), inner.size()), paper);
    // Catching every exception keeps a throw from an object out of Qt's paint handling.
    try {
      o->PaintTo(&canvas, QRect(QPoint(0, 0), inner.size()));
    } catch (...) {
      // An object that fails to paint leaves the background.
    }
  }
  p.drawImage(inner.topLeft(), image);
}
