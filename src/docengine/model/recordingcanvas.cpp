// The recording canvas: drawing calls kept as a list.
#include "docengine/model/recordingcanvas.h"

// Add appends one op and copies into it the pen width and style, the brush, the font and the units
// in force at the call, so callers fill in only geometry and colour. The reference points into Ops
// and stays valid only until the next emplace_back, so each caller finishes with it before another
// op is added.
TWPCanvasOp& TWPRecordingCanvas::Add(TWPCanvasOp::Kind kind) {
  TWPCanvasOp& op = Ops.emplace_back();
  op.What = kind;
  op.PenWidth = state_.PenWidth;
  op.PenStyle = state_.PenStyle;
  op.BrushClear = state_.BrushClear;
  op.Brush = state_.Brush;
  op.Font = state_.Font;
  op.UnitsPerInch = state_.Units;
  return op;
}

// With an empty stack Restore does nothing, so an unmatched Restore keeps the current state
// instead of failing.
void TWPRecordingCanvas::Restore() {
  if (stack_.empty()) return;
  state_ = stack_.back();
  stack_.pop_back();
}

void TWPRecordingCanvas::ClipTo(const QRect& r) { ClipTo(QRegion(r)); }

// The region is shifted by the current origin before it is stored, and a second ClipTo narrows to
// the intersection: (0,0,100,100) and then (50,50,100,100) leave (50,50,50,50). The recorded Box
// is the bounding rectangle of the moved region alone, not of the intersection.
void TWPRecordingCanvas::ClipTo(const QRegion& r) {
  const QRegion moved = r.translated(state_.Origin);
  state_.Clip = state_.HasClip ? state_.Clip.intersected(moved) : moved;
  state_.HasClip = true;
  Add(TWPCanvasOp::Clip).Box = moved.boundingRect();
}

// SetPen records no op; its values only show in ops added later, and the pen colour reaches them
// as Colour of Line and Rect.
void TWPRecordingCanvas::SetPen(TColor colour, int width, TWPPenStyle style) {
  state_.Pen = colour;
  state_.PenWidth = width;
  state_.PenStyle = style;
}

void TWPRecordingCanvas::SetBrush(TColor colour) {
  state_.Brush = colour;
  state_.BrushClear = false;
}

void TWPRecordingCanvas::SetFont(const TWPCanvasFont& font, TColor colour) {
  state_.Font = font;
  state_.FontColour = colour;
}

// The fill colour is the argument, not the brush, though Add still copies the brush in force.
void TWPRecordingCanvas::FillRect(const QRect& r, TColor colour) {
  TWPCanvasOp& op = Add(TWPCanvasOp::Fill);
  op.Box = r.translated(state_.Origin);
  op.Colour = colour;
}

// With the origin at (10,20) after Translate, DrawLine(0,0,5,5) records From (10,20) and To
// (15,25).
void TWPRecordingCanvas::DrawLine(int x1, int y1, int x2, int y2) {
  TWPCanvasOp& op = Add(TWPCanvasOp::Line);
  op.From = QPoint(x1, y1) + state_.Origin;
  op.To = QPoint(x2, y2) + state_.Origin;
  op.Colour = state_.Pen;
}

void TWPRecordingCanvas::DrawRect(const QRect& r) {
  TWPCanvasOp& op = Add(TWPCanvasOp::Rect);
  op.Box = r.translated(state_.Origin);
  op.Colour = state_.Pen;
}

// text.size() advances are copied, so advances must hold one entry per UTF-16 unit of text.
void TWPRecordingCanvas::DrawTextRun(int x, int baseline, QStringView text, const int* advances,
                                     const QRect& box, uint8_t flags) {
  TWPCanvasOp& op = Add(TWPCanvasOp::TextRun);
  op.From = QPoint(x, baseline) + state_.Origin;
  op.Box = box.translated(state_.Origin);
  op.Chars = text.toString();
  op.Advances.assign(advances, advances + text.size());
  op.Colour = state_.FontColour;
  op.Flags = flags;
}

void TWPRecordingCanvas::DrawText(int x, int baseline, QStringView text) {
  TWPCanvasOp& op = Add(TWPCanvasOp::Text);
  op.From = QPoint(x, baseline) + state_.Origin;
  op.Chars = text.toString();
  op.Colour = state_.FontColour;
}

// Only the target and the image's size are kept; no pixels are recorded.
void TWPRecordingCanvas::DrawImage(const QRect& target, const QImage& image) {
  TWPCanvasOp& op = Add(TWPCanvasOp::Image);
  op.Box = target.translated(state_.Origin);
  op.ImageSize = image.size();
}

// Unlike every other geometry, the box is stored untranslated, and From holds the offset (dx, dy)
// rather than a point. With CanScroll false the call fails and nothing is recorded.
bool TWPRecordingCanvas::ScrollPixels(const QRect& r, int dx, int dy) {
  if (!CanScroll) return false;
  TWPCanvasOp& op = Add(TWPCanvasOp::Scroll);
  op.Box = r;
  op.From = QPoint(dx, dy);
  return true;
}

// The pointers point into Ops, so the next added op or ClearOps invalidates them.
QList<const TWPCanvasOp*> TWPRecordingCanvas::OfKind(TWPCanvasOp::Kind kind) const {
  QList<const TWPCanvasOp*> out;
  for (const TWPCanvasOp& op : Ops)
    if (op.What == kind) out << &op;
  return out;
}

// Only TextRun ops count and plain Text ops are left out: runs "ab" and "c" give "ab|c".
QString TWPRecordingCanvas::RunTexts() const {
  QStringList parts;
  for (const TWPCanvasOp& op : Ops)
    if (op.What == TWPCanvasOp::TextRun) parts << op.Chars;
  return parts.join(u'|');
}
