// The measurer: how the layout learns the size of text.
//
// The engine never asks a window or a printer for font metrics itself; it asks
// a measurer, which picks a font by face, size in layout units and style and
// answers its line height, ascent and character advances. The Qt measurer
// (qtmeasurer.h) reads real fonts unhinted, so that a document measures the same
// at every run; the fixed measurer here gives set widths and heights, for tests
// where real fonts add nothing.
#pragma once

#include <QHash>
#include <QString>

struct TWPMeasureFont {
  QString Face;         // as the document names it; the measurer substitutes
  int Charset = -1;     // 2 for a symbol font
  int PixelHeight = 0;  // character height (em) in layout units
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
};

class TWPMeasurer {
 public:
  virtual ~TWPMeasurer() = default;
  // Makes the font current; false when no face could be found (the measurer
  // then answers for a default face).
  virtual bool SelectFont(const TWPMeasureFont& font) = 0;
  // Height of a line of the current font (ascent, descent and leading) and
  // its ascent (with the leading), layout units.
  virtual int Height() const = 0;
  virtual int Ascent() const = 0;
  // Advance of one character of the current font, layout units.
  virtual int Width(char16_t ch) = 0;
};

// Every character CharWidth wide unless listed in Widths; every font LineHeight
// high with LineAscent, or, with ScaleWithSize, a line 5/4 of the character
// height with the ascent at the character height.
class TWPFixedMeasurer : public TWPMeasurer {
 public:
  int CharWidth = 10;
  int LineHeight = 20;
  int LineAscent = 16;
  bool ScaleWithSize = false;
  QHash<char16_t, int> Widths;
  int Selections = 0;  // how often a font was selected
  TWPMeasureFont Current;

  bool SelectFont(const TWPMeasureFont& font) override {
    Current = font;
    ++Selections;
    return true;
  }
  int Height() const override {
    return ScaleWithSize ? Current.PixelHeight * 5 / 4 : LineHeight;
  }
  int Ascent() const override { return ScaleWithSize ? Current.PixelHeight : LineAscent; }
  int Width(char16_t ch) override { return Widths.value(ch, CharWidth); }
};
