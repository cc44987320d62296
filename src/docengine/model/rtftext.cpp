// The engine object: construction, teardown, Clear and the memory formats.
#include "docengine/model/rtftext.h"

#include <QGuiApplication>
#include <QScreen>
#include <exception>
#include <new>

#include "docengine/model/refprinter.h"
#include "docengine/model/settings.h"
#include "core/convert.h"
#include "core/numeric.h"

namespace {

// Without a GUI application, or without a primary screen, 96 is used.
int ScreenDpi() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (QScreen* screen = QGuiApplication::primaryScreen())
      return qRound(screen->logicalDotsPerInchY());
  return 96;
}

}  // namespace

TWPRTFText::TWPRTFText(QObject* owner) : Owner(owner) {
  ScreenPixelsPerInch = ScreenDpi();
  InsertPointAttr.SetTextColor(RGBValue(255, 0, 0));
  HiddenTextAttr.SetHidden(true);
  HyperlinkTextAttr.SetUnderline(tsTRUE);
  HyperlinkTextAttr.SetUnderlineColor(RGBValue(0, 0, 255));
  BookmarkTextAttr.SetUnderline(tsTRUE);
  BookmarkTextAttr.SetUnderlineColor(RGBValue(0, 128, 0));
  NoPrinter = ReferencePrinter().NoPrinter;
  Header.UsedUnit = UnitIn;
  Header.RichText = true;
  // The handler captures this, which is why the destructor clears it before anything else is
  // freed.
  Header.OnTabTableFull = [this](TTextHeader&) { FreeUnusedTabs(); };
  CurrentAttr.Size = uint8_t(EngineSettings().DefaultFontSize);
  // FirstPar is still null here, so SetMemoryFormat only sets the flags and converts no lines.
  SetMemoryFormat(fmRichText);
  DefaultLineHeight = 16;
  SetFontCacheSize(EngineSettings().FontCacheSize);
  Inserting = true;
  // The first paragraph is made after the font cache is set up, and the cursor starts on its first
  // line.
  NewParagraph(FirstPar, FirstParagraphCapacity);
  CursorPar = FirstPar;
  CursorLine = FirstPar->FirstLine;
  ResetOutlineStyles();
}

// Both header handlers are dropped first, so nothing the header does during teardown calls back
// into the engine.
TWPRTFText::~TWPRTFText() {
  Header.OnTabTableFull = nullptr;
  Header.OnChange = nullptr;
  ReturnToBody();
  FreeSpecialTexts();
  ClearUndo();
  // FirstPar is cleared before the chain is freed, so it never points at freed paragraphs.
  TParagraph* chain = FirstPar;
  FirstPar = nullptr;
  FreeParagraphChain(chain);
  // The engine is going: objects are freed without asking the owner.
  for (TTextObj& ref : ObjectRefs) delete ref.Obj.data();
  ObjectRefs.clear();
}

// The loop walks a copy of SpecialTexts, so it stays valid even if SetEditing changes the list.
void TWPRTFText::ReturnToBody() {
  // A header or footer being edited holds the engine's chain; the body comes
  // back before anything is freed, whatever the enabled flag says now.
  for (TWPSpecialTextProperty* t : std::vector(SpecialTexts)) t->SetEditing(false);
  // The enabled flag is forced true only for the switch, and the caller's value is put back
  // afterwards.
  const bool enabled = HeaderFooterEnabled;
  HeaderFooterEnabled = true;
  SwitchToSpecialText(0);
  HeaderFooterEnabled = enabled;
}

void TWPRTFText::ClearBlock() {
  BlockStartPar = BlockEndPar = nullptr;
  BlockStartLine = BlockEndLine = nullptr;
  BlockStartIndex = BlockEndIndex = 0;
  BlockState = 0;
}

void TWPRTFText::FreeObjectRefs() { ClearObjectRefs(); }

// Clear is a no-op while Busy. An exception in the first part is held and rethrown only at the
// end.
void TWPRTFText::Clear() {
  if (Busy) return;
  std::exception_ptr failure;
  try {
    ReturnToBody();
    ClearUndo();
    Tables.Clear();
    FreeSpecialTexts();
    Header.ClearFonts();
    InsertPoints.Clear();
    Styles.Clear();
    NumberStyles.Clear();
    if (OnUNDOKindChanged) OnUNDOKindChanged(Owner, 0);
    CursorPar = nullptr;
    CursorLine = nullptr;
    CursorIndex = 0;
    ClearBlock();
    TParagraph* chain = FirstPar;
    FirstPar = nullptr;
    FreeParagraphChain(chain);
    ResetFontCache();
    ResetOutlineStyles();
  } catch (...) {
    failure = std::current_exception();
  }
  // The rest runs whatever happened above, so the engine always holds a text.
  Header.Reset();
  Strings.clear();
  FreeObjectRefs();
  ClearFootnotes();
  Header.RichText = !PlainFormat;
  InvalidateLastPage();
  // Frees any chain still present, as when the try block stopped before its own free.
  if (FirstPar) {
    TParagraph* chain = FirstPar;
    FirstPar = nullptr;
    FreeParagraphChain(chain);
  }
  // The fresh paragraph, with a capacity of 100, is marked and laid out and the cursor is put at
  // its start, all before any held failure is rethrown.
  NewParagraph(FirstPar, ClearedParagraphCapacity);
  MarkForFormat(FirstPar);
  CursorPar = FirstPar;
  CursorLine = FirstPar->FirstLine;
  CursorIndex = 0;
  Reformat(1);
  if (failure) std::rethrow_exception(failure);
}

void TWPRTFText::SetMemoryFormat(TWPMemoryFormat format) {
  const bool toRich = format == fmRichText;
  // With the same format, no text yet, or Busy set, only the flags change and no line is
  // converted.
  if (Header.RichText == toRich || !FirstPar || Busy) {
    Header.RichText = toRich;
    PlainFormat = !toRich;
    return;
  }
  // A zero default size is replaced first, then every line gets an attribute array as long as its
  // capacity, filled with CurrentAttr.
  if (toRich) {
    if (CurrentAttr.Size == 0) CurrentAttr.Size = uint8_t(EngineSettings().DefaultFontSize);
    const TWPFontMetrics& metrics = FontCache.Current();
    try {
      for (TParagraph* p = FirstPar; p; p = p->Next)
        for (TLine* l = p->FirstLine; l; l = l->Next) {
          l->Attr.assign(l->Capacity, CurrentAttr);
          // Widths are measured with the current font for every slot up to capacity, not just up
          // to the text length.
          for (int i = 0; i < l->Capacity; ++i) l->Attr[size_t(i)].Width = uint16_t(metrics.Width(l->Text[size_t(i)]));
          l->Height = CurrentAttr.Height;
          l->Ascent = CurrentAttr.Ascent;
        }
    } catch (const std::bad_alloc&) {
      // Stay plain: give back what was taken.
      for (TParagraph* p = FirstPar; p; p = p->Next)
        for (TLine* l = p->FirstLine; l; l = l->Next) std::vector<TAttr>().swap(l->Attr);
      return;
    }
  } else {
    // Going plain drops every attribute array and takes each line's height and ascent from the
    // current font.
    const TWPFontMetrics& metrics = FontCache.Current();
    for (TParagraph* p = FirstPar; p; p = p->Next)
      for (TLine* l = p->FirstLine; l; l = l->Next) {
        std::vector<TAttr>().swap(l->Attr);
        l->Height = uint16_t(metrics.Height);
        l->Ascent = uint16_t(metrics.Ascent);
      }
  }
  // All paragraphs are marked and the flags set before Reformat, so the layout sees the new
  // format.
  for (TParagraph* p = FirstPar; p; p = p->Next) MarkForFormat(p);
  Header.RichText = toRich;
  PlainFormat = !toRich;
  Reformat(1);
}

// Only in rm1440 are screen pixels scaled to zoomed layout units: at 96 dpi and 1440, 16 px
// becomes 240. Otherwise n is returned unchanged.
int TWPRTFText::ScreenToLayout(int n) const {
  return ScreenResMode == rm1440 ? MulDiv(n, ZoomedLayoutResolution, ScreenPixelsPerInch) : n;
}

// The inverse scaling: at 96 dpi and 1440, 240 layout units give 16 px.
int TWPRTFText::LayoutToScreen(int n) const {
  return ScreenResMode == rm1440 ? MulDiv(n, ScreenPixelsPerInch, ZoomedLayoutResolution) : n;
}

void TWPRTFText::ResetFontCache() {
  // The three sizes are given in screen pixels and converted, so the cache follows the current
  // resolution mode.
  FontCache.Reset(ScreenToLayout(16), ScreenToLayout(16), ScreenToLayout(14));
}

// The cache is reset after resizing, so the new size starts from the same fixed entries.
void TWPRTFText::SetFontCacheSize(int entries) {
  FontCache.SetSize(entries);
  ResetFontCache();
}
