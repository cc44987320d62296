// Edit-box mode: a text that acts as a fixed box on a form.
//
// A box may limit its text's length (MaxLength, each paragraph end counting
// 2), its height (a change that overflows is undone from a snapshot taken
// before it) or its width, grow with its text, and hand the lines that do not
// fit to the next box of a chain (and pull text back from it). The paint layer
// does the work (editbox.cpp); the application chains boxes through the events
// below, which name the other box by its engine. The editor control calls
// EditBoxBeforeChange before each change and forwards its own events here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "docengine/model/attr.h"

class QIODevice;
class QObject;
class TWPRTFTextIo;
class TWPRTFTextPaint;

// The edit-box modes (TWPEditBoxModes), a set.
enum TWPEditBoxMode : uint8_t {
  wpemLimitTextHeight = 0x01,
  wpemLimitTextWidth = 0x02,
  wpemAutoSizeWidth = 0x04,
  wpemAutoSizeHeight = 0x08,
  wpemCheckCursorMovement = 0x10,
  wpemCheckTextFlow = 0x20,
};

// Paint-state bits of single-line boxes.
enum TWPEditBoxPaintState : uint32_t {
  psSingleLineBox = 0x100000,    // one line only; no length check while typing
  psSingleLineWidth = 0x200000,  // and the line must fit the window's width
};

struct TWPEditBoxState {
  uint8_t Modes = 0;
  int MaxLength = 0;        // total characters, every paragraph end 2; 0 unlimited
  int MaxParLength = 0;     // characters of one paragraph; 0 unlimited
  bool Active = false;      // a snapshot is kept
  // The text as it was before the last change, with the cursor position and
  // the current attribute of that moment.
  std::unique_ptr<TWPRTFTextIo> Snapshot;
  bool SnapshotValid = false;
  int SnapshotCursor = 0;
  TAttr SnapshotAttr;
  bool CheckRequested = false;
  bool PullPending = false;  // a deleting key may pull text back from the next box
  bool Checking = false;

  TWPEditBoxState();
  ~TWPEditBoxState();
  TWPEditBoxState(const TWPEditBoxState&) = delete;
  TWPEditBoxState& operator=(const TWPEditBoxState&) = delete;
};

// Set while text flows between boxes: a box that receives text does not push
// it on within the same check.
bool& EditBoxTextFlowing();

// The application's events. Sizes are screen pixels; change may be set false
// to keep the box's size. A box is named by its engine (null: none).
using TWPChangeBoxEvent =
    std::function<void(QObject* sender, int& newWidth, int& newHeight, bool& change)>;
using TWPCursorLeavesBoxEvent =
    std::function<void(QObject* sender, bool up, TWPRTFTextPaint*& nextBox, char16_t ch)>;
using TWPFlowTextOutOfBox = std::function<void(QObject* sender, QIODevice* stream)>;
using TWPFlowTextIntoBox = std::function<void(QObject* sender, TWPRTFTextPaint*& source)>;
