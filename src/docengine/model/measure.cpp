// Character measuring: the font-metrics cache entries and the widths, heights
// and ascents stored in every character's attribute.
//
// An entry is keyed by font slot, size and the style bits that change widths;
// the least recently filled entry gives way when the cache is full. The widths
// of the Windows-1252 range are fetched when an entry is filled, other
// characters the first time they are met.
#include <algorithm>

#include "docengine/model/qtmeasurer.h"
#include "docengine/model/rtftextpaint.h"
#include "docengine/model/wpfield.h"
#include "core/codec.h"
#include "core/convert.h"
#include "core/numeric.h"

// Takes the four colours from the system palette and hooks header changes so that page offsets are
// worked out again. When the header has no resolution yet, the screen's becomes the layout
// resolution, or 96 when the screen's is unknown, and setting it also empties the font cache.
TWPRTFTextPaint::TWPRTFTextPaint(QObject* owner)
    : TWPRTFTextIo(owner),
      PageGapColor(SystemColour(16)),       // clBtnShadow
      HighLightColor(SystemColour(13)),     // clHighlight
      HighLightTextColor(SystemColour(14)), // clHighlightText
      Color(SystemColour(5)) {              // clWindow
  // The handler ignores its argument and does nothing until a canvas is attached and painting is
  // allowed.
  Header.OnChange = [this](bool) {
    if (canvas_ && !NoCanvas()) UpdatePageOffsets(0);
  };
  if (Header.XPixelsPerInch <= 0) SetLayoutResolution(ScreenPixelsPerInch > 0 ? ScreenPixelsPerInch : 96);
}

TWPRTFTextPaint::~TWPRTFTextPaint() = default;

// The cached widths came from the previous measurer, so the cache is emptied and no entry counts
// as selected. Every paragraph is then marked to be laid out again. A null measurer makes Measurer
// fall back to the engine's own Qt measurer.
void TWPRTFTextPaint::SetMeasurer(TWPMeasurer* measurer) {
  measurer_ = measurer;
  ResetFontCache();
  measuredEntry_ = -1;
  for (TParagraph* p = FirstPar; p; p = p->Next) MarkForFormat(p);
}

// A measurer set from outside wins; otherwise a Qt measurer is created on first use and kept by
// the engine.
TWPMeasurer& TWPRTFTextPaint::Measurer() {
  if (measurer_) return *measurer_;
  if (!ownMeasurer_) ownMeasurer_ = std::make_unique<TWPQtMeasurer>();
  return *ownMeasurer_;
}

// All metrics depend on dots per inch, so the header metrics are worked out again, the cached
// widths are dropped and each paragraph is marked for formatting, as in SetMeasurer.
void TWPRTFTextPaint::SetLayoutResolution(int dotsPerInch) {
  Header.XPixelsPerInch = dotsPerInch;
  Header.YPixelsPerInch = dotsPerInch;
  Header.UpdateDeviceMetrics();
  Header.UpdateTabAndTextMetrics();
  ResetFontCache();
  measuredEntry_ = -1;
  for (TParagraph* p = FirstPar; p; p = p->Next) MarkForFormat(p);
}

// Makes current the cache entry for the attribute's font slot, size and key style bits, filling it
// on a miss. A hit does not renew LastUse, so eviction follows fill order rather than use.
void TWPRTFTextPaint::MeasureAttribute(const TAttr& attrIn) {
  TAttr a = attrIn;
  if (a.Font >= 100) {  // an invalid slot is repaired, not measured
    a = TAttr();
    a.Size = DefaultAttrSize;
  }
  TWPFontCache& cache = FontCache;
  const int used = cache.UsedCount();
  int oldest = 0;
  for (int i = 0; i < used; ++i) {
    const TWPFontMetrics& e = cache.Entry(i);
    if (e.Font == a.Font && e.Size == a.EffectiveSize() &&
        e.Style == (a.Style & TWPFontMetrics::KeyStyleMask)) {
      cache.SetCurrent(i);
      return;
    }
    if (e.LastUse < cache.Entry(oldest).LastUse) oldest = i;
  }
  // On a miss a free slot is taken while there is room; otherwise the entry with the smallest
  // LastUse, found during the search, is overwritten.
  int index = used;
  if (used < cache.Capacity()) cache.SetUsedCount(used + 1);
  else index = oldest;
  cache.SetCurrent(index);
  TWPFontMetrics& e = cache.Entry(index);
  e = TWPFontMetrics();
  e.Font = a.Font;
  e.Size = uint8_t(a.EffectiveSize());
  e.Style = a.Style & TWPFontMetrics::KeyStyleMask;
  e.LastUse = ++cacheTick_;
  const TTextHeader::FontSlot& slot = Header.Fonts[a.Font];
  e.Charset = slot.Charset;

  const int yRes = Header.YPixelsPerInch > 0 ? Header.YPixelsPerInch : 96;
  // Points become layout units: 10 pt at 96 dpi gives 960 / 72, that is 13. Superscript, subscript
  // and footnote marks then shrink to two thirds, 13 * 2 / 3 = 8, before Resizing applies its
  // percentage.
  int pixels = MulDiv(a.EffectiveSize(), yRes, 72);
  if (a.Has(afsSuper | afsSub | afsIsFootnote) && pixels > 1) pixels = pixels * 2 / 3;
  if (Resizing != 100) pixels = MulDiv(pixels, Resizing, 100);
  TWPMeasureFont font;
  font.Face = slot.Name;
  font.Charset = slot.Charset;
  font.PixelHeight = pixels;
  font.Bold = a.Has(afsBold);
  font.Italic = a.Has(afsItalic);
  font.Underline = a.Has(afsUnderline);
  font.StrikeOut = a.Has(afsStrikeOut);
  TWPMeasurer& m = Measurer();
  m.SelectFont(font);
  // Records that the measurer now holds this entry's font, so WidthOf need not select it again.
  measuredEntry_ = index;
  // Each fast slot holds the width of its byte's Windows-1252 character, converted to Unicode. No
  // width is below 1, so no character lays out with zero width.
  for (int code = 0; code < TWPFontMetrics::FastSlots; ++code) {
    const int w = m.Width(codec::ansiChar(uchar(code)).unicode());
    e.FastWidths[size_t(code)] = std::max(w, 1);
  }
  e.FallbackWidth = e.FastWidths[size_t('x')];
  e.Height = m.Height();
  e.Ascent = m.Ascent();
  // With absolute heights the line is 24/1440 inch per unit of size: MulDiv(240, 96, 1440) gives
  // 16 for size 10 at 96 dpi, in place of the font's own height.
  if (UseAbsoluteFontHeight) e.Height = MulDiv(a.EffectiveSize() * 24, yRes, 1440);
  if (a.Has(afsItalic)) e.FastWidths[size_t('\'')] = e.FastWidths[size_t('\'')] * 5 / 4;
}

// Width of a character in the current entry's font. A cached width is returned at once; otherwise
// the measurer is asked and its answer, at least 1, is stored in the entry.
int32_t TWPRTFTextPaint::WidthOf(char16_t ch) {
  TWPFontMetrics& e = FontCache.Current();
  int32_t w = 0;
  if (e.FindWidth(ch, w)) return w;
  TWPMeasurer& m = Measurer();
  if (measuredEntry_ != FontCache.CurrentIndex()) {
    // Another entry's font is selected: select this one's again.
    TWPMeasureFont font;
    const TTextHeader::FontSlot& slot = Header.Fonts[e.Font];
    font.Face = slot.Name;
    font.Charset = slot.Charset;
    const int yRes = Header.YPixelsPerInch > 0 ? Header.YPixelsPerInch : 96;
    // The pixel height is rebuilt from the entry's key in the same way MeasureAttribute builds it,
    // so this width matches the entry's fast widths.
    font.PixelHeight = MulDiv(std::max(int(e.Size), 1), yRes, 72);
    TAttr probe;
    probe.Style = e.Style;
    if (probe.Has(afsSuper | afsSub | afsIsFootnote) && font.PixelHeight > 1)
      font.PixelHeight = font.PixelHeight * 2 / 3;
    if (Resizing != 100) font.PixelHeight = MulDiv(font.PixelHeight, Resizing, 100);
    font.Bold = probe.Has(afsBold);
    font.Italic = probe.Has(afsItalic);
    m.SelectFont(font);
    measuredEntry_ = FontCache.CurrentIndex();
  }
  w = std::max(m.Width(ch), 1);
  e.SetWidth(ch, w);
  return w;
}

// Returns the style bits whose characters take no room. ShowInvisibleText hides nothing, and
// hidden text still shows while the paint state has psShowHidden.
WrtStyle TWPRTFTextPaint::HiddenKindMask() const {
  if (ShowInvisibleText) return 0;
  WrtStyle mask = 0;
  if (HideInsertPoints || InsertPointAttr.Hidden()) mask |= afsIsInsertpoint;
  if (HideAutomatic || AutomaticTextAttr.Hidden()) mask |= afsAutomatic;
  if (HyperlinkTextAttr.Hidden()) mask |= afsHyperLink;
  if (ProtectedTextAttr.Hidden()) mask |= afsProtected;
  if (BookmarkTextAttr.Hidden()) mask |= afsBookmark;
  if (HiddenTextAttr.Hidden() && !(PaintState & psShowHidden)) mask |= afsHidden;
  return mask;
}

// Returns 0 without measuring while a measure runs, while formatting is locked, or for a hidden
// paragraph. It returns ParagraphAlsoMeasuredNext when the following single empty line was
// measured as well.
int TWPRTFTextPaint::MeasureParagraph(TParagraph* par) {
  if (measuring_ || FormatLocked || !par || par->Has(pfHidden)) return 0;
  MeasureOne(par);
  // An empty paragraph after it takes its height from its own end attribute.
  TParagraph* next = par->Next;
  if (next && !next->Has(pfHidden) && !next->FirstLine->Next && next->FirstLine->Length == 0) {
    MeasureOne(next);
    return ParagraphAlsoMeasuredNext;
  }
  return 0;
}

// Gives each character its width, height and ascent from the font cache, then hands each line to
// MeasureLine; measuring_ blocks re-entry until the end.
void TWPRTFTextPaint::MeasureOne(TParagraph* par) {
  measuring_ = true;
  // Lines without attributes per character are measured with CurrentAttr's entry, so that entry is
  // made current first.
  if (PlainFormat || !par->FirstLine->HasAttrs()) MeasureAttribute(CurrentAttr);
  const WrtStyle hiddenMask = HiddenKindMask();
  par->Flags &= ~uint32_t(pfHasFields);
  // With pfSingleAttr each character is overwritten with the first character's attribute, or the
  // end attribute of an empty paragraph, and keeps only its own Number.
  const bool single = par->Has(pfSingleAttr);
  const TAttr first =
      par->FirstLine->HasAttrs() && par->FirstLine->Length ? par->FirstLine->Attr[0] : par->EndAttr;
  for (TLine* l = par->FirstLine; l; l = l->Next) {
    if (!l->HasAttrs()) {
      MeasureLine(par, l);
      continue;
    }
    bool haveRun = false;
    TAttr runKey;
    for (int i = 0; i < l->Length; ++i) {
      const char16_t c = l->Text[size_t(i)];
      if (c == 0) break;
      TAttr& a = l->Attr[size_t(i)];
      if (single) {
        const TAttr keep = a;
        a = first;
        a.Number = keep.Number;
      }
      a.Style &= ~WrtStyle(afsDBCSOne | afsDBCSTwo);
      // The font is looked up only when font, size or style differs from the previous character's,
      // so 40 characters in one attribute cost one lookup.
      if (!haveRun || a.Font != runKey.Font || a.Size != runKey.Size || a.Style != runKey.Style) {
        MeasureAttribute(a);
        runKey = a;
        haveRun = true;
      }
      const TWPFontMetrics& e = FontCache.Current();
      if (a.Style & hiddenMask) {
        a.Width = a.Height = a.Ascent = 0;
        continue;
      }
      if (c == ObjectChar && a.Has(afsIsObject)) {
        const TTextObj* ref = nullptr;
        // The search does not stop at the first match, so with repeated numbers the last reference
        // counts.
        for (const TTextObj& r : ObjectRefs)
          if (r.Number == a.Number) ref = &r;
        auto* field = ref && ref->Width <= 0 && ref->Obj ? dynamic_cast<TWPObjectField*>(ref->Obj.data()) : nullptr;
        if (field) {
          // A field without a size of its own (one read from a file) takes
          // the room of its text in the run's font: a page number shows.
          QString text;
          field->GetFieldText(true, text);
          int w = 0;
          for (QChar ch : text) w += WidthOf(ch.unicode());
          a.Width = uint16_t(std::clamp(w, 0, 65535));
          a.Height = uint16_t(std::max(e.Height, 1));
          a.Ascent = uint16_t(std::max(e.Ascent, 1));
        } else if (ref) {
          a.Width = uint16_t(XUnits(ref->Width));
          a.Height = a.Ascent = uint16_t(YUnits(ref->Height));
        } else {
          a.Width = 0;
          a.Height = uint16_t(e.Height);
          a.Ascent = uint16_t(e.Ascent);
        }
        continue;
      }
      // A tab is measured as a blank; the layout gives it its real width.
      const int w = WidthOf(c == u'\t' ? u' ' : c);
      a.Width = uint16_t(std::clamp(w, 1, 65535));
      a.Height = uint16_t(std::max(e.Height, 1));
      a.Ascent = uint16_t(std::max(e.Ascent, 1));
    }
    MeasureLine(par, l);
  }
  par->Flags |= pfNeedsFormat;
  measuring_ = false;
}
