// Typing and deletion: a string typed at the cursor character by character
// (Backspace, Delete, Enter, page break, ordinary characters), the marked
// block deleted under the protection and table rules, and the block extended.
//
// One string is one undo group: Undo takes back what one InputString did.
// A paragraph is re-broken once per run of ordinary characters, and the text
// is paginated again only when a paragraph's height changed, so a keystroke
// costs the same however long the document is, unless it changes a height.
#include <algorithm>
#include <exception>

#include "docengine/model/messages.h"
#include "docengine/model/rtftextinput.h"
#include "docengine/model/settings.h"
#include "core/errors.h"

namespace {

// The low four bits of OutlineLevel count as numbering; for example 0x10 alone does not.
bool Numbered(const TParagraph* p) { return p->NumberStyle != 0 || (p->OutlineLevel & 0x0F) != 0; }

// Sum of the line heights. Steps compare it before and after an edit to decide whether the whole
// window must be repainted.
int ParagraphHeight(const TParagraph* p) {
  int h = 0;
  for (const TLine* l = p->FirstLine; l; l = l->Next) h += l->Height;
  return h;
}

// Empties a line without freeing it.
void EmptyLine(TLine* l, int keepFrom, int keepTo) {
  // Keeps characters keepFrom..keepTo-1, moved to the front. Example: "abcdefghij" with 3 and 8
  // becomes "defgh", Length 5. When keepTo is not above keepFrom, the line becomes empty. A
  // terminator is written at the new length.
  const int n = keepTo - keepFrom;
  if (keepFrom > 0 && n > 0) {
    std::copy(l->Text.begin() + keepFrom, l->Text.begin() + keepTo, l->Text.begin());
    if (l->HasAttrs()) std::copy(l->Attr.begin() + keepFrom, l->Attr.begin() + keepTo, l->Attr.begin());
  }
  l->Length = uint16_t(std::max(n, 0));
  l->Text[l->Length] = 0;
}

// Character-level protection rules (paragraph-level ones stay in force).
constexpr uint16_t CharacterProtection = ppProtected | ppIsInsertpoint | ppAutomatic | ppHidden | ppIsInvisible;

}  // namespace

// ---- Helpers ----

void TWPRTFTextInput::SaveForUndoCheck(bool always) {
  if (!OnSaveForUndo) return;
  // Reports once per paragraph while typing inside it. It reports always when asked, or when a
  // block exists.
  if (always || BlockStartPar || CursorPar != lastReportedPar_) {
    OnSaveForUndo(Owner);
    lastReportedPar_ = CursorPar;
  }
}

// Drops the checked mark on the characters on both sides of the cursor, the first two at index 0,
// so the spell checker looks at the edited word again.
void TWPRTFTextInput::ClearSpellMarksAtCursor() {
  TLine* l = CursorLine;
  if (!l || !l->HasAttrs() || CursorIndex > l->Length) return;
  auto clear = [&](int i) {
    if (i >= 0 && i < l->Length) l->Attr[size_t(i)].Style &= ~WrtStyle(afsWasChecked);
  };
  if (CursorIndex == 0) {
    clear(0);
    clear(1);
  } else {
    clear(CursorIndex - 1);
    clear(CursorIndex);
  }
}

bool TWPRTFTextInput::AtTextStart() const {
  return CursorPar == FirstPar && CursorLine == FirstPar->FirstLine && CursorIndex <= 0;
}

bool TWPRTFTextInput::AtTextEnd() const {
  return CursorPar && !CursorPar->Next && CursorLine && !CursorLine->Next && CursorIndex >= CursorLine->Length;
}

bool TWPRTFTextInput::EditBoxHandOver(bool up, char16_t ch) {
  // The hand-over works only with wpemCheckCursorMovement and a handler. The handler names the
  // next box. If it is a different input box, its cursor goes to its end (up) or start, ch is
  // typed there, and true tells the caller to stop.
  if (!(EditBox.Modes & wpemCheckCursorMovement) || !OnEditBoxCursorLeaves) return false;
  TWPRTFTextPaint* next = nullptr;
  OnEditBoxCursorLeaves(Owner, up, next, ch);
  auto* box = dynamic_cast<TWPRTFTextInput*>(next);
  if (!box || box == this) return false;
  box->TypeCharAt(up, 0, ch);
  return true;
}

void TWPRTFTextInput::TypeCharAt(bool toEnd, int position, char16_t ch) {
  SetCursorPosition(toEnd ? 16777215 : position);
  ComputeCaretRect();
  // A Backspace handed to an empty box is not typed there.
  if (ch != 0 && !(ch == 8 && IsEmpty())) InputText(QString(QChar(ch)));
}

// Deletes n characters at the cursor, one call each. Only the first call's result is returned.
bool TWPRTFTextInput::DeleteChars(int n) {
  bool first = false;
  for (int i = 0; i < n; ++i) {
    const bool ok = DeleteCharAt(CursorPar, CursorLine, CursorIndex);
    if (i == 0) first = ok;
  }
  return first;
}

// Compacts each line by dropping characters marked afsDelete, keeping Text and Attr in step. Lines
// without attributes stay as they are. A change is noted only when something was removed.
void TWPRTFTextInput::PurgeDeletedChars(TParagraph* par) {
  if (!par) return;
  for (TLine* l = par->FirstLine; l; l = l->Next) {
    if (!l->HasAttrs()) continue;
    int to = 0;
    for (int i = 0; i < l->Length; ++i) {
      if (l->Attr[size_t(i)].Has(afsDelete)) continue;
      l->Text[size_t(to)] = l->Text[size_t(i)];
      l->Attr[size_t(to)] = l->Attr[size_t(i)];
      ++to;
    }
    if (to != l->Length) NoteTextChanged();
    l->Length = uint16_t(to);
    l->Text[size_t(to)] = 0;
  }
  MarkForFormat(par);
}

void TWPRTFTextInput::PaintTypedLines(int kind) {
  if (kind == 0) return;
  typedLinesPainting_ = true;
  // A window kind or higher, pending renumbering, or no cursor paragraph repaints everything.
  // Otherwise only lines of the cursor paragraph are painted: all of them for wprParagraph, else
  // only those flagged changed, whose flag is then cleared.
  if (kind >= wprWindow || RenumberPending || !CursorPar) {
    Repaint();
  } else {
    for (TLine* l = CursorPar->FirstLine; l; l = l->Next)
      if (kind == wprParagraph || (l->Flags & lfChanged)) {
        PaintLine(CursorPar, l);
        l->Flags &= ~uint8_t(lfChanged);
      }
  }
  typedLinesPainting_ = false;
}

// ---- InputText and InputString ----

bool TWPRTFTextInput::InputText(const QString& text) { return InputText(text, text.size() < 2); }

// The one-argument form repaints only strings shorter than 2, that is single keystrokes. Typing is
// saved and restored, so nested calls leave it as they found it. Returns false when a step failed.
bool TWPRTFTextInput::InputText(const QString& text, bool repaint) {
  if (ReadOnly || Busy) return false;
  const bool typing = Typing;
  Typing = true;
  if (OnBeforeInput) OnBeforeInput();
  int kind = 0;
  InputFailed = false;
  if (FirstPar) {
    RenumberPending = false;
    kind = InputString(text);
  }
  Typing = typing;
  if (repaint && !Formatting) {
    PaintTypedLines(kind);
    ScrollToCursor();
  }
  if (!Formatting) TakeAttributeAtCursor();
  if (OnAfterInput) OnAfterInput();
  return !InputFailed;
}

int TWPRTFTextInput::InputString(const QString& text) {
  int kind = 0;
  // Only the outermost call clears the error, starts the undo group, checks the edit box, and does
  // the final numbering and pagination. Nested calls return their kind at the depth check below.
  if (inputDepth_ == 0) {
    InputFailed = false;
    LastInputError.clear();
  }
  if (text.isEmpty() || !CursorPar || !CursorLine) return 0;
  if (inputDepth_ == 0 && EditBox.Active) {
    // The box keeps the text as it was, to go back to when the change does
    // not fit; a box already over its height takes nothing but deletions.
    const bool deleting = std::all_of(text.begin(), text.end(), [](QChar ch) {
      return ch.unicode() == 8 || ch.unicode() == 127;
    });
    if (!EditBoxBeforeChange(deleting)) return 0;
  }
  if (inputDepth_ == 0) NextUndoGroup();
  ++inputDepth_;
  // Any text not starting with the object character deactivates the active object.
  if (text[0].unicode() != ObjectChar && ActiveObjectRef) ActivateObjectRef(nullptr);
  numberRefresh_ = false;
  if (!InternalInsertion) {
    // Keyboard text does not carry insert-point or object flags on. The number is also dropped
    // unless the attribute is a bookmark or hyperlink.
    CurrentAttr.Style &= ~WrtStyle(afsIsInsertpoint | afsIsObject);
    if (!(CurrentAttr.Style & (afsBookmark | afsHyperLink))) CurrentAttr.Number = 0;
  }
  ClearSpellMarksAtCursor();
  Spell.Typing = true;  // the word at the cursor waits for the cursor to leave
  bool pageStartLine = false;
  // In page display, if the cursor paragraph has a line that starts a page, the text is paginated
  // again at the end.
  if (PageDisplay != wplayNormal)
    for (const TLine* l = CursorPar->FirstLine; l; l = l->Next)
      if (l->Flags & lfStartsPage) pageStartLine = true;
  const int savedPosition = GetCursorPosition();
  pageBreakTyped_ = false;
  bool stop = false;
  auto fail = [&](const QString& message) {
    InputFailed = true;
    LastInputError = message;
    // The cursor stays where it was when it still names a place in the text.
    const bool valid = CursorPar && ParagraphOrdinal(CursorPar) >= 0 && CursorLine && [&] {
      for (const TLine* l = CursorPar->FirstLine; l; l = l->Next)
        if (l == CursorLine) return CursorIndex >= 0 && CursorIndex <= l->Length;
      return false;
    }();
    if (!valid) SetCursorPosition(savedPosition);
    Busy = false;
    ReportError(InputFailureError);
  };
  try {
    for (qsizetype i = 0; i < text.size() && !stop; ++i) {
      const char16_t c = text[i].unicode();
      if (c == 0) break;
      bool fullRepaint = false;
      switch (c) {
        case 8:
          BackspaceStep(kind);
          if (kind < 0) {  // another control took the Backspace
            kind = 0;
            stop = true;
          }
          break;
        case 127:
          if (SelectedObjectNumber && (EditOptions & wpObjectDeletion) && FindObjectRef(SelectedObjectNumber)) {
            DeleteObjectRef(SelectedObjectNumber);
            SelectedObjectNumber = 0;
            SelectedObjectRef = nullptr;
            SelectedObject = nullptr;
            Repaint();
            stop = true;
            break;
          }
          DeleteStep(kind, fullRepaint);
          break;
        case 13:
          EnterStep(13, kind, fullRepaint);
          break;
        case 12:
          PageBreakStep(kind, fullRepaint);
          break;
        default: {
          // Example: for "ab" followed by a CR, 'a' gets more=true and 'b' gets more=false. The
          // paragraph is formatted once, after 'b'.
          const bool more = i + 1 < text.size() && text[i + 1].unicode() != 0 && text[i + 1].unicode() != 13;
          OrdinaryChar(c, more, kind, fullRepaint);
          break;
        }
      }
      // A full repaint asked for by any step raises the whole string's repaint to the window.
      if (fullRepaint) kind = wprWindow;
    }
  } catch (const std::exception& e) {
    fail(QString::fromUtf8(e.what()));
  } catch (...) {
    fail(QStringLiteral("typing failed"));
  }
  --inputDepth_;
  if (inputDepth_ > 0) return kind;
  if (RenumberPending) UpdateNumbering();
  // A typed page break paginates the whole text and repaints the window. Otherwise at least the
  // changed lines are repainted.
  if (pageBreakTyped_) {
    Paginate(nullptr);
    ScrollToCursor();
    if (OnVerticalRangeChanged) OnVerticalRangeChanged();
    kind = wprWindow;
  } else {
    if (pageStartLine) Paginate(nullptr);
    kind = std::max(kind, int(wprChangedLines));
  }
  // Flags the cursor line, so PaintTypedLines paints it.
  if (CursorLine) CursorLine->Flags |= lfChanged;
  TypedSinceMove = true;
  // The box limits and auto size; text may have flowed on or been restored.
  if (EditBox.Active) {
    EditBox.CheckRequested = true;
    if (CheckEditBox()) kind = wprWindow;
  }
  LastRepaintKind = kind;
  return kind;
}

// ---- Backspace ----

void TWPRTFTextInput::BackspaceStep(int& kind) {
  SaveForUndoCheck(false);
  // A marked block is deleted instead of a character.
  if (BlockStartPar && BlockEndPar && DeleteBlock()) {
    kind = wprWindow;
    return;
  }
  bool full = false;
  // Inside a line, Backspace steps back one place and reuses DeleteStep.
  if (CursorIndex > 0) {
    --CursorIndex;
    DeleteStep(kind, full);
    if (full) kind = wprWindow;
    return;
  }
  TParagraph* p = CursorPar;
  if (Numbered(p)) numberRefresh_ = true;
  // At the first line of the text, Backspace may pass to another edit box. kind -1 tells
  // InputString to stop the string.
  if (p == FirstPar && CursorLine == p->FirstLine && EditBoxHandOver(true, 8)) {
    kind = -1;
    return;
  }
  // An empty numbered paragraph loses its number first.
  if (!CursorLine->Next && CursorLine->Length == 0 && Numbered(p) &&
      (!p->Prev || p->Prev->FirstLine->Length != 0)) {
    RecordUndo(p, wputTextAndProps, wpuDelete);
    p->NumberStyle = 0;
    p->OutlineLevel = 0;
    MarkForFormat(p);
    RenumberPending = true;
    int change = 0;
    FormatParagraph(p, true, change);
    PaginateAfterChange(p, p);
    kind = wprWindow;
    return;
  }
  // At the start of the first paragraph, or of a table cell, nothing is joined. Only the first
  // paragraph's page break is removed.
  if ((p == FirstPar || p->Has(pfTableCell)) && CursorLine == p->FirstLine) {
    if (p == FirstPar && p->Has(pfPageBreak)) {
      RecordUndo(p, wputTextAndProps, wpuDelete);
      p->Flags &= ~uint32_t(pfPageBreak);
      CursorLine->Flags |= lfChanged;
      kind = std::max(kind, int(wprChangedLines));
    }
    return;
  }
  if (TLine* prev = CursorLine->Prev) {
    // The start of a continuation line: the last character of the line above goes.
    RecordUndo(p, wputText, wpuDelete);
    CursorLine = prev;
    CursorIndex = prev->Length;
    // A protected last character stays; the cursor then only moves to the end of the line above.
    if (prev->Length > 0 && !IsProtectedAt(p, prev, prev->Length - 1)) {
      int n = 1;
      // A double-byte character is removed as a whole: 2 places.
      if (prev->HasAttrs() && prev->Length > 1 && prev->Attr[size_t(prev->Length - 1)].Has(afsDBCSTwo)) n = 2;
      ReplaceLineText(p, prev, prev->Length - n, n, QStringView(), nullptr);
      CursorIndex = prev->Length;
    }
    int change = 0;
    MeasureParagraph(p);
    FormatParagraph(p, true, change);
    PaginateAfterChange(p, p);
    kind = wprWindow;
    return;
  }
  // Joining with the paragraph before happens as a Delete at its end. Hidden paragraphs are passed
  // over, and the cursor goes one place before the end of the line reached.
  if (TParagraph* prev = p->Prev) {
    if (prev->Has(pfHidden)) {
      TParagraph* q = prev;
      while (q->Prev && q->Has(pfHidden)) q = q->Prev;
      CursorPar = q;
      CursorLine = LastLine(q);
      CursorIndex = std::max(0, CursorLine->Length - 1);
    } else {
      CursorPar = prev;
      CursorLine = LastLine(prev);
      CursorIndex = CursorLine->Length;
    }
    DeleteStep(kind, full);
    if (full) kind = wprWindow;
  }
}

// ---- Delete ----

void TWPRTFTextInput::DeleteStep(int& kind, bool& fullRepaint) {
  SaveForUndoCheck(false);
  if (BlockStartPar && BlockEndPar && DeleteBlock()) {
    fullRepaint = true;
    return;
  }
  TParagraph* p = CursorPar;
  TLine* l = CursorLine;
  // At a paragraph end followed by hidden paragraphs, the cursor moves to the start of the first
  // paragraph after them, so Delete acts on visible text.
  if (!l->Next && CursorIndex >= l->Length && p->Next && p->Next->Has(pfHidden)) {
    TParagraph* q = p->Next;
    while (q->Next && q->Has(pfHidden)) q = q->Next;
    CursorPar = p = q;
    CursorLine = l = q->FirstLine;
    CursorIndex = 0;
  }
  if (l->Length == 0) {
    if (Numbered(p)) RenumberPending = true;
    if (!l->Next && !p->Next && !l->Prev) {
      // Delete in the empty last paragraph clears its formatting.
      RecordUndo(p, wputTextAndProps, wpuDelete);
      p->Objects.reset();
      p->BorderFlags = 0;
      p->Shading = 0;
      p->Colors = 0;
      p->StyleId = 0;
      p->Flags = pfNeedsFormat;
      p->NumberStyle = 0;
      p->OutlineLevel = 0;
    } else {
      // Deleting at the end of an empty last line joins the next paragraph. So the next paragraph
      // is recorded as deleted and this one with its properties.
      if (!l->Next && p->Next) {
        RecordUndo(p->Next, wputDeleted, wpuDelete);
        RecordUndo(p, wputTextAndProps, wpuDelete);
      } else {
        RecordUndo(p, wputText, wpuDelete);
      }
      const bool lastLine = !l->Next;
      const int ordinal = ParagraphOrdinal(p);
      if (DeleteChars(1)) {
        // After a join, object anchors of the following paragraphs shift back one ordinal.
        if (lastLine) ShiftObjectAnchors(ordinal + 1, false);
        MeasureParagraph(CursorPar);
        int change = 0;
        FormatParagraph(CursorPar, true, change);
        ReflowAroundObjects(CursorPar);
      }
    }
    kind = wprWindow;
    PaginateAfterChange(CursorPar, CursorPar);
    TakeAttributeAtCursor();
    PostUpdate(wpuCharacterState);
    if (OnCursorMoved) OnCursorMoved();
    if (OnCaretChanged) OnCaretChanged();
  } else {
    const bool atParEnd = !l->Next && CursorIndex >= l->Length;
    if (atParEnd && p->Next) {
      // Protection is tested quietly, and the report setting is restored before the result is
      // used.
      const bool quiet = DontReportProtection;
      DontReportProtection = true;
      const bool refused = IsProtectedAt(p->Next, p->Next->FirstLine, 0);
      DontReportProtection = quiet;
      if (refused) return;  // a protected paragraph is never pulled in
    }
    if (atParEnd && !p->Next) return;  // nothing follows the text's end
    RecordUndo(p, atParEnd ? wputTextAndProps : wputText, wpuDelete);
    if (atParEnd) RecordUndo(p->Next, wputDeleted, wpuDelete);
    const int heightBefore = l->Height;
    // Deleting at the second half of a double-byte character steps back to its first half.
    if (l->HasAttrs() && CursorIndex < l->Length && CursorIndex > 0 && l->Attr[size_t(CursorIndex)].Has(afsDBCSTwo))
      --CursorIndex;
    const bool inLine = CursorIndex < l->Length;
    if (atParEnd) ParagraphOrdinal(p);  // in step before the join, so that it can follow it
    // The text version and free count are captured before the deletion, so the change notes can
    // compare against them.
    const uint64_t before = TextVersion;
    const uint64_t freed = TParagraph::Freed;
    const bool ok = DeleteChars(1);
    if (ok && inLine) NoteLengthChange(p, -1, before);
    if (ok && atParEnd) NoteParagraphJoined(p, before, freed);
    if (ok && atParEnd) ShiftObjectAnchors(ParagraphOrdinal(p) + 1, false);
    // An emptied first line takes the paragraph's end attribute for the next typed character.
    if (CursorLine->Length == 0 && CursorLine == CursorPar->FirstLine) CurrentAttr = CursorPar->EndAttr;
    MeasureParagraph(CursorPar);
    int change = 0;
    FormatParagraph(CursorPar, true, change);
    PaginateAfterChange(CursorPar, CursorPar);
    if (CursorLine->Height != heightBefore) fullRepaint = true;
    TakeAttributeAtCursor();
    if (OnCaretChanged) OnCaretChanged();
  }
  if (fullRepaint) kind = wprWindow;
  // Even without a height change, the cursor line is repainted.
  if (kind == 0) {
    kind = wprChangedLines;
    CursorLine->Flags |= lfChanged;
  }
  ClearSpellMarksAtCursor();
}

// ---- Enter and the page break ----

void TWPRTFTextInput::EnterStep(char16_t c, int& kind, bool& fullRepaint) {
  SaveForUndoCheck(true);
  // Enter deletes a marked block and then still splits, unlike the other steps.
  if (BlockStartPar && BlockEndPar && DeleteBlock()) {
    kind = wprWindow;
    fullRepaint = true;
  }
  numberRefresh_ = true;
  if (Numbered(CursorPar)) RenumberPending = true;
  const bool atStart = AtTextStart();
  if (atStart) CurrentAttr = CursorPar->EndAttr;
  const bool band = CursorPar->Has(pfMergeStart | pfMergeEnd);
  // Inside a table cell, but not at the start of the text, Enter types a line break character (10)
  // instead of a new paragraph.
  if (CursorPar->Has(pfTableCell) && !atStart) {
    OrdinaryChar(10, false, kind, fullRepaint);  // a line break inside the cell
    return;
  }
  const bool between = AllowEditBetweenProtected;
  // The guard below restores AllowEditBetweenProtected on every return.
  if (atStart && (ProtectedProp & ppInsertBetweenProtectedPar)) AllowEditBetweenProtected = true;
  struct Restore {
    bool& flag;
    bool old;
    ~Restore() { flag = old; }
  } restore{AllowEditBetweenProtected, between};

  if (atStart) {
    // An empty paragraph in front of the first; the cursor stays.
    RecordUndo(FirstPar, wputInserted, wpuInput);
    TParagraph* cur = CursorPar;
    TParagraph* n = nullptr;
    // The new first paragraph copies indents, spacing and tabs from the old one. SpaceAfter
    // becomes 0 for a cell, and alignment and id are copied only outside a band.
    NewParagraph(n, 4);
    n->Next = FirstPar;
    FirstPar->Prev = n;
    FirstPar = n;
    n->Flags = 0;
    n->EndAttr = CurrentAttr;
    if (n->FirstLine->HasAttrs()) n->FirstLine->Attr[0] = CurrentAttr;
    n->IndentLeft = cur->IndentLeft;
    n->IndentRight = cur->IndentRight;
    n->Indent = cur->Indent;
    n->SpaceBefore = cur->SpaceBefore;
    n->SpaceAfter = cur->Has(pfTableCell) ? 0 : cur->SpaceAfter;
    n->LineSpacing = cur->LineSpacing;
    n->TabSet = cur->TabSet;
    if (!band) {
      n->Align = cur->Align;
      n->ParId = cur->ParId;
    }
    // Every object anchor moves one paragraph down, starting at paragraph 0.
    ShiftObjectAnchors(0, true);
    CurrentAttr = cur->EndAttr;
    int change = 0;
    FormatParagraph(n, false, change);
    Paginate(nullptr);
    kind = wprWindow;
    if (OnNewParCreated) OnNewParCreated(Owner);
    return;
  }

  // A band right after a table: the new paragraph goes between the table
  // and the band, so the band keeps its first paragraph.
  const bool afterTable = band && CursorPar->Prev && CursorPar->Prev->Has(pfTableCell);
  if (afterTable) {
    CursorPar = CursorPar->Prev;
    CursorLine = LastLine(CursorPar);
    CursorIndex = CursorLine->Length;
  }
  TParagraph* old = CursorPar;
  RecordUndo(old, wputTextAndProps, wpuInput);
  if (CursorIndex == 0 && CursorLine == old->FirstLine) CurrentAttr = old->EndAttr;
  const bool ignore = IgnoreParProtection;
  // Inside a band, paragraph protection is ignored for the split only.
  if (band) IgnoreParProtection = true;
  const int ordinal = ParagraphOrdinal(old);
  const uint64_t version = TextVersion;
  const bool ok = SplitParagraph(old, CursorLine, CursorIndex);
  IgnoreParProtection = ignore;
  // A refused split leaves the text unchanged.
  if (!ok) return;
  TParagraph* np = old->Next;
  NoteParagraphSplit(old, version);
  ShiftObjectAnchors(ordinal + 1, true);
  RecordUndo(np, wputInserted, wpuInput);
  CursorPar = np;
  CursorLine = np->FirstLine;
  CursorIndex = 0;
  if (CursorLine->Length == 0 && !CursorLine->Next) {
    if (CursorLine->HasAttrs()) np->EndAttr = CursorLine->Attr[0];
    CurrentAttr = np->EndAttr;
  }
  // A page break (12) marks the new paragraph. Enter (13) clears a mark it may have inherited.
  if (c == 12) np->Flags |= pfPageBreak;
  else np->Flags &= ~uint32_t(pfPageBreak);
  if (band) {
    np->Flags &= ~uint32_t(pfProtected);
    np->Align = 0;
    np->Colors = 0;
    np->Shading = 0;
    np->ParId = 0;
    np->BorderFlags = 0;
    // Split off the table's last cell, it is no cell of the table.
    if (afterTable) np->Flags &= ~uint32_t(pfTableCell | pfCellHasPrev | pfCellHasNext | pfCellSelected);
  }
  CaretX = 0;
  int change = 0;
  MeasureParagraph(old);
  FormatParagraph(old, false, change);
  // Only when ReflowAroundObjects returns false are the new paragraph formatted and both
  // paragraphs paginated here.
  if (!ReflowAroundObjects(np)) {
    MeasureParagraph(np);
    FormatParagraph(np, false, change);
    PaginateAfterChange(old, np);
  }
  if (OnNewParCreated) OnNewParCreated(Owner);
  kind = wprWindow;
  if (CursorLine->HasAttrs() && CursorLine->Length == 0) CurrentAttr = CursorLine->Attr[0];
}

void TWPRTFTextInput::PageBreakStep(int& kind, bool& fullRepaint) {
  pageBreakTyped_ = true;
  // At the start of a paragraph that already breaks the page, or of the text, a space is typed
  // first.
  if ((CursorLine == CursorPar->FirstLine && CursorIndex == 0 && CursorPar->Has(pfPageBreak)) || AtTextStart())
    OrdinaryChar(u' ', false, kind, fullRepaint);  // the break paragraph is not left empty
  if (CursorPar->Has(pfTableCell)) {
    // In a table the character switches the page break before the row.
    TParagraph* first = CursorPar;
    while (first->Has(pfCellHasPrev) && first->Prev) first = first->Prev;
    RecordUndo(first, wputTextAndProps, wpuInput);
    // In a table, repeated page break characters switch the row's break on and off.
    first->Flags ^= pfPageBreak;
    MarkForFormat(first);
    Repaint();
    return;
  }
  EnterStep(12, kind, fullRepaint);
}

// ---- Ordinary characters ----

void TWPRTFTextInput::OrdinaryChar(char16_t c, bool moreFollow, int& kind, bool& fullRepaint) {
  SaveForUndoCheck(false);
  // Undo is recorded again after a block deletion, because the cursor paragraph may then be
  // another one.
  RecordUndo(CursorPar, wputText, wpuInput);
  if (BlockStartPar && BlockEndPar && DeleteBlock()) {
    fullRepaint = true;
    RecordUndo(CursorPar, wputText, wpuInput);
  }
  TParagraph* p = CursorPar;
  CursorIndex = std::clamp(CursorIndex, 0, int(CursorLine->Length));
  const int heightBefore = ParagraphHeight(p);
  if (CursorIndex == 0 && CursorLine->Length == 0 && Numbered(p)) RenumberPending = true;
  MarkForFormat(p);
  // Here the paragraph is already marked for formatting, but the character is not inserted.
  if (CurrentAttr.Has(afsHidden) && !ProgramInput && !InternalInsertion) return;  // not from the keyboard
  const uint64_t before = TextVersion;
  const bool inserted = InsertCharAt(p, CursorLine, CursorIndex, c);
  if (inserted) NoteLengthChange(p, 1, before);
  // Characters before the last of a run are only inserted; one measure, format and paginate
  // follows the last.
  if (!inserted || moreFollow) {
    ++CursorIndex;  // a refused character steps over protected text
    return;
  }
  const int scrollX = ScrollX;
  ++CursorIndex;
  MeasureParagraph(p);
  int change = 0;
  FormatParagraph(p, true, change);
  // New lines carry their pages only after pagination; mostly it stops at
  // the next page start.
  PaginateAfterChange(p, p);
  // A changed paragraph height, or a line break character, repaints the window.
  if (ParagraphHeight(p) != heightBefore || c == 10) fullRepaint = true;
  if (fullRepaint) kind = wprWindow;
  if (CursorLine) CursorLine->Flags |= lfChanged;
  kind = std::max(kind, int(wprChangedLines));
  // A horizontal scroll caused by formatting also repaints the window.
  if (ScrollX != scrollX) kind = wprWindow;
}

// ---- Insert points ----

void TWPRTFTextInput::InsertInsertpoint(char16_t marker, int tag, const QString& contents, const QString& fieldName,
                                        const QString& displayText) {
  if (IsProtectedAt(CursorPar, CursorLine, CursorIndex)) return;
  // An insert point needs a tag or a field name.
  if (tag == 0 && fieldName.isEmpty()) throw Exception(EngineMessage(msgInsertpointUndefined));
  const bool between = AllowEditBetweenProtected;
  const bool internal = InternalInsertion;
  AllowEditBetweenProtected = true;
  InternalInsertion = true;
  struct Restore {
    TWPRTFTextInput& e;
    bool between, internal;
    ~Restore() {
      e.AllowEditBetweenProtected = between;
      e.InternalInsertion = internal;
      e.CurrentAttr.Number = 0;
    }
  } restore{*this, between, internal};
  int number = tag;
  // With a tag, the name is stored under that tag. Without one, the name is looked up: a non-zero
  // number gets the new display text, and 0 leads to a new entry.
  if (!fieldName.isEmpty()) {
    if (tag != 0) {
      InsertPoints.InsertItem(tag, fieldName, displayText, nullptr);
    } else {
      number = InsertPoints.IndexOfName(fieldName);
      if (number != 0) InsertPoints.SetValue(number, displayText);
      else number = InsertPoints.AddWithValue(fieldName, displayText, nullptr);
    }
  }
  // The marker is typed as an insert point with its number. The contents follow as automatic text.
  // The guard restores the flags and clears the number.
  CurrentAttr.Number = uint16_t(number);
  CurrentAttr.Style |= afsIsInsertpoint;
  CurrentAttr.Style &= ~WrtStyle(afsAutomatic);
  InputString(QString(QChar(marker)));
  CurrentAttr.Style &= ~WrtStyle(afsIsInsertpoint);
  if (!contents.isEmpty()) {
    CurrentAttr.Style |= afsAutomatic;
    if (CursorLine) CursorLine->Flags |= lfChanged;
    InputString(contents);
    CurrentAttr.Style &= ~WrtStyle(afsAutomatic);
  }
  Repaint();
}

// ---- Deleting the block ----

bool TWPRTFTextInput::BlockTouchesProtection() {
  // The block's first and last characters are tested, and those just outside it. All characters
  // are scanned only when an edge is protected next to protected text, or when
  // ProtectSelectedTextToo is set. The cursor goes to the first protected character found, and the
  // return value is true. Tests run quietly and with Inserting off.
  TParagraph *sp, *ep;
  TLine *sl, *el;
  int si, ei;
  if (!OrderedBlock(sp, sl, si, ep, el, ei)) return false;
  const bool quiet = DontReportProtection;
  DontReportProtection = true;
  const bool inserting = Inserting;
  Inserting = false;
  auto prot = [&](TParagraph* p, TLine* l, int i) { return IsProtectedAt(p, l, i); };
  const bool first = prot(sp, sl, si);
  // For a block ending at index 0, the first character's result is used.
  const bool last = ei > 0 ? prot(ep, el, ei - 1) : first;
  const bool beforeBlock = si > 0 && prot(sp, sl, si - 1);
  const bool after = prot(ep, el, ei);
  bool refused = false;
  if (((first || last) && (beforeBlock || after)) || ProtectSelectedTextToo) {
    for (TParagraph* p = sp; p && !refused; p = p->Next) {
      for (TLine* l = p == sp ? sl : p->FirstLine; l && !refused; l = l->Next) {
        const int from = l == sl ? si : 0;
        const int to = l == el ? ei : l->Length;
        for (int i = from; i < to; ++i)
          if (prot(p, l, i)) {
            CursorPar = p;
            CursorLine = l;
            CursorIndex = i;
            refused = true;
            break;
          }
        if (l == el) break;
      }
      if (p == ep) break;
    }
  }
  Inserting = inserting;
  DontReportProtection = quiet;
  return refused;
}

bool TWPRTFTextInput::DeleteBlock() {
  // A cell selection is handed to OnCellSelectionDelete and counts as deleted.
  if (SelectedCellCount > 0) {
    if (OnCellSelectionDelete) OnCellSelectionDelete();
    return true;
  }
  if (BlockStartIndex < 0) BlockStartIndex = 0;
  if (BlockEndIndex < 0) BlockEndIndex = 0;
  TParagraph *sp, *ep;
  TLine *sl, *el;
  int si, ei;
  if (Busy || !OrderedBlock(sp, sl, si, ep, el, ei)) return false;
  // The block is stored in text order, and the reversed bit is cleared.
  BlockStartPar = sp, BlockStartLine = sl, BlockStartIndex = si;
  BlockEndPar = ep, BlockEndLine = el, BlockEndIndex = ei;
  BlockState &= ~uint8_t(1);
  // An empty block is cleared and returns false, so the caller goes on with a plain Backspace or
  // Delete.
  if (sp == ep && sl == el && si == ei) {
    ClearBlock();
    return false;
  }
  const uint16_t protectedProp = ProtectedProp;
  struct Finally {
    TWPRTFTextInput& e;
    uint16_t prop;
    ~Finally() {
      e.ProtectedProp = prop;
      e.Busy = false;
      e.PostUpdate(wpuSelection);
    }
  } finally{*this, protectedProp};
  if (BlockTouchesProtection()) return false;
  Busy = true;
  CursorPar = sp;
  CursorLine = sl;
  CursorIndex = si;
  // Character-level protection is lifted while deleting. The guard restores it, clears Busy and
  // posts the selection update on every return.
  ProtectedProp &= uint16_t(~CharacterProtection);
  // Objects of paragraphs wholly inside the block are no longer placed.
  for (TParagraph* p = sp; p; p = p->Next) {
    const bool whole = (p != sp || (sl == p->FirstLine && si == 0)) && (p != ep || (!el->Next && ei >= el->Length));
    if (whole) DeactivateObjectsIn(p->FirstLine);
    if (p == ep) break;
  }
  NoteTextChanged();
  if (sp == ep && sl == el) {
    RecordUndo(sp, wputText, wpuDeletion);
    if (sl->HasAttrs())
      for (int i = si; i < ei; ++i)
        if (sl->Text[size_t(i)] == ObjectChar && sl->Attr[size_t(i)].Has(afsIsObject) && sl->Attr[size_t(i)].Number)
          if (TTextObj* ref = FindObjectRef(sl->Attr[size_t(i)].Number)) ref->InUse = 0;
    ReplaceLineText(sp, sl, si, ei - si, QStringView(), nullptr);
  } else if (sp == ep) {
    RecordUndo(sp, wputText, wpuDeletion);
    EmptyLine(sl, 0, si);
    for (TLine* l = sl->Next; l && l != el; l = l->Next) EmptyLine(l, 0, 0);
    EmptyLine(el, ei, el->Length);
  } else {
    bool cells = false;
    for (TParagraph* p = sp; p; p = p->Next) {
      if (p->Has(pfTableCell)) cells = true;
      if (p == ep) break;
    }
    bool wholeTables = true;
    if (cells) {
      // A table that begins or ends inside the block must begin at its start
      // and end at its end.
      const bool startsAtStart = si == 0 && sl == sp->FirstLine;
      if (sp->Has(pfTableCell) && (sp->Has(pfCellHasPrev) || !startsAtStart || (sp->Prev && sp->Prev->Has(pfTableCell))))
        wholeTables = false;
      const bool endsAtEnd = !el->Next && ei >= el->Length;
      if (ep->Has(pfTableCell) && (ep->Has(pfCellHasNext) || !endsAtEnd || (ep->Next && ep->Next->Has(pfTableCell))))
        wholeTables = false;
      if (!sp->Has(pfTableCell) && ep->Has(pfTableCell)) wholeTables = false;
      if (sp->Has(pfTableCell) && !ep->Has(pfTableCell) && !(sp->Prev == nullptr || !sp->Prev->Has(pfTableCell)))
        wholeTables = false;
    }
    if (cells && !wholeTables) {
      // The cells stay; their text goes.
      for (TParagraph* p = sp; p; p = p->Next) {
        RecordUndo(p, wputText, wpuDeletion);
        if (p == ep) break;
      }
      EmptyLine(sl, 0, si);
      for (TLine* l = sl->Next; l; l = l->Next) EmptyLine(l, 0, 0);
      for (TParagraph* p = sp->Next; p && p != ep; p = p->Next) {
        for (TLine* l = p->FirstLine; l; l = l->Next) EmptyLine(l, 0, 0);
        MarkForFormat(p);
      }
      for (TLine* l = ep->FirstLine; l && l != el; l = l->Next) EmptyLine(l, 0, 0);
      EmptyLine(el, ei, el->Length);
      MarkForFormat(ep);
    } else {
      // Paragraphs go: recorded last first, so that undo puts them back in order.
      std::vector<TParagraph*> gone;
      for (TParagraph* p = sp->Next; p; p = p->Next) {
        gone.push_back(p);
        if (p == ep) break;
      }
      for (auto it = gone.rbegin(); it != gone.rend(); ++it) RecordUndo(*it, wputDeleted, wpuDeletion);
      RecordUndo(sp, wputTextAndProps, wpuDeletion);
      // A block running from the start of one paragraph to the start of another: the merged
      // paragraph takes the end paragraph's look.
      if (si == 0 && sl == sp->FirstLine && ei == 0 && el == ep->FirstLine) {
        sp->Indent = ep->Indent;
        sp->IndentLeft = ep->IndentLeft;
        sp->IndentRight = ep->IndentRight;
        sp->SpaceBefore = ep->SpaceBefore;
        sp->SpaceAfter = ep->SpaceAfter;
        sp->LineSpacing = ep->LineSpacing;
        sp->BorderFlags = ep->BorderFlags;
        sp->BorderWidth = ep->BorderWidth;
        sp->BorderColors[0] = ep->BorderColors[0];
        sp->BorderColors[1] = ep->BorderColors[1];
        sp->BorderSpacing = ep->BorderSpacing;
        sp->Align = ep->Align;
        sp->NumberStyle = ep->NumberStyle;
        sp->StyleId = ep->StyleId;
        sp->Colors = ep->Colors;
        sp->Shading = ep->Shading;
        sp->TabSet = ep->TabSet;
      }
      // A block from a table into ordinary text leaves the merged paragraph without cell flags and
      // without a box border.
      const bool fromTable = sp->Has(pfTableCell) && !ep->Has(pfTableCell);
      // The start paragraph keeps its lines up to the block start.
      EmptyLine(sl, 0, si);
      while (sl->Next) DeleteLine(sp, sl->Next);
      // The end paragraph's lines from the block end on follow them.
      while (ep->FirstLine != el) {
        TLine* f = ep->FirstLine;
        ep->FirstLine = f->Next;
        f->Next->Prev = nullptr;
        FreeLine(f);
      }
      EmptyLine(el, ei, el->Length);
      // The loop goes on from the paragraph that DeleteParagraph leaves in q.
      for (TParagraph* p = sp->Next; p && p != ep;) {
        TParagraph* q = p;
        DeleteParagraph(q);
        p = q;
      }
      // The end paragraph's remaining lines are moved under the start paragraph. Its objects pass
      // over only if the start paragraph has none, and then it is deleted.
      sl->Next = ep->FirstLine;
      ep->FirstLine->Prev = sl;
      ep->FirstLine = nullptr;
      sp->Next = ep->Next;
      if (ep->Next) ep->Next->Prev = sp;
      if (!sp->Objects) sp->Objects = std::move(ep->Objects);
      if (fromTable) {
        sp->Flags &= ~uint32_t(pfTableCell | pfCellHasNext | pfCellHasPrev);
        sp->BorderFlags &= uint16_t(~bfBox);
      }
      delete ep;
      // An empty line left in front of the kept text is dropped.
      if (sl->Length == 0 && sl->Next && sl->Next->Length > 0) {
        TLine* next = sl->Next;
        if (sl == sp->FirstLine) {
          sp->FirstLine = next;
          next->Prev = nullptr;
        } else {
          sl->Prev->Next = next;
          next->Prev = sl->Prev;
        }
        FreeLine(sl);
        CursorLine = next;
        CursorIndex = 0;
      }
    }
  }
  ClearBlock();
  // Only the cursor paragraph's lines lose their block marks; the loop stops after it.
  for (TParagraph* p = CursorPar; p; p = p->Next) {
    for (TLine* l = p->FirstLine; l; l = l->Next) l->Flags &= ~uint8_t(lfInBlock | lfPaintedMarked);
    if (p == CursorPar) break;
  }
  MarkForFormat(CursorPar);
  NoteTextChanged();
  Busy = false;
  FormatText(false);
  if (OnCaretChanged) OnCaretChanged();
  return true;
}

// ---- Extending the block ----

void TWPRTFTextInput::ExtendBlockTo(TParagraph* par, TLine* line, int index, bool dragging) {
  (void)dragging;
  // Anchors the block at the cursor when none exists, then moves its end to the given place.
  if (!BlockStartPar) ExtendBlockTo(CursorPar, CursorLine, CursorIndex, 0, true);
  ExtendBlockTo(par, line, index, 1, true);
}

void TWPRTFTextInput::ExtendBlockTo(TParagraph* par, TLine* line, int index, int mode, bool repaint) {
  if (NoBlockMarking) return;
  if (OnBeforeInput) OnBeforeInput();
  // Mode 0 clears the block and sets a new start when a line is given. Any other mode moves the
  // end of an existing block.
  if (line) index = std::clamp(index, 0, int(line->Length));
  // Line marks of the old block, as absolute positions.
  auto markRange = [&](bool set) {
    TParagraph *sp, *ep;
    TLine *sl, *el;
    int si, ei;
    if (!OrderedBlock(sp, sl, si, ep, el, ei)) return;
    for (TParagraph* p = sp; p; p = p->Next) {
      for (TLine* l = p == sp ? sl : p->FirstLine; l; l = l->Next) {
        if (set) l->Flags |= lfInBlock;
        else l->Flags &= ~uint8_t(lfInBlock | lfPaintedMarked);
        if (l == el) break;
      }
      if (p == ep) break;
    }
  };
  if (mode == 0) {
    if (SelectedCellCount > 0) {
      ClearParagraphSelection();
      if (repaint) Repaint();
    }
    BlockState &= ~uint8_t(1);
    ResetAttributeChange();
  } else if (BlockStartPar && line) {
    // An unchanged end does nothing, not even a repaint.
    if (BlockEndPar == par && BlockEndLine == line && BlockEndIndex == index) return;
    markRange(false);
    BlockEndPar = par;
    BlockEndLine = line;
    BlockEndIndex = index;
    // Absolute positions decide the order of anchor and end.
    const int a = AbsolutePosition(BlockStartPar, BlockStartLine, BlockStartIndex);
    const int b = AbsolutePosition(par, line, index);
    // A block that covers whole cells becomes a cell selection.
    bool offer = BlockStartPar != par;
    if (!offer) {
      const bool startFirst = a <= b;
      const int earlyIndex = startFirst ? BlockStartIndex : index;
      const TLine* lateLine = startFirst ? line : BlockStartLine;
      const int lateIndex = startFirst ? index : BlockStartIndex;
      const TLine* earlyLine = startFirst ? BlockStartLine : line;
      offer = earlyIndex == 0 && earlyLine == par->FirstLine && lateIndex >= lateLine->Length && !lateLine->Next &&
              par->Has(pfTableCell);
    }
    if (offer && BlockStartPar->Has(pfTableCell) && par->Has(pfTableCell) && SelectCellRange(BlockStartPar, par)) {
      if (repaint && !PaintingSuspended) Repaint();
      return;
    }
    if (SelectedCellCount > 0) ClearParagraphSelection();
    // Bit 0 of BlockState marks a block whose end lies before its start.
    if (b < a) BlockState |= 1;
    else BlockState &= ~uint8_t(1);
    markRange(true);
    if (repaint) Repaint();
    PostUpdate(wpuSelection);
    return;
  }
  // The old block's line marks are cleared before the block itself, and the repaint is skipped
  // while painting is suspended.
  if (BlockStartPar && BlockEndPar) {
    markRange(false);
    ClearBlock();
    if (!PaintingSuspended) Repaint();
  } else {
    ClearBlock();
  }
  if (line) {
    BlockStartPar = par;
    BlockStartLine = line;
    BlockStartIndex = index;
  }
}
