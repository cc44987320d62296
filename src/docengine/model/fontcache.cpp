// The font-metrics cache.
#include "docengine/model/fontcache.h"

#include <algorithm>

#include "core/codec.h"

int TWPFontMetrics::FastSlot(char16_t ch) {
  // Codes below 0x80 and from 0xA0 to 0xFF are their own slot. Any other character takes the byte
  // codec::ansiByte gives it, and a negative result sends the character to OtherWidths.
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return ch;  // same in Latin-1 and Windows-1252
  return codec::ansiByte(QChar(ch));
}

bool TWPFontMetrics::FindWidth(char16_t ch, int32_t& width) const {
  const int slot = FastSlot(ch);
  if (slot >= 0) {
    width = FastWidths[size_t(slot)];
    return true;
  }
  auto it = OtherWidths.constFind(ch);
  if (it == OtherWidths.constEnd()) return false;
  width = *it;
  return true;
}

// FindWidth leaves w alone on a miss, so a character not yet in OtherWidths reports FallbackWidth.
// A character with a fast slot always reports its table entry.
int32_t TWPFontMetrics::Width(char16_t ch) const {
  int32_t w = FallbackWidth;
  FindWidth(ch, w);
  return w;
}

void TWPFontMetrics::SetWidth(char16_t ch, int32_t width) {
  const int slot = FastSlot(ch);
  if (slot >= 0) FastWidths[size_t(slot)] = width;
  else OtherWidths.insert(ch, width);
}

void TWPFontMetrics::Fill(int32_t width, int32_t height, int32_t ascent) {
  FastWidths.fill(width);
  OtherWidths.clear();
  FallbackWidth = width;
  Height = height;
  Ascent = ascent;
}

void TWPFontCache::SetSize(int entries) {
  // At least one entry is kept, so Current() and Reset's front() always have an element to use.
  entries_.assign(size_t(std::max(entries, 1)), TWPFontMetrics());
  used_ = 0;
  current_ = 0;
}

void TWPFontCache::Reset(int32_t width, int32_t height, int32_t ascent) {
  // Every entry loses its key, and only the first receives the given metrics.
  for (TWPFontMetrics& e : entries_) e = TWPFontMetrics();
  entries_.front().Fill(width, height, ascent);
  used_ = 0;
  current_ = 0;
}
