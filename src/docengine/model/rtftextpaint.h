// The layout and paint layer of the engine object: measuring, line breaking,
// device metrics, the formatting passes, painting, scrolling, the caret and
// hit testing.
//
// TWPRTFTextPaint measures through a measurer (measurer.h): the Qt one by
// default, or any other set with SetMeasurer (tests use the fixed one). It fills
// the font-metrics cache per font, size and width-relevant style
// (measure.cpp), stores every character's width, height and ascent in its
// attribute, breaks paragraphs into lines that fit the writing width with
// tabs, justification and no-wrap paragraphs (linebreak.cpp), reserves the
// width of paragraph numbers (numbering.cpp), and runs the pagination of the
// I/O layer after a re-format.
//
// It draws on a canvas (canvas.h) that it does not own: device resolution,
// zoom and the 1440-units mode (paintlayer.cpp), the painting of lines, runs,
// page gaps, borders and objects (paint.cpp, paintlines.cpp), and the link to
// the window: hit tests, the caret, scrolling and the pending-update word
// (hittest.cpp, scrolling.cpp). The window side is reached only through the
// callbacks below, which the editor control installs.
//
// Coordinates: layout units. A line's Y is the top of its band; its text
// starts SpaceAbove lower (TextTop) and its band ends SpaceBelow under the
// text. Window coordinates are document coordinates less the scroll offsets.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "docengine/model/canvas.h"
#include "docengine/model/editbox.h"
#include "docengine/model/measurer.h"
#include "docengine/model/rtftextio.h"
#include "docengine/model/spellmarks.h"

// Paint-state bits of the painting layer (TWPRTFTextIo::PaintState; psPrinter,
// psShowHidden and psNoIndents are in rtftextio.h).
enum TWPPaintStateBits : uint32_t {
  psKeepHorzScroll = 0x4,         // a change of WordWrap keeps the horizontal offset
  psNoZoomResolution = 0x8,       // the zoom does not scale the device resolution
  psNoMouseCursor = 0x10,         // the mouse cannot place the cursor
  psNoScroll = 0x20,              // no scrolling, no scroll-bar callbacks
  psNoBackground = 0x40,          // no area fills, no background picture
  psNoCanvas = 0x400,             // nothing is measured or painted
  psIgnoreHorzScroll = 0x800,
  psNoSelection = 0x1000,
  psAllLines = 0x4000,            // lines outside the window are painted too
  psWhiteBrush = 0x8000,
  psNoFillBelow = 0x10000,        // nothing below the last line; runs transparent
  psOnePage = 0x40000,            // painting stops at the next page start
  psTransparent = 0x1000000,
};

// View options (TWPViewOptions).
enum TWPViewOption : uint32_t {
  wpUseDoubleBuffer = 0x1,
  wpGrayTables = 0x2,
  wpShowGridlines = 0x4,
  wpShowCR = 0x8,
  wpShowSPC = 0x10,
  wpShowHardSPC = 0x20,
  wpShowTAB = 0x40,
  wpShowInvisibleText = 0x80,
  wpShowPageNRinGap = 0x100,
  wpDrawFineUnderlines = 0x200,
  wpCenterLinesVertically = 0x400,
  wpUseAbsoluteFontHeight = 0x800,
  wpDontGrayHeaderFooterInLayout = 0x1000,
  wpNoTransparentFloatingObjects = 0x2000,
  wpHideObjectFrame = 0x4000,
  wpThinObjectFrames = 0x8000,
};

// Print options (TWPPrintOptions); each applies only while printing.
enum TWPPrintOption : uint8_t {
  wpIgnoreBorders = 0x1,
  wpIgnoreShading = 0x2,
  wpIgnoreText = 0x4,
  wpIgnoreGraphics = 0x8,
};

// Layout flags (the page-display byte of the I/O layer carries them all).
enum TWPLayoutFlag : uint8_t {
  lyHeaderSpace = 0x01,
  lyGapBelowText = 0x02,   // below the text and outside the pages: page-gap colour
  lyLeftMargin = 0x04,
  lyRightMargin = 0x08,
  lyHeaders = 0x10,
  lyFooters = 0x20,
  lyGapLines = 0x40,
  lyPageFrames = 0x80,
};
enum TWPLayoutMode : uint8_t {
  wplayNormal = 0, wplayPageGap = 0x40, wplayLayout = 0x8F, wplayFullLayout = 0xBF
};

// Pending-update bits (PostUpdate).
enum TWPPendingUpdate : uint32_t {
  wpuParagraphState = 1, wpuCharacterState = 2, wpuSelection = 4, wpuHorizontal = 8
};

// Kinds of ScrollVertical and ScrollHorizontal.
enum TWPScrollKind { wpsLineUp, wpsLineDown, wpsPageUp, wpsPageDown, wpsTrack, wpsPosition, wpsTop, wpsBottom };

// The geometry and state of one line while it is painted.
struct TWPPaintRecord {
  struct Area {
    QRect R;
    bool Valid = false;
    void Set(const QRect& r) { R = r; Valid = r.width() > 0 && r.height() > 0; }
  };
  int Top = 0, Bottom = 0, Baseline = 0;  // text band, window coordinates
  int BandTop = 0, BandBottom = 0;        // with the spaces above and below
  int TextX = 0;                          // where the characters start
  int RightLimit = 0;
  int AlignOffset = 0;
  Area LeftArea, RightArea, LeftMargin, RightMargin, SpaceAbove, SpaceBelow;
  Area PageLeft, PageRight;               // outside the page in layout mode
  int PageLeftX = 0, PageRightX = 0;      // the page's edges in layout mode
  bool PageFrame = false;
  int GapBand = 0;                        // of the space below, the part outside the page
  int GapAbove = 0;                       // of the space above, the part outside the page
  bool Shaded = false;
  TColor Shading = 0;
  bool SelAll = false;                    // the whole line is selected
  int SelFrom = -1, SelTo = -1;           // selected indices [from, to)
  bool SelToEnd = false;
  int GapKind = 0;                        // 1 soft page break, 2 hard, 3 end of text
  bool FirstRow = false, LastRow = false;
  QString NumberText;
  bool NumberBullet = false;
  bool HeaderFooter = false;
};

// One object as it was painted (document coordinates).
struct TWPPaintedObject {
  TTextObj* Ref = nullptr;
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

class TWPRTFTextPaint : public TWPRTFTextIo {
 public:
  static constexpr int ParagraphAlsoMeasuredNext = 777;
  static constexpr char EngineVersionText[] = "3.0.8";
  static constexpr int EngineVersion = 307;

  explicit TWPRTFTextPaint(QObject* owner = nullptr);
  ~TWPRTFTextPaint() override;

  // The measurer used from now on (not owned; null goes back to the Qt one).
  void SetMeasurer(TWPMeasurer* measurer);
  TWPMeasurer& Measurer();
  // Layout units per inch, both directions: the header's device metrics, the
  // tab positions and the font cache follow, and the whole text is re-formatted
  // on the next FormatText.
  void SetLayoutResolution(int dotsPerInch);

  // ---- Measuring ----
  void MeasureAttribute(const TAttr& attr) override;
  int MeasureParagraph(TParagraph* par);

  // ---- Line breaking ----
  // change: 0 nothing visible changed, 1 lines changed (flagged lfChanged),
  // 2 a line changed its height, 3 the paragraph's height changed.
  void FormatParagraph(TParagraph* par, bool compare, int& change);
  void ReformatParagraph(TParagraph* par);
  int LineStartX(TParagraph* par, TLine* line) override;
  int LineTextWidth(const TLine* line) const;
  int LineFreeSpace(TParagraph* par, TLine* line);

  bool NumberWhileTyping = false;  // the typing code shows the number of an empty line

  // ---- Canvas and device metrics (paintlayer.cpp) ----
  // A new canvas re-reads the device; null stops all measuring and painting.
  void SetCanvas(TWPCanvas* canvas);
  TWPCanvas* Canvas() const { return canvas_; }
  void UpdateDeviceMetrics();
  void ApplyZoomMetrics();
  void SetDeviceResolution(int x, int y);
  void SetupMapMode(int force) override;
  void SetScreenResMode(TWPScreenResMode mode);
  void SetZooming(int percent);
  void SetWindowSize(int widthPixels, int heightPixels);
  void SetLayoutMode(TWPLayoutMode mode);
  void SetWordWrap(bool on);
  void UpdatePageOffsets(int reformat) override;
  void UpdateTextAreaOffsets();

  // ---- Formatting passes ----
  // Measures and breaks the paragraphs marked for it (all with wholeText), then
  // paginates; the text height results.
  void FormatText(bool wholeText);
  void Reformat(int remeasure) override;
  void ReformatAll() override;
  int FormatFromParagraph(TParagraph* par);
  void FormatSpecialTexts();
  void ReformatAllTexts();
  void ReformatVisible();
  bool ReflowAroundObjects(TParagraph* par);
  int ReplaceText(TParagraph* par, TLine* line, int index, int oldCount, const QString& text) override;
  int Paginate(TParagraph* start) override;
  // Pagination after the paragraphs first..last changed (PaginateChanged).
  int PaginateAfterChange(TParagraph* first, TParagraph* last);
  void Clear() override;

  // ---- Painting (paint.cpp, paintlines.cpp) ----
  virtual void PaintWindow();
  void Repaint() override;
  void PaintArea(int x, int y, int height, int width);  // screen pixels
  void PaintRect(int x, int y, int height, int width);  // layout units, window coordinates
  void PaintLine(TParagraph* par, TLine* line);
  void PaintLines(TParagraph* par, TLine* line, TWPPaintRecord& rec);
  virtual bool PaintBackground(TWPCanvas& canvas, const QRect& r, TParagraph* par, TLine* line,
                               int offx, int offy);
  void PaintFloatingObjects(QRegion* region, bool all);
  void PaintObjects(int objectNumber) override;
  bool GetObjectScreenRect(TTextObj* ref, QRect& rect) override;
  bool GetObjectPaintRect(TTextObj* ref, QRect& rect) override;
  void SetMarkerRect(TParagraph* par, TLine* line, TColor colour, int index);
  TColor GetBackgroundColor() const;
  // For exporters: the number text, a blank and the characters of a paragraph.
  void GetParagraphText(TParagraph* par, QString& text);
  QString HyperlinkTargetText(TParagraph* par, TLine* line, int index) const;
  QString BookmarkNameText(const TAttr& attr) const;
  const std::vector<TWPPaintedObject>& PaintedObjects() const { return painted_; }
  // The text top of a line: its Y plus its space above.
  static int TextTop(const TLine* line) { return line ? line->Y + line->SpaceAbove : 0; }

  // ---- Hit testing and the caret (hittest.cpp) ----
  bool FindLineAtPoint(TParagraph*& par, TLine*& line, int x, int y);
  int LineTop(const TLine* line) const { return line ? TextTop(line) : 0; }
  int CharXInLayout(TParagraph* par, TLine* line, int index);
  int CharXPosition(TParagraph* par, TLine* line, int index);
  int CharIndexAtX(TParagraph* par, TLine* line, int x);
  int CharIndexAtXForBlock(TParagraph* par, TLine* line, int x);
  void ComputeCaretRect();
  void UpdateCaret();
  void SkipZeroWidthAtCursor();
  virtual void SetCursorToPoint(int x, int y, bool scroll, bool extend);
  // Extends the block from the cursor to a position (the input layer overrides).
  virtual void ExtendBlockTo(TParagraph* par, TLine* line, int index, bool dragging);

  // ---- Scrolling (scrolling.cpp) ----
  void ScrollToCursor();
  void ScrollVertical(int kind, int position);
  void ScrollHorizontal(int kind, int position);
  void ScrollDown(int pixels);
  void ScrollUp(int pixels);
  void ScrollRight(int pixels);
  void ScrollLeft(int pixels);
  virtual void ScrollObjectFrame(int dx, int dy) {}
  void PostUpdate(uint32_t bits);
  // The control's handler of the posted update: the pending bits, cleared.
  uint32_t TakePendingUpdate();

  // ---- Spell-check word marking (spellmarks.cpp) ----
  // Marks the words of a paragraph through OnSpellCheckWord; true when any
  // misspelled mark changed. With recheck the word at the cursor is handed
  // over again.
  bool MarkParagraphWords(TParagraph* par, bool recheck);
  // The recheck owed since a word waited (reset first clears the checked mark
  // before the cursor and owes one): the cursor paragraph is marked again and
  // its lines repainted when marks changed. The cursor moves call it.
  void RecheckCursorParagraph(bool reset);
  void ClearCheckedAtCursor();
  // True while the typing layer is inside a typing call.
  virtual bool InputInProgress() const { return false; }
  TWPSpellState Spell;
  TSpellCheckWordEvent OnSpellCheckWord;

  // ---- Edit-box mode (editbox.cpp) ----
  // wpemLimitTextHeight and wpemCheckTextFlow exclude each other: the one set
  // now wins.
  void SetEditBoxModes(uint8_t modes);
  uint8_t EditBoxModes() const { return EditBox.Modes; }
  void SetMaxLength(int length);  // negative: 0, no limit
  void SetMaxParLength(int length);
  // Creates or frees the snapshot as the modes and limits ask, and checks.
  void UpdateEditBoxSnapshot();
  // The control's step before a change: false when the box is full (its text
  // already higher than the window); else the snapshot takes the text, the
  // cursor and the current attribute. A deleting key takes no snapshot and
  // may pull text back from the next box.
  bool EditBoxBeforeChange(bool deletingKey = false);
  // Whether count more characters (c being typed) may go in.
  bool CheckMaxLength(char16_t c, int count);
  // Sizes the box, pulls text from the next box, and lets text that does not
  // fit flow out or undoes the change; true when the text overflowed.
  bool CheckEditBox();
  // Text length as MaxLength counts it: every paragraph end 2.
  int EditBoxTextLength() const;
  TWPEditBoxState EditBox;
  TWPChangeBoxEvent OnEditBoxChangeWidth;
  TWPChangeBoxEvent OnEditBoxChangeHeight;
  TWPCursorLeavesBoxEvent OnEditBoxCursorLeaves;
  TWPFlowTextOutOfBox OnEditBoxTextFlowsOut;
  TWPFlowTextIntoBox OnEditBoxTextFlowsIn;
  // The control's size follows the box (auto size): screen pixels.
  std::function<void(int width, int height)> OnEditBoxResize;

  // ---- Table cells and selection helpers (tables.cpp) ----
  int CellIndexInRow(TParagraph* par) const;
  int CellCountInRow(TParagraph* par) const;
  TParagraph* CellOfRow(TParagraph* par, int index) const;
  TParagraph* RowAboveFirstCell(TParagraph* par) const;
  TParagraph* RowBelowFirstCell(TParagraph* par) const;
  bool SelectCellRange(TParagraph* p, TParagraph* q);
  void ClearParagraphSelection();
  void ClearSelectedParagraphs();
  // A block is marked or an object is selected.
  bool HasSelection() const { return BlockStartPar != nullptr || SelectedObjectRef != nullptr; }
  // Before typing over selected cells: the cell selection goes and the block
  // is deleted; false when no cells were selected.
  bool DropCellSelection();
  // From a cell to the cell above or below that spans its start; from just
  // below a table up into its last row. False when the cursor stays.
  bool MoveToAdjacentRow(bool up);
  // A copy of the row holding par, without text, after that row (one undo step).
  void InsertRowCopy(TParagraph* par);
  // Selects the object of a reference (null: none); the others are deactivated.
  void SelectObject(TTextObj* ref) override;
  // Activates the object of a reference for editing (null: none).
  virtual void ActivateObjectRef(TTextObj* ref);
  void SplitTableCells();
  void MergeTableCells();
  // Each setting 0 keeps, 1 switches on, 2 switches off an edge.
  void SetBorderEdges(int left, int top, int right, int bottom, int inner);
  // Changes one attribute as the change flags say (0x01 font, 0x02 size,
  // 0x04 larger, 0x08 smaller, 0x10 text colour, 0x20 background, 0x40 add
  // styles, 0x400 remove them, 0x80/0x100/0x200 replace a style group).
  void ApplyAttributeChange(TLine* line, TAttr& attr, uint32_t flags, const TAttr& source, char16_t character);

  // ---- Block selection and character styles (selection.cpp) ----
  void SelectBlock(int start, int length);
  void SetBlockStart(int position);
  void SetBlockLength(int length);
  bool GetBlockRange(int& start, int& length) const;
  void SelectTableColumn(TParagraph* cell);
  void SelectTableRows(TParagraph* cell, int count);
  int ResizeTableColumn(TParagraph* cell, int width, bool wholeColumn);
  bool AdjustCellWidth(TParagraph* cell, int width);
  void SetCharStyle(WrtStyle bits, int on);
  void ChangeAttribute(const TAttr& attr, int mode) override;
  void SetCharAttr(TLine* line, int index, const TAttr& attr, int mode) override;
  TColor PaletteColor(int index) const;
  bool AttrChangeLocked = false;
  // The object chosen by a click (0, null when none).
  uint16_t SelectedObjectNumber = 0;
  TTextObj* SelectedObjectRef = nullptr;
  QObject* SelectedObject = nullptr;
  TTextObj* ActiveObjectRef = nullptr;

  bool ReadOnly = false;

  // ---- State ----
  bool FormatLocked = false;
  bool KeepLines = false;         // printed lines break where the screen lines broke
  bool PreFormatted = false;      // lines and heights kept as read
  bool ShowInvisibleText = false;
  bool UseAbsoluteFontHeight = false;
  int Resizing = 100;             // percent applied to font heights
  int TextHeightValue = 0;        // from the last pagination, layout units
  int TextHeightScreen = 0;
  bool FormattedSomething = false;

  int WindowWidth = 0, WindowHeight = 0;              // screen pixels
  int WindowWidthLayout = 0, WindowHeightLayout = 0;  // layout units
  int ScrollX = 0;          // layout units, <= 0, added to every x
  int PrintOffsetX = 0, PrintOffsetY = 0;  // screen pixels, set by the printer code
  int RightPageOffset = 0;  // screen pixels
  int XOffset = 0;          // the control's left offset, screen pixels
  int XOffset2 = 0;         // its right one
  int WrapWidth = 0, WrapWidthTwips = 0, FormattedWidth = 0;
  int TextAreaLeft = 0, TextAreaTop = 0, TextAreaRight = 0, TextAreaBottom = 0;  // pixels
  int TextAreaLeftLayout = 0, TextAreaTopLayout = 0, TextAreaRightLayout = 0, TextAreaBottomLayout = 0;
  bool TextAreaSet = false;
  bool WordWrap = false;
  uint32_t ViewOptions = 0;
  uint8_t PrintOptions = 0;
  uint32_t PendingUpdate = 0;
  bool UpdateOwed = false;
  QRect CaretRect;          // document coordinates, layout units
  int InsertCaretWidth = 1;
  int ZoomedScreenResolution = 96;
  int DefaultAHeight = 0;   // height of "A" in the default size at zoom 100
  TColor PageGapColor;
  TColor HighLightColor;
  TColor HighLightTextColor;
  TColor Color;             // the paper
  QImage BackgroundImage;
  bool BackgroundScrolling = true;
  int GreekingHeight = 0;   // runs lower than this are drawn as boxes
  bool MetafileOutput = false;
  bool ObjectsAsImages = false;
  bool PreviewImages = false;
  bool DeferReformat = false;     // the printer code defers full re-formats
  bool ReformatPending = false;
  bool ForceReformat = false;     // a reader asks for the re-format anyway
  bool PaintingSuspended = false;
  bool CaretSuspended = false;
  bool PaintingEnabled = true;
  bool JumpToTop = false;         // ScrollToCursor puts the cursor line at the top
  bool AllowCursorInZeroWidth = false;
  bool BlockDragging = false;
  int ColumnResizeX = -1;         // layout units, window coordinates; -1 none
  QRect ControlClip;              // the control's clip in layout units; empty = none
  bool ScrollingNow = false;
  int PaintCount = 0;             // PaintWindow calls, for tests and statistics
  std::vector<QRect> ObjectRects; // for the control: where objects were painted

  // ---- Callbacks of the control ----
  std::function<void()> OnHideCaret;
  std::function<void()> OnShowCaret;
  std::function<void(int caretBottom)> OnCaretPlaced;
  std::function<void()> OnUpdateHorzScrollBar;
  // True when showing or hiding the bar changed the window width.
  std::function<bool()> OnUpdateVertScrollBar;
  // Posts the custom event that later asks the control to take the pending bits.
  std::function<void()> OnPostUpdate;
  std::function<void(QObject* sender, TWPCanvas& canvas, const QRect& r, int offx, int offy,
                     TParagraph* par, TLine* line)> OnDrawBackground;
  std::function<void(QObject* sender, int pageNumber, QString& text)> OnGetPageGapText;
  std::function<void(QObject* sender, int x)> OnXPosChanged;
  std::function<void(QObject* sender, int y)> OnYPosChanged;
  std::function<void(QObject* sender, TTextObj* ref, QObject* object, bool selected)> OnTextObjectSelect;

 protected:
  void FormatAfterLoad(bool wholeText) override { FormatText(wholeText); }
  bool Printing() const { return (PaintState & psPrinter) != 0; }
  bool NoCanvas() const { return (PaintState & psNoCanvas) != 0; }

 private:
  WrtStyle HiddenKindMask() const;
  void MeasureOne(TParagraph* par);
  int32_t WidthOf(char16_t ch);  // in the current cache entry, measured when new
  int NumberTextWidth(TParagraph* par, const TWPNumberStyleRec& style);

  // Painting helpers (paint.cpp, paintlines.cpp)
  void PaintLineAt(TParagraph* par, TLine* line, int windowY, bool headerFooter);
  void FillLineGeometry(TParagraph* par, TLine* line, TWPPaintRecord& rec, int windowY);
  void PaintHeaderFooterInGap(TParagraph* par, TLine* line, TWPPaintRecord& rec, bool header);
  void PaintRuns(TParagraph* par, TLine* line, TWPPaintRecord& rec, TAttr* attrs);
  void PaintBorders(TParagraph* par, TLine* line, TWPPaintRecord& rec);
  void PaintObject(const QRect& r, TTextObj* ref, int lineHeight, bool& covered);
  void SelectAttrFont(const TAttr& a, TColor& colour);
  TWPCanvasFont AttrFont(const TAttr& a) const;
  void RunBackground(const TAttr& a, TWPPaintRecord& rec, bool selected, const QRect& r);
  TColor PaletteToColor(int index) const;
  void FillArea(const TWPPaintRecord::Area& a, TColor colour, TParagraph* par, TLine* line);
  int ScreenUnit() const { return std::max(1, ScreenToLayout(1)); }
  void ScrollBy(int dy);  // the vertical screen update of the scroll primitives

  TWPMeasurer* measurer_ = nullptr;
  std::unique_ptr<TWPMeasurer> ownMeasurer_;
  int measuredEntry_ = -1;  // the cache entry whose font the measurer holds
  int32_t cacheTick_ = 0;
  bool measuring_ = false;
  std::vector<char16_t> scratchText_;
  std::vector<TAttr> scratchAttrs_;
  std::vector<int> scratchLengths_;
  std::vector<uint16_t> scratchHeights_;
  std::vector<TLine*> scratchLines_;

  TWPCanvas* canvas_ = nullptr;
  bool passRunning_ = false;
  bool suppressPagination_ = false;
  bool floatingPainted_ = false;
  int lowestPainted_ = 0;
  std::vector<TWPPaintedObject> painted_;
  TParagraph* markerPar_ = nullptr;
  TLine* markerLine_ = nullptr;
  int markerIndex_ = 0;
  TColor markerColour_ = 0;
  int reportedX_ = INT_MIN, reportedY_ = INT_MIN;
  int specialTextFormatting_ = 0;
  QRect paintClip_;   // the rectangle PaintRect works on
  std::vector<int> advances_;
  int selStartAbs_ = -1, selEndAbs_ = -1;  // the block as absolute positions while painting
  int lineAbs_ = 0;                        // absolute position of the line being painted
  void NoteSelection();
  bool blockStartSet_ = false, blockLengthSet_ = false;
  int pendingBlockStart_ = 0, pendingBlockLength_ = 0;
  TParagraph* lastStylePar_ = nullptr;
  bool resizing_ = false;
};
