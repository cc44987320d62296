// The canvas: what the engine draws on.
//
// Painting never talks to a window, an image or a printer directly; it draws
// through this interface, in layout units. A canvas maps layout units to its
// device through SetUnitsPerInch (the 1440-units mode: UnitsPerInch layout
// units are one inch, DpiX device pixels), so the engine lays out once and the
// device shows exactly that layout. Text is drawn in runs with an explicit
// advance per character: the widths the layout measured, never the device's
// own, so justified and measured lines keep their exact places.
//
// Fonts are chosen by the attribute's face, size and style (TWPCanvasFont);
// the canvas substitutes faces (fontsubst.h) and maps the byte codes of symbol
// fonts. Colours are TColor values (B*65536 + G*256 + R, or a system colour);
// a canvas resolves system colours itself.
//
//   TWPQtCanvas (qtcanvas.h)         over a QPainter: windows, images, printers, PDF
//   TWPRecordingCanvas (recordingcanvas.h)  records every call, for tests
//
// Objects that sit in the text paint themselves on the same canvas through
// TWPPaintableObject.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QStringView>
#include <cstdint>

#include "docengine/model/textheader.h"

enum class TWPPenStyle : uint8_t { Solid, Dotted, Dashed, Clear };

// A font chosen by attribute. PixelHeight is the character height (em) in the
// canvas's current units, as the measurer was asked for it.
struct TWPCanvasFont {
  QString Face;
  int Charset = -1;  // 2 for a symbol font
  int PixelHeight = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;

  friend bool operator==(const TWPCanvasFont&, const TWPCanvasFont&) = default;
};

// Options of DrawTextRun.
enum TWPTextRunFlag : uint8_t {
  trOpaque = 0x01,   // the box is filled with the brush before the text
  trClipped = 0x02,  // the text is clipped to the box
};

class TWPCanvas {
 public:
  virtual ~TWPCanvas() = default;

  // ---- Device ----
  virtual int DpiX() const = 0;
  virtual int DpiY() const = 0;
  // The drawable size in device pixels.
  virtual QSize DeviceSize() const = 0;
  // A printer or an export device (paper white, no screen decoration).
  virtual bool IsPrinter() const { return false; }

  // ---- Units ----
  // From now on UnitsPerInch units are one inch in both directions; 0 draws in
  // device pixels. Origin and clip are kept in device terms.
  virtual void SetUnitsPerInch(int units) = 0;
  virtual int UnitsPerInch() const = 0;
  // Moves the origin by (dx, dy) in the current units.
  virtual void Translate(int dx, int dy) = 0;

  // ---- State ----
  virtual void Save() = 0;
  virtual void Restore() = 0;
  // Narrows the clip to a rectangle or region (current units).
  virtual void ClipTo(const QRect& r) = 0;
  virtual void ClipTo(const QRegion& r) = 0;

  // ---- Pen, brush, font ----
  // Width in current units (at least one device pixel is drawn).
  virtual void SetPen(TColor colour, int width, TWPPenStyle style) = 0;
  virtual void SetBrush(TColor colour) = 0;
  virtual void SetBrushClear() = 0;
  virtual void SetFont(const TWPCanvasFont& font, TColor colour) = 0;

  // ---- Drawing ----
  virtual void FillRect(const QRect& r, TColor colour) = 0;
  // A line with the current pen, from (x1, y1) to (x2, y2).
  virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
  // A rectangle's outline with the current pen, filled with the brush unless clear.
  virtual void DrawRect(const QRect& r) = 0;
  // Characters of the current font from x on the base line, character i
  // advancing by advances[i]; box is the run's rectangle (flags TWPTextRunFlag).
  virtual void DrawTextRun(int x, int baseline, QStringView text, const int* advances,
                           const QRect& box, uint8_t flags) = 0;
  // Characters with the device's own advances (metafile-style output).
  virtual void DrawText(int x, int baseline, QStringView text) = 0;
  // Width of a text in the current font by the device's own advances.
  virtual int TextWidth(QStringView text) = 0;
  virtual void DrawImage(const QRect& target, const QImage& image) = 0;
  // Moves the pixels of r by (dx, dy); false when the device cannot (the
  // caller then paints everything).
  virtual bool ScrollPixels(const QRect& r, int dx, int dy) { return false; }
};

// What an object in the text does to be painted. Text objects implement it;
// the engine finds it on the reference's object by dynamic_cast.
class TWPPaintableObject {
 public:
  virtual ~TWPPaintableObject() = default;
  // Paints into r (layout units, window coordinates). True when the object
  // covered its whole rectangle itself (the engine then fills nothing behind it).
  virtual bool PaintOnCanvas(TWPCanvas& canvas, const QRect& r) = 0;
  // A transparent object lets the text behind it show.
  virtual bool IsTransparentObject() const { return false; }
};
