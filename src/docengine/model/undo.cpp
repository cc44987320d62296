// The engine's undo stack: recording paragraph snapshots in groups, undoing a
// group, clearing. Only the body text records; a header or footer being edited
// records and undoes nothing.
#include <algorithm>
#include <cstring>

#include "docengine/model/rtftext.h"

namespace {

// The paragraph at a 0-based index, the last one when the chain is shorter.
TParagraph* AtIndex(TParagraph* first, int index) {
  // Walks forward at most index steps and stops early at the last paragraph. A negative index or a
  // null first returns first unchanged, so -1 gives the first paragraph. Example: with a chain of
  // three paragraphs, index 5 gives the third.
  TParagraph* p = first;
  for (int i = 0; p && p->Next && i < index; ++i) p = p->Next;
  return p;
}

// Returns the first table-cell object in the paragraph's object list, or null when there is none.
// Its width share, start share and table id are what a text snapshot saves beside the lines.
const TParObjectTable* FindCell(const TParagraph* par) {
  for (const TParObject* o = par->Objects.get(); o; o = o->Next.get())
    if (auto* t = dynamic_cast<const TParObjectTable*>(o)) return t;
  return nullptr;
}

}  // namespace

// Clears InUse on the object referenced by each object character whose attribute carries the
// object flag and a nonzero number. Lines without attributes are skipped. It runs on a finished
// snapshot and on lines about to be freed, so those copies leave their objects marked as not in
// use.
void TWPRTFText::DeactivateObjectsIn(const TLine* line) {
  for (; line; line = line->Next) {
    if (!line->HasAttrs()) continue;
    for (int i = 0; i < line->Length; ++i) {
      const TAttr& a = line->Attr[size_t(i)];
      if (line->Text[size_t(i)] == ObjectChar && a.Has(afsIsObject) && a.Number)
        if (TTextObj* ref = FindObjectRef(a.Number)) ref->InUse = 0;
    }
  }
}

// Copies all of the paragraph's properties and packs every one of its lines into one line. That
// line gets total+4 slots, capped at MaxLineCapacity. One slot is held back for the terminating
// zero, so text past Capacity-1 is dropped. Example: lines of 10, 20 and 5 characters give total
// 35 and 39 slots; all 35 are copied, and Text[35] becomes 0.
TParagraph* TWPRTFText::SnapshotParagraph(const TParagraph* par) {
  auto* s = new TParagraph();
  static_cast<TParagraphProps&>(*s) = static_cast<const TParagraphProps&>(*par);
  const int total = ::ParagraphLength(*par);
  TLine* l = AllocLine(std::min(total + 4, int(MaxLineCapacity)));
  s->FirstLine = l;
  int n = 0;
  for (const TLine* src = par->FirstLine; src; src = src->Next) {
    // Once the line is full, take is 0 or less and the loop ends.
    const int take = std::min<int>(src->Length, l->Capacity - 1 - n);
    if (take <= 0) break;
    std::memcpy(&l->Text[size_t(n)], src->Text.data(), size_t(take) * sizeof(char16_t));
    // Attributes are copied only when both lines have them; otherwise the snapshot keeps what
    // AllocLine gave it.
    if (l->HasAttrs() && src->HasAttrs())
      std::memcpy(&l->Attr[size_t(n)], src->Attr.data(), size_t(take) * sizeof(TAttr));
    n += take;
  }
  l->Length = uint16_t(n);
  l->Text[size_t(n)] = 0;
  // What a typed character at the end would take, kept as the line's spare slot.
  if (l->HasAttrs() && n < l->Capacity) {
    const TLine* last = LastLine(par);
    if (last && last->HasAttrs()) l->Attr[size_t(n)] = last->Attr[last->Length];
  }
  DeactivateObjectsIn(l);
  return s;
}

// Does nothing to the stack while a special text is edited, when par is null, while suppressed, or
// when undo is off. Otherwise it pushes a record or reuses the top one, and it always stamps kind
// on the top record. The listener hears only when the reported undo kind ends up different from
// before.
void TWPRTFText::RecordUndo(TParagraph* par, int type, int kind) {
  if (SpecialTextEdited != 0) return;
  const int before = GetUndoKind();
  if (par && UndoSuppressed <= 0 && (EditOptions & wpActivateUndo)) {
    const int index = ParagraphOrdinal(par);
    // Repeated calls for the same type, group and paragraph keep the first record, so it holds the
    // state before the first change. Example: three typed characters in paragraph 4 under wputText
    // push one snapshot, and undo returns the text as it was before the first one. Inserted and
    // deleted records are never merged.
    const bool reuse = UndoStack && UndoStack->Type == type && UndoStack->Group == UndoGroup &&
                       UndoStack->ParIndex == index && type != wputInserted && type != wputDeleted;
    if (!reuse) {
      auto* r = new TWPUndoRecord();
      r->Older = UndoStack;
      UndoStack = r;
      r->Type = uint8_t(type);
      r->Group = UndoGroup;
      r->ParIndex = index;
      // During table insertion the cursor and scroll fields stay 0, so restoring puts the cursor
      // at the start of the first paragraph with ScrollY 0.
      if (!TableInserting) {
        r->CursorPar = std::max(ParagraphOrdinal(CursorPar), 0);
        // The cursor is stored as a flat offset into its paragraph: the lengths of the lines
        // before CursorLine plus CursorIndex. Example: with lines of 40 and 35, index 5 in the
        // second line gives 45.
        int offset = 0;
        if (CursorPar)
          for (const TLine* l = CursorPar->FirstLine; l && l != CursorLine; l = l->Next) offset += l->Length;
        r->CursorOffset = offset + CursorIndex;
        r->ScrollY = ScrollY;
      }
      auto saveText = [&] {
        r->Saved = SnapshotParagraph(par);
        if (par->Has(pfTableCell))
          if (const TParObjectTable* t = FindCell(par)) {
            r->CellWidth = t->WidthShare;
            r->CellStart = t->StartShare;
            r->TableId = t->TableId;
          }
      };
      const bool indents = type == wputIndent || type == wputAllProps;
      const bool spacing = type == wputSpacing || type == wputAllProps;
      const bool align = type == wputAlign || type == wputAllProps;
      const bool borders = type == wputBorder || type == wputAllProps;
      const bool tabs = type == wputTabs || type == wputAllProps;
      if (type == wputTextAndProps || type == wputText) saveText();
      // The deleted paragraph won't exist at undo time, so the record keeps its predecessor's
      // ordinal, or -1 for the first paragraph. Example: deleting paragraph 3 stores 2.
      if (type == wputDeleted) {
        r->ParIndex = par->Prev ? index - 1 : -1;
        saveText();
      }
      if (indents) {
        r->Indent = par->Indent;
        r->IndentLeft = par->IndentLeft;
        r->IndentRight = par->IndentRight;
      }
      if (spacing) {
        r->SpaceBefore = par->SpaceBefore;
        r->SpaceAfter = par->SpaceAfter;
        r->LineSpacing = par->LineSpacing;
      }
      if (align) r->Align = par->Align;
      if (tabs) r->TabSet = par->TabSet;
      if (borders) {
        r->BorderFlags = par->BorderFlags;
        r->BorderWidth = par->BorderWidth;
        r->BorderColors[0] = par->BorderColors[0];
        r->BorderColors[1] = par->BorderColors[1];
        r->BorderSpacing = par->BorderSpacing;
      }
    }
    // Set on reused records too, so the latest call decides the kind.
    UndoStack->Kind = uint8_t(kind);
  }
  if (OnUNDOKindChanged && GetUndoKind() != before) OnUNDOKindChanged(Owner, GetUndoKind());
}

// Finds the record's paragraph by ordinal, re-creating it first for a deletion. It then puts back
// what the record type saved, marks the paragraph for formatting, and moves the cursor and scroll
// position back.
void TWPRTFText::RestoreUndoRecord(TWPUndoRecord* r) {
  NoteTextChanged();
  // AtIndex maps -1 to the first paragraph, so the deletion branch tests ParIndex itself.
  TParagraph* p = AtIndex(FirstPar, r->ParIndex);
  if (r->Type == wputDeleted) {
    if (r->ParIndex < 0 || !p) {
      // The new paragraph is linked in front of FirstPar and becomes the new first paragraph.
      TParagraph* fresh = nullptr;
      NewParagraph(fresh, 10);
      fresh->Next = FirstPar;
      if (FirstPar) FirstPar->Prev = fresh;
      FirstPar = fresh;
      p = fresh;
    } else {
      NewParagraph(p, 10);
    }
  }
  if (!p) return;
  switch (r->Type) {
    case wputTextAndProps:
    case wputText:
    case wputDeleted:
      // The old lines are deactivated and freed first. CursorLine is cleared if it was one of
      // them, so it never points at a freed line.
      if (r->Saved && (EditOptions & wpActivateUndo)) {
        DeactivateObjectsIn(p->FirstLine);
        TLine* l = p->FirstLine;
        while (l) {
          TLine* next = l->Next;
          if (CursorLine == l) CursorLine = nullptr;
          FreeLine(l);
          l = next;
        }
        p->FirstLine = r->Saved->FirstLine;
        // The snapshot gives up its line, so freeing the snapshot later in Undo leaves the moved
        // line alone.
        r->Saved->FirstLine = nullptr;
        // A text-only record keeps the paragraph's current properties; the other types also copy
        // back the saved properties and the cell geometry.
        if (r->Type != wputText) {
          static_cast<TParagraphProps&>(*p) = static_cast<const TParagraphProps&>(*r->Saved);
          if (p->Has(pfTableCell)) {
            TParObjectTable* t = GetParObjectTable(p);
            t->WidthShare = r->CellWidth;
            t->StartShare = r->CellStart;
            t->TableId = r->TableId;
          }
        }
      }
      // Guarantees at least one line, even when nothing was restored.
      if (!p->FirstLine) p->FirstLine = AllocLine(8);
      break;
    case wputIndent:
    case wputSpacing:
    case wputAlign:
    case wputBorder:
    case wputTabs:
    case wputAllProps: {
      const int t = r->Type;
      if (t == wputIndent || t == wputAllProps) {
        p->Indent = r->Indent;
        p->IndentLeft = r->IndentLeft;
        p->IndentRight = r->IndentRight;
      }
      if (t == wputSpacing || t == wputAllProps) {
        p->SpaceBefore = r->SpaceBefore;
        p->SpaceAfter = r->SpaceAfter;
        p->LineSpacing = r->LineSpacing;
      }
      if (t == wputAlign || t == wputAllProps) p->Align = r->Align;
      if (t == wputTabs || t == wputAllProps) p->TabSet = r->TabSet;
      if (t == wputBorder || t == wputAllProps) {
        p->BorderFlags = r->BorderFlags;
        p->BorderWidth = r->BorderWidth;
        p->BorderColors[0] = r->BorderColors[0];
        p->BorderColors[1] = r->BorderColors[1];
        p->BorderSpacing = r->BorderSpacing;
      }
      break;
    }
    case wputInserted:
      if (p == FirstPar && !p->Next) break;  // the text keeps one paragraph
      if (CursorPar == p) CursorPar = nullptr;
      DeleteParagraph(p);
      p = nullptr;
      break;
    default:
      break;
  }
  MarkForFormat(p);

  // Walks the lines while the offset exceeds a line's length, then clamps the offset to the line
  // it reached. Example: 45 with lines of 40 and 35 gives offset 5 in the second line. An offset
  // equal to a line's length stays at the end of that line.
  CursorPar = AtIndex(FirstPar, r->CursorPar);
  CursorLine = CursorPar ? CursorPar->FirstLine : nullptr;
  int offset = r->CursorOffset;
  while (CursorLine && CursorLine->Next && offset > CursorLine->Length) {
    offset -= CursorLine->Length;
    CursorLine = CursorLine->Next;
  }
  CursorIndex = CursorLine ? std::clamp(offset, 0, int(CursorLine->Length)) : 0;
  ScrollY = r->ScrollY;
}

// Pops every record that shares the top record's group and restores them newest first. Each
// snapshot is freed after its restore, and a single reformat follows.
void TWPRTFText::Undo() {
  if (SpecialTextEdited != 0 || !UndoStack) return;
  const int before = GetUndoKind();
  ClearBlock();
  const int group = UndoStack->Group;
  while (UndoStack && UndoStack->Group == group) {
    TWPUndoRecord* r = UndoStack;
    RestoreUndoRecord(r);
    UndoStack = r->Older;
    if (r->Saved) FreeParagraphChain(r->Saved);
    delete r;
  }
  Reformat(1);
  if (OnUNDOKindChanged && GetUndoKind() != before) OnUNDOKindChanged(Owner, GetUndoKind());
}

// Frees every record and its snapshot, and the group numbering starts again at 0.
void TWPRTFText::ClearUndo() {
  while (UndoStack) {
    TWPUndoRecord* r = UndoStack;
    UndoStack = r->Older;
    if (r->Saved) FreeParagraphChain(r->Saved);
    delete r;
  }
  UndoGroup = 0;
}

// Advances only when the top record already uses the current number, so repeated calls with
// nothing recorded skip no numbers. Example: group 3 with a top record in 3 becomes 4, and a
// second call leaves it at 4.
void TWPRTFText::NextUndoGroup() {
  if (UndoStack && UndoStack->Group >= UndoGroup) ++UndoGroup;
}
