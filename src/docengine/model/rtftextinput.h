// The input layer of the engine object: typing, deleting, the marked block,
// cursor movement, the paragraph and table commands, the view metrics the
// control sets and the two edit fonts.
//
// TWPRTFTextInput is the class an editor control creates. Typing a string
// (inputtyping.cpp) takes characters one by one: Backspace (8), Delete (127),
// Enter (13), the page break (12) and every other code as an ordinary
// character, under the protection and table rules, with one undo group per
// string. The cursor moves (inputcursor.cpp) go by character, word, line, page
// and window, with or without extending the block. Construction, the view
// metrics and the fonts are in input.cpp, the paragraph and table commands in
// parcommands.cpp. Nothing here needs a window: the control reaches in through
// the callbacks below, and tests drive it headless on the fixed measurer.
#pragma once

#include <QFont>
#include <QString>
#include <climits>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "docengine/model/rtftextpaint.h"
#include "docengine/model/wpfont.h"

// Kinds of MoveCursor.
enum TWPCursorMove {
  wpmLineStart = 0, wpmLineEnd, wpmPageUp, wpmPageDown, wpmTextStart, wpmTextEnd, wpmCharLeft,
  wpmCharRight, wpmLineUp, wpmLineDown, wpmWordLeft, wpmWordRight, wpmWindowTop, wpmWindowBottom
};

// Repaint kinds of InputString: what must be repainted afterwards.
enum TWPRepaintKind { wprNothing = 0, wprChangedLines = 1, wprParagraph = 2, wprWindow = 3 };

class TWPRTFTextInput : public TWPRTFTextPaint {
 public:
  static constexpr int RememberedXLineEnd = 9999;

  explicit TWPRTFTextInput(QObject* owner = nullptr);
  ~TWPRTFTextInput() override;

  // ---- View metrics and edit fonts (input.cpp) ----
  void SetWindowHeight(int pixels);
  void SetLayoutHeight(int height);
  void SetWindowWidth(int pixels);
  void SetLayoutWidth(int width);
  void SetWordWrap(bool on);
  void SetZoom(int percent);
  void SetResizing(int percent);
  void SetScreenResMode(TWPScreenResMode mode);
  void SetPaintState(uint32_t flags);
  int GetDevicePixelsPerInchX() const { return Header.XPixelsPerInch; }
  int GetDevicePixelsPerInchY() const { return Header.YPixelsPerInch; }
  // The current attribute from a font: font slot, size, style and colours.
  void ApplyFontToAttribute(TWPFont& font);
  int WidestLine() const;
  TWPFont DefaultFont;       // what a cleared text starts with; unbound
  TWPFont CurrentFont{this}; // bound: reads and changes the current attribute

  // ---- Typing and deletion (inputtyping.cpp) ----
  // The spell marking lets the word at the cursor wait while this is true.
  bool InputInProgress() const override { return Typing; }
  // The next box of an edit-box chain takes the cursor: at the end of its
  // text (toEnd) or at position, then the character unless it is 0 (or a
  // Backspace into an empty text).
  void TypeCharAt(bool toEnd, int position, char16_t ch);
  // Types text at the cursor and shows the result; repaint for texts shorter
  // than two characters. False when nothing could be typed or it failed.
  virtual bool InputText(const QString& text);
  bool InputText(const QString& text, bool repaint);
  // The editing core: returns the repaint kind (TWPRepaintKind). A failure
  // leaves a valid cursor where it was and is reported (InputFailed,
  // LastInputError and the engine's OnError).
  int InputString(const QString& text);
  bool DeleteBlock() override;
  // Mode 0 places the block anchor, mode 1 moves the block end.
  void ExtendBlockTo(TParagraph* par, TLine* line, int index, int mode, bool repaint);
  void ExtendBlockTo(TParagraph* par, TLine* line, int index, bool dragging) override;
  void Clear() override;
  void ReadWith(QIODevice* stream, TWPCustomTextReader* reader) override;
  void TakeAttributeAtCursor();
  bool DeleteChars(int n);
  void PurgeDeletedChars(TParagraph* par);
  // Types an insert point (marker character) with its automatic contents.
  // Throws Exception(message 56530) without tag and field name.
  void InsertInsertpoint(char16_t marker, int tag, const QString& contents, const QString& fieldName,
                         const QString& displayText);

  // ---- Cursor movement (inputcursor.cpp) ----
  void MoveCursor(int kind, bool extend);
  virtual void CursorLineUp(int count, bool extend, bool scroll, int spreadsheet);
  virtual void CursorLineDown(int count, bool extend, bool scroll, int spreadsheet);
  virtual void CursorCharLeft(int count, bool extend, bool scroll);
  virtual void CursorCharRight(int count, bool extend, bool scroll);
  virtual void CursorWordLeft(int count, bool extend, bool scroll);
  virtual void CursorWordRight(int count, bool extend, bool scroll);
  void SetCursorToPoint(int x, int y, bool scroll, bool extend) override;
  void SetCursorPositionInfo(int absolute, int lineNumber, int offsetInPar, int parNumber) override;

  // ---- Paragraph and table commands (parcommands.cpp) ----
  void SetAlignment(int alignment);
  void SetIndents(bool live, int first, int left, int right);
  void SetSpacing(bool relative, int before, int lineSpacing, int after, bool multiple);
  void ChangeTabs(uint64_t mask, bool clear);
  void SetParagraphBorders(int flags, int width, int left, int right, int top, int bottom, int spacing);
  void CloseParagraphBorder();
  void SetCellProperties(const QString& name, const QString& command, int format, int mask);
  void SetTablePosition(bool noReformat, int left, int right);
  void SetPageFormat(int left, int right, int top, int bottom, int width, int height);
  bool ApplyParagraphTemplate(const TParagraph& tmpl, const uint8_t* borders, uint32_t mask);
  bool ApplyAttribute(const TAttr& attr, int mode);
  // The paragraphs a paragraph command works on, in text order.
  std::vector<TParagraph*> TargetParagraphs();
  int DefaultLevelIndent = 360;  // twips per outline level for the next-level step

  // ---- State ----
  bool ProgramInput = false;      // the program inserts text: hidden text may be typed
  bool InternalInsertion = false; // an insert point or object placeholder is typed
  bool Typing = false;            // InputText at work
  bool TypedSinceMove = false;
  bool RenumberPending = false;
  bool NoBlockMarking = false;
  bool BlockAnchorSet = false;    // a key extension placed the block anchor
  bool ProtectSelectedTextToo = false;  // a block with protected text inside is refused
  int DBCSMode = 0;
  bool InputFailed = false;       // the last InputString failed
  QString LastInputError;
  static constexpr int InputFailureError = 3;  // OnError code of a failed InputString
  int LastRepaintKind = 0;

  // ---- Callbacks of the control ----
  std::function<void()> OnBeforeInput;
  std::function<void()> OnAfterInput;
  std::function<void()> OnCaretChanged;
  std::function<void()> OnCursorMoved;
  std::function<void()> OnVerticalRangeChanged;
  std::function<void()> OnCellSelectionDelete;
  std::function<void()> OnTakeAttribute;
  std::function<void(QObject* sender)> OnNewParCreated;

 protected:
  void SaveForUndoCheck(bool always);
  void ClearSpellMarksAtCursor();
  void BackspaceStep(int& kind);
  void DeleteStep(int& kind, bool& fullRepaint);
  void EnterStep(char16_t c, int& kind, bool& fullRepaint);
  void OrdinaryChar(char16_t c, bool moreFollow, int& kind, bool& fullRepaint);
  void PageBreakStep(int& kind, bool& fullRepaint);
  bool BlockTouchesProtection();
  void AfterMove(bool extend, bool scroll);
  void BeginMove(bool extend);
  bool EditBoxHandOver(bool up, char16_t ch);
  bool AtTextStart() const;
  bool AtTextEnd() const;
  bool CountsAsStep(const TLine* line, int index, bool rightward) const;
  void PaintTypedLines(int kind);
  void AfterParagraphChange(const std::vector<TParagraph*>& targets, bool cells, bool block);

  TParagraph* lastReportedPar_ = nullptr;
  bool pageBreakTyped_ = false;
  bool numberRefresh_ = false;
  bool typedLinesPainting_ = false;
  int inputDepth_ = 0;
  // The x vertical moves aim at: 0 the line start, RememberedXLineEnd (or
  // more) beyond every line end. Horizontal moves set it; vertical ones keep it.
  int rememberedX_ = 0;
  // Where the cursor was when rememberedX_ was set: a cursor placed any other
  // way since then aims vertical moves at its own x.
  const TParagraph* xPar_ = nullptr;
  const TLine* xLine_ = nullptr;
  int xIndex_ = -1;
  void NoteRememberedX();
  void RememberCaretX();
  bool StepLineUp(bool spreadsheet);
  bool StepLineDown(bool spreadsheet, bool& cellMove);
  void PlaceAtRememberedX();
  void MovePage(bool down, bool extend);
};

// The pages of a page list ("1,3,5-7"): count (from, to) pairs, (0, 0) when
// unused; a single page keeps to 0.
void ParsePageList(const QString& text, std::pair<int, int>* pairs, int count);
