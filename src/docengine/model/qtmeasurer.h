// The measurer over real fonts, through Qt.
//
// Fonts are found through fontconfig under their substituted face
// (fontsubst.h) and read as QRawFont at the pixel size asked for, with hinting
// off: advances then scale linearly with the size and do not depend on the
// screen, so a document gives the same line and page breaks on every run.
// Advances are rounded to whole layout units per character.
#pragma once

#include <QHash>
#include <QRawFont>

#include "docengine/model/measurer.h"

class TWPQtMeasurer : public TWPMeasurer {
 public:
  bool SelectFont(const TWPMeasureFont& font) override;
  int Height() const override { return height_; }
  int Ascent() const override { return ascent_; }
  int Width(char16_t ch) override;

 private:
  QRawFont raw_;
  QString face_;
  bool symbol_ = false;
  int height_ = 0;
  int ascent_ = 0;
  QHash<QString, QRawFont> fonts_;  // by face, style and size
};
