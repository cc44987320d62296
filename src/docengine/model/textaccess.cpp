// The engine object's whole-text operations: counting, absolute positions,
// reading and replacing paragraph texts, attribute queries.
#include <algorithm>

#include "docengine/model/rtftext.h"
#include "docengine/model/settings.h"

namespace {

// A text without paragraphs, or one paragraph whose first line is empty,
// counts as nothing.
bool CountsAsNothing(const TParagraph* first) {
  return !first || (!first->Next && first->FirstLine->Length == 0);
}

}  // namespace

// Unlike CountsAsNothing, this also needs the single paragraph to have only one line, so an empty
// first line followed by further lines is not empty here.
bool TWPRTFText::IsEmpty() const {
  return !FirstPar ||
         (!FirstPar->Next && !FirstPar->FirstLine->Next && FirstPar->FirstLine->Length == 0);
}

int TWPRTFText::ParagraphCount() const {
  if (CountsAsNothing(FirstPar)) return 0;
  int n = 0;
  for (const TParagraph* p = FirstPar; p; p = p->Next) ++n;
  return n;
}

int TWPRTFText::LineCount() const {
  if (CountsAsNothing(FirstPar)) return 0;
  int n = 0;
  for (const TParagraph* p = FirstPar; p; p = p->Next)
    for (const TLine* l = p->FirstLine; l; l = l->Next) ++n;
  return n;
}

// A word starts wherever a character above 64 follows one at or below 64, so "ab cd" gives 2: 'a'
// follows the paragraph start (0) and 'c' follows the space (32). Digits and most punctuation are
// at or below 64 and never start a word.
int TWPRTFText::WordCount() const {
  if (CountsAsNothing(FirstPar)) return 0;
  int words = 0;
  for (const TParagraph* p = FirstPar; p; p = p->Next) {
    // prev is not reset between lines, so a word wrapped across two lines of one paragraph is
    // counted once.
    char16_t prev = 0;  // a paragraph start counts as a delimiter before the first character
    for (const TLine* l = p->FirstLine; l; l = l->Next)
      for (int i = 0; i < l->Length; ++i) {
        const char16_t c = l->Text[size_t(i)];
        if (c > 64 && prev <= 64) ++words;
        prev = c;
      }
  }
  return words;
}

int TWPRTFText::PageCount() const {
  if (CountsAsNothing(FirstPar)) return 0;
  // Counting starts at one page, and each paragraph page break and each line flagged as starting a
  // page adds one more.
  int pages = 1;
  for (const TParagraph* p = FirstPar; p; p = p->Next) {
    if (p->Has(pfPageBreak)) ++pages;
    for (const TLine* l = p->FirstLine; l; l = l->Next)
      if (l->Flags & lfStartsPage) ++pages;
  }
  return pages;
}

bool TWPRTFText::IsLastPage(int pageIndex) {
  // PageCount walks the whole text, so its result is kept until LastPageCached is cleared.
  if (!LastPageCached) {
    LastPageIndex = PageCount() - 1;
    LastPageCached = true;
  }
  return pageIndex == LastPageIndex;
}

int TWPRTFText::GetTextBuffer(char16_t* text, TAttr* attrs, int maximum) const {
  // With both buffers null, the call only counts every character and separator with no limit.
  // Otherwise maximum - 1 entries are stored, which leaves room for the terminating zero.
  const bool countOnly = !text && !attrs;
  const int limit = countOnly ? INT32_MAX : maximum - 1;
  int n = 0;
  auto put = [&](char16_t c, const TAttr& a) {
    if (n >= limit) return false;
    if (text) text[n] = c;
    if (attrs) attrs[n] = a;
    ++n;
    return true;
  };
  // A maximum of 1 gives limit 0, so nothing is copied, text[0] gets the zero and 0 is returned.
  // With a maximum of 0 no terminator is written at all.
  bool full = limit <= 0;
  for (const TParagraph* p = FirstPar; p && !full; p = p->Next) {
    const TLine* last = nullptr;
    for (const TLine* l = p->FirstLine; l && !full; l = l->Next) {
      last = l;
      for (int i = 0; i < l->Length && !full; ++i)
        full = !put(l->Text[size_t(i)], l->HasAttrs() ? l->Attr[size_t(i)] : CurrentAttr);
    }
    // Paragraphs are joined by '\r', but none follows the last one. The separator takes the
    // attribute one past the last character of the paragraph's last line.
    if (p->Next && !full && last)
      full = !put(u'\r', last->HasAttrs() ? last->Attr[size_t(last->Length)] : CurrentAttr);
  }
  if (text && maximum > 0) text[n] = 0;
  return n;
}

int TWPRTFText::GetParagraphText(int number, char16_t* buffer, int size) const {
  const TParagraph* p = ParagraphByNumber(number);
  if (!p || !buffer || size < 1) return 0;
  // Two entries are kept back, so a size of 10 copies at most 8 characters plus the zero. A size
  // of 1 writes only the terminator.
  const int max = std::max(size - 2, 0);
  int n = 0;
  for (const TLine* l = p->FirstLine; l && n < max; l = l->Next)
    for (int i = 0; i < l->Length && n < max; ++i) buffer[n++] = l->Text[size_t(i)];
  buffer[n] = 0;
  return n;
}

int TWPRTFText::ParagraphLength(int number) const {
  const TParagraph* p = ParagraphByNumber(number);
  // The scope prefix calls the free function on the paragraph rather than this member.
  return p ? ::ParagraphLength(*p) : 0;
}

void TWPRTFText::FillParagraph(TParagraph* par, QStringView text, const TAttr* attr) {
  TLine* first = par->FirstLine;
  while (first->Next) DeleteLine(par, first->Next);
  // Every line but the first has just been deleted, so a cursor in this paragraph is moved to the
  // start of the remaining line.
  if (CursorPar == par) {
    CursorLine = first;
    CursorIndex = 0;
  }
  if (first->HasAttrs()) first->Attr[0] = CurrentAttr;
  // A line holds at most MaxLineCapacity characters; longer texts go on in
  // further lines of the same paragraph, which the layout breaks anyway.
  const int chunk = MaxLineCapacity - 8;
  // The first chunk passes attr as given, while later chunks fall back to CurrentAttr when attr is
  // null. A text of 2 * chunk + 1 characters ends in three lines: chunk, chunk and 1 character.
  ReplaceLineText(par, first, 0, first->Length, text.left(chunk), attr);
  TLine* line = first;
  for (qsizetype at = chunk; at < text.size(); at += chunk) {
    const QStringView part = text.mid(at, chunk);
    NewLine(line, int(part.size()));
    ReplaceLineText(par, line, 0, 0, part, attr ? attr : &CurrentAttr);
  }
  MarkForFormat(par);
}

void TWPRTFText::SetParagraphText(int number, QStringView text, const TAttr* attr) {
  // Numbers below 1 select the first paragraph, and numbers past the end select the last one.
  TParagraph* p = ParagraphByNumber(std::max(number, 1));
  if (!p) p = LastParagraph();
  if (!p) return;
  FillParagraph(p, text, attr);
  Reformat(1);
}

void TWPRTFText::InsertParagraphText(int number, QStringView text, const TAttr* attr) {
  TParagraph* p = nullptr;
  // Number 0 on a non-empty text links the new paragraph in front of FirstPar. An empty text
  // reuses its first paragraph instead of adding one.
  if (number != 0 || IsEmpty()) {
    p = ParagraphByNumber(std::max(number, 1));
    if (!p) p = LastParagraph();
    if (!p) return;
    if (!(IsEmpty() && p == FirstPar)) NewParagraph(p, int(text.size()) + 4);
  } else {
    NewParagraph(p, int(text.size()) + 4);
    p->Next = FirstPar;
    FirstPar->Prev = p;
    FirstPar = p;
  }
  FillParagraph(p, text, attr);
  Reformat(1);
}

void TWPRTFText::DeleteParagraphByIndex(int number) {
  TParagraph* p = ParagraphByNumber(number);
  if (!p) return;
  if (BlockStartPar) ClearBlock();
  // The only paragraph is emptied rather than removed, so the text always keeps one paragraph, and
  // the cursor goes to its start.
  if (!p->Prev && !p->Next) {
    while (p->FirstLine->Next) DeleteLine(p, p->FirstLine->Next);
    p->FirstLine->Length = 0;
    p->FirstLine->Text[0] = 0;
    MarkForFormat(p);
    CursorPar = p;
    CursorLine = p->FirstLine;
    CursorIndex = 0;
    Reformat(1);
    return;
  }
  // The cursor is moved to a neighbour first, preferring the next paragraph, before its lines are
  // deleted.
  if (CursorPar == p) {
    CursorPar = p->Next ? p->Next : p->Prev;
    CursorLine = CursorPar->FirstLine;
    CursorIndex = 0;
  }
  while (p->FirstLine->Next) DeleteLine(p, p->FirstLine->Next);
  // The following paragraph is marked because its layout depends on what came before it.
  if (p->Next) MarkForFormat(p->Next);
  DeleteLine(p, p->FirstLine);
  Reformat(1);
}

bool TWPRTFText::AllAttributesEqual() const {
  // Each attribute is compared with the first one found. Lines without attributes are skipped, so
  // a text with none returns true.
  const TAttr* first = nullptr;
  for (const TParagraph* p = FirstPar; p; p = p->Next)
    for (const TLine* l = p->FirstLine; l; l = l->Next) {
      if (!l->HasAttrs()) continue;
      for (int i = 0; i < l->Length; ++i) {
        const TAttr& a = l->Attr[size_t(i)];
        if (!first) {
          first = &a;
          continue;
        }
        if (a.Style != first->Style || a.Colors != first->Colors || a.Font != first->Font)
          return false;
        // A size of 0 on either side matches any size.
        if (a.Size != first->Size && a.Size != 0 && first->Size != 0) return false;
      }
    }
  return true;
}

bool TWPRTFText::InvalidateStyledText(uint32_t mask) {
  // invalidating_ keeps a nested call from running while a scan is in progress, and plain-format
  // text has no styled attributes to check.
  if (PlainFormat || invalidating_) return false;
  invalidating_ = true;
  const uint32_t kinds = mask & (afsIsInsertpoint | afsAutomatic | afsHyperLink | afsHidden);
  const bool objects = (mask & afsIsObject) != 0;
  bool any = false;
  for (TParagraph* p = FirstPar; p; p = p->Next) {
    bool hit = false;
    for (const TLine* l = p->FirstLine; l && !hit; l = l->Next) {
      if (!l->HasAttrs()) continue;
      for (int i = 0; i < l->Length && !hit; ++i) {
        const TAttr& a = l->Attr[size_t(i)];
        if (a.Style & kinds) hit = true;
        else if (objects && a.Has(afsIsObject) && (ObjectFilter == 0 || a.Number == ObjectFilter))
          hit = true;
      }
    }
    if (hit) {
      MarkForFormat(p);
      any = true;
    }
  }
  invalidating_ = false;
  return any;
}
