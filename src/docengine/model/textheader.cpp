// The document header: page geometry, fonts, palette and tab table.
#include "docengine/model/textheader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

#include "core/convert.h"
#include "core/numeric.h"

namespace {

// These 16 colours fill Palette on every Reset, and DefaultPaletteColor returns them.
constexpr TColor kDefaultPalette[TTextHeader::PaletteSize] = {
    RGBValue(0, 0, 0),       RGBValue(255, 0, 0),   RGBValue(0, 128, 0),
    RGBValue(0, 0, 255),     RGBValue(255, 255, 0), RGBValue(255, 0, 255),
    RGBValue(128, 0, 128),   RGBValue(128, 0, 0),   RGBValue(0, 255, 0),
    RGBValue(0, 255, 255),   RGBValue(0, 128, 128), RGBValue(0, 0, 128),
    RGBValue(255, 255, 255), RGBValue(192, 192, 192), RGBValue(128, 128, 128),
    RGBValue(0, 0, 0)};

// A TColor keeps red in its low byte, green in the next byte and blue in the third.
int Red(TColor c) { return c & 0xFF; }
int Green(TColor c) { return (c >> 8) & 0xFF; }
int Blue(TColor c) { return (c >> 16) & 0xFF; }

// This is the Euclidean distance in RGB space. Black to white gives sqrt(3 * 255²) ≈ 441.7.
double Distance(TColor a, TColor b) {
  const double dr = Red(a) - Red(b), dg = Green(a) - Green(b), db = Blue(a) - Blue(b);
  return std::sqrt(dr * dr + dg * dg + db * db);
}

// The comparison ignores case. AddFont gives these names charset 2.
bool IsSymbolFont(const QString& name) {
  for (const char* symbol : {"wingdings", "webdings", "symbol"})
    if (name.compare(QLatin1String(symbol), Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

TTextHeader::TTextHeader() {
  std::iota(TabOrder.begin(), TabOrder.end(), 0);
  Reset();
}

TTextHeader::~TTextHeader() { ClearTabs(); }

// index must lie in 0..PaletteSize-1.
TColor TTextHeader::DefaultPaletteColor(int index) { return kDefaultPalette[index]; }

void TTextHeader::Reset() {
  // Slot 0 is kept, and slots 1..UsableFontSlots-1 are cleared.
  for (int i = 1; i < UsableFontSlots; ++i) Fonts[size_t(i)] = FontSlot();
  // The order is rebuilt rather than set to identity: the tab slots survive a
  // reset, and an identity order over filled slots would no longer be sorted.
  std::iota(TabOrder.begin(), TabOrder.end(), 0);
  SortTabs();
  // The default page is forced to be at least 100 twips larger than its margins, so margins of
  // 1440 and 1440 give a width of at least 2980.
  DefaultPageWidth = std::max(DefaultPageWidth, DefaultLeftMargin + DefaultRightMargin + 100);
  DefaultPageHeight = std::max(DefaultPageHeight, DefaultTopMargin + DefaultBottomMargin + 100);
  width_ = DefaultPageWidth;
  height_ = DefaultPageHeight;
  left_ = DefaultLeftMargin;
  right_ = DefaultRightMargin;
  top_ = DefaultTopMargin;
  bottom_ = DefaultBottomMargin;
  marginHeader_ = DefaultMarginHeader;
  marginFooter_ = DefaultMarginFooter;
  pageSize_ = defaultPageSize_;
  landscape_ = false;
  // The portrait values are set first and then swapped, which keeps width_ and height_ in the
  // orientation the setters expect.
  if (DefaultLandscape) SwapOrientation();
  UpdateDeviceMetrics();
  for (int i = 0; i < PaletteSize; ++i) {
    Palette[size_t(i)] = kDefaultPalette[i];
    PaletteInUse[size_t(i)] = false;
  }
  // A nonzero default tab survives a reset. Only a zero one is replaced, with a value chosen by
  // UsedUnit.
  if (defaultTab_ == 0) defaultTab_ = UsedUnit == UnitCm ? 254 : 360;
  DefaultTabKind = tkLeft;
}

void TTextHeader::Assign(const TTextHeader& source) {
  if (&source == this) return;
  // Font slots that are empty in the source keep their state after Reset. Tabs and TabOrder are
  // copied together so the order still matches the slots.
  Reset();
  for (int i = 0; i < UsableFontSlots; ++i)
    if (!source.Fonts[size_t(i)].Name.isEmpty()) Fonts[size_t(i)] = source.Fonts[size_t(i)];
  Tabs = source.Tabs;
  TabOrder = source.TabOrder;
  AssignPageLayout(source);
}

void TTextHeader::AssignPageLayout(const TTextHeader& source) {
  // The page size selection is not copied, and Changed at the end recomputes the device metrics
  // and notifies listeners unless updates are locked.
  Palette = source.Palette;
  width_ = source.width_;
  height_ = source.height_;
  left_ = source.left_;
  right_ = source.right_;
  top_ = source.top_;
  bottom_ = source.bottom_;
  defaultTab_ = source.defaultTab_;
  marginHeader_ = source.marginHeader_;
  marginFooter_ = source.marginFooter_;
  landscape_ = source.landscape_;
  DefaultPageWidth = source.DefaultPageWidth;
  DefaultPageHeight = source.DefaultPageHeight;
  DefaultTopMargin = source.DefaultTopMargin;
  DefaultBottomMargin = source.DefaultBottomMargin;
  DefaultLeftMargin = source.DefaultLeftMargin;
  DefaultRightMargin = source.DefaultRightMargin;
  DefaultMarginHeader = source.DefaultMarginHeader;
  DefaultMarginFooter = source.DefaultMarginFooter;
  Device.DefaultTab = MulDiv(defaultTab_, XPixelsPerInch, TwipsPerInch);
  PrintHeaderFooterInPageMargins = source.PrintHeaderFooterInPageMargins;
  Changed();
}

// ---- Page properties ----

void TTextHeader::SetPageWidth(int32_t value) {
  (landscape_ ? height_ : width_) = value;
  // In landscape, width_ and height_ are swapped, so the portrait width is stored in height_. Any
  // direct size setting marks the page as custom.
  pageSize_ = wp_Custom;
  Changed();
}

void TTextHeader::SetPageHeight(int32_t value) {
  (landscape_ ? width_ : height_) = value;
  pageSize_ = wp_Custom;
  Changed();
}

void TTextHeader::SetLeftMargin(int32_t value) { left_ = value; Changed(); }
void TTextHeader::SetRightMargin(int32_t value) { right_ = value; Changed(); }
void TTextHeader::SetTopMargin(int32_t value) { top_ = value; Changed(); }
void TTextHeader::SetBottomMargin(int32_t value) { bottom_ = value; Changed(); }

// Nothing is notified here, so Reset can use this silently, while SetLandscape adds the Changed
// call.
void TTextHeader::SwapOrientation() {
  std::swap(width_, height_);
  landscape_ = !landscape_;
  UpdateDeviceMetrics();
}

void TTextHeader::SetLandscape(bool value) {
  if (value == landscape_) return;
  SwapOrientation();
  Changed();
}

void TTextHeader::SetPageSize(TWPPageSettings value) {
  if (value != wp_Custom) {
    SetPageWidth(PageSizeWidthTwips(value));
    SetPageHeight(PageSizeHeightTwips(value));
  }
  // SetPageWidth and SetPageHeight set pageSize_ to custom, so it is assigned last. Both setters
  // also fire Changed.
  pageSize_ = value;
}

void TTextHeader::SetDefaultPageSize(TWPPageSettings value) {
  if (value != wp_Custom) {
    DefaultPageWidth = PageSizeWidthTwips(value);
    DefaultPageHeight = PageSizeHeightTwips(value);
  }
  defaultPageSize_ = value;
}

void TTextHeader::SetDefaultTabstop(int value) {
  defaultTab_ = value;
  Device.DefaultTab = MulDiv(value, XPixelsPerInch, TwipsPerInch);
  Changed();
}

// ---- Change notification ----

void TTextHeader::EndUpdate() {
  // Clearing the lock first lets the single Changed call recompute and notify once for all the
  // changes made while locked.
  updateLock_ = false;
  Changed();
}

void TTextHeader::Changed() {
  if (updateLock_) return;
  UpdateDeviceMetrics();
  if (OnChange) OnChange(true);
}

// ---- Device metrics ----

void TTextHeader::UpdateDeviceMetrics() {
  int x = XPixelsPerInch, y = YPixelsPerInch;
  // In landscape the horizontal and vertical resolutions trade places, matching the swapped width_
  // and height_. A width of TwipsPerInch twips maps to XPixelsPerInch pixels.
  if (landscape_) std::swap(x, y);
  Device.PageWidth = MulDiv(width_, x, TwipsPerInch);
  Device.PageHeight = MulDiv(height_, y, TwipsPerInch);
  Device.LeftMargin = MulDiv(left_, x, TwipsPerInch);
  Device.RightMargin = MulDiv(right_, x, TwipsPerInch);
  Device.TopMargin = MulDiv(top_, y, TwipsPerInch);
  Device.BottomMargin = MulDiv(bottom_, y, TwipsPerInch);
  // The stored header and footer distances are raised to MinHeaderFooterDistance in twips, not
  // only in the device copy.
  marginHeader_ = std::max(marginHeader_, MinHeaderFooterDistance);
  marginFooter_ = std::max(marginFooter_, MinHeaderFooterDistance);
  Device.MarginHeader = MulDiv(marginHeader_, y, TwipsPerInch);
  Device.MarginFooter = MulDiv(marginFooter_, y, TwipsPerInch);
  Device.TextWidth = Device.PageWidth - Device.LeftMargin - Device.RightMargin;
  Device.TextHeight = Device.PageHeight - Device.TopMargin - Device.BottomMargin;
}

void TTextHeader::UpdateTabAndTextMetrics() {
  // Unlike UpdateDeviceMetrics, this does not swap the resolutions for landscape, and it also
  // refreshes the device position of every tab slot.
  const int x = XPixelsPerInch, y = YPixelsPerInch;
  Device.DefaultTab = MulDiv(defaultTab_, x, TwipsPerInch);
  for (TabSlot& t : Tabs) t.DevicePos = MulDiv(t.Pos, x, TwipsPerInch);
  Device.TextWidth = MulDiv(width_ - left_ - right_, x, TwipsPerInch);
  Device.TextHeight = MulDiv(height_ - top_ - bottom_, y, TwipsPerInch);
}

// ---- Fonts ----

int TTextHeader::AddFont(const QString& name) {
  // The search stops at the first empty slot, so a name already in a slot is reused
  // case-insensitively. When every slot is taken, UsableFontSlots is returned.
  const QString cut = name.left(FontNameMax);
  for (int i = 0; i < UsableFontSlots; ++i) {
    FontSlot& slot = Fonts[size_t(i)];
    if (slot.Name.isEmpty()) {
      slot.Name = cut;
      slot.PitchAndFamily = 0;
      slot.Charset = IsSymbolFont(cut) ? 2 : -1;
      return i;
    }
    if (slot.Name.compare(cut, Qt::CaseInsensitive) == 0) return i;
  }
  return UsableFontSlots;
}

QString TTextHeader::FontName(int slot) const {
  // Valid slots run up to FontSlots, not just the slots AddFont fills.
  return slot >= 0 && slot < FontSlots ? Fonts[size_t(slot)].Name : QString();
}

void TTextHeader::ClearFonts() { Fonts.fill(FontSlot()); }

// ---- Palette ----

bool TTextHeader::ColorToIndex(TColor colour, int& index) {
  if (PaletteLocked) {
    index = -1;
    return false;
  }
  // System colours are resolved to RGB, and the high byte is dropped before comparing.
  if (IsSystemColour(colour)) colour = ColourToRGB(colour);
  colour &= 0xFFFFFF;
  // Black always maps to slot 0 without marking it in use.
  if (colour == 0) {
    index = 0;
    return true;
  }
  for (int i = 0; i < PaletteSize; ++i)
    if ((Palette[size_t(i)] & 0xFFFFFF) == colour) {
      PaletteInUse[size_t(i)] = true;
      index = i;
      return true;
    }
  // Slot 0 is never reused for a new colour.
  for (int i = 1; i < PaletteSize; ++i)
    if (!PaletteInUse[size_t(i)]) {
      Palette[size_t(i)] = colour;
      PaletteInUse[size_t(i)] = true;
      index = i;
      return true;
    }
  // With no exact match and no free slot, the result is false and index names the nearest in-use
  // colour. Starting at the largest distance means a colour that is only at that largest distance
  // is never chosen, which leaves index at -1.
  double distances[PaletteSize];
  double best = 0;
  for (int i = 0; i < PaletteSize; ++i) {
    distances[i] = Distance(Palette[size_t(i)], colour);
    best = std::max(best, distances[i]);
  }
  index = -1;
  for (int i = 0; i < PaletteSize; ++i)
    if (PaletteInUse[size_t(i)] && distances[i] < best) {
      best = distances[i];
      index = i;
    }
  return false;
}

// ---- Tabs ----

int TTextHeader::RoundTabPosition(int position) const {
  if (!RoundTabs || XPixelsPerInch <= 0) return position;
  const int d = UsedUnit != UnitCm ? RoundTabsDivForInch : RoundTabsDivForCm;
  if (d <= 0) return position;
  // For a divisor of 100, positions 5..99 become 100, 149 becomes 100 and 150 becomes 200. Results
  // within one divisor of the text width snap to the text width.
  int v = (position < d && position > 4) ? d + 1 : position + d / 2;
  v -= v % d;
  const int textWidth = width_ - left_ - right_;
  if (std::abs(v - textWidth) <= d) v = textWidth;
  return v;
}

int TTextHeader::FindTabExact(int position, int kind, uint64_t tabSet) const {
  for (int i = 0; i < TabSlots; ++i) {
    const TabSlot& t = Tabs[size_t(i)];
    // tabSet holds one bit per slot, and tkAny matches every kind.
    if ((tabSet & TabBit(i)) && t.Pos == position && (kind == tkAny || t.Kind == kind)) return i;
  }
  return -1;
}

int TTextHeader::FindTab(int& position, int kind) const {
  int slot = FindTabExact(position, kind, ~uint64_t(0));
  if (slot < 0 && !ExactTabPositions) {
    // position is updated to its rounded value, so a caller that stores it keeps the rounded
    // value.
    position = RoundTabPosition(position);
    slot = FindTabExact(position, kind, ~uint64_t(0));
  }
  return slot;
}

int TTextHeader::FindTabInSet(int position, int kind, uint64_t tabSet) const {
  int slot = FindTabExact(position, kind, tabSet);
  if (slot < 0 && !ExactTabPositions) slot = FindTabExact(RoundTabPosition(position), kind, tabSet);
  return slot;
}

int TTextHeader::FreeTabSlot() const {
  for (int i = 0; i < TabSlots; ++i)
    if (Tabs[size_t(i)].Pos == 0) return i;
  return -1;
}

int TTextHeader::AddTabStop(int position, int kind) {
  // A position of 0 or below, or a full table, returns -1 with an empty CurrentTabSet.
  // OnTabTableFull gets one chance to free a slot.
  CurrentTabSet = 0;
  int slot = -1;
  if (position > 0) {
    int pos = position;
    slot = FindTab(pos, kind);
    if (slot < 0) {
      slot = FreeTabSlot();
      if (slot < 0 && OnTabTableFull) {
        OnTabTableFull(*this);
        slot = FreeTabSlot();
      }
      if (slot >= 0) {
        TabSlot& t = Tabs[size_t(slot)];
        t.Pos = pos;  // FindTab rounded it unless exact positions were asked for
        t.DevicePos = MulDiv(pos, XPixelsPerInch, TwipsPerInch);
        t.Kind = uint8_t(kind == tkAny ? DefaultTabKind : kind);
        SortTabs();
      }
    }
    if (slot >= 0) CurrentTabSet = TabBit(slot);
  }
  // ExactTabPositions is cleared after each call, so it applies to one addition only.
  ExactTabPositions = false;
  return slot;
}

void TTextHeader::ClearTabs() {
  Tabs.fill(TabSlot());
  std::iota(TabOrder.begin(), TabOrder.end(), 0);
}

void TTextHeader::SortTabs() {
  // Free slots get FreeTabSortKey and sort by it. Because the sort is stable, slots with the same
  // position keep their relative order.
  auto key = [this](uint8_t slot) {
    const int pos = Tabs[slot].Pos;
    return pos == 0 ? FreeTabSortKey : pos;
  };
  std::stable_sort(TabOrder.begin(), TabOrder.end(),
                   [&](uint8_t a, uint8_t b) { return key(a) < key(b); });
}

uint32_t TTextHeader::SelectAllTabs() {
  CurrentTabSet = 0;
  for (int i = 0; i < TabSlots; ++i)
    if (Tabs[size_t(i)].Pos != 0) CurrentTabSet |= TabBit(i);
  // Only the low 32 bits of the selection are returned.
  return uint32_t(CurrentTabSet);
}
