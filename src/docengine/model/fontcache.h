// The font-metrics cache of an engine object.
//
// Measuring asks for the widths of many characters of few fonts, so each
// engine keeps a small cache: one entry per font, size and width-relevant style,
// with the line height, the ascent and the character widths in layout units.
// Text is Unicode, so an entry's widths are a cache keyed by character: a flat
// table for the characters of the Windows-1252 range (the fast path almost all
// text takes) and a hash for the rest, filled as characters are measured.
#pragma once

#include <QHash>
#include <array>
#include <cstdint>
#include <vector>

#include "docengine/model/attr.h"

struct TWPFontMetrics {
  static constexpr int FastSlots = 256;

  std::array<int32_t, FastSlots> FastWidths{};  // by Windows-1252 byte
  QHash<char16_t, int32_t> OtherWidths;         // characters outside Windows-1252
  int32_t FallbackWidth = 0;  // for a character not measured yet
  int32_t Height = 0;
  int32_t Ascent = 0;
  int32_t Charset = -1;
  // Key: font slot, size in points, style bits masked with KeyStyleMask.
  uint8_t Font = 0;
  uint8_t Size = 0;
  uint32_t Style = 0;
  int32_t LastUse = 0;  // tick when it was filled

  // Underline, strike-out, hidden and the other bits that change no width do
  // not make a new entry.
  static constexpr uint32_t KeyStyleMask = 0xFFC081FF;

  // Slot of the fast table for a character, or -1.
  static int FastSlot(char16_t ch);
  // The width when the character was measured.
  bool FindWidth(char16_t ch, int32_t& width) const;
  // The width, or FallbackWidth for a character not measured yet.
  int32_t Width(char16_t ch) const;
  void SetWidth(char16_t ch, int32_t width);
  // Every width, height and ascent to one value; the hash emptied.
  void Fill(int32_t width, int32_t height, int32_t ascent);
  bool Matches(const TAttr& a) const {
    return Font == a.Font && Size == a.Size && Style == (a.Style & KeyStyleMask);
  }
};

class TWPFontCache {
 public:
  // Entries, the first current, none keyed yet.
  void SetSize(int entries);
  int Capacity() const { return int(entries_.size()); }
  // Entries that hold a font; 0 after a reset.
  int UsedCount() const { return used_; }
  void SetUsedCount(int used) { used_ = used; }
  int CurrentIndex() const { return current_; }
  void SetCurrent(int index) { current_ = index; }
  TWPFontMetrics& Current() { return entries_[size_t(current_)]; }
  const TWPFontMetrics& Current() const { return entries_[size_t(current_)]; }
  TWPFontMetrics& Entry(int index) { return entries_[size_t(index)]; }
  // First entry current with the given metrics everywhere; the cache holds no font.
  void Reset(int32_t width, int32_t height, int32_t ascent);

 private:
  std::vector<TWPFontMetrics> entries_{1};
  int used_ = 0;
  int current_ = 0;
};
