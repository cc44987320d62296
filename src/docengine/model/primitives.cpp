// Paragraph and line records of the engine: creating, growing, freeing, and
// replacing the characters of a line.
#include <algorithm>
#include <cstring>

#include "docengine/model/rtftext.h"

namespace {

// Lines shorter than 8 characters get a capacity of 8, and longer ones get 4 spare slots; for
// example, length 20 gives 24.
int LineCapacityFor(int length) { return length < 8 ? 8 : length + 4; }

// The capacity is clamped to at least 2 and to the line maximum, then an odd value is rounded up
// to the next even one: 7 becomes 8, and 8 stays 8.
int EvenCapacity(int capacity) {
  capacity = std::clamp(capacity, 2, TWPRTFText::MaxLineCapacity);
  return (capacity + 1) & ~1;
}

}  // namespace

// The buffer is reserved up front from the summed line lengths, so appending each line's
// characters does not reallocate.
QString ParagraphText(const TParagraph& p) {
  QString s;
  s.reserve(ParagraphLength(p));
  for (const TLine* l = p.FirstLine; l; l = l->Next) s.append(l->Chars());
  return s;
}

// The result counts only the characters on the lines; the position index adds one more per
// paragraph for its end.
int ParagraphLength(const TParagraph& p) {
  int n = 0;
  for (const TLine* l = p.FirstLine; l; l = l->Next) n += l->Length;
  return n;
}

// The buffer is zero-filled, so an empty line is already terminated at slot 0. In rich format,
// slot 0 carries CurrentAttr, which ReplaceLineText copies when text is first inserted at index 0
// without an attribute.
TLine* TWPRTFText::AllocLine(int capacity) {
  capacity = std::clamp(capacity, 1, MaxLineCapacity);
  auto* line = new TLine();
  line->Capacity = uint16_t(capacity);
  line->Text.assign(size_t(capacity), 0);
  if (!PlainFormat) {
    line->Attr.assign(size_t(capacity), TAttr());
    line->Attr[0] = CurrentAttr;
  }
  line->Height = uint16_t(DefaultLineHeight);
  return line;
}

void TWPRTFText::FreeLine(TLine* line) { delete line; }

// A negative length counts as 0, giving capacity 8. When line is non-null, the new line is linked
// right after it. Either way, the reference is moved to the new line.
void TWPRTFText::NewLine(TLine*& line, int length) {
  TLine* n = AllocLine(LineCapacityFor(std::max(length, 0)));
  if (line) {
    n->Prev = line;
    n->Next = line->Next;
    if (line->Next) line->Next->Prev = n;
    line->Next = n;
  }
  line = n;
}

// In plain format, the attribute buffer is released outright instead of being resized. A length
// that no longer fits below the new capacity is cut to capacity minus 1, so the terminator always
// has a slot. For example, Length 10 with a requested capacity of 9 gives capacity 10 and Length
// 9.
bool TWPRTFText::ResizeLine(TLine* line, int capacity) {
  if (!line) return false;
  capacity = EvenCapacity(capacity);
  line->Text.resize(size_t(capacity), 0);
  if (PlainFormat) std::vector<TAttr>().swap(line->Attr);
  else line->Attr.resize(size_t(capacity), TAttr());
  line->Capacity = uint16_t(capacity);
  if (line->Length >= capacity) {
    line->Length = uint16_t(capacity - 1);
    NoteTextChanged();
  }
  line->Text[line->Length] = 0;
  return true;
}

// With a non-null par, the new record is linked after it and takes on its paragraph formatting;
// with a null par, it stands alone. In both cases par ends up pointing at the new paragraph.
void TWPRTFText::NewParagraph(TParagraph*& par, int capacity) {
  auto* n = new TParagraph();
  if (TParagraph* src = par) {
    n->Prev = src;
    n->Next = src->Next;
    if (src->Next) src->Next->Prev = n;
    src->Next = n;
    n->Indent = src->Indent;
    n->IndentLeft = src->IndentLeft;
    n->IndentRight = src->IndentRight;
    n->SpaceBefore = src->SpaceBefore;
    n->SpaceAfter = src->SpaceAfter;
    n->LineSpacing = src->LineSpacing;
    n->NumberStyle = src->NumberStyle;
    n->OutlineLevel = src->OutlineLevel;
    n->Colors = src->Colors;
    n->Shading = src->Shading;
    n->Align = src->Align;
    n->StyleId = src->StyleId;
    n->ParId = src->ParId;
    n->Flags = src->Flags;
    // A paragraph inside a table cell does not pass its tab set on.
    if (!src->Has(pfTableCell)) n->TabSet = src->TabSet;
    // Borders marked as ending at this paragraph stop here and are not copied.
    if (!(src->BorderFlags & bfBorderEnds)) {
      n->BorderFlags = src->BorderFlags;
      n->BorderWidth = src->BorderWidth;
      n->BorderColors[0] = src->BorderColors[0];
      n->BorderColors[1] = src->BorderColors[1];
      n->BorderSpacing = src->BorderSpacing;
    }
    // Numbered paragraphs continue the count: outline number 3 is followed by 4.
    if (src->NumberStyle != 0) n->OutlineNumber = uint16_t(src->OutlineNumber + 1);
    const TLine* last = LastLine(src);
    // The new paragraph starts with the attribute of the previous paragraph's last character, or
    // of slot 0 when that line is empty.
    if (last && last->HasAttrs())
      n->EndAttr = last->Attr[size_t(last->Length > 0 ? last->Length - 1 : 0)];
    // Table-of-contents and no-wrap marks are not inherited.
    n->Flags &= ~uint32_t(pfTocEntry | pfNoWordWrap);
    // A paragraph created from a merge start or end is not itself part of the merge, and its
    // colours are dropped along with the flags.
    if (n->Flags & (pfMergeStart | pfMergeEnd)) {
      n->Flags &= ~uint32_t(pfMergeStart | pfMergeEnd);
      n->Colors = 0;
    }
  }
  // The capacity goes straight to AllocLine, which only clamps it, without the spare room that
  // LineCapacityFor adds.
  n->FirstLine = AllocLine(capacity);
  par = n;
  NoteTextChanged();
}

// The record is not unlinked here, so the caller must already have detached it from its neighbours
// and from FirstPar.
void TWPRTFText::FreeParagraphRecord(TParagraph* par) {
  TLine* l = par->FirstLine;
  while (l) {
    TLine* next = l->Next;
    FreeLine(l);
    l = next;
  }
  delete par;
}

// Every paragraph reachable through Next from first is freed, so the chain must already be cut off
// from the rest of the text.
void TWPRTFText::FreeParagraphChain(TParagraph* first) {
  while (first) {
    TParagraph* next = first->Next;
    FreeParagraphRecord(first);
    first = next;
  }
}

// par is advanced to the following paragraph, or null at the end, so a caller can delete while
// walking forward.
void TWPRTFText::DeleteParagraph(TParagraph*& par) {
  if (!par) return;
  TParagraph* next = par->Next;
  if (par->Prev) par->Prev->Next = next;
  if (next) next->Prev = par->Prev;
  if (FirstPar == par) FirstPar = next;
  FreeParagraphRecord(par);
  par = next;
  NoteTextChanged();
}

void TWPRTFText::DeleteLine(TParagraph* par, TLine* line) {
  if (!par || !line) return;
  NoteTextChanged();
  // A line that is not the first of its paragraph is simply unlinked and freed.
  if (line->Prev) {
    line->Prev->Next = line->Next;
    if (line->Next) line->Next->Prev = line->Prev;
    FreeLine(line);
    return;
  }
  // The first line of a paragraph.
  if (par->Prev) {
    // For the first line of any paragraph but the first, the remaining lines are appended after
    // the last line of the previous paragraph, and this paragraph record disappears. This amounts
    // to a join.
    TParagraph* prev = par->Prev;
    if (TLine* rest = line->Next) {
      TLine* tail = LastLine(prev);
      tail->Next = rest;
      rest->Prev = tail;
    }
    prev->Next = par->Next;
    if (par->Next) par->Next->Prev = prev;
    FreeLine(line);
    delete par;
    return;
  }
  // In the first paragraph, the next line takes over as the first line.
  if (TLine* next = line->Next) {
    next->Prev = nullptr;
    par->FirstLine = next;
    FreeLine(line);
  } else if (par->Next) {
    FirstPar = par->Next;
    FirstPar->Prev = nullptr;
    FreeLine(line);
    delete par;
  } else {
    // The last line of the only paragraph is emptied rather than freed, so the text keeps one
    // paragraph with one line.
    line->Length = 0;
    line->Text[0] = 0;
    MarkForFormat(par);
  }
}

// The method replaces oldCount characters at index with text and returns the change in length,
// which is negative when the line shrinks.
int TWPRTFText::ReplaceLineText(TParagraph* par, TLine* line, int index, int oldCount,
                                QStringView text, const TAttr* attr) {
  int newCount = int(text.size());
  if (oldCount <= 0 && newCount <= 0) return 0;
  MarkForFormat(par);
  NoteTextChanged();
  if (!line) return 0;
  index = std::clamp(index, 0, int(line->Length));
  oldCount = std::clamp(oldCount, 0, line->Length - index);
  // A line never holds more than its 16-bit capacity allows.
  newCount = std::min(newCount, MaxLineCapacity - 7 - (line->Length - oldCount));
  newCount = std::max(newCount, 0);
  const bool rich = line->HasAttrs();
  TAttr newAttr;
  if (attr) newAttr = *attr;
  else if (rich) newAttr = line->Attr[size_t(std::min(index, line->Capacity - 1))];
  const int diff = newCount - oldCount;
  const int length = line->Length;

  // Growth is needed only when the new length would reach capacity. For example, length 10 at
  // capacity 12 plus 3 characters gives 13, which is at least 12, so ResizeLine(19) is called and
  // rounds it to 20.
  if (diff > 0) {
    // A line that already has room keeps its buffers.
    if (length + diff >= line->Capacity) ResizeLine(line, length + diff + 6);
    // The tail after the replaced span is shifted right first, so the new characters do not
    // overwrite it.
    const int tail = length - (index + oldCount);
    std::memmove(&line->Text[size_t(index + newCount)], &line->Text[size_t(index + oldCount)],
                 size_t(tail) * sizeof(char16_t));
    if (rich)
      std::memmove(&line->Attr[size_t(index + newCount)], &line->Attr[size_t(index + oldCount)],
                   size_t(tail) * sizeof(TAttr));
  } else if (diff < 0) {
    // Deleting through the end of the line needs no shifting; only the length and the terminator
    // move.
    if (newCount == 0 && index + oldCount >= length) {
      line->Length = uint16_t(index);
      line->Text[size_t(index)] = 0;
      return diff;
    }
    const int tail = length - (index + oldCount);
    std::memmove(&line->Text[size_t(index + newCount)], &line->Text[size_t(index + oldCount)],
                 size_t(tail) * sizeof(char16_t));
    if (rich)
      std::memmove(&line->Attr[size_t(index + newCount)], &line->Attr[size_t(index + oldCount)],
                   size_t(tail) * sizeof(TAttr));
  }
  // Each new character is written over the opened or reused span, together with the attribute
  // chosen above when the line is rich.
  for (int i = 0; i < newCount; ++i) {
    line->Text[size_t(index + i)] = text[i].unicode();
    if (rich) line->Attr[size_t(index + i)] = newAttr;
  }
  line->Length = uint16_t(length + diff);
  line->Text[line->Length] = 0;
  return diff;
}

TLine* TWPRTFText::LastLine(const TParagraph* par) {
  if (!par) return nullptr;
  TLine* l = par->FirstLine;
  while (l && l->Next) l = l->Next;
  return l;
}

// Numbers are 1-based, found by a linear walk from first, and 0 when par is not in the chain.
int TWPRTFText::ParagraphNumber(const TParagraph* first, const TParagraph* par) {
  int n = 1;
  for (const TParagraph* p = first; p; p = p->Next, ++n)
    if (p == par) return n;
  return 0;
}

// The result is null for a number below 1 or beyond the last paragraph.
TParagraph* TWPRTFText::ParagraphByNumber(int number) const {
  if (number < 1) return nullptr;
  TParagraph* p = FirstPar;
  for (int n = 1; p && n < number; ++n) p = p->Next;
  return p;
}

TParagraph* TWPRTFText::LastParagraph() const {
  TParagraph* p = FirstPar;
  while (p && p->Next) p = p->Next;
  return p;
}

// An existing table object is returned; otherwise a new one is created and put at the head of the
// paragraph's object list, which owns it.
TParObjectTable* TWPRTFText::GetParObjectTable(TParagraph* par) {
  if (!par) return nullptr;
  for (TParObject* o = par->Objects.get(); o; o = o->Next.get())
    if (auto* t = dynamic_cast<TParObjectTable*>(o)) return t;
  auto table = std::make_unique<TParObjectTable>();
  TParObjectTable* result = table.get();
  table->Next = std::move(par->Objects);
  par->Objects = std::move(table);
  return result;
}

// Only paragraphs flagged as a merge start or end are searched, and none is ever created.
TParBandObject* TWPRTFText::GetBandObject(TParagraph* par) const {
  if (!par || !par->Has(pfMergeStart | pfMergeEnd)) return nullptr;
  for (TParObject* o = par->Objects.get(); o; o = o->Next.get())
    if (auto* b = dynamic_cast<TParBandObject*>(o)) return b;
  return nullptr;
}
