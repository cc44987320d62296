// Header and footer texts: the texts themselves, their choice per page, and
// switching the engine's current chain between the body and one of them.
#include "docengine/model/headerfooter.h"

#include <algorithm>

#include "docengine/model/rtftext.h"
#include "core/errors.h"

// A text without an owner is in no list and frees no chain, so there is nothing to undo.
TWPSpecialTextProperty::~TWPSpecialTextProperty() {
  if (!Owner) return;
  // Its chain may be the engine's current one: give the engine its body back.
  if (Editing) SetEditing(false);
  // The owner is returned to its body before the chain is freed when it is showing a header or
  // footer whose chain starts at this text's first paragraph.
  if (Owner->SpecialTextEdited != 0 && FirstPar && Owner->FirstPar == FirstPar) Owner->ReturnToBody();
  auto& list = Owner->SpecialTexts;
  // Removing itself here is what lets FreeSpecialTexts delete back() until the list is empty.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  ClearText();
}

void TWPSpecialTextProperty::ClearText() {
  // FirstPar is cleared before the chain is freed, so the text never points at freed paragraphs.
  TParagraph* chain = FirstPar;
  FirstPar = nullptr;
  if (Owner) Owner->FreeParagraphChain(chain);
}

void TWPSpecialTextProperty::SetParagraphs(TParagraph* first) {
  // Passing the chain already held keeps it; any other chain frees the old one first.
  if (first != FirstPar) ClearText();
  FirstPar = first;
}

bool TWPSpecialTextProperty::IsEmpty() const {
  // Empty means no chain at all, or a single paragraph whose single line has length 0.
  return !FirstPar || (!FirstPar->Next && !FirstPar->FirstLine->Next && FirstPar->FirstLine->Length == 0);
}

void TWPSpecialTextProperty::UpdateHeight() {
  Height = 0;
  if (IsEmpty()) return;
  // Only paragraphs without pfCellHasPrev add the heights of their lines.
  for (const TParagraph* p = FirstPar; p; p = p->Next)
    if (!p->Has(pfCellHasPrev))
      for (const TLine* l = p->FirstLine; l; l = l->Next) Height += l->Height;
}

void TWPSpecialTextProperty::SetEditing(bool on) {
  if (on == Editing || !Owner) return;
  TWPRTFText& e = *Owner;
  if (on) {
    // Only one text at a time may take over the engine this way.
    if (e.SpecialTextLock) throw Exception(QStringLiteral("Editor is already locked!"));
    saved_.BlockStartPar = e.BlockStartPar;
    saved_.BlockEndPar = e.BlockEndPar;
    saved_.BlockStartLine = e.BlockStartLine;
    saved_.BlockEndLine = e.BlockEndLine;
    saved_.BlockStartIndex = e.BlockStartIndex;
    saved_.BlockEndIndex = e.BlockEndIndex;
    saved_.BlockState = e.BlockState;
    saved_.CursorPar = e.CursorPar;
    saved_.CursorLine = e.CursorLine;
    saved_.CursorIndex = e.CursorIndex;
    saved_.FirstPar = e.FirstPar;
    // A text with no chain gets a fresh paragraph, so the cursor has a line to sit on.
    if (!FirstPar) e.NewParagraph(FirstPar, TWPRTFText::FirstParagraphCapacity);
    e.FirstPar = FirstPar;
    e.ClearBlock();
    e.CursorPar = FirstPar;
    e.CursorLine = FirstPar->FirstLine;
    e.CursorIndex = 0;
    e.SpecialTextLock = true;
  } else if (e.SpecialTextLock) {
    FirstPar = e.FirstPar;  // its first paragraph may have changed meanwhile
    e.FirstPar = saved_.FirstPar;
    e.BlockStartPar = saved_.BlockStartPar;
    e.BlockEndPar = saved_.BlockEndPar;
    e.BlockStartLine = saved_.BlockStartLine;
    e.BlockEndLine = saved_.BlockEndLine;
    e.BlockStartIndex = saved_.BlockStartIndex;
    e.BlockEndIndex = saved_.BlockEndIndex;
    e.BlockState = saved_.BlockState;
    e.CursorPar = saved_.CursorPar;
    e.CursorLine = saved_.CursorLine;
    e.CursorIndex = saved_.CursorIndex;
    e.SpecialTextLock = false;
  }
  Editing = on;
}

TWPSpecialTextProperty* TWPRTFText::AddSpecialText() {
  SpecialTexts.push_back(new TWPSpecialTextProperty(this));
  return SpecialTexts.back();
}

TWPSpecialTextProperty* TWPRTFText::FindSpecialText(int kind, bool header) const {
  // The first text in list order with this kind and side wins.
  for (TWPSpecialTextProperty* t : SpecialTexts)
    if (t->Kind == kind && (t->IsHeader != 0) == header) return t;
  return nullptr;
}

// A missing text is created and appended to the list, keyed by kind and side.
TWPSpecialTextProperty* TWPRTFText::GetSpecialText(int kind, bool header) {
  if (TWPSpecialTextProperty* t = FindSpecialText(kind, header)) return t;
  TWPSpecialTextProperty* t = AddSpecialText();
  t->Kind = uint8_t(kind);
  t->IsHeader = header ? 1 : 0;
  return t;
}

TWPSpecialTextProperty* TWPRTFText::GetSpecialTextByIndex(int n) const {
  return n >= 0 && n < int(SpecialTexts.size()) ? SpecialTexts[size_t(n)] : nullptr;
}

TWPSpecialTextProperty* TWPRTFText::GetHeaderFooterForPage(int pageIndex, bool header, bool lastPage) {
  // On page index 0, a footer of kind wpraOnLastPage is taken first when LastPageIndex is 0 or
  // below.
  if (!header && pageIndex == 0 && LastPageIndex <= 0)
    if (TWPSpecialTextProperty* t = FindSpecialText(wpraOnLastPage, false)) return t;
  // The search order is the page's own class, then its parity, then a scan. For example, index 3
  // that is not the last page tries wpraNotOnFirstAndLastPages, then wpraOnEvenPages, then the
  // scan.
  const int preferred = pageIndex == 0 ? wpraOnFirstPage : lastPage ? wpraOnLastPage : wpraNotOnFirstAndLastPages;
  if (TWPSpecialTextProperty* t = FindSpecialText(preferred, header)) return t;
  const bool even = pageIndex % 2 == 0;  // an even index is an odd page number
  if (TWPSpecialTextProperty* t = FindSpecialText(even ? wpraOnOddPages : wpraOnEvenPages, header)) return t;
  // The scan accepts, in list order, a text for all pages, a text of matching parity, or a
  // first-page text when the index is 0.
  for (TWPSpecialTextProperty* t : SpecialTexts) {
    if ((t->IsHeader != 0) != header) continue;
    if (t->Kind == wpraOnAllPages || (t->Kind == wpraOnOddPages && even) ||
        (t->Kind == wpraOnEvenPages && !even) || (t->Kind == wpraOnFirstPage && pageIndex == 0))
      return t;
  }
  return nullptr;
}

void TWPRTFText::SwitchToSpecialText(int mode) {
  if (!HeaderFooterEnabled || mode == SpecialTextEdited) return;
  // Paint positions of objects belong to the chain being left, so they are marked as not painted.
  for (TTextObj& r : ObjectRefs) r.PaintX = r.PaintY = TTextObj::NotPainted;
  // Leaving a header or footer stores the chain back into its text, because its first paragraph
  // may have changed. Leaving the body saves its first paragraph and cursor instead.
  if (SpecialTextEdited != 0) {
    GetSpecialText(SpecialTextKind, SpecialTextEdited == 1)->FirstPar = FirstPar;
  } else {
    SavedBodyPar = FirstPar;
    SavedCursorPar = CursorPar;
    SavedCursorLine = CursorLine;
    SavedCursorIndex = CursorIndex;
  }
  ClearBlock();  // its ends lie in the chain being left
  // Mode 0 restores the saved body and cursor.
  if (mode == 0) {
    FirstPar = SavedBodyPar;
    CursorPar = SavedCursorPar;
    CursorLine = SavedCursorLine;
    CursorIndex = SavedCursorIndex;
    SavedBodyPar = nullptr;
    SpecialTextEdited = 0;
    return;
  }
  // Mode 1 selects the header of SpecialTextKind; any other non-zero mode selects the footer.
  TWPSpecialTextProperty* t = GetSpecialText(SpecialTextKind, mode == 1);
  if (!t->FirstPar) NewParagraph(t->FirstPar, FirstParagraphCapacity);
  FirstPar = t->FirstPar;
  SpecialTextEdited = mode;
  CursorPar = FirstPar;
  CursorLine = FirstPar->FirstLine;
  CursorIndex = 0;
  // Every paragraph of the new chain is marked before the single reformat.
  for (TParagraph* p = FirstPar; p; p = p->Next) MarkForFormat(p);
  Reformat(1);
}

// Each delete removes the text from SpecialTexts in its destructor, so the list shrinks until it
// is empty.
void TWPRTFText::FreeSpecialTexts() {
  while (!SpecialTexts.empty()) delete SpecialTexts.back();
}
