// Undo records: paragraph snapshots taken before a change.
//
// Before the editing code changes a paragraph it records what the change will
// destroy: the whole paragraph, its text, one group of properties, or the fact
// that a paragraph is inserted or deleted. Records of one user action share a
// group number; undo pops and restores a whole group. The stack belongs to the
// engine object (rtftext.h: RecordUndo, Undo, ClearUndo, NextUndoGroup), whose
// operations are in undo.cpp.
#pragma once

#include <cstdint>

struct TParagraph;

enum TWPUndoKind : uint8_t {
  wpuNone = 0, wpuChanges, wpuInput, wpuDelete, wpuAttributeModification, wpuIndentModification,
  wpuSpacingModification, wpuAlignmentModification, wpuTabsModification, wpuBorderModification,
  wpuDeletion, wpuDragAndDrop, wpuPaste
};

// What a record saves and undo restores.
enum TWPUndoType : uint8_t {
  wputTextAndProps = 1,
  wputText = 2,
  wputIndent = 3,
  wputSpacing = 4,
  wputAlign = 5,
  wputBorder = 6,
  wputTabs = 7,
  wputInserted = 8,  // undo deletes the paragraph again
  wputDeleted = 9,   // undo inserts it again after the remembered previous one
  wputAllProps = 10,
};

struct TWPUndoRecord {
  TWPUndoRecord* Older = nullptr;
  uint8_t Type = 0;   // TWPUndoType
  uint8_t Kind = 0;   // TWPUndoKind
  int32_t Group = 0;
  int32_t ParIndex = 0;  // type 9: the paragraph before the deleted one, or -1
  TParagraph* Saved = nullptr;  // one line with the whole text (types 1, 2, 9)
  uint8_t CellWidth = 0, CellStart = 0;
  int32_t TableId = 0;
  int16_t Indent = 0, IndentLeft = 0, IndentRight = 0;
  int16_t SpaceBefore = 0, SpaceAfter = 0, LineSpacing = 0;
  uint8_t Align = 0;
  uint64_t TabSet = 0;
  uint16_t BorderFlags = 0;
  uint8_t BorderWidth = 0;
  uint8_t BorderColors[2] = {0, 0};
  uint8_t BorderSpacing = 0;
  int32_t CursorPar = 0, CursorOffset = 0, ScrollY = 0;
};

// Kind names: LoadUndoKindName in messages.h.
