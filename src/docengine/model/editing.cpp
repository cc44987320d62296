// Editing primitives of the engine: characters inserted and deleted under the
// protection rules, lines and paragraphs split and joined, ranges deleted,
// chains pasted, and paragraphs and table rows built from descriptions.
//
// Typing, deletion, paste, the readers and mail merge are made of these. None
// re-formats or repaints: each marks the paragraphs it touches.
#include <algorithm>
#include <cstring>

#include "docengine/model/rtftext.h"
#include "docengine/model/settings.h"

namespace {

// The first line that starts at paragraph offset `offset`, splitting the line
// that holds it; null when the offset is the paragraph end.
TLine* SplitAtOffset(TWPRTFText& e, TParagraph* par, int offset) {
  int pos = 0;
  for (TLine* l = par->FirstLine; l; l = l->Next) {
    // An offset that falls exactly on a line boundary needs no split, because that line already
    // starts there.
    if (offset == pos) return l;
    if (offset < pos + l->Length) {
      e.SplitLineAt(l, offset - pos);
      return l->Next;
    }
    pos += l->Length;
  }
  // Reached only when the offset is at or past the paragraph's total length.
  return nullptr;
}

// Copies text (cut to the line's capacity - 1) into an empty line; every
// attribute slot but the last gets attr, or one per character from attrs.
void FillLine(TLine* line, QStringView text, const TAttr& attr, const TAttr* attrs = nullptr) {
  // n is capped at Capacity - 1 so that the terminating zero written below still fits.
  const int n = std::min<int>(int(text.size()), line->Capacity - 1);
  for (int i = 0; i < n; ++i) line->Text[size_t(i)] = text[i].unicode();
  line->Length = uint16_t(n);
  line->Text[size_t(n)] = 0;
  if (line->HasAttrs()) {
    for (int i = 0; i + 1 < line->Capacity; ++i) line->Attr[size_t(i)] = attr;
    // When per-character attributes are given, they overwrite the first n slots, so attrs must
    // hold at least n entries.
    if (attrs)
      for (int i = 0; i < n; ++i) line->Attr[size_t(i)] = attrs[i];
  }
}

// Appends the line chain `first` after `after`.
void LinkLinesAfter(TLine* after, TLine* first) {
  // A null chain leaves the list untouched.
  if (!first) return;
  TLine* last = first;
  while (last->Next) last = last->Next;
  // The old successor of after is read and hung from the chain's tail before after->Next is
  // overwritten below; reversing these steps would lose the rest of the list.
  last->Next = after->Next;
  if (after->Next) after->Next->Prev = last;
  after->Next = first;
  first->Prev = after;
}

// Copies every layout property of the description, unlike ApplyParagraphRec, which copies only the
// masked ones; indents and spacings are narrowed to int16_t.
void TakeAllProps(TParagraph* p, const TParagraphRec& r, bool pageBreakAllowed) {
  p->Indent = int16_t(r.Indent);
  p->IndentLeft = int16_t(r.IndentLeft);
  p->IndentRight = int16_t(r.IndentRight);
  p->SpaceBefore = int16_t(r.SpaceBefore);
  p->SpaceAfter = int16_t(r.SpaceAfter);
  p->LineSpacing = int16_t(r.LineSpacing);
  p->Align = r.Align;
  p->BorderFlags = r.BorderFlags;
  p->BorderWidth = r.BorderWidth;
  p->BorderColors[0] = r.BorderColor1;
  p->BorderColors[1] = r.BorderColor2;
  p->BorderSpacing = r.BorderSpacing;
  p->TabSet = r.TabSet;
  p->Colors = r.Colors;
  p->Shading = r.Shading;
  // Callers pass whether the paragraph has a predecessor, so a first paragraph gets no page break,
  // and any page break it already had is cleared.
  if (r.PageBreak && pageBreakAllowed) p->Flags |= pfPageBreak;
  else p->Flags &= ~uint32_t(pfPageBreak);
}

}  // namespace

// ---- Protection ----

bool TWPRTFText::IsProtectedAt(TParagraph* par, TLine* line, int index) {
  // An installed check replaces every built-in rule below, including the null tests.
  if (OnCheckProtection) return OnCheckProtection(par, line, index);
  if (!par || !line) return false;
  const bool noEditAfter = (ProtectedProp & ppNoEditAfterProtection) != 0;
  // Typing at the very end of the whole text is allowed unless ppNoEditAfterProtection asks that
  // the character before it be checked.
  if (!line->Next && !par->Next && index >= line->Length && !noEditAfter) return false;
  if (AllowEditBetweenProtected) return false;
  // After clamping, index == Length still means the position after the line's last character.
  index = std::clamp(index, 0, int(line->Length));
  // ppInsertBetweenProtectedPar allows insertion at the end of a paragraph's last line.
  if ((ProtectedProp & ppInsertBetweenProtectedPar) && !line->Next && index >= line->Length)
    return false;

  // A paragraph refuses any edit when it is hidden, or when it is protected while paragraph
  // protection is on and not being ignored.
  auto parRefuses = [&](const TParagraph* p) {
    return (p->Has(pfProtected) && (ProtectedProp & ppParProtected) && !IgnoreParProtection) ||
           p->Has(pfHidden);
  };
  // The report is made with wholeParagraph true, so ReportProtectedChange sends the first line's
  // text; the local index is only a placeholder for its reference parameter.
  auto refuseWhole = [&](TParagraph* p) {
    int i = 0;
    if (!DontReportProtection) ReportProtectedChange(p, p->FirstLine, i, true);
    return true;
  };
  if (parRefuses(par)) return refuseWhole(par);
  // Character-level checks need attributes, so a plain line is judged by its paragraph alone.
  if (!line->HasAttrs() || IgnoreParProtection) return false;

  TParagraph* tpar = par;
  TLine* tline = line;
  int ti = index;
  bool beyondEnd = false;
  // At or past the line end, the deciding character is either this line's last one (with
  // noEditAfter) or the first one of the next line or next paragraph. Example: line "abc", index
  // 3, noEditAfter set: ti becomes 2 and 'c' is checked.
  if (index >= line->Length) {
    if (line->Length > 0 && noEditAfter) {
      ti = line->Length - 1;
    } else {
      beyondEnd = true;
      ti = 0;
      if (line->Next) {
        tline = line->Next;
      } else if (par->Next) {
        tpar = par->Next;
        if (parRefuses(tpar)) return refuseWhole(tpar);
        tline = tpar->FirstLine;
      } else {
        return false;
      }
    }
  }
  // An empty target line, or one without attributes, accepts the edit.
  if (ti >= tline->Length || !tline->HasAttrs()) return false;
  const TAttr& a = tline->Attr[size_t(ti)];
  // Each rule needs its ProtectedProp bit, except that object characters refuse whenever
  // wpObjectDeletion is missing from EditOptions. Insert points refuse only outside insert mode.
  const bool refused = ((ProtectedProp & ppProtected) && a.Has(afsProtected)) ||
                       (!Inserting && (ProtectedProp & ppIsInsertpoint) && a.Has(afsIsInsertpoint)) ||
                       ((ProtectedProp & ppAutomatic) && a.Has(afsAutomatic)) ||
                       ((ProtectedProp & ppHidden) && a.Has(afsHidden)) ||
                       ((ProtectedProp & ppIsInvisible) && a.Width == 0) ||
                       (!(EditOptions & wpObjectDeletion) && a.Has(afsIsObject));
  if (!refused) return false;
  if (!DontReportProtection) ReportProtectedChange(tpar, tline, ti, false);
  // Reporting is muted for the recursive check so the same refusal is not reported twice; the
  // caller's own muting is saved and restored.
  if (beyondEnd && !noEditAfter) {
    // The answer is the check at the start of what follows; it was reported.
    const bool quiet = DontReportProtection;
    DontReportProtection = true;
    const bool result = IsProtectedAt(tpar, tline, 0);
    DontReportProtection = quiet;
    return result;
  }
  return true;
}

// True only for the paragraph's first line, and only when exactly one tab of the paragraph's set
// has a position and is decimal. Two decimal tabs give false.
bool TWPRTFText::HasSingleDecimalTab(const TParagraph* par, const TLine* line) const {
  if (!par || line != par->FirstLine) return false;
  int decimal = 0;
  for (int i = 0; i < TTextHeader::TabSlots; ++i)
    if ((par->TabSet & TabBit(i)) && Header.Tabs[size_t(i)].Pos != 0 &&
        Header.Tabs[size_t(i)].Kind == tkDecimal)
      ++decimal;
  return decimal == 1;
}

// ---- Characters ----

bool TWPRTFText::InsertCharAt(TParagraph* par, TLine* line, int index, char16_t c) {
  if (!par || !line) return false;
  if (IsProtectedAt(par, line, index)) return false;
  // Typing into a cell is refused with a beep when one of its table objects has all bits of 0xF0
  // set in Span.
  if (par->Has(pfTableCell)) {
    for (TParObject* o = par->Objects.get(); o; o = o->Next.get())
      if (auto* t = dynamic_cast<TParObjectTable*>(o); t && (t->Span & 0xF0) == 0xF0) {
        if (EngineSettings().BeepHook) EngineSettings().BeepHook();
        return false;
      }
  }
  // At least 4 free slots are kept. The line grows to 10 beyond its length, and when that would
  // exceed MaxLineCapacity the character is refused; the line is not split. Example: Length 60 and
  // Capacity 63 gives 63 < 64, so the line is resized to 70.
  if (line->Capacity < line->Length + 4) {
    if (line->Length + 10 > MaxLineCapacity) return false;  // a line cannot grow further
    ResizeLine(line, line->Length + 10);
  }
  index = std::max(index, 0);
  const bool rich = line->HasAttrs();
  // Inside the line, insert mode shifts the tail one slot to the right, while overwrite mode
  // replaces the character in place and keeps the length.
  if (index < line->Length) {
    if (Inserting) {
      const size_t tail = size_t(line->Length - index);
      // The text move copies tail + 1 slots so the terminating zero moves too; attributes have no
      // terminator.
      std::memmove(&line->Text[size_t(index) + 1], &line->Text[size_t(index)], (tail + 1) * sizeof(char16_t));
      if (rich) std::memmove(&line->Attr[size_t(index) + 1], &line->Attr[size_t(index)], tail * sizeof(TAttr));
      ++line->Length;
    }
    line->Text[size_t(index)] = c;
    if (rich) line->Attr[size_t(index)] = CurrentAttr;
  } else {
    line->Text[line->Length] = c;
    if (rich) line->Attr[line->Length] = CurrentAttr;
    ++line->Length;
    line->Text[line->Length] = 0;
  }
  line->Flags |= lfChanged;
  MarkForFormat(par);
  NoteTextChanged();
  return true;
}

bool TWPRTFText::DeleteCharAt(TParagraph* par, TLine* line, int index) {
  if (!par || !line) return false;
  // The check runs as if in overwrite mode, so insert-point characters refuse deletion too; the
  // caller's mode is restored immediately after.
  const bool inserting = Inserting;
  Inserting = false;
  const bool refused = IsProtectedAt(par, line, index);
  Inserting = inserting;
  // Nothing deleted: callers must not shift anchors as if it had been.
  if (refused) return false;

  // An empty paragraph between two others goes away.
  if (index <= 0 && line->Length == 0 && line == par->FirstLine && !line->Next && par->Prev &&
      par->Next && !par->Has(pfTableCell)) {
    // The following paragraph is marked for formatting, and a cursor inside the empty paragraph
    // moves to its start before the paragraph is deleted.
    TParagraph* next = par->Next;
    MarkForFormat(next);
    if (CursorPar == par) {
      CursorPar = next;
      CursorLine = next->FirstLine;
      CursorIndex = 0;
    }
    TParagraph* gone = par;
    DeleteParagraph(gone);
    NoteTextChanged();
    return true;
  }

  index = std::max(index, 0);
  if (index < line->Length) {
    // A character flagged afsDBCSOne is deleted together with its partner, but only when that
    // partner lies on the same line and no range deletion is running; range deletion removes
    // characters one at a time.
    int count = 1;
    if (line->HasAttrs() && line->Attr[size_t(index)].Has(afsDBCSOne) && !RangeDeleting &&
        index + 1 < line->Length)
      count = 2;
    // Deleting an object character clears InUse on its object reference, but only when the
    // reference is found and its number is nonzero.
    if (line->HasAttrs())
      for (int i = index; i < index + count; ++i)
        if (line->Text[size_t(i)] == ObjectChar && line->Attr[size_t(i)].Has(afsIsObject))
          if (TTextObj* ref = FindObjectRef(line->Attr[size_t(i)].Number); ref && line->Attr[size_t(i)].Number)
            ref->InUse = 0;
    ReplaceLineText(par, line, index, count, QStringView(), nullptr);
    line->Flags |= lfChanged;
    return true;
  }

  // At the end of a line that is not the paragraph's last, the next line is joined onto this one.
  if (TLine* next = line->Next) {
    const int combined = line->Length + next->Length;
    // There must be room for both lines plus 6 slots. Example: lengths 40 and 30 need capacity 76,
    // otherwise the line is resized to 100; the join is refused if 100 exceeds MaxLineCapacity.
    if (line->Capacity < combined + 6) {
      if (combined + 30 > MaxLineCapacity) return false;
      ResizeLine(line, combined + 30);
    }
    const bool quiet = DontReportProtection;
    DontReportProtection = true;
    const bool keepFirst = IsProtectedAt(par, next, 0);
    DontReportProtection = quiet;
    // The next line's first character is the one deleted, unless it is protected (then the lines
    // are only joined) or the next line is empty. Example: "ab" + "cd" gives "abd".
    const int from = keepFirst || next->Length == 0 ? 0 : 1;
    const int n = next->Length - from;
    std::memcpy(&line->Text[line->Length], &next->Text[size_t(from)], size_t(n) * sizeof(char16_t));
    if (line->HasAttrs() && next->HasAttrs())
      std::memcpy(&line->Attr[line->Length], &next->Attr[size_t(from)], size_t(n) * sizeof(TAttr));
    line->Length = uint16_t(line->Length + n);
    line->Text[line->Length] = 0;
    if (CursorLine == next) {
      CursorLine = line;
      // A cursor on the absorbed line keeps its character. Example: "ab" + "cd" with the cursor at
      // 2 in "cd" gives 3 - 1 + 1 = 3, the end of "abd".
      CursorIndex = std::min(line->Length - n + std::max(CursorIndex - from, 0), int(line->Length));
    }
    DeleteLine(par, next);
    line->Flags |= lfChanged;
    MarkForFormat(par);
    NoteTextChanged();
    return true;
  }

  TParagraph* next = par->Next;
  // At the paragraph end the next paragraph is joined, except when this paragraph is itself a
  // table cell.
  if (!next || par->Has(pfTableCell)) return false;  // nothing follows to join
  if (next->Has(pfTableCell)) {
    // A normal paragraph that absorbs a cell takes on the cell's properties. An empty one
    // (deletion at offset 0 of its only line) takes all of them; otherwise it takes a chosen
    // subset, including Flags.
    if (index == 0 && line == par->FirstLine) {
      static_cast<TParagraphProps&>(*par) = static_cast<const TParagraphProps&>(*next);
    } else {
      par->NumberStyle = next->NumberStyle;
      par->OutlineLevel = next->OutlineLevel;
      par->StyleId = next->StyleId;
      par->Align = next->Align;
      par->Flags = next->Flags;
      par->Shading = next->Shading;
      par->Colors = next->Colors;
      par->TabSet = next->TabSet;
      par->SpaceBefore = next->SpaceBefore;
      par->LineSpacing = next->LineSpacing;
      par->SpaceAfter = next->SpaceAfter;
    }
  }
  LinkLinesAfter(LastLine(par), next->FirstLine);
  next->FirstLine = nullptr;
  // The objects of next are kept only when par has none; otherwise they go with next.
  if (!par->Objects) par->Objects = std::move(next->Objects);
  par->Next = next->Next;
  if (next->Next) next->Next->Prev = par;
  // Cursor and block pointers to the disappearing paragraph are redirected before it is freed.
  if (CursorPar == next) CursorPar = par;
  if (BlockStartPar == next) BlockStartPar = par;
  if (BlockEndPar == next) BlockEndPar = par;
  delete next;
  MarkForFormat(par);
  NoteTextChanged();
  return true;
}

void TWPRTFText::InsertTextAt(TParagraph* par, int index, QStringView text, const TAttr* attr) {
  if (!par || text.isEmpty()) return;
  // Text is cut to MaxLineCapacity - 8 characters, like every insertion below.
  text = text.left(MaxLineCapacity - 8);
  const TAttr plain;
  TLine* fresh = nullptr;
  // The walk stops on the last line, so an offset past the paragraph lands at its end. Example:
  // lines of 5 and 4 with index 7: rest becomes 2 on the second line, which is split there. With
  // index 5, the walk stays on the first line (rest == Length), so nothing is split and the text
  // follows that line.
  if (index > 0) {
    TLine* l = par->FirstLine;
    int rest = index;
    while (l->Next && rest > l->Length) {
      rest -= l->Length;
      l = l->Next;
    }
    if (rest < l->Length) SplitLineAt(l, rest);
    fresh = l;
    NewLine(fresh, int(text.size()));
  } else {
    // At offset 0 the new line becomes the paragraph's first line.
    NewLine(fresh, int(text.size()));
    fresh->Next = par->FirstLine;
    par->FirstLine->Prev = fresh;
    par->FirstLine = fresh;
  }
  FillLine(fresh, text, attr ? *attr : plain);
  // The last attribute slot, which FillLine leaves alone, also gets the attribute.
  if (fresh->HasAttrs()) fresh->Attr[size_t(fresh->Capacity - 1)] = attr ? *attr : plain;
  MarkForFormat(par);
  NoteTextChanged();
}

void TWPRTFText::InsertLineText(QStringView text, const TAttr& attr) {
  TLine* l = CursorLine;
  if (!CursorPar || !l) return;
  text = text.left(MaxLineCapacity - 8);
  // The line is split unless the cursor is at the end of the paragraph's last line, so the new
  // line follows the cursor position; the cursor then ends after the inserted text.
  if (CursorIndex < l->Length || l->Next) SplitLineAt(l, CursorIndex);
  TLine* fresh = l;
  NewLine(fresh, int(text.size()));
  FillLine(fresh, text, attr);
  CursorLine = fresh;
  CursorIndex = fresh->Length;
  MarkForFormat(CursorPar);
  NoteTextChanged();
}

void TWPRTFText::SplitLineAt(TLine* line, int index) {
  // An index at or past the end does nothing, so no empty line is created; a negative index
  // becomes 0 and moves the whole text to the new line.
  if (!line || index >= line->Length) return;
  index = std::max(index, 0);
  const int tail = line->Length - index;
  TLine* n = line;
  NewLine(n, tail);
  std::memcpy(n->Text.data(), &line->Text[size_t(index)], size_t(tail) * sizeof(char16_t));
  if (n->HasAttrs() && line->HasAttrs())
    std::memcpy(n->Attr.data(), &line->Attr[size_t(index)], size_t(tail) * sizeof(TAttr));
  n->Length = uint16_t(tail);
  n->Text[size_t(tail)] = 0;
  line->Length = uint16_t(index);
  line->Text[size_t(index)] = 0;
  // A cursor past the split follows the moved text; a cursor exactly at index stays at the end of
  // the first part.
  if (CursorLine == line && CursorIndex > index) {
    CursorLine = n;
    CursorIndex -= index;
  }
}

void TWPRTFText::DeleteParagraphChars(TParagraph* par, int index, int count) {
  if (!par || count < 1 || index < 0) return;
  const int total = ::ParagraphLength(*par);
  if (index > total) return;
  // Both ends become line boundaries, and the lines between them are emptied rather than unlinked.
  // Example: 10 characters with index 3 and count 4 split at 3 and 7. A count past the end stops
  // at the paragraph end, where end is null.
  TLine* first = SplitAtOffset(*this, par, index);
  TLine* end = SplitAtOffset(*this, par, std::min(index + count, total));
  for (TLine* l = first; l && l != end; l = l->Next) {
    l->Length = 0;
    l->Text[0] = 0;
    // A cursor on an emptied line moves to index 0 of that line.
    if (CursorLine == l) CursorIndex = 0;
  }
  MarkForFormat(par);
  NoteTextChanged();
}

int TWPRTFText::CopyParagraphText(const TParagraph* par, int start, int count, char16_t* buffer) const {
  // buffer must hold count + 1 characters for the terminator. Characters before start are skipped,
  // and the result is shorter when the paragraph ends first.
  if (!par || !buffer || count <= 0) return 0;
  int n = 0, pos = 0;
  for (const TLine* l = par->FirstLine; l && n < count; l = l->Next)
    for (int i = 0; i < l->Length && n < count; ++i, ++pos)
      if (pos >= start) buffer[n++] = l->Text[size_t(i)];
  buffer[n] = 0;
  return n;
}

bool TWPRTFText::SplitParagraph(TParagraph* par, TLine* line, int index) {
  if (!par || !line) return false;
  if (IsProtectedAt(par, line, index)) return false;
  index = std::clamp(index, 0, int(line->Length));
  // afsWasChecked is cleared on the characters on both sides of the split point.
  if (line->HasAttrs()) {
    if (index > 0) line->Attr[size_t(index - 1)].Style &= ~WrtStyle(afsWasChecked);
    if (index < line->Length) line->Attr[size_t(index)].Style &= ~WrtStyle(afsWasChecked);
  }
  const int tail = line->Length - index;
  TParagraph* np = par;
  NewParagraph(np, tail + 30);
  TLine* first = np->FirstLine;
  std::memcpy(first->Text.data(), &line->Text[size_t(index)], size_t(tail) * sizeof(char16_t));
  if (first->HasAttrs() && line->HasAttrs()) {
    std::memcpy(first->Attr.data(), &line->Attr[size_t(index)], size_t(tail) * sizeof(TAttr));
    // For an empty tail, the new line's first slot takes the attribute of the character before the
    // split point (slot 0 when splitting at 0).
    if (tail == 0) first->Attr[0] = line->Attr[size_t(std::max(index - 1, 0))];
  }
  first->Length = uint16_t(tail);
  first->Text[size_t(tail)] = 0;
  line->Length = uint16_t(index);
  line->Text[size_t(index)] = 0;
  // The following lines move with the tail.
  if (TLine* rest = line->Next) {
    line->Next = nullptr;
    first->Next = rest;
    rest->Prev = first;
  }
  if (CursorPar == par) {
    // The cursor follows the tail when it is at or after the split point, except when it sits at
    // the end of a non-empty line that is split at that end. Example: "abc" split at 3 with the
    // cursor at 3 stays; split at 1 with the cursor at 3 moves to index 2 of the new paragraph.
    if (CursorLine == line && CursorIndex >= index && !(CursorIndex == index && tail == 0 && index > 0)) {
      CursorPar = np;
      CursorLine = first;
      CursorIndex -= index;
    } else {
      // A cursor on one of the moved lines keeps its line, and only its paragraph changes.
      for (TLine* l = first->Next; l; l = l->Next)
        if (l == CursorLine) CursorPar = np;
    }
  }
  MarkForFormat(par);
  MarkForFormat(np);
  NoteTextChanged();
  return true;
}

void TWPRTFText::DeleteRange(TParagraph* startPar, TParagraph* endPar, TLine* startLine, TLine* endLine,
                             int startIndex, int endIndex) {
  if (!FirstPar) return;
  // A null start means the text's start; a null end means the end of the last line.
  if (!startPar) {
    startPar = FirstPar;
    startLine = startPar->FirstLine;
    startIndex = 0;
  }
  if (!endPar) {
    endPar = LastParagraph();
    endLine = LastLine(endPar);
    endIndex = endLine->Length;
  }
  if (!startLine) startLine = startPar->FirstLine;
  if (!endLine) endLine = endPar->FirstLine;
  // Ends given the wrong way round would unlink the rest of the text.
  const TParagraph* walk = startPar;
  while (walk && walk != endPar) walk = walk->Next;
  if (!walk) return;
  // The cursor is saved as a text position; the guard restores it and resets the flags on every
  // exit, including the early return below.
  const int cursor = GetCursorPosition();
  // Restores the cursor and the flags however the deletion ends.
  struct Restore {
    TWPRTFText& e;
    int cursor;
    ~Restore() {
      e.SetCursorPosition(cursor);
      MarkForFormat(e.CursorPar);
      e.Busy = false;
      e.IgnoreParProtection = false;
      e.RangeDeleting = false;
    }
  } restore{*this, cursor};

  // RangeDeleting makes DeleteCharAt remove single characters, never pairs.
  RangeDeleting = true;
  if (startLine == endLine) {
    // Each deletion shifts the rest left, so deleting endIndex - startIndex times at startIndex
    // removes the range. Example: 2..5 removes three characters at offset 2.
    for (int i = startIndex; i < endIndex; ++i) DeleteCharAt(startPar, startLine, startIndex);
    return;
  }
  if (startPar != endPar) {
    ClearBlock();  // its ends may lie in what goes
    // Paragraphs strictly between the ends are deleted; then the lines of endPar are appended to
    // startPar and endPar is removed, so both startLine and endLine now belong to startPar.
    while (startPar->Next && startPar->Next != endPar) {
      TParagraph* gone = startPar->Next;
      DeleteParagraph(gone);
    }
    LinkLinesAfter(LastLine(startPar), endPar->FirstLine);
    endPar->FirstLine = nullptr;
    startPar->Next = endPar->Next;
    if (endPar->Next) endPar->Next->Prev = startPar;
    delete endPar;
  }
  // startLine is cut at startIndex and the lines up to endLine are emptied; the first endIndex
  // characters of endLine are then removed one by one at offset 0.
  startIndex = std::clamp(startIndex, 0, int(startLine->Length));
  startLine->Length = uint16_t(startIndex);
  startLine->Text[size_t(startIndex)] = 0;
  for (TLine* l = startLine->Next; l && l != endLine; l = l->Next) {
    l->Length = 0;
    l->Text[0] = 0;
  }
  MarkForFormat(startPar);
  endIndex = std::min(endIndex, int(endLine->Length));
  for (int i = 0; i < endIndex; ++i) DeleteCharAt(startPar, endLine, 0);
}

// On entry par, line and index give the insertion point; on return they give the position right
// after the inserted text. The result is false only when the chain went into a table cell.
bool TWPRTFText::InsertParagraphChain(TParagraph*& par, TLine*& line, int& index, TParagraph* chain) {
  if (!chain) return false;
  // With no position, the chain becomes the first paragraph if the text has none, and the position
  // is set to the chain's start either way.
  if (!par) {
    if (!FirstPar) FirstPar = chain;
    par = chain;
    line = chain->FirstLine;
    index = 0;
    return true;
  }
  if (!line) line = par->FirstLine;
  index = std::clamp(index, 0, int(line->Length));
  const bool intoCell = par->Has(pfTableCell);
  // Cells pasted into a non-empty normal paragraph first split it, so the cells start a paragraph
  // of their own.
  if (!intoCell && chain->Has(pfTableCell) && ::ParagraphLength(*par) > 0) {
    SplitParagraph(par, line, index);
    par = par->Next;
    line = par->FirstLine;
    index = 0;
  }
  // atStart must be decided before the split below changes the lines.
  const bool atStart = line == par->FirstLine && index == 0;
  // The tail: the rest of the line and the lines after it.
  SplitLineAt(line, index);
  TLine* tail = line->Next;
  line->Next = nullptr;
  if (tail) tail->Prev = nullptr;

  TParagraph* last = par;
  TLine* end = line;
  if (!intoCell) {
    LinkLinesAfter(line, chain->FirstLine);
    chain->FirstLine = nullptr;
    // Pasting at the very start of a paragraph gives it the properties of the chain's first
    // paragraph, and its objects when the chain has some.
    if (atStart) {
      static_cast<TParagraphProps&>(*par) = static_cast<const TParagraphProps&>(*chain);
      if (chain->Objects) par->Objects = std::move(chain->Objects);
    }
    // The chain's remaining paragraphs follow par, and last becomes the chain's final paragraph.
    if (TParagraph* rest = chain->Next) {
      last = rest;
      while (last->Next) last = last->Next;
      last->Next = par->Next;
      if (par->Next) par->Next->Prev = last;
      par->Next = rest;
      rest->Prev = par;
    }
    delete chain;
    for (TParagraph* p = par; p; p = p->Next) {
      MarkForFormat(p);
      if (p == last) break;
    }
    end = LastLine(last);
  } else {
    // Into a cell, each chain paragraph's lines are appended to the cell, with a line feed (10)
    // before each one after the first, so the cell stays one paragraph.
    for (TParagraph* cp = chain; cp;) {
      TParagraph* following = cp->Next;
      if (cp != chain) {
        // A line feed with the attribute of the character before it.
        if (end->Capacity < end->Length + 2) ResizeLine(end, end->Length + 8);
        if (end->HasAttrs()) end->Attr[end->Length] = end->Attr[size_t(std::max(end->Length - 1, 0))];
        end->Text[end->Length] = 10;
        ++end->Length;
        end->Text[end->Length] = 0;
      }
      LinkLinesAfter(end, cp->FirstLine);
      cp->FirstLine = nullptr;
      end = LastLine(par);
      delete cp;
      cp = following;
    }
    MarkForFormat(par);
  }
  // The split-off tail follows the inserted text and the position moves to its start; without a
  // tail, the position is the end of the inserted text.
  if (tail) {
    LinkLinesAfter(end, tail);
    line = tail;
    index = 0;
  } else {
    line = end;
    index = end->Length;
  }
  par = last;
  NoteTextChanged();
  return !intoCell;
}

void TWPRTFText::CopyAttributes(TAttr* dest, int destIndex, const TAttr* src, int srcIndex, int count) {
  if (!dest || !src || count <= 0) return;
  // memmove allows the source and destination ranges to overlap within one array.
  std::memmove(dest + destIndex, src + srcIndex, size_t(count) * sizeof(TAttr));
}

// ---- Building from descriptions ----

void TWPRTFText::ApplyParagraphRec(TParagraph* par, const TParagraphRec& r) {
  // Only fields whose mask bit is set change, except pfLineSpacingMultiple and pfPageBreak, which
  // are set when their bit is present and cleared when it is absent.
  if (!par) return;
  if (r.Mask1 & prmIndent) par->Indent = int16_t(r.Indent);
  if (r.Mask1 & prmIndentLeft) par->IndentLeft = int16_t(r.IndentLeft);
  if (r.Mask1 & prmIndentRight) par->IndentRight = int16_t(r.IndentRight);
  if (r.Mask1 & prmSpaceBefore) par->SpaceBefore = int16_t(r.SpaceBefore);
  if (r.Mask1 & prmSpaceAfter) par->SpaceAfter = int16_t(r.SpaceAfter);
  if (r.Mask1 & prmLineSpacing) par->LineSpacing = int16_t(r.LineSpacing);
  if (r.Mask1 & prmSpacingMultiple) par->Flags |= pfLineSpacingMultiple;
  else par->Flags &= ~uint32_t(pfLineSpacingMultiple);
  if (r.Mask2 & prmAlign) par->Align = r.Align;
  if (r.Mask2 & prmBorders) {
    par->BorderFlags = r.BorderFlags;
    par->BorderWidth = r.BorderWidth;
    par->BorderColors[0] = r.BorderColor1;
    par->BorderColors[1] = r.BorderColor2;
    par->BorderSpacing = r.BorderSpacing;
  }
  if (r.Mask2 & prmTabSet) par->TabSet = r.TabSet;
  if (r.Mask2 & prmColors) par->Colors = r.Colors;
  if (r.Mask2 & prmShading) par->Shading = r.Shading;
  if (r.Mask2 & prmPageBreak) par->Flags |= pfPageBreak;
  else par->Flags &= ~uint32_t(pfPageBreak);
  if (r.Mask3 & prmProtect) {
    if (r.Protect) par->Flags |= pfProtected;
    else par->Flags &= ~uint32_t(pfProtected);
  }
  // Tab stops replace the paragraph's whole set. Each positive position is added to the header
  // table and the returned slot's bit is set; a negative slot drops that stop.
  if (r.Mask2 & prmTabStops) {
    par->TabSet = 0;
    for (int i = 0; i < TParagraphRec::TabCount; ++i)
      if (r.TabPos[size_t(i)] > 0) {
        const int slot = Header.AddTabStop(r.TabPos[size_t(i)], r.TabKind[size_t(i)]);
        if (slot >= 0) par->TabSet |= TabBit(slot);
      }
  }
}

void TWPRTFText::InsertParagraphFromRec(TParagraph*& par, const TParagraphRec& r) {
  if (!par) par = LastParagraph();
  if (!par) return;
  const QStringView text = QStringView(r.Text).left(MaxLineCapacity - 8);
  // A text made of one empty paragraph reuses that paragraph instead of adding one.
  const bool reuse = !par->Prev && !par->Next && !par->FirstLine->Next && par->FirstLine->Length == 0;
  if (reuse) {
    ResizeLine(par->FirstLine, int(text.size()) + 4);
  } else {
    // Inside a table, the new paragraph goes after the row's last cell.
    if (par->Has(pfTableCell))
      while (par->Has(pfCellHasNext) && par->Next) par = par->Next;
    NewParagraph(par, int(text.size()) + 4);
  }
  MarkForFormat(par);
  // The new paragraph is never a cell, whatever par was.
  par->Flags &= ~uint32_t(pfCellHasPrev | pfCellHasNext | pfTableCell);
  if (r.Mask1 & prmOnlyMasked) ApplyParagraphRec(par, r);
  else TakeAllProps(par, r, par->Prev != nullptr);
  FillLine(par->FirstLine, text, r.Attr);
}

void TWPRTFText::AppendTextFromRec(TParagraph*& par, const TParagraphRec& r) {
  if (!par) par = LastParagraph();
  if (!par) return;
  // Properties are applied only in masked mode, and the page break below is only ever set, never
  // cleared.
  if (r.Mask1 & prmOnlyMasked) ApplyParagraphRec(par, r);
  const QStringView text = QStringView(r.Text).left(MaxLineCapacity - 8);
  TLine* l = LastLine(par);
  NewLine(l, int(text.size()));
  FillLine(l, text, r.Attr);
  MarkForFormat(par);
  if (r.PageBreak) par->Flags |= pfPageBreak;
}

void TWPRTFText::InsertTableRowFromRecs(TParagraph*& par, int count, const TParagraphRec* recs) {
  if (count <= 0 || !recs) return;
  if (!par) par = LastParagraph();
  if (!par) return;
  // The guard restores TableInserting on every exit.
  struct Flag {
    bool& f;
    bool old;
    ~Flag() { f = old; }
  } flag{TableInserting, TableInserting};
  TableInserting = true;
  if (par->Has(pfTableCell))
    while (par->Has(pfCellHasNext) && par->Next) par = par->Next;

  // When the first description's width is 0, 255 is split evenly and the remainder goes to the
  // first cells; for example, 4 cells give 64, 64, 64, 63. Otherwise each width is clamped to
  // 0..255.
  std::vector<int> widths(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    widths[size_t(i)] = recs[0].CellWidth == 0 ? 255 / count + (i < 255 % count ? 1 : 0)
                                               : std::clamp(recs[i].CellWidth, 0, 255);
  int start = 0;
  for (int i = 0; i < count; ++i) {
    const TParagraphRec& r = recs[i];
    const QString text = r.Obj ? QString(QChar(ObjectChar)) : r.Text.left(MaxLineCapacity - 8);
    const int prevIndex = par->Index;
    const bool reuse = !par->Prev && !par->Next && !par->FirstLine->Next && par->FirstLine->Length == 0;
    if (reuse) {
      ResizeLine(par->FirstLine, int(text.size()) + 4);
    } else {
      NewParagraph(par, int(text.size()) + 4);
      // The new cell's Index continues from the previous paragraph's Index.
      par->Index = prevIndex + 1;
      if (UndoTableInsert) RecordUndo(par, wputInserted, GetUndoKind() ? GetUndoKind() : wpuChanges);
    }
    // Flags are replaced wholesale: the first cell lacks pfCellHasPrev and the last lacks
    // pfCellHasNext.
    par->Flags = pfTableCell | pfNeedsFormat | (i < count - 1 ? pfCellHasNext : 0u) |
                 (i > 0 ? pfCellHasPrev : 0u);
    par->TabSet = 0;
    TParObjectTable* t = GetParObjectTable(par);
    t->WidthShare = uint8_t(widths[size_t(i)]);
    t->StartShare = uint8_t(std::min(start, 255));
    start += widths[size_t(i)];
    t->CellName = r.CellName;
    t->CellCommand = r.CellCommand;
    t->CellFormat = r.CellFormat;
    t->TableId = Tables.LastId();
    // The last cell is widened so the shares reach 255. Example: widths 100, 100, 40 give the last
    // cell start 200 and width 55.
    if (i == count - 1 && t->WidthShare + t->StartShare < 255) t->WidthShare = uint8_t(255 - t->StartShare);
    if (r.Mask1 & prmOnlyMasked) ApplyParagraphRec(par, r);
    else TakeAllProps(par, r, par->Prev != nullptr);
    par->EndAttr = r.CharAttrs ? r.CharAttrs[0] : r.Attr;
    TLine* l = par->FirstLine;
    // An object cell holds one object character whose attribute carries afsIsObject and the
    // object's number.
    if (r.Obj) {
      TAttr a = r.Attr;
      a.Style |= afsIsObject;
      a.Number = r.Obj->Number;
      FillLine(l, text, a);
    } else {
      FillLine(l, text, r.Attr, r.CharAttrs);
    }
  }
}
