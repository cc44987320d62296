// The canvas over a QPainter: windows, images, printers and PDF.
//
// Layout units map to device pixels through the painter's transform, so the
// 1440-units mode and the zoom cost nothing per call. Text runs are glyph runs
// of an unhinted QRawFont of the substituted face with one position per
// character from the engine's advances: the device shows the engine's layout
// exactly. Symbol fonts draw the Unicode characters their byte codes map to.
#pragma once

#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <vector>

#include "docengine/model/canvas.h"

class TWPQtCanvas : public TWPCanvas {
 public:
  // Draws with painter (not owned, active). dpi 0 takes the device's own.
  explicit TWPQtCanvas(QPainter* painter, int dpi = 0, bool printer = false);
  ~TWPQtCanvas() override;
  TWPQtCanvas(const TWPQtCanvas&) = delete;
  TWPQtCanvas& operator=(const TWPQtCanvas&) = delete;

  int DpiX() const override { return dpiX_; }
  int DpiY() const override { return dpiY_; }
  QSize DeviceSize() const override;
  bool IsPrinter() const override { return printer_; }
  void SetUnitsPerInch(int units) override;
  int UnitsPerInch() const override { return units_; }
  void Translate(int dx, int dy) override;
  void Save() override;
  void Restore() override;
  void ClipTo(const QRect& r) override;
  void ClipTo(const QRegion& r) override;
  void SetPen(TColor colour, int width, TWPPenStyle style) override;
  void SetBrush(TColor colour) override;
  void SetBrushClear() override;
  void SetFont(const TWPCanvasFont& font, TColor colour) override;
  void FillRect(const QRect& r, TColor colour) override;
  void DrawLine(int x1, int y1, int x2, int y2) override;
  void DrawRect(const QRect& r) override;
  void DrawTextRun(int x, int baseline, QStringView text, const int* advances, const QRect& box,
                   uint8_t flags) override;
  void DrawText(int x, int baseline, QStringView text) override;
  int TextWidth(QStringView text) override;
  void DrawImage(const QRect& target, const QImage& image) override;
  bool ScrollPixels(const QRect& r, int dx, int dy) override;

  QPainter* Painter() const { return painter_; }
  // Puts the pen of lines back on the painter, as before the text runs; for a
  // caller that restores the painter's state itself while the canvas lives.
  void EndTextRuns() {
    if (painter_) UseLinePen();
  }
  static QColor ToQColor(TColor colour);

 private:
  void ApplyTransform();
  const QRawFont& Raw();
  void UseTextPen();
  void UseLinePen();

  QPainter* painter_;
  int dpiX_ = 96, dpiY_ = 96;
  bool printer_ = false;
  int units_ = 0;
  QPointF origin_;  // device pixels
  QTransform base_;
  struct Saved {
    int Units;
    QPointF Origin;
  };
  std::vector<Saved> saved_;
  TWPCanvasFont font_;
  QColor fontColour_;
  bool symbol_ = false;
  bool rawValid_ = false;
  QRawFont raw_;
  QHash<QString, QRawFont> fonts_;
  QColor brush_;
  bool brushClear_ = true;
  // The text's pen stays on the painter from run to run, since a PDF device
  // writes out every change of pen; lines and frames get theirs back first.
  bool textPen_ = false;
  QColor textPenColour_;
  QPen linePen_;
  std::vector<quint32> glyphs_;
  std::vector<QPointF> positions_;
};
