// Editing steps as the typing layer makes them from the primitives: each starts
// a new undo group, records what it will destroy, then changes the text.
// Positions are absolute (paragraph ends count one).
#pragma once

#include "docengine/model/model.h"

struct TextPos {
  TParagraph* Par = nullptr;
  TLine* Line = nullptr;
  int Index = 0;
};

inline TextPos Locate(TWPRTFText& e, int position) {
  e.SetCursorPosition(position);
  return {e.CursorPar, e.CursorLine, e.CursorIndex};
}

inline bool TypeAt(TWPRTFText& e, int position, char16_t c) {
  const TextPos at = Locate(e, position);
  e.NextUndoGroup();
  e.RecordUndo(at.Par, wputText, wpuInput);
  return e.InsertCharAt(at.Par, at.Line, at.Index, c);
}

// Deletes the character at the position, or joins the next paragraph at a
// paragraph end.
inline bool DeleteAt(TWPRTFText& e, int position) {
  const TextPos at = Locate(e, position);
  e.NextUndoGroup();
  const bool atParEnd = !at.Line->Next && at.Index >= at.Line->Length;
  const bool emptyBetween = at.Line == at.Par->FirstLine && at.Line->Length == 0 && !at.Line->Next &&
                            at.Par->Prev && at.Par->Next && !at.Par->Has(pfTableCell);
  if (emptyBetween) {
    e.RecordUndo(at.Par, wputDeleted, wpuDelete);
  } else if (atParEnd && at.Par->Next) {
    e.RecordUndo(at.Par, wputTextAndProps, wpuDelete);
    e.RecordUndo(at.Par->Next, wputDeleted, wpuDelete);
  } else {
    e.RecordUndo(at.Par, wputText, wpuDelete);
  }
  return e.DeleteCharAt(at.Par, at.Line, at.Index);
}

inline bool SplitAt(TWPRTFText& e, int position) {
  const TextPos at = Locate(e, position);
  e.NextUndoGroup();
  e.RecordUndo(at.Par, wputText, wpuInput);
  if (!e.SplitParagraph(at.Par, at.Line, at.Index)) return false;
  e.RecordUndo(at.Par->Next, wputInserted, wpuInput);
  return true;
}
