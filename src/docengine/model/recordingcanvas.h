// A canvas that records every call instead of drawing, for tests.
//
// Each drawing call becomes one TWPCanvasOp with the state in force (pen,
// brush, font, units); tests read the list as a table. Colours are kept as
// given, system colours unresolved, so expectations do not depend on a theme.
#pragma once

#include <QList>
#include <vector>

#include "docengine/model/canvas.h"

struct TWPCanvasOp {
  enum Kind : uint8_t { Fill, Line, Rect, TextRun, Text, Image, Clip, Scroll };
  Kind What = Fill;
  QRect Box;              // Fill, Rect, TextRun box, Image target, Clip, Scroll
  QPoint From, To;        // Line; TextRun and Text start (x, base line)
  TColor Colour = 0;      // Fill colour; pen colour of Line and Rect; font colour of text
  int PenWidth = 0;
  TWPPenStyle PenStyle = TWPPenStyle::Solid;
  bool BrushClear = true;
  TColor Brush = 0;
  TWPCanvasFont Font;
  QString Chars;
  std::vector<int> Advances;
  uint8_t Flags = 0;
  int UnitsPerInch = 0;
  QSize ImageSize;
};

class TWPRecordingCanvas : public TWPCanvas {
 public:
  explicit TWPRecordingCanvas(QSize size = QSize(800, 600), int dpi = 96) : size_(size), dpi_(dpi) {}

  int DpiX() const override { return dpi_; }
  int DpiY() const override { return dpi_; }
  QSize DeviceSize() const override { return size_; }
  bool IsPrinter() const override { return Printer; }
  void SetUnitsPerInch(int units) override { state_.Units = units; }
  int UnitsPerInch() const override { return state_.Units; }
  void Translate(int dx, int dy) override { state_.Origin += QPoint(dx, dy); }
  void Save() override { stack_.push_back(state_); }
  void Restore() override;
  void ClipTo(const QRect& r) override;
  void ClipTo(const QRegion& r) override;
  void SetPen(TColor colour, int width, TWPPenStyle style) override;
  void SetBrush(TColor colour) override;
  void SetBrushClear() override { state_.BrushClear = true; }
  void SetFont(const TWPCanvasFont& font, TColor colour) override;
  void FillRect(const QRect& r, TColor colour) override;
  void DrawLine(int x1, int y1, int x2, int y2) override;
  void DrawRect(const QRect& r) override;
  void DrawTextRun(int x, int baseline, QStringView text, const int* advances, const QRect& box,
                   uint8_t flags) override;
  void DrawText(int x, int baseline, QStringView text) override;
  int TextWidth(QStringView text) override { return int(text.size()) * CharWidth; }
  void DrawImage(const QRect& target, const QImage& image) override;
  bool ScrollPixels(const QRect& r, int dx, int dy) override;

  // ---- Reading the record ----
  QList<const TWPCanvasOp*> OfKind(TWPCanvasOp::Kind kind) const;
  // The text runs in order, their characters joined by "|".
  QString RunTexts() const;
  void ClearOps() { Ops.clear(); }

  std::vector<TWPCanvasOp> Ops;
  bool Printer = false;
  bool CanScroll = true;
  int CharWidth = 10;  // TextWidth per character
  QRegion CurrentClip() const { return state_.Clip; }
  bool Clipped() const { return state_.HasClip; }

 private:
  struct State {
    int Units = 0;
    QPoint Origin;
    TColor Pen = 0;
    int PenWidth = 1;
    TWPPenStyle PenStyle = TWPPenStyle::Solid;
    bool BrushClear = true;
    TColor Brush = 0;
    TWPCanvasFont Font;
    TColor FontColour = 0;
    QRegion Clip;
    bool HasClip = false;
  };
  TWPCanvasOp& Add(TWPCanvasOp::Kind kind);

  QSize size_;
  int dpi_;
  State state_;
  std::vector<State> stack_;
};
