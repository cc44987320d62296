// The engine's font object.
#include "docengine/model/wpfont.h"

#include <algorithm>

#include "docengine/model/rtftext.h"

// Attribute-change modes of the font properties.
namespace {
// The mode passed to ChangeAttribute by each setter; each setter passes only its own.
constexpr int kModeFont = 1;
constexpr int kModeSize = 2;
constexpr int kModeStyle = 128;
constexpr int kModeTextColour = 16;
constexpr int kModeBackColour = 32;
}  // namespace

QString TWPFont::Name() {
  // When bound, the cached name is refreshed from the font table entry of the current attribute,
  // cut to 31 characters.
  if (engine_) name_ = engine_->Header.FontName(engine_->CurrentAttr.Font).left(NameMax);
  return name_;
}

void TWPFont::SetName(const QString& name) {
  name_ = name.left(NameMax);
  if (!engine_ || name_.isEmpty()) return;
  const int slot = engine_->Header.AddFont(name_);
  if (slot >= TTextHeader::UsableFontSlots) return;  // the font table is full
  // The engine receives a copy of the current attribute with only the font slot changed.
  TAttr a = engine_->CurrentAttr;
  a.Font = uint8_t(slot);
  engine_->ChangeAttribute(a, kModeFont);
}

int TWPFont::Size() {
  if (engine_) size_ = engine_->CurrentAttr.Size;
  return size_;
}

void TWPFont::SetSize(int points) {
  size_ = points;
  // Zero and negative sizes are only stored. Larger sizes are capped to the size byte, so 300
  // points is applied as 255.
  if (!engine_ || points <= 0) return;
  TAttr a = engine_->CurrentAttr;
  a.Size = uint8_t(std::min(points, 255));
  engine_->ChangeAttribute(a, kModeSize);
}

WrtStyle TWPFont::Style() {
  if (engine_) style_ = engine_->CurrentAttr.Style;
  return style_;
}

void TWPFont::SetStyle(WrtStyle style) {
  style_ = style;
  if (!engine_) return;
  TAttr a = engine_->CurrentAttr;
  a.Style = style;
  engine_->ChangeAttribute(a, kModeStyle);
}

TColor TWPFont::Color() {
  if (engine_) {
    const int i = engine_->CurrentAttr.TextColor();
    // Palette indexes 0 to 14 give their palette colour, and any other index reads as 0.
    color_ = i <= 14 ? engine_->Header.Palette[size_t(i)] : 0;
  }
  return color_;
}

void TWPFont::SetColor(TColor colour) {
  color_ = colour;
  // clNone, or an unbound font, only updates the stored value.
  if (!engine_ || colour == clNone) return;
  int index = 0;
  // A colour the palette cannot take falls back to black.
  if (!engine_->Header.ColorToIndex(colour, index) || index < 0) index = 0;
  TAttr a = engine_->CurrentAttr;
  a.SetTextColor(index);
  engine_->ChangeAttribute(a, kModeTextColour);
}

TColor TWPFont::BKColor() {
  if (!UseBKColor) return clNone;
  if (engine_) {
    const int i = engine_->CurrentAttr.BackColor();
    bkColor_ = i <= 14 ? engine_->Header.Palette[size_t(i)] : 0;
  }
  return bkColor_;
}

void TWPFont::SetBKColor(TColor colour) {
  bkColor_ = colour;
  if (!engine_ || colour == clNone) return;
  int index = -1;
  // Unlike SetColor, a colour the palette cannot take leaves the background attribute unchanged.
  if (!engine_->Header.ColorToIndex(colour, index) || index < 0) return;
  TAttr a = engine_->CurrentAttr;
  a.SetBackColor(index);
  engine_->ChangeAttribute(a, kModeBackColour);
}

void TWPFont::AssignTo(TWPFont& target) {
  // If this font's UseBKColor is off, BKColor returns clNone, so the target's background attribute
  // stays untouched.
  if (&target == this) return;
  target.SetStyle(Style());
  target.SetSize(Size());
  target.SetName(Name());
  target.SetColor(Color());
  target.SetBKColor(BKColor());
}

void TWPFont::AssignTo(QFont& font, TColor& colour) {
  font.setFamily(Name());
  // A size of 0, the default size, leaves the platform font's size as it was.
  if (Size() > 0) font.setPointSize(Size());
  colour = Color();
  const WrtStyle s = Style();
  font.setBold(s & afsBold);
  font.setItalic(s & afsItalic);
  font.setUnderline(s & afsUnderline);
  font.setStrikeOut(s & afsStrikeOut);
}

void TWPFont::Assign(const QFont& font, TColor colour) {
  // clNone is only stored, and the engine's background is not touched. QFont::pointSize returns -1
  // for a pixel-sized font, and SetSize only stores that value.
  SetBKColor(clNone);
  SetColor(colour);
  SetName(font.family());
  SetSize(font.pointSize());
  WrtStyle s = 0;
  if (font.bold()) s |= afsBold;
  if (font.italic()) s |= afsItalic;
  if (font.underline()) s |= afsUnderline;
  if (font.strikeOut()) s |= afsStrikeOut;
  SetStyle(s);
}
