// The editor control's off-screen picture (see wpwindowcanvas.h).
#include "docengine/editor/wpwindowcanvas.h"

TWPWindowCanvas::TWPWindowCanvas() { Resize(QSize(1, 1)); }

TWPWindowCanvas::~TWPWindowCanvas() {
  inner_.reset();
  if (painter_) painter_->end();
}

void TWPWindowCanvas::Resize(const QSize& size) {
  const QSize s(std::max(size.width(), 1), std::max(size.height(), 1));
  if (image_.size() == s && painter_) return;
  // The units and origin the engine set stay in force on the new picture.
  const int units = inner_ ? inner_->UnitsPerInch() : 0;
  inner_.reset();
  if (painter_) painter_->end();
  QImage next(s, QImage::Format_RGB32);
  next.setDotsPerMeterX(int(ScreenDpi / 0.0254 + 0.5));
  next.setDotsPerMeterY(int(ScreenDpi / 0.0254 + 0.5));
  next.fill(Qt::white);
  // Keep what was painted where it still fits, so a resize does not flash.
  if (!image_.isNull()) {
    QPainter copy(&next);
    copy.drawImage(0, 0, image_);
  }
  image_ = next;
  painter_ = std::make_unique<QPainter>(&image_);
  inner_ = std::make_unique<TWPQtCanvas>(painter_.get(), ScreenDpi);
  inner_->SetUnitsPerInch(units);
  changed_ = true;
}
