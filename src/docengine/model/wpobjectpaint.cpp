// Painting of text objects onto the engine's canvas: the common entry the
// painter calls (TWPPaintableObject), pictures, and the faces of embedded
// controls while their window controls are hidden.
//
// Sizes said in pixels (a caption one pixel in, a 14-pixel check box) are
// screen pixels; on a canvas in layout units they are converted at 96 per
// inch, so a printed page shows the same proportions as the screen.
#include <QPolygon>
#include <cmath>

#include "docengine/model/rtftextpaint.h"
#include "docengine/model/wpcontrols.h"
#include "docengine/model/wpfield.h"
#include "docengine/model/wpimage.h"

namespace {

// n screen pixels in the canvas's units.
int Px(const TWPCanvas& c, int n) {
  // Returns n unchanged when the canvas reports no units per inch, so such a canvas is taken as
  // pixels. Otherwise it scales by units/96 and rounds, never below 1. For example, 14 pixels on a
  // 1440-unit canvas give 14*1440/96 = 210.
  const int units = c.UnitsPerInch();
  if (!units) return n;
  return std::max(1, int(std::lround(double(n) * units / 96.0)));
}

TWPCanvasFont CanvasFont(const TWPCanvas& c, const TWPObjectFont* f) {
  TWPCanvasFont font;
  // A null font, or a size of zero or less, falls back to 10 points; a null font also gets Arial,
  // charset -1 and no style bits.
  const int size = f && f->GetSize() > 0 ? f->GetSize() : 10;
  // The resolution is UnitsPerInch when set, else the canvas's vertical DPI.
  const int res = c.UnitsPerInch() ? c.UnitsPerInch() : c.DpiY();
  font.Face = f ? f->GetName() : QStringLiteral("Arial");
  font.Charset = f ? f->GetCharset() : -1;
  // Converts points to a pixel height, where adding 36 before dividing by 72 rounds to nearest.
  // For example, 10 pt at 96 dpi gives (960+36)/72 = 13.
  font.PixelHeight = std::max(1, int((qint64(size) * res + 36) / 72));
  if (f) {
    font.Bold = f->GetStyle() & TWPObjectFont::fsBold;
    font.Italic = f->GetStyle() & TWPObjectFont::fsItalic;
    font.Underline = f->GetStyle() & TWPObjectFont::fsUnderline;
    font.StrikeOut = f->GetStyle() & TWPObjectFont::fsStrikeOut;
  }
  return font;
}

// A caption one pixel inside the rectangle, clipped to it.
void Caption(TWPCanvas& c, const QRect& r, const QString& text, int leftPixels, const TWPObjectFont* f) {
  // Empty text returns before Save, so the canvas is not touched at all.
  if (text.isEmpty()) return;
  const TWPCanvasFont font = CanvasFont(c, f);
  // Save and Restore bracket the clip and font, so the caller gets its canvas state back.
  c.Save();
  c.ClipTo(r);
  c.SetFont(font, f ? f->GetColor() : clWindowTextColor);
  // The y is the top plus one pixel plus the font height; memo lines use the same font-height
  // offset.
  c.DrawText(r.left() + Px(c, leftPixels), r.top() + Px(c, 1) + font.PixelHeight, text);
  c.Restore();
}

}  // namespace

// ---- The common entry ----

bool TWPObject::PaintOnCanvas(TWPCanvas& canvas, const QRect& r) {
  // Reentry guard: a paint reached while this object is already painting returns false at once.
  // Release clears the flag on every way out of the function.
  if (painting_) return false;
  painting_ = true;
  struct Release {
    bool& flag;
    ~Release() { flag = false; }
  } release{painting_};
  AskLoadStream(lsBeforePaint);
  // The reference being painted: the painter notes its place before the call.
  auto* paint = dynamic_cast<TWPRTFTextPaint*>(OwnerText());
  // Starts from the object's current reference. With a rich-text painter, a reference whose stored
  // PaintX/PaintY match r under the painter's scroll offsets replaces it; the last match wins,
  // since the loop does not stop.
  TTextObj* ref = CurrentRef();
  if (paint) {
    for (TTextObj& candidate : paint->ObjectRefs)
      if (candidate.Obj == this && candidate.PaintX == r.left() - paint->ScrollX &&
          candidate.PaintY == r.top() + paint->ScrollY)
        ref = &candidate;
    if (ref) SetCurrentRef(ref);
  }
  // Canvas, PaintRect and PaintMode are what each Paint override reads. Canvas is reset to null
  // afterwards, so a Paint called outside this entry returns at once.
  Canvas = &canvas;
  PaintRect = r;
  PaintMode = 0;
  // ScreenRect is the painter's rectangle for the reference when both exist, else the paint
  // rectangle.
  if (paint && ref) paint->GetObjectScreenRect(ref, ScreenRect);
  else ScreenRect = r;
  const uint32_t state = paint ? paint->PaintState : 0;
  // A printer canvas, the psPrinter state, or the painter asking for objects as images or previews
  // makes the object draw itself instead of showing its window control.
  const bool asPicture = canvas.IsPrinter() || (state & psPrinter) ||
                         (paint && (paint->ObjectsAsImages || paint->PreviewImages));
  // Paints directly in three cases: a selected reference without bit 0x1000 in the paint state, no
  // rich-text painter, or picture mode. In every other case the live control is shown. AfterPaint
  // runs only for a selected reference.
  if ((ref && ref->Selected && !(state & 0x1000)) || !paint || asPicture) {
    canvas.SetFont(CanvasFont(canvas, GetFont()), GetFont()->GetColor());
    Paint();
    if (ref && ref->Selected) AfterPaint();
  } else {
    ShowControl();
  }
  Canvas = nullptr;
  // PaintMode was reset to 0 above, so the result is true only when the chosen path set it to 1.
  return PaintMode == 1;
}

// ---- Pictures ----

void TWPOImage::Paint() {
  TWPCanvas* c = Canvas;
  if (!c) return;
  const QRect r = PaintRect;
  const bool printer = c->IsPrinter();
  // A paint box gets PrepareContent before its picture is read.
  if (auto* box = qobject_cast<TWPOPaintBox*>(this)) box->PrepareContent();
  // First branch: a metafile, or an opaque picture on screen; it reports PaintMode 1. A bitmap is
  // drawn straight; a metafile without one gets the dotted frame and caption.
  if (picture_.HasMetafile() || (!printer && !Transparent)) {
    if (picture_.HasBitmap()) {
      c->DrawImage(r, picture_.Bitmap());
    } else if (picture_.HasMetafile()) {
      // No metafile renderer here: a frame with the caption stands in.
      c->FillRect(r, clWindowColor);
      c->SetPen(0x808080, Px(*c, 1), TWPPenStyle::Dotted);
      c->SetBrushClear();
      c->DrawRect(r.adjusted(0, 0, -1, -1));
      TTextObj* ref = CurrentRef();
      // The caption prefers the reference's field text, then the object name, then the fixed
      // "<Graphic>" label. A null font gives the 10-point Arial default.
      Caption(*c, r, ref && !ref->FieldText.isEmpty() ? ref->FieldText
                     : !ObjName.isEmpty()              ? ObjName
                                                       : QStringLiteral("<Graphic>"),
              1, nullptr);
    }
    PaintMode = 1;
    return;
  }
  // Reached only without a metafile, for a transparent picture or on a printer.
  if (picture_.HasBitmap()) {
    if (Transparent && !printer) {
      QImage see = picture_.Bitmap().convertToFormat(QImage::Format_ARGB32);
      // The transparent colour is read as blue-green-red from high to low byte: the low byte is
      // red, the next green, the third blue.
      const QRgb key = qRgb(GetTransparentColor() & 0xFF, (GetTransparentColor() >> 8) & 0xFF,
                            (GetTransparentColor() >> 16) & 0xFF);
      for (int y = 0; y < see.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(see.scanLine(y));
        for (int x = 0; x < see.width(); ++x)
          if ((row[x] & 0xFFFFFF) == (key & 0xFFFFFF)) row[x] = 0;
      }
      c->DrawImage(r, see);
    } else {
      // On a printer an opaque bitmap gets a white backing; a transparent one is drawn as is, with
      // no keying.
      if (!Transparent) c->FillRect(r, clWhiteColor);
      c->DrawImage(r, picture_.Bitmap());
    }
    PaintMode = 0;
    return;
  }
  // With neither a bitmap nor a metafile, a window-coloured rectangle carries the caption, and
  // PaintMode stays 0.
  c->FillRect(r, clWindowColor);
  TTextObj* ref = CurrentRef();
  Caption(*c, r, ref && !ref->FieldText.isEmpty() ? ref->FieldText
                 : !ObjName.isEmpty()              ? ObjName
                                                   : QStringLiteral("<Graphic>"),
          1, nullptr);
  PaintMode = 0;
}

// ---- Shapes ----

void TWPOShape::Paint() {
  TWPCanvas* c = Canvas;
  if (!c) return;
  const QRect r = PaintRect;
  // An opaque shape first fills the whole paint rectangle with the object colour, behind the
  // figure.
  if (!Transparent) c->FillRect(r, GetColor());
  const Figure f = FigureIn(r);
  const bool fill = brush_->GetStyle() != TWPShapeBrush::bsClear;
  const bool outline = pen_->GetStyle() != TWPShapePen::psClear && pen_->GetWidth() > 0;
  // Dot maps to dotted, solid and inside-frame map to solid, and every other pen style maps to
  // dashed.
  const TWPPenStyle penStyle = pen_->GetStyle() == TWPShapePen::psDot ? TWPPenStyle::Dotted
                               : pen_->GetStyle() == TWPShapePen::psSolid || pen_->GetStyle() == TWPShapePen::psInsideFrame
                                   ? TWPPenStyle::Solid
                                   : TWPPenStyle::Dashed;
  // Ellipses and circles are filled one row at a time, with half-width rx*sqrt(1-t*t) where t =
  // (y+0.5-cy)/ry. For a 10x10 box at 0,0: cx = cy = rx = ry = 5. Row 5 gives t = 0.1 and half =
  // int(4.97) = 4, so the fill is 8 wide from x = 1.
  if (shape_ == stEllipse || shape_ == stCircle) {
    const double cx = f.Box.left() + f.Box.width() / 2.0, cy = f.Box.top() + f.Box.height() / 2.0;
    const double rx = f.Box.width() / 2.0, ry = f.Box.height() / 2.0;
    // The ry > 0 test keeps a flat box from dividing by zero.
    if (fill && ry > 0)
      for (int y = f.Box.top(); y <= f.Box.bottom(); ++y) {
        const double t = (y + 0.5 - cy) / ry;
        if (std::abs(t) > 1) continue;
        const int half = int(rx * std::sqrt(1 - t * t));
        c->FillRect(QRect(int(cx) - half, y, 2 * half, 1), brush_->GetColor());
      }
    // The outline is 48 straight segments, starting at the right-hand point (angle 0) and closing
    // back on it.
    if (outline) {
      c->SetPen(pen_->GetColor(), pen_->GetWidth(), penStyle);
      constexpr int Steps = 48;
      QPoint prev(int(cx + rx), int(cy));
      for (int i = 1; i <= Steps; ++i) {
        const double a = 2 * M_PI * i / Steps;
        const QPoint p(int(std::lround(cx + rx * std::cos(a))), int(std::lround(cy + ry * std::sin(a))));
        c->DrawLine(prev.x(), prev.y(), p.x(), p.y());
        prev = p;
      }
    }
    return;
  }
  // Rectangles; a rounded corner is drawn as the rectangle's own corner.
  if (fill) c->SetBrush(brush_->GetColor());
  else c->SetBrushClear();
  // With no outline the pen is cleared with width 0, so DrawRect paints only the brush.
  if (outline) c->SetPen(pen_->GetColor(), pen_->GetWidth(), penStyle);
  else c->SetPen(brush_->GetColor(), 0, TWPPenStyle::Clear);
  // Every shape type other than ellipse and circle is drawn as this plain rectangle.
  c->DrawRect(f.Box);
}

// ---- Controls painted into the text ----

void TWPOEdit::Paint() {
  // The window control is hidden first. The face is a filled rectangle with the text one pixel in,
  // and PaintMode 1 reports it as drawn.
  HideControl();
  TWPCanvas* c = Canvas;
  if (!c) return;
  c->FillRect(PaintRect, GetColor());
  Caption(*c, PaintRect, text_, 1, GetFont());
  PaintMode = 1;
}

void TWPOComboBox::Paint() {
  // Same face as the edit: hidden control, filled background, caption one pixel in.
  HideControl();
  TWPCanvas* c = Canvas;
  if (!c) return;
  c->FillRect(PaintRect, GetColor());
  Caption(*c, PaintRect, text_, 1, GetFont());
  PaintMode = 1;
}

void TWPOCheckBox::Paint() {
  HideControl();
  TWPCanvas* c = Canvas;
  if (!c) return;
  const QRect r = PaintRect;
  // Right-justified puts the box one pixel in at the left and the caption 16 pixels in after it.
  // Otherwise the caption starts one pixel in and the box sits 18 pixels from the right. On a
  // pixel canvas with r.right() = 99, that gives x = 82 and a box spanning 82 to 95.
  const bool right = alignment_ == taRightJustify;
  Caption(*c, r, text_, right ? 16 : 1, GetFont());
  const int side = Px(*c, 14);
  const int x = right ? r.left() + Px(*c, 1) : r.right() + 1 - Px(*c, 18);
  c->SetPen(clBlackColor, Px(*c, 1), TWPPenStyle::Solid);
  // Checked is a box filled solid black; unchecked is the outline only.
  if (checked_) c->SetBrush(clBlackColor);
  else c->SetBrushClear();
  c->DrawRect(QRect(x, r.top() + Px(*c, 1), side, side));
}

void TWPOMemo::Paint() {
  HideControl();
  TWPCanvas* c = Canvas;
  if (!c) return;
  const QRect r = PaintRect;
  c->FillRect(r, GetColor());
  const TWPCanvasFont font = CanvasFont(*c, GetFont());
  // Lines are spaced at 5/4 of the font height; a 13-pixel font gives 16.
  const int lineHeight = std::max(1, font.PixelHeight * 5 / 4);
  c->Save();
  c->ClipTo(r);
  c->SetBrushClear();
  c->SetFont(font, GetFont()->GetColor());
  int y = r.top();
  for (const QString& line : lines_) {
    // Only whole lines are drawn: the loop stops at the first line whose band would pass the
    // inclusive bottom edge.
    if (y + lineHeight > r.bottom() + 1) break;
    c->DrawText(r.left(), y + font.PixelHeight, line);
    y += lineHeight;
  }
  c->Restore();
  PaintMode = 1;
}

// ---- Fields ----

void TWPObjectField::Paint() {
  TWPCanvas* c = Canvas;
  if (!c) return;
  // The count is kept between paginations: counting the pages for every field
  // painted made a long print quadratic.
  if (TWPRTFText* owner = OwnerText()) PageCount = std::max(owner->IsLastPage(0) ? 1 : owner->LastPageIndex + 1, 1);
  QString text;
  GetFieldText(false, text);
  const TWPCanvasFont font = CanvasFont(*c, GetFont());
  c->SetFont(font, GetFont()->GetColor());
  // Centres the text vertically at bottom+1 minus half the spare height. A 20-pixel rectangle at
  // top 0 with a 13-pixel font gives 20 - 3 = 17. A font taller than the rectangle clamps the
  // spare to 0, which puts y at the bottom edge.
  c->DrawText(PaintRect.left(), PaintRect.bottom() + 1 - std::max(0, (PaintRect.height() - font.PixelHeight) / 2), text);
}
