// The size-grip panel (see sizegrip.h).
#include "controls/sizegrip.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/convert.h"

using namespace ControlTypes;

TSizeGripPanel::TSizeGripPanel(QWidget* parent) : QWidget(parent) {
  Color = SystemColour(15);  // the button face
  resize(185, 41);
}

void TSizeGripPanel::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  update();
}

// The limits on the axis the alignment stretches are cleared, and SizeLimits reads 0 as "keep the
// current size". For example, alLeft leaves MinHeight and MaxHeight at 0, and the heights then
// come from the system values.
void TSizeGripPanel::SetAlign(TAlign align) {
  align_ = align;
  if (align == alLeft || align == alRight) MinHeight = MaxHeight = 0;
  if (align == alTop || align == alBottom) MinWidth = MaxWidth = 0;
}

void TSizeGripPanel::SetAllowMove(bool v) {
  if (allowMove_ == v) return;
  allowMove_ = v;
  UpdateTracking();
  update();
}

void TSizeGripPanel::SetAllowSize(bool v) {
  if (allowSize_ == v) return;
  allowSize_ = v;
  UpdateTracking();
  update();
}

void TSizeGripPanel::SetShowSizeGrip(bool v) {
  if (showSizeGrip_ == v) return;
  showSizeGrip_ = v;
  update();
}

// Mouse tracking delivers button-less moves to mouseMoveEvent, which sets the cursor shape; it is
// on only while moving or sizing is allowed.
void TSizeGripPanel::UpdateTracking() { setMouseTracking(allowMove_ || allowSize_); }

// Edge bands are tested before corners, so a corner answer needs a point outside every band. With
// BevelWidth 1, b is 8, and in a 185×41 alNone panel (3,3) gives Left while (10,10) gives TopLeft.
// An aligned panel sizes only from its free edge: alRight from the left, alTop from the bottom.
PanelHit TSizeGripPanel::HitTest(QPoint p) {
  const int w = width(), h = height();
  PanelHit hit = rect().contains(p) ? PanelHit::Client : PanelHit::Nowhere;
  const int b = BevelWidth + 7;
  const int x = p.x(), y = p.y();
  const bool none = align_ == alNone;
  if (hit == PanelHit::Client && allowSize_) {
    if (x < b && (none || align_ == alRight)) hit = PanelHit::Left;
    else if (y < b && (none || align_ == alBottom)) hit = PanelHit::Top;
    else if (x >= w - b && (none || align_ == alLeft)) hit = PanelHit::Right;
    else if (y >= h - b && (none || align_ == alTop)) hit = PanelHit::Bottom;
    else if (none && x <= 18 && y <= 18) hit = PanelHit::TopLeft;
    else if (none && x <= 18 && y >= h - 19) hit = PanelHit::BottomLeft;
    else if (none && x >= w - 19 && y < 19) hit = PanelHit::TopRight;
    else if (none && x >= w - 19 && y >= h - 19) hit = PanelHit::BottomRight;
  }
  // The inner rectangle is inclusive, from (b,b) to (w-b-1,h-b-1). A point in a band that is not
  // an edge answer, such as a band while sizing is off, stays Client.
  const QRect inner(QPoint(b, b), QPoint(w - b - 1, h - b - 1));
  if (hit == PanelHit::Client && allowMove_ && inner.contains(p)) hit = PanelHit::Caption;
  if (hit != PanelHit::Nowhere) SizingUnderway = true;
  return hit;
}

PanelSizeLimits TSizeGripPanel::SizeLimits(QSize systemMin, QSize systemMax) const {
  // With no parent, the percentages work out to 0.
  QSize parentSize = parentWidget() ? parentWidget()->contentsRect().size() : QSize(0, 0);
  // The product is taken in 64 bits before the division. For example, MinWidth 5 with
  // MinMaxAsPercent on and a client width of 600 gives 30.
  auto limit = [&](int value, int whole) { return MinMaxAsPercent ? int(qint64(value) * whole / 100) : value; };
  const int w = width(), h = height();
  PanelSizeLimits l;
  // A limit of 0 pins that dimension to the current size. The minimum is never above the current
  // size and the maximum never below it, so the present size always lies within the limits.
  l.Min.setWidth(MinWidth == 0 ? w : qMin(limit(MinWidth, parentSize.width()), w));
  l.Min.setHeight(MinHeight == 0 ? h : qMin(limit(MinHeight, parentSize.height()), h));
  l.Max.setWidth(MaxWidth == 0 ? w : qMax(limit(MaxWidth, parentSize.width()), w));
  l.Max.setHeight(MaxHeight == 0 ? h : qMax(limit(MaxHeight, parentSize.height()), h));
  // An aligned panel's stretched axis follows the system values, which default to 0 and
  // QWIDGETSIZE_MAX.
  if (align_ == alLeft || align_ == alRight) {
    l.Min.setHeight(systemMin.height());
    l.Max.setHeight(systemMax.height());
  } else if (align_ == alTop || align_ == alBottom) {
    l.Min.setWidth(systemMin.width());
    l.Max.setWidth(systemMax.width());
  }
  return l;
}

void TSizeGripPanel::EndMoveSize() {
  // A frozen top is put back once the user finishes. resizeEvent does the same after any resize.
  if (FreezeTop && y() != FreezeTopAt) move(x(), FreezeTopAt);
  SizingUnderway = false;
}

void TSizeGripPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (FreezeTop && y() != FreezeTopAt) move(x(), FreezeTopAt);
}

// ---- Dragging ----

namespace {

Qt::CursorShape CursorFor(PanelHit hit) {
  switch (hit) {
    case PanelHit::Left: case PanelHit::Right: return Qt::SizeHorCursor;
    case PanelHit::Top: case PanelHit::Bottom: return Qt::SizeVerCursor;
    case PanelHit::TopLeft: case PanelHit::BottomRight: return Qt::SizeFDiagCursor;
    case PanelHit::TopRight: case PanelHit::BottomLeft: return Qt::SizeBDiagCursor;
    case PanelHit::Caption: return Qt::SizeAllCursor;
    // Nowhere and Client keep the arrow.
    default: return Qt::ArrowCursor;
  }
}

bool Moves(PanelHit h, std::initializer_list<PanelHit> set) {
  for (PanelHit s : set)
    if (s == h) return true;
  return false;
}

}  // namespace

void TSizeGripPanel::mousePressEvent(QMouseEvent* event) {
  // Only the left button starts a drag. Nowhere and Client go to the base handler, so clicks
  // inside a non-movable panel behave normally.
  const PanelHit hit = event->button() == Qt::LeftButton ? HitTest(event->position().toPoint()) : PanelHit::Nowhere;
  if (hit == PanelHit::Nowhere || hit == PanelHit::Client) {
    QWidget::mousePressEvent(event);
    return;
  }
  drag_ = hit;
  // The start is kept in parent coordinates because the panel moves under the cursor, so local
  // positions would shift during the drag.
  dragStart_ = mapToParent(event->position().toPoint());
  startGeometry_ = geometry();
  event->accept();
}

void TSizeGripPanel::mouseMoveEvent(QMouseEvent* event) {
  if (drag_ == PanelHit::Nowhere) {
    if (allowMove_ || allowSize_) setCursor(CursorFor(HitTest(event->position().toPoint())));
    QWidget::mouseMoveEvent(event);
    return;
  }
  // Each move is worked out from the start geometry plus the total offset, not added step by step.
  const QPoint d = mapToParent(event->position().toPoint()) - dragStart_;
  QRect g = startGeometry_;
  if (drag_ == PanelHit::Caption) {
    // Moving by the caption applies no limits.
    g.translate(d);
    setGeometry(g);
    return;
  }
  // The limits hold for the size at the start of the drag, as the system asks once.
  const QSize before = size();
  // SizeLimits clamps around the current size, so the size is set back to the start size for the
  // call and restored afterwards.
  resize(startGeometry_.size());
  const PanelSizeLimits lim = SizeLimits();
  resize(before);
  using H = PanelHit;
  // A left drag clamps the new width, then moves the left edge so the right edge stays put. For
  // example, with the start at x 100, width 185 (right 284), Max 270 and d.x -20, the width is 205
  // and the left becomes 284+1-205 = 80.
  if (Moves(drag_, {H::Left, H::TopLeft, H::BottomLeft}))
    g.setLeft(g.right() + 1 - qBound(lim.Min.width(), startGeometry_.width() - d.x(), lim.Max.width()));
  if (Moves(drag_, {H::Right, H::TopRight, H::BottomRight}))
    g.setWidth(qBound(lim.Min.width(), startGeometry_.width() + d.x(), lim.Max.width()));
  if (Moves(drag_, {H::Top, H::TopLeft, H::TopRight}))
    g.setTop(g.bottom() + 1 - qBound(lim.Min.height(), startGeometry_.height() - d.y(), lim.Max.height()));
  if (Moves(drag_, {H::Bottom, H::BottomLeft, H::BottomRight}))
    g.setHeight(qBound(lim.Min.height(), startGeometry_.height() + d.y(), lim.Max.height()));
  setGeometry(g);
}

void TSizeGripPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (drag_ == PanelHit::Nowhere) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  // The drag ends before EndMoveSize, so a move caused by restoring the frozen top is not treated
  // as dragging.
  drag_ = PanelHit::Nowhere;
  EndMoveSize();
}

// ---- Painting ----

void TSizeGripPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette pal = palette();
  const QColor face = QColor::fromRgb(QRgb(ColourToRGB(Color))).rgb();
  QRect r = rect();
  // Each pass draws one ring and shrinks r by a pixel, so BevelWidth rings nest inward. A raised
  // cut is light at the top left, a lowered one is dark there.
  auto bevel = [&](TBevelCut cut) {
    if (cut == bvNone) return;
    const QColor topLeft = cut == bvRaised ? pal.color(QPalette::Light) : pal.color(QPalette::Dark);
    const QColor bottomRight = cut == bvRaised ? pal.color(QPalette::Dark) : pal.color(QPalette::Light);
    for (int i = 0; i < BevelWidth; ++i) {
      p.setPen(topLeft);
      p.drawLine(r.topLeft(), r.topRight());
      p.drawLine(r.topLeft(), r.bottomLeft());
      p.setPen(bottomRight);
      p.drawLine(r.bottomLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomRight());
      r.adjust(1, 1, -1, -1);
    }
  };
  // The order is outer bevel, face, border gap, inner bevel, face again. The caption goes in what
  // is left inside all of them.
  bevel(BevelOuter);
  p.fillRect(r, face);
  r.adjust(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth);
  bevel(BevelInner);
  p.fillRect(r, face);
  if (!caption_.isEmpty()) {
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs |
                      (Alignment == taLeftJustify ? Qt::AlignLeft : Alignment == taRightJustify ? Qt::AlignRight : Qt::AlignHCenter);
    p.setPen(pal.color(QPalette::WindowText));
    p.drawText(r, flags, caption_);
  }
  if (!allowSize_) return;
  const QColor shadow = pal.color(QPalette::Dark), light = pal.color(QPalette::Light);
  QRect area = rect();
  p.setPen(shadow);
  // The shadow line sits on the edge HitTest sizes from: alLeft on the right, alTop at the bottom.
  // Other alignments, alClient among them, get an inset rectangle.
  switch (align_) {
    case alLeft: p.drawLine(area.topRight(), area.bottomRight()); break;
    case alRight: p.drawLine(area.topLeft(), area.bottomLeft()); break;
    case alTop: p.drawLine(area.bottomLeft(), area.bottomRight()); break;
    case alBottom:
      area.setTop(qMax(2, BevelWidth));
      p.drawRect(area.adjusted(0, 0, -1, -1));
      break;
    default:
      area.adjust(BevelWidth, BevelWidth, -BevelWidth, -BevelWidth);
      p.drawRect(area.adjusted(0, 0, -1, -1));
  }
  if (!showSizeGrip_) return;
  const QPoint c = area.bottomRight();
  // Each call draws count diagonals from the corner, each 4 px shorter than the last, and skips
  // lengths of 0 or less. The light call draws 15, 11, 7 and 3, and the shadow calls draw 14, 10,
  // 6, 2 and 13, 9, 5, so each groove is one light line and two shadow lines.
  auto diagonals = [&](const QColor& colour, int from, int count) {
    p.setPen(colour);
    for (int i = 0; i < count; ++i) {
      const int d = from - 4 * i;
      if (d > 0) p.drawLine(c.x() - d, c.y(), c.x(), c.y() - d);
    }
  };
  diagonals(light, 15, 4);
  diagonals(shadow, 14, 4);
  diagonals(shadow, 13, 3);
  // This adds a one-pixel stub at the very corner.
  p.drawLine(c.x() - 1, c.y(), c.x(), c.y() - 1);
}
