// Cursor movement: by character, word and line, by page and window, to line
// and text ends, with or without extending the block; the cursor placed at a
// point of the window and at a saved position.
//
// Invisible characters (measured 0 wide) are passed over in one key press.
// Vertical moves aim at a remembered x, which horizontal moves set.
#include <algorithm>
#include <climits>

#include "docengine/model/rtftextinput.h"
#include "docengine/model/settings.h"

namespace {

bool Blank(char16_t c) { return c == u' ' || c == u'\t'; }

// The word-delimiter classes: every code below 'A' except the digits is a
// delimiter; everything else belongs to words.
bool Delimiter(char16_t c) { return IsWordDelimiter(c); }

}  // namespace

// ---- Common steps ----

void TWPRTFTextInput::NoteRememberedX() {
  // Records the place where the remembered x was last set or used. Vertical moves compare the
  // cursor with these three fields to tell whether something else moved it in the meantime, and
  // measure x again only in that case.
  xPar_ = CursorPar;
  xLine_ = CursorLine;
  xIndex_ = CursorIndex;
}

void TWPRTFTextInput::RememberCaretX() {
  // The x of the cursor character is measured only when there is a paragraph and a line. Either
  // way the place is noted, so the next vertical move keeps this x.
  if (CursorPar && CursorLine) rememberedX_ = CharXInLayout(CursorPar, CursorLine, CursorIndex);
  NoteRememberedX();
}

// With extend, the anchor is set at the cursor (mode 0) only when no anchor or block start exists
// yet. Repeated extending moves therefore keep the first anchor. Without extend, only the anchor
// flag is dropped; MoveCursor clears the block itself.
void TWPRTFTextInput::BeginMove(bool extend) {
  // The word last typed is checked now that the cursor leaves it.
  RecheckCursorParagraph(false);
  if (extend) {
    if (!BlockAnchorSet || !BlockStartPar) {
      ExtendBlockTo(CursorPar, CursorLine, CursorIndex, 0, true);
      BlockAnchorSet = true;
    }
  } else {
    BlockAnchorSet = false;
  }
}

// Runs once after a move has finished. An extending move sets the block end (mode 1) at the new
// cursor. Either way the attribute under the cursor is taken up and the typed-since-move flag is
// reset. Then the view scrolls to the cursor, or, without scroll, only the caret rectangle is
// recomputed.
void TWPRTFTextInput::AfterMove(bool extend, bool scroll) {
  if (extend) ExtendBlockTo(CursorPar, CursorLine, CursorIndex, 1, true);
  TakeAttributeAtCursor();
  TypedSinceMove = false;
  if (scroll) {
    ScrollToCursor();
  } else {
    ComputeCaretRect();
    if (OnCaretChanged) OnCaretChanged();
  }
}

// Tells whether landing on index uses up one key press. Example: line "a", a 0-wide char, "b".
// Moving right from 0 lands on index 1, whose Attr has Width 0, so this returns false and the loop
// steps on to 2. Lines without attributes, and program input, count every position.
bool TWPRTFTextInput::CountsAsStep(const TLine* line, int index, bool rightward) const {
  if (!line->HasAttrs() || ProgramInput) return true;
  if (rightward && index >= line->Length) return true;
  // Positions outside the line, such as -1 or the line end, always count, so the Attr lookup below
  // stays in range.
  if (index < 0 || index >= line->Length) return true;
  const TAttr& a = line->Attr[size_t(index)];
  if (a.Width == 0) return false;
  // The second half of a double-byte character is skipped, except when moving right while typing.
  if (DBCSMode && a.Has(afsDBCSTwo) && !(rightward && Typing)) return false;
  return true;
}

void TWPRTFTextInput::PlaceAtRememberedX() {
  // A remembered x at or above RememberedXLineEnd marks the line end and is replaced by a very
  // large x. An x of 0 or less places the cursor at index 0 without measuring.
  const int x = rememberedX_ >= RememberedXLineEnd ? INT_MAX / 2 : rememberedX_;
  CursorIndex = x <= 0 ? 0 : CharIndexAtX(CursorPar, CursorLine, x);
}

// Moves one line up and leaves CursorIndex for the caller to set. With spreadsheet movement, the
// first line of a table cell first tries the row above. It returns false at the first line of the
// text and then leaves the cursor unchanged.
bool TWPRTFTextInput::StepLineUp(bool spreadsheet) {
  if (spreadsheet && (EditOptions & wpSpreadsheetCursorMovement) && CursorPar->Has(pfTableCell) &&
      CursorLine == CursorPar->FirstLine && MoveToAdjacentRow(true))
    return true;
  if (CursorLine->Prev) {
    CursorLine = CursorLine->Prev;
    return true;
  }
  TParagraph* p = CursorPar->Prev;
  while (p && p->Has(pfHidden)) p = p->Prev;
  if (!p) return false;
  CursorPar = p;
  CursorLine = LastLine(p);
  return true;
}

// Like StepLineUp, but downward. cellMove reports that MoveToAdjacentRow placed the cursor, so the
// caller keeps that index rather than applying the remembered x.
bool TWPRTFTextInput::StepLineDown(bool spreadsheet, bool& cellMove) {
  cellMove = false;
  if (spreadsheet && (EditOptions & wpSpreadsheetCursorMovement) && CursorPar->Has(pfTableCell) &&
      !CursorLine->Next && MoveToAdjacentRow(false)) {
    cellMove = true;
    return true;
  }
  if (CursorLine->Next) {
    CursorLine = CursorLine->Next;
    return true;
  }
  TParagraph* p = CursorPar->Next;
  while (p && p->Has(pfHidden)) p = p->Next;
  if (!p) return false;
  CursorPar = p;
  CursorLine = p->FirstLine;
  return true;
}

// ---- Lines ----

void TWPRTFTextInput::CursorLineUp(int count, bool extend, bool scroll, int spreadsheet) {
  if ((PaintState & psNoMouseCursor) || !CursorLine) return;
  // Consecutive Up presses keep aiming at the first x. Example: from x 300 the cursor lands at the
  // end of a short line at x 80. The next press still aims at 300, because the cursor is where
  // NoteRememberedX left it.
  if (CursorPar != xPar_ || CursorLine != xLine_ || CursorIndex != xIndex_) RememberCaretX();
  BeginMove(extend);
  for (int i = 0; i < count; ++i) {
    if (CursorPar == FirstPar && CursorLine == FirstPar->FirstLine) {
      // At the first line of the text, another edit box may take the cursor. In that case this
      // method returns without AfterMove.
      if (EditBoxHandOver(true, 0)) return;
      break;
    }
    // Bit 0 of spreadsheet allows row-to-row moves in tables.
    if (!StepLineUp(spreadsheet & 1)) break;
  }
  // The x is applied once, after all steps, and noted so that the next vertical move keeps it.
  PlaceAtRememberedX();
  NoteRememberedX();
  if (OnCursorMoved) OnCursorMoved();
  PostUpdate(wpuCharacterState);
  AfterMove(extend, scroll);
}

void TWPRTFTextInput::CursorLineDown(int count, bool extend, bool scroll, int spreadsheet) {
  if ((PaintState & psNoMouseCursor) || !CursorLine) return;
  if (CursorPar != xPar_ || CursorLine != xLine_ || CursorIndex != xIndex_) RememberCaretX();
  BeginMove(extend);
  // Tells whether the cursor line overlapped the window before the move. Only then does the scroll
  // below follow the cursor line down.
  const bool visibleBefore =
      TextTop(CursorLine) + CursorLine->Height >= ScrollY && TextTop(CursorLine) <= ScrollY + WindowHeightLayout;
  bool cellMove = false;
  for (int i = 0; i < count; ++i) {
    if (!CursorPar->Next && !CursorLine->Next) {
      if (EditBoxHandOver(false, 0)) return;
      break;
    }
    if (!StepLineDown(spreadsheet & 1, cellMove)) break;
  }
  if (OnCursorMoved) OnCursorMoved();
  PostUpdate(wpuCharacterState);
  // After a cell move, the index chosen by MoveToAdjacentRow stands.
  if (!cellMove) PlaceAtRememberedX();
  NoteRememberedX();
  if (scroll && visibleBefore) {
    const int bottom = TextTop(CursorLine) + CursorLine->Height;
    // Example: the new line's bottom is at 1050 and the window ends at 1000, so missing is 50.
    // With SpaceAbove 10, the view scrolls down by 60 layout units, converted to screen units. A
    // window of zero height never scrolls.
    const int missing = bottom - (ScrollY + WindowHeightLayout);
    if (missing > 0 && WindowHeightLayout > 0) ScrollDown(LayoutToScreen(missing + CursorLine->SpaceAbove));
  }
  AfterMove(extend, scroll);
}

// ---- Characters ----

void TWPRTFTextInput::CursorCharLeft(int count, bool extend, bool scroll) {
  if ((PaintState & psNoMouseCursor) || !CursorLine) return;
  BeginMove(extend);
  // done advances only on steps that CountsAsStep accepts, so 0-wide characters are passed without
  // using up the count.
  for (int done = 0; done < count;) {
    if (AtTextStart()) {
      if (EditBoxHandOver(true, 0)) return;
      // At the very start: only over the invisible characters there.
      if (CursorLine->HasAttrs())
        while (CursorIndex < CursorLine->Length && CursorLine->Attr[size_t(CursorIndex)].Width == 0) ++CursorIndex;
      break;
    }
    if (CursorIndex <= 0) {
      // Outside tables, the cursor lands at the end of the line above. In a table cell, the x of
      // the present position is kept instead.
      if (!CursorPar->Has(pfTableCell)) rememberedX_ = RememberedXLineEnd;
      else RememberCaretX();
      if (!StepLineUp(false)) break;
      PlaceAtRememberedX();
      // If the cursor lands on the second half of a double-byte character, it steps back onto its
      // first half.
      if (CursorLine->HasAttrs() && CursorIndex > 0 && CursorIndex < CursorLine->Length &&
          CursorLine->Attr[size_t(CursorIndex)].Has(afsDBCSTwo))
        --CursorIndex;
      // Changing line always counts as one step.
      ++done;
      continue;
    }
    --CursorIndex;
    if (CountsAsStep(CursorLine, CursorIndex, false)) ++done;
  }
  // Horizontal moves set the x that later vertical moves aim at.
  RememberCaretX();
  AfterMove(extend, scroll);
}

void TWPRTFTextInput::CursorCharRight(int count, bool extend, bool scroll) {
  if ((PaintState & psNoMouseCursor) || !CursorLine) return;
  BeginMove(extend);
  for (int done = 0; done < count;) {
    if (AtTextEnd()) {
      if (EditBoxHandOver(false, 0)) return;
      break;
    }
    // On a wrapped line, the line end is the next line's start. So the last reachable index is
    // Length-1. Example: a 10-character line with a line after it: from index 9 the next press
    // goes to index 0 of the following line.
    const int end = CursorLine->Next ? CursorLine->Length - 1 : CursorLine->Length;
    const bool lastLine = !CursorLine->Next && !CursorPar->Next;
    // On the last line of the text, the index only grows up to Length.
    if (CursorIndex < end || lastLine) {
      CursorIndex = std::min(CursorIndex + 1, int(CursorLine->Length));
    } else {
      if (!(CursorPar->Has(pfCellHasNext) && !CursorLine->Next)) rememberedX_ = 0;
      bool cellMove = false;
      if (!StepLineDown(false, cellMove)) break;
      CursorIndex = 0;
    }
    if (CountsAsStep(CursorLine, CursorIndex, true)) ++done;
  }
  RememberCaretX();
  // This move always scrolls to the cursor; the scroll argument is not used here.
  AfterMove(extend, true);
}

// ---- Words ----

void TWPRTFTextInput::CursorWordLeft(int count, bool extend, bool scroll) {
  // At the start of the text nothing happens, not even the block handling of BeginMove.
  if ((PaintState & psNoMouseCursor) || !CursorLine || AtTextStart()) return;
  BeginMove(extend);
  for (int n = 0; n < count && !AtTextStart(); ++n) {
    const bool firstLine = CursorPar == FirstPar && CursorLine == FirstPar->FirstLine;
    // Inside a line, and on the first line of the text, the move scans back within the line. At a
    // line start elsewhere, it goes to the end of the line above.
    if (CursorIndex > 0 || firstLine) {
      const char16_t* t = CursorLine->Text.data();
      int i = std::min(CursorIndex, int(CursorLine->Length));
      while (i > 1 && Blank(t[i - 1])) --i;
      if (i > 0) {
        // Blanks left of the cursor are skipped, then the run of characters of the same class.
        // Example: "foo, bar" with ',' a delimiter and letters not. From index 8 the cursor goes
        // to 5. The next press goes to 3, before the comma.
        const bool cls = Delimiter(t[i - 1]);
        while (i > 0 && !Blank(t[i - 1]) && Delimiter(t[i - 1]) == cls) --i;
      }
      CursorIndex = i;
    } else {
      rememberedX_ = RememberedXLineEnd;
      if (!StepLineUp(false)) break;
      PlaceAtRememberedX();
    }
  }
  RememberCaretX();
  AfterMove(extend, scroll);
}

void TWPRTFTextInput::CursorWordRight(int count, bool extend, bool scroll) {
  if ((PaintState & psNoMouseCursor) || !CursorLine) return;
  BeginMove(extend);
  for (int n = 0; n < count; ++n) {
    const int len = CursorLine->Length;
    // At a line end with text after it, one press moves to the start of the next line.
    if (CursorIndex >= len && (CursorLine->Next || CursorPar->Next)) {
      rememberedX_ = 0;
      bool cellMove = false;
      if (!StepLineDown(false, cellMove)) break;
      CursorIndex = 0;
      ScrollToCursor();
      continue;
    }
    const char16_t* t = CursorLine->Text.data();
    int i = CursorIndex;
    while (i < len && Blank(t[i])) ++i;
    if (i < len) {
      const bool cls = Delimiter(t[i]);
      while (i < len && !Blank(t[i]) && Delimiter(t[i]) == cls) ++i;
    }
    while (i < len && Blank(t[i])) ++i;
    CursorIndex = std::min(i, len);
    ScrollToCursor();
  }
  RememberCaretX();
  AfterMove(extend, scroll);
}

// ---- The keyboard's moves ----

void TWPRTFTextInput::MovePage(bool down, bool extend) {
  // Without wpMoveCPOnPageUpDown, the window scrolls by its height and the cursor stays. Scrolling
  // down happens only while text lies below the window.
  if (!(EditOptions & wpMoveCPOnPageUpDown)) {
    if (!down) ScrollUp(WindowHeight);
    else if (ScrollY + WindowHeightLayout < TextHeightValue) ScrollDown(WindowHeight);
    return;
  }
  // The line's Y before the move; the scroll below follows the distance moved.
  const int startY = CursorLine->Y;
  int sum = 0;
  if (down) {
    if (!CursorPar->Next && !CursorLine->Next) {
      CursorIndex = CursorLine->Length;
    } else {
      while (true) {
        TParagraph* p = CursorPar;
        TLine* l = CursorLine;
        bool cellMove = false;
        if (!StepLineDown(false, cellMove)) break;
        if (sum + CursorLine->Height > WindowHeightLayout) {
          if (sum > 0) {
            CursorPar = p;
            CursorLine = l;
          }
          break;
        }
        sum += CursorLine->Height;
      }
      // The column index is kept and cut to the new line's length. The remembered x is not used
      // here.
      CursorIndex = std::min(CursorIndex, int(CursorLine->Length));
    }
  } else {
    bool ranOut = false;
    while (true) {
      TParagraph* p = CursorPar;
      TLine* l = CursorLine;
      if (!StepLineUp(false)) {
        ranOut = true;
        break;
      }
      if (sum + CursorLine->Height > WindowHeightLayout) {
        if (sum > 0) {
          CursorPar = p;
          CursorLine = l;
        }
        break;
      }
      sum += CursorLine->Height;
    }
    // When the top of the text stopped the move, Page Up ends at index 0.
    if (ranOut) CursorIndex = 0;
    CursorIndex = std::min(CursorIndex, int(CursorLine->Length));
  }
  if (extend) ExtendBlockTo(CursorPar, CursorLine, CursorIndex, 1, true);
  const int moved = CursorLine->Y - startY;
  if (down) {
    const int limit = std::max(0, TextHeightValue - WindowHeightLayout);
    // Down: scroll by the distance moved, never past the text's end and never upward. Example:
    // moved 400, ScrollY 100, text 2000, window 500: the limit is 1500 and ScrollY becomes 500.
    if (moved > 0) ScrollY = std::max(ScrollY, std::min(ScrollY + moved, limit));
  } else {
    ScrollY = std::max(0, ScrollY + moved);
  }
  Paginate(nullptr);
  Repaint();
  ScrollToCursor();
  UpdateCaret();
}

void TWPRTFTextInput::MoveCursor(int kind, bool extend) {
  if ((PaintState & psNoMouseCursor) || !CursorLine) return;
  if (!extend) {
    // A non-extending move first drops the block. A null line clears the block without setting a
    // new start.
    ExtendBlockTo(nullptr, nullptr, 0, 0, true);
    BlockAnchorSet = false;
  }
  switch (kind) {
    case wpmCharLeft: CursorCharLeft(1, extend, true); return;
    case wpmCharRight: CursorCharRight(1, extend, true); return;
    // Keyboard line moves allow table row moves (spreadsheet bit 0).
    case wpmLineUp: CursorLineUp(1, extend, true, 1); return;
    case wpmLineDown: CursorLineDown(1, extend, true, 1); return;
    case wpmWordLeft: CursorWordLeft(1, extend, true); return;
    case wpmWordRight: CursorWordRight(1, extend, true); return;
    case wpmPageUp:
    case wpmPageDown:
      // Page moves do their own block extension and scrolling in MovePage, so only the anchor and
      // the notifications are handled here.
      BeginMove(extend);
      MovePage(kind == wpmPageDown, extend);
      TakeAttributeAtCursor();
      if (OnCursorMoved) OnCursorMoved();
      return;
    default: break;
  }
  BeginMove(extend);
  switch (kind) {
    case wpmLineStart:
      CursorIndex = 0;
      rememberedX_ = 0;
      break;
    case wpmLineEnd:
      CursorIndex = CursorLine->Length;
      // The line-end marker is noted as valid here, so the next Up or Down keeps to line ends
      // instead of measuring this position.
      rememberedX_ = RememberedXLineEnd;
      NoteRememberedX();
      break;
    case wpmTextStart:
      CursorPar = FirstPar;
      CursorLine = FirstPar->FirstLine;
      CursorIndex = 0;
      rememberedX_ = 0;
      break;
    case wpmTextEnd:
      CursorPar = LastParagraph();
      CursorLine = LastLine(CursorPar);
      CursorIndex = CursorLine->Length;
      rememberedX_ = RememberedXLineEnd;
      NoteRememberedX();
      break;
    case wpmWindowTop:
    case wpmWindowBottom: {
      const bool top = kind == wpmWindowTop;
      // Already at the top or bottom of the text: the cursor stays, but the block, attribute and
      // scroll steps below still run.
      if (top ? (CursorPar == FirstPar && CursorLine == FirstPar->FirstLine)
              : (!CursorPar->Next && !CursorLine->Next))
        break;
      TParagraph* bestPar = nullptr;
      TLine* bestLine = nullptr;
      const int limit = ScrollY + WindowHeightLayout;
      FindLineAtPoint(bestPar, bestLine, 0, top ? ScrollY : limit);
      // A top line that starts above the window is replaced by the next line. A bottom line that
      // reaches below the window is replaced by the previous line. That way the cursor lands on a
      // fully visible line.
      if (bestLine && top && TextTop(bestLine) < ScrollY) {
        TParagraph* p = bestPar;
        TLine* l = bestLine;
        if (l->Next) l = l->Next;
        else if (p->Next) p = p->Next, l = p->FirstLine;
        bestPar = p;
        bestLine = l;
      } else if (bestLine && !top && TextTop(bestLine) + bestLine->Height > limit) {
        if (bestLine->Prev) bestLine = bestLine->Prev;
        else if (bestPar->Prev) bestPar = bestPar->Prev, bestLine = LastLine(bestPar);
      }
      if (bestLine) {
        CursorPar = bestPar;
        CursorLine = bestLine;
        // The column index is kept, cut to the chosen line's length.
        CursorIndex = std::min(CursorIndex, int(bestLine->Length));
      }
      break;
    }
    default: return;
  }
  if (extend) ExtendBlockTo(CursorPar, CursorLine, CursorIndex, 1, true);
  TakeAttributeAtCursor();
  TypedSinceMove = false;
  ScrollToCursor();
  UpdateCaret();
  // Those who follow the cursor (status lines, page numbers) hear of these moves too.
  if (OnCursorMoved) OnCursorMoved();
}

// ---- Points and saved positions ----

void TWPRTFTextInput::SetCursorToPoint(int x, int y, bool scroll, bool extend) {
  if (PaintState & psNoMouseCursor) return;
  RecheckCursorParagraph(false);
  // A click without extend drops an existing block. With extend and no block, the current cursor
  // becomes the anchor (mode 0, without repaint) before the cursor moves.
  if (!extend && BlockStartPar) ExtendBlockTo(nullptr, nullptr, 0, 0, true);
  if (extend && !BlockStartPar) ExtendBlockTo(CursorPar, CursorLine, CursorIndex, 0, false);
  // The text's left offset, converted from screen units, is taken off x before the base class
  // places the cursor.
  TWPRTFTextPaint::SetCursorToPoint(x - ScreenToLayout(TextLeftOffset), y, scroll, extend);
  TakeAttributeAtCursor();
  TypedSinceMove = false;
  // A placed cursor sets the x that the next vertical move aims at.
  RememberCaretX();
  if (extend) {
    ScrollToCursor();
  } else {
    ComputeCaretRect();
    if (OnCaretChanged) OnCaretChanged();
  }
  if (OnCursorMoved) OnCursorMoved();
  PostUpdate(wpuCharacterState);
}

void TWPRTFTextInput::SetCursorPositionInfo(int absolute, int lineNumber, int offsetInPar, int parNumber) {
  TWPRTFTextPaint::SetCursorPositionInfo(absolute, lineNumber, offsetInPar, parNumber);
  // An index at the end of a wrapped line is moved to the start of the next line, the same place
  // CursorCharRight uses for it.
  if (CursorLine && CursorIndex >= CursorLine->Length && CursorLine->Next) {
    CursorLine = CursorLine->Next;
    CursorIndex = 0;
  }
  // Internal insertions and printing get no attribute pickup or notifications.
  if (InternalInsertion || Printing()) return;
  TakeAttributeAtCursor();
  if (OnCursorMoved) OnCursorMoved();
  PostUpdate(wpuParagraphState | wpuCharacterState);
}
