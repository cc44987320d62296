// The engine's font object.
#include "docengine/model/wpfont.h"

#include <algorithm>

#include "docengine/model/rtftext.h"

// Attribute-change modes of the font properties.
namespace {
constexpr int kModeFont = 1;
constexpr int kModeSize = 2;
constexpr int kModeStyle = 128;
}  // namespace

QString TWPFont::Name() {
  if (engine_) name_ = engine_->Header.FontName(engine_->CurrentAttr.Font).left(NameMax);
  return name_;
}

void TWPFont::SetName(const QString& name) {
  name_ = name.left(NameMax);
  if (!engine_ || name_.isEmpty()) return;
  const int slot = engine_->Header.AddFont(name_);
  if (slot >= TTextHeader::UsableFontSlots) return;  // the font table is full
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
