// The editor control's off-screen picture and the canvas the engine paints
// it through.
//
// The engine paints whenever its text changes, not only when the window asks,
// so it draws into a picture of the viewport's size; the viewport shows the
// picture (and the caret) in its paint event. Every drawing call marks the
// picture changed and tells the control once, which schedules an update of
// the viewport. Resizing makes a new picture behind the same canvas, so the
// engine keeps its canvas and metrics.
#pragma once

#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>

#include "docengine/model/qtcanvas.h"

class TWPWindowCanvas : public TWPCanvas {
 public:
  static constexpr int ScreenDpi = 96;
  TWPWindowCanvas();
  ~TWPWindowCanvas() override;

  // A new picture of that size (at least 1 x 1), filled white.
  void Resize(const QSize& size);
  const QImage& Image() const { return image_; }
  // Called at the first drawing call after TakeChanged.
  std::function<void()> OnChanged;
  bool TakeChanged() {
    const bool c = changed_;
    changed_ = false;
    return c;
  }

  int DpiX() const override { return ScreenDpi; }
  int DpiY() const override { return ScreenDpi; }
  QSize DeviceSize() const override { return image_.size(); }
  void SetUnitsPerInch(int units) override { inner_->SetUnitsPerInch(units); }
  int UnitsPerInch() const override { return inner_->UnitsPerInch(); }
  void Translate(int dx, int dy) override { inner_->Translate(dx, dy); }
  void Save() override { inner_->Save(); }
  void Restore() override { inner_->Restore(); }
  void ClipTo(const QRect& r) override { inner_->ClipTo(r); }
  void ClipTo(const QRegion& r) override { inner_->ClipTo(r); }
  void SetPen(TColor colour, int width, TWPPenStyle style) override { inner_->SetPen(colour, width, style); }
  void SetBrush(TColor colour) override { inner_->SetBrush(colour); }
  void SetBrushClear() override { inner_->SetBrushClear(); }
  void SetFont(const TWPCanvasFont& font, TColor colour) override { inner_->SetFont(font, colour); }
  void FillRect(const QRect& r, TColor colour) override {
    Touch();
    inner_->FillRect(r, colour);
  }
  void DrawLine(int x1, int y1, int x2, int y2) override {
    Touch();
    inner_->DrawLine(x1, y1, x2, y2);
  }
  void DrawRect(const QRect& r) override {
    Touch();
    inner_->DrawRect(r);
  }
  void DrawTextRun(int x, int baseline, QStringView text, const int* advances, const QRect& box,
                   uint8_t flags) override {
    Touch();
    inner_->DrawTextRun(x, baseline, text, advances, box, flags);
  }
  void DrawText(int x, int baseline, QStringView text) override {
    Touch();
    inner_->DrawText(x, baseline, text);
  }
  int TextWidth(QStringView text) override { return inner_->TextWidth(text); }
  void DrawImage(const QRect& target, const QImage& image) override {
    Touch();
    inner_->DrawImage(target, image);
  }
  bool ScrollPixels(const QRect& r, int dx, int dy) override {
    Touch();
    return inner_->ScrollPixels(r, dx, dy);
  }

 private:
  void Touch() {
    if (changed_) return;
    changed_ = true;
    if (OnChanged) OnChanged();
  }
  QImage image_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<TWPQtCanvas> inner_;
  bool changed_ = false;
};
