// The rich-text editor control: TWPCustomRtfEdit, TWPCustomRichText and the
// TWPRichText that the command window, the document and program windows and
// the memo controls place.
//
// The control is a scroll area around one engine object (TWPRTFTextInput):
// the engine holds the text, lays it out and paints it onto the control's
// off-screen picture (TWPWindowCanvas), which the viewport shows; the control
// gives it keyboard and mouse input, the caret, the two scroll bars, the
// clipboard, drag and drop, the change protocol and the view settings.
//
// Change protocol: every operation that can change the text first asks
// BeforeChange (refused while read-only or under the program-wide edit lock)
// and does nothing when it refuses; an accepted change sets Modified and
// TextChanged and ends with Changed, which fires OnChange.
//
// The control's parts are spread over files by concern:
//   wprichtext.cpp   construction, engine links, painting, size, focus and
//                    caret, locks, refresh, the change protocol, dropped files
//   wpeditkeys.cpp   the keyboard and input methods
//   wpeditmouse.cpp  the mouse, hyperlinks, word marking, column borders, and
//                    dragging blocks in and out
//   wpeditclip.cpp   the clipboard (RTF and plain text, objects, pictures)
//   wpeditview.cpp   zoom, layout mode, word wrap, view options, background,
//                    the scroll bars
//   wpeditops.cpp    the text and cursor operations other subsystems call
#pragma once

#include <QAbstractScrollArea>
#include <QEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "docengine/editor/wpprint.h"
#include "docengine/editor/wpsetmode.h"
#include "docengine/editor/wptoolctrl.h"
#include "docengine/editor/wpwindowcanvas.h"
#include "docengine/formats/textfinder.h"
#include "docengine/model/rtftextinput.h"
#include "docengine/model/stringlist.h"
#include "docengine/model/wpobjectenv.h"

class QIODevice;
class QMimeData;
class TSpellChecker;
class TWPFrameObject;
class TWPRtfStorage;

// Options of the clipboard (ClipboardOptions).
enum TWPClipboardOption : uint8_t {
  wpcoDontPasteRTF = 0x01,
  wpcoDontPasteANSI = 0x02,
  wpcoDontPasteGraphics = 0x04,
  wpcoDontCopyRTF = 0x08,
  wpcoDontCopyANSI = 0x10,
};

// Edit-box modes (EditBoxModes): TWPEditBoxMode of the engine (model/editbox.h).

enum TWPAutoZoom { wpAutoZoomOff, wpAutoZoomWidth, wpAutoZoomFullPage };
enum TWPScrollBars { ssNone, ssHorizontal, ssVertical, ssBoth };

// Shift state of the key and mouse handlers.
enum TWPShiftFlag : uint8_t { ssShift = 0x01, ssAlt = 0x02, ssCtrl = 0x04, ssDouble = 0x08 };
enum TWPMouseButton { mbLeft, mbRight, mbMiddle };

// The clipboard's MIME types: the engine's RTF and plain text.
inline constexpr char RtfMimeType[] = "text/rtf";
// The event that brings the engine's pending tool-state bits back.
inline constexpr QEvent::Type PendingUpdateEvent = QEvent::Type(QEvent::User + 5);

class TWPCustomRtfEdit : public QAbstractScrollArea {
  Q_OBJECT
  Q_PROPERTY(QString TextSaveFormat READ GetTextSaveFormat WRITE SetTextSaveFormat)
  Q_PROPERTY(QString TextLoadFormat READ GetTextLoadFormat WRITE SetTextLoadFormat)
  Q_PROPERTY(int Zooming READ GetZooming WRITE SetZooming)
  Q_PROPERTY(bool ReadOnly READ GetReadOnly WRITE SetReadOnly)
  Q_PROPERTY(bool WordWrap READ GetWordWrap WRITE SetWordWrap)

 public:
  explicit TWPCustomRtfEdit(QWidget* parent = nullptr);
  ~TWPCustomRtfEdit() override;

  // ---- The engine and its helpers ----
  TWPRTFTextInput* GetEngine() const { return engine_.get(); }
  TWPRTFTextInput* GetRtfText() const { return engine_.get(); }
  TWPObjectEnv* GetObjectEnv() const { return objectEnv_.get(); }
  TWPRtfStrings* GetLinesAdapter() const { return lines_.get(); }
  TTextHeader& GetHeader() const { return engine_->Header; }
  TWPFont* GetCurrentFont() { return &engine_->CurrentFont; }
  TWPFont* GetDefaultFont() { return &engine_->DefaultFont; }

  // ---- Whole text ----
  // The text, a carriage return between paragraphs. (No terminating zero: a
  // QString knows its length.)
  QString GetText() const;
  int GetTextLen() const;
  // The paragraphs as strings.
  QStringList GetLines() const;
  // Loads a text (RTF, HTML or plain, chosen by content) in place of the old
  // one; the cursor goes to the start and the text counts as unchanged.
  void SetText(const QString& text);
  void SetTextBuf(const QString& text) { SetText(text); }
  void Clear();
  // Loads a file through the reader of its extension or content; false (the
  // old text kept) when it cannot be read.
  bool LoadFromFile(const QString& fileName);
  bool IsEmpty() const;
  QString GetTextSaveFormat() const { return engine_->TextSaveFormat; }
  void SetTextSaveFormat(const QString& format) { engine_->TextSaveFormat = format; }
  QString GetTextLoadFormat() const { return engine_->TextLoadFormat; }
  void SetTextLoadFormat(const QString& format) { engine_->TextLoadFormat = format; }

  // ---- Changing text ----
  // Types text at the cursor in place of the marked block. Carriage returns,
  // line feeds and their pairs end paragraphs; a form feed is a page break.
  void InsertText(const QString& s);
  void InputText(const QString& s);
  void InsertLineText(const QString& text, const TAttr* attr);
  void DeleteChars(int count);
  QString GetLineText() const;
  void SetLineText(const QString& text);
  QString GetParagraphText() const;
  void SetParagraphText(const QString& text);
  void AppendParagraphRec(const TParagraphRec& rec);
  void InsertParagraphRec(const TParagraphRec& rec);
  void InsertParagraphRecs(int count, const TParagraphRec* recs);
  void NewParagraphAfterCursor();

  // ---- Cursor ----
  int GetCursorPosition() const;
  int CursorPosition() const { return GetCursorPosition(); }
  // Clamped to 0..GetTextLen(); the block goes, the cursor is scrolled into
  // view and OnPosition fires.
  void SetCursorPosition(int position);
  void MoveCursorTo(int position, int line, int character, int paragraph);
  void GetCursorLocation(int& position, int& line, int& character, int& paragraph) const;
  int GetCursorLine() const;
  void GotoLine(int line);
  int GetCursorX();
  void CursorRight();
  void MoveCursorAndReset(int kind, bool extend);
  bool NextParagraph();
  bool CursorToNextCharPosition();
  bool CursorToPrevCharPosition();
  QChar GetCharAtCursor() const;
  TAttr GetAttrAtCursor() const;
  QString GetWordAtCursor() const;
  int CaretParagraph() const;  // 0-based
  int ParagraphAt(int position) const;
  void MoveCaretToEnd() { SetCursorPosition(GetTextLen()); }
  void ScrollToCursor();

  // ---- Counts and pages ----
  int GetLineCount() const;
  int GetWordCount() const;
  int GetPageCount() const;
  int GetCurrentPageNumber() const;
  int GetPageFirstLine(int page) const;
  void GotoPage(int page);
  int GetLineInPage() const;
  int GetTextHeight() const;
  bool HasUniformFormat() const;
  // Whether paragraph index (0-based) begins a new page (a page break).
  bool StartsPage(int paragraph) const;

  // ---- Block ----
  int GetSelStart() const;
  int GetSelLength() const;
  bool HasSelection() const { return GetSelLength() > 0; }
  void SetBlockStart(int position);
  void SetBlockLength(int count);
  void SelectBlock(int start, int count);
  void SetSelection(int start, int length) { SelectBlock(start, length); }
  QString GetSelectedText() const;
  QString SelectedText() const { return GetSelectedText(); }
  // Replaces the block by the whole text and marks it; false when refused.
  bool SetSelectedText(const QString& text);
  void HideSelection();
  void ClearSelection();
  void DeleteSelection() { ClearSelection(); }
  void ClearMarks();

  // ---- Attributes, fonts, tabs ----
  TAttr GetCurrentAttr() const { return engine_->CurrentAttr; }
  void SetCurrentAttr(const TAttr& attr);
  void ApplyFont(const QFont& font, TColor colour = TWPFont::clNone);
  int FontNumber(const QString& name);
  QString FontNameOf(int number) const;
  TColor PaletteColor(int index) const;
  bool SetTabStop(int position, int kind, bool remove);

  // ---- Header and footer texts, undo ----
  void SetEditedText(int which);
  int GetEditedText() const { return engine_->SpecialTextEdited; }
  void Undo();
  void LockUndo(bool on);
  void ClearUndo();

  // ---- Links and tokens ----
  // The visible text with afsHyperLink followed by the target as hidden text,
  // at the cursor or in place of the link that was just clicked.
  bool InsertHyperlink(const QString& visibleText, const QString& target);

  // ---- Locks and refresh ----
  int BeginRepaintLock();
  int EndRepaintLock();
  int RepaintLockCount() const { return repaintLock_; }
  void BeginUpdate();
  void EndUpdate(bool restoreScroll);
  int UpdateCount() const { return updateCount_; }
  bool IsUpdating() const { return engine_->FormatLocked; }
  // After changes made through the engine: re-format, paginate and repaint.
  void Refresh();
  void RepaintText();
  int TopParagraph() const;  // 0-based, the first one in view

  // ---- Change protocol ----
  bool BeforeChange();
  void Changed();
  // BeforeChange without its effects: whether a change would be accepted.
  bool ChangeAllowed() const;
  bool GetReadOnly() const { return engine_->ReadOnly; }
  void SetReadOnly(bool on) { engine_->ReadOnly = on; }
  // The program-wide edit lock: while set no editor changes anything.
  static bool EditLock;

  // ---- Clipboard (wpeditclip.cpp) ----
  void CopyToClipboard();
  void DoCopyToClipboard(bool wholeText);
  void CutToClipboard();
  void PasteFromClipboard();
  // The clipboard data a copy of the block (or the whole text) makes.
  QMimeData* MakeMimeData(bool wholeText);
  void UpdateEditState();
  // Block and clipboard state for the edit icons; fires EditStateEvent.
  virtual void DoEditState(bool blockMarked, bool clipboardHasData);

  // ---- View (wpeditview.cpp) ----
  int GetZooming() const { return engine_->Zoom; }
  void SetZooming(int percent);
  int GetResizing() const { return engine_->Resizing; }
  void SetResizing(int percent);
  TWPAutoZoom GetAutoZoom() const { return autoZoom_; }
  void SetAutoZoom(TWPAutoZoom mode);
  void AutoZoomTo(bool width, bool height);
  TWPLayoutMode GetLayoutMode() const { return layoutMode_; }
  void SetLayoutMode(TWPLayoutMode mode);
  int GetXOffset() const { return engine_->XOffset; }
  void SetXOffset(int pixels);
  int GetYOffset() const { return engine_->Header.LayoutDistance / 2; }
  void SetYOffset(int twips);
  void SetScreenResMode(TWPScreenResMode mode);
  bool GetWordWrap() const { return engine_->WordWrap; }
  void SetWordWrap(bool on);
  uint8_t GetEditBoxModes() const { return editBoxModes_; }
  void SetEditBoxModes(uint8_t modes);
  uint32_t GetViewOptions() const { return engine_->ViewOptions; }
  void SetViewOptions(uint32_t options);
  void SetBackgroundImage(const QImage& image);
  void ClearBackgroundImage();
  void UpdateBackgroundBitmap();
  void SetBackgroundScrolling(bool on);
  bool GetWYSIWYG() const { return wysiwyg_; }
  void SetWYSIWYG(bool on);
  void UpdatePrinterMetrics();
  TWPScrollBars GetScrollBars() const { return scrollBars_; }
  void SetScrollBars(TWPScrollBars bars);
  void UpdateHorzScrollBar();
  bool UpdateVertScrollBar();
  void SetScrollBarInUse(bool on);
  // The vertical bar's scale: 1 or 100 (ranges above 10000 are divided).
  double VerticalScale() const { return vScale_; }

  // ---- Mouse helpers (wpeditmouse.cpp) ----
  TTextObj* ObjectAtPoint(int x, int y);
  bool ClickAt(int x, int y);
  bool HyperlinkAt(TParagraph* par, TLine* line, int index, QString& text, QString& stamp);
  bool PointInBlock(int x, int y);

  // ---- Options and state ----
  bool Modified = false;
  bool TextChanged = false;
  uint8_t ClipboardOptions = 0;
  bool DragAndDropSupport = true;
  bool AcceptFiles = true;
  bool NoBlockMarking = false;
  bool OneClickHyperlink = false;
  bool WantTabs = true;
  bool Transparent = false;
  Qt::CursorShape HyperLinkCursor = Qt::PointingHandCursor;
  bool HyperLinkCursorSet = false;  // false: the normal cursor over links
  QString HTMLFilePath;             // the folder linked files are taken from
  uint16_t GetEditOptions() const { return engine_->EditOptions; }
  void SetEditOptions(uint16_t options) { engine_->EditOptions = options; }

  // ---- Events ----
  std::function<void(TWPCustomRtfEdit*)> OnPosition;  // the cursor moved
  std::function<void(TWPCustomRtfEdit*)> OnChange;
  std::function<void(TWPCustomRtfEdit*)> OnWorkOnTextChanged;
  std::function<void(TWPCustomRtfEdit*)> OnChangeZooming;
  std::function<void(TWPCustomRtfEdit*, const QString& fileName, bool& proceed)> OnDropFile;
  std::function<void(TWPCustomRtfEdit*, int& key, int shift)> OnKeyDown;
  std::function<void(TWPCustomRtfEdit*, QChar& ch)> OnKeyPress;
  std::function<void(TWPCustomRtfEdit*, QChar& lastChar)> AfterCompleteWordEvent;
  std::function<void(TWPCustomRtfEdit*, bool blockMarked, bool clipboardHasData)> EditStateEvent;
  std::function<void(TWPCustomRtfEdit*, const QString& text, const QString& stamp, int lineNumber)> HyperLinkEvent;
  std::function<void(TWPCustomRtfEdit*)> CtrlTabPressed;
  std::function<void(TWPCustomRtfEdit*)> ShiftTabPressed;
  std::function<void(TWPCustomRtfEdit*, bool& doIt, TParagraph* par)> OnBeforePasteEvent;
  std::function<void(TWPCustomRtfEdit*, bool& doIt)> OnBeforeCopyEvent;
  std::function<void(TWPCustomRtfEdit*, int button, int shift, int x, int y)> OnMouseDown;
  std::function<void(TWPCustomRtfEdit*, int shift, int x, int y)> OnMouseMove;
  std::function<void(TWPCustomRtfEdit*, int button, int shift, int x, int y)> OnMouseUp;
  std::function<void(TWPCustomRtfEdit*)> OnClick;
  std::function<void(TWPCustomRtfEdit*)> OnDblClick;
  // The right-button word hook: pos and len of the word under the mouse; a
  // changed text replaces the word, a changed attribute restyles it.
  std::function<void(TWPCustomRtfEdit*, int button, int shift, int x, int y, int pos, int len, QString& text,
                     TAttr& attr)>
      OnMouseDownRight;
  std::function<void(TWPCustomRtfEdit*, TTextObj* ref, QObject* object, bool& ignore)> OnTextObjectClick;
  std::function<void(TWPCustomRtfEdit*, TTextObj* ref, bool selected)> OnTextObjectSelect;
  std::function<void(TWPCustomRtfEdit*, TTextObj* ref, bool editing)> OnTextObjectEdit;
  std::function<void(TWPCustomRtfEdit*, TTextObj* ref, QObject* object)> OnTextObjectMove;
  std::function<void(TWPCustomRtfEdit*, QObject* source, int x, int y, bool& accept)> OnDragOver;
  std::function<void(TWPCustomRtfEdit*, QObject* source, int x, int y)> OnDragDrop;

  // ---- Property accessors ----
  int GetMaxLength() const { return engine_->EditBox.MaxLength; }
  // Negative becomes 0 (no limit); the edit-box snapshot follows.
  void SetMaxLength(int length);
  // The engine copies the given text; refused (false) while no change is allowed.
  bool SetRtfText(TWPRTFTextIo* source);
  bool GetHideInsertPoints() const { return engine_->HideInsertPoints; }
  void SetHideInsertPoints(bool hide);
  int GetLastIOResult() const { return engine_->LastIOResult; }
  void SetLastIOResult(int code) { engine_->LastIOResult = uint8_t(code); }
  void SetNoBlockMarking(bool on);
  void SetOnMailMergeGetText(const TWPMailMergeGetTextEvent& handler) { engine_->MailMerge.OnMailMergeGetText = handler; }
  const TWPMailMergeGetTextEvent& GetOnMailMergeGetText() const { return engine_->MailMerge.OnMailMergeGetText; }
  void SetOnSpellCheckWord(const TSpellCheckWordEvent& handler);
  // Words are checked against this dictionary (null: no checking). The
  // control keeps the checker alive while it uses it.
  void UseSpellChecker(std::shared_ptr<TSpellChecker> checker);

  // ---- Mail merge, streams, text transfer and find support (wpeditmerge.cpp) ----
  // Merges with the filter (marker character, insert-point number; 0 any),
  // keeping the vertical scroll position; a handler's exception passes on,
  // after Changed and the scroll position are put back.
  void MergeText(char16_t marker = 0, int number = 0);
  // The automatic text of the first matching insert point; the text and the
  // cursor stay as they are.
  QString MergeTextToString(char16_t marker = 0, int number = 0);
  void MergeTextKeepCursor(char16_t marker = 0, int number = 0);
  // With the filter already set; no change protocol, scrolled to the top.
  void MergeTextDefault();
  virtual void SaveToStream(QIODevice* stream);
  virtual void SaveToStreamAndClear(QIODevice* stream, bool clear);
  virtual void InsertFromStream(QIODevice* stream, const QString& readerClass);
  // Page layout and outline levels of another control, storage or engine; the
  // paragraphs are not copied.
  void AssignTextFrom(QObject* source);
  void AssignTextFrom(TWPRTFTextIo* source);
  // All paragraphs of the other control at the end of this one. Throws
  // Exception("cannot append text to <name>") for this control itself.
  void AppendTextOf(TWPCustomRtfEdit* other);
  bool InsertTextFromSourceCursor(TWPCustomRtfEdit* other);
  int AddTableEntry(const QString& name, int first, int second, int third);
  // Word by word for a proofing dialog.
  virtual void ResetFind();
  virtual bool FindNextForDialog(QString& word);
  virtual void MarkFound();
  virtual void ReplaceFound(const QString& text);
  virtual void SetFoundHandled() { foundHandled_ = true; }
  bool FoundHandled() const { return foundHandled_; }
  TWPTextFinder& ControlFinder();

  // ---- Printing through the print parameters ----
  TWPPrinterEngine PrintParameter;
  // All pages; pages from..to (1-based, 0 from is 1). The pages sent.
  int Print() { return PrintPages(0, 16777215); }
  int PrintPages(int from, int to);
  // One page painted (or only measured, without a painter) for a preview;
  // the zoom and size used are then in PrintParameter.
  bool PrintPageToCanvas(QPainter* painter, const QRect& rect, int page, int options, int zoom);
  virtual bool PrintDialog() { return false; }
  virtual bool PrinterSetupDialog() { return false; }

  // ---- Tool state (the rich-text component fills these in) ----
  virtual void UpdateToolState(int flag) {}
  // The engine's pending tool-state bits, taken when its posted update arrives.
  virtual void ApplyPendingUpdates(uint32_t bits);
  virtual void ExecuteToolbarCommand(QObject* sender, int& state, const QString& caption, int group, int index) {}
  virtual void ExecuteToolbarSelection(QObject* sender, int& kind, const QString& text, int number) {}
  virtual void RulerIndentsChanged(QObject* sender, int& state) {}
  virtual void RulerTabsChanged(QObject* sender, bool clear, uint64_t mask) {}

  // ---- Statistics for tests and benchmarks ----
  int PaintEvents() const { return paintEvents_; }
  const QImage& Picture() const { return canvas_.Image(); }
  QRect CaretRect() const { return caretRect_; }
  // The caret shows while the control has the focus and no block is marked.
  bool CaretVisible() const;

 protected:
  bool event(QEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void changeEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dragLeaveEvent(QDragLeaveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;

  // The key handlers of the engine's rules (wpeditkeys.cpp).
  void KeyDown(int& key, int shift);
  void KeyPress(QChar& ch, int shift);
  // The mouse handlers (wpeditmouse.cpp); x and y in viewport pixels.
  void MouseDown(int button, int shift, int x, int y);
  void MouseMove(int shift, int x, int y);
  void MouseUp(int button, int shift, int x, int y);
  void Click();
  void DblClick();
  void RightButtonWordHook(int button, int shift, int x, int y);
  void MarkWordAt(TParagraph* par, TLine* line, int index);
  // Drop of dragged data (wpeditmouse.cpp): files, a block of this control or
  // another editor, or text.
  bool DropData(const QMimeData* data, QObject* source, int x, int y, bool copy);
  void DropFile(const QString& fileName, int x, int y);
  void StartBlockDrag();
  // Types text as the keyboard does (after the Ctrl+letter commands).
  void TypeText(QString text, int shift);
  // The format blocks travel in: the engine's RTF when its classes are
  // there, else plain text; and a block (or the whole text) in it.
  QString BlockFormat() const;
  QByteArray BlockBytes(const QString& format, bool wholeText);
  // Reads bytes at the cursor with the reader class named (clipboard and drops).
  void ReadAtCursor(const QByteArray& bytes, const QString& readerClass, int sourceKind);
  // Loads the linked contents of text objects (the engine's preparation hook).
  void PrepareObject(QObject* object, bool& again);

 private:
  friend class TWPCustomRichText;
  void InstallEngineLinks();
  void SyncWindowSize();
  void PaintIntoPicture();
  void UpdateCaretGeometry();
  void ApplyWidgetFont();
  int LayoutX(int x) const { return engine_->ScreenToLayout(x); }
  int LayoutY(int y) const { return engine_->ScreenToLayout(y); }
  bool OutsideTable() const;
  void ScrollBarAction(bool horizontal, int action);
  void TakeCursorAttribute();

  std::unique_ptr<TWPRTFTextInput> engine_;
  std::unique_ptr<TWPObjectEnv> objectEnv_;
  std::unique_ptr<TWPRtfStrings> lines_;
  TWPFrameObject* frame_ = nullptr;
  TWPWindowCanvas canvas_;

  // Locks
  int repaintLock_ = 0;
  bool savedPaintingSuspended_ = false;
  int updateCount_ = 0;
  int savedScrollX_ = 0, savedScrollY_ = 0;
  bool savedFormatLocked_ = false;
  bool inRefresh_ = false;

  // View
  TWPAutoZoom autoZoom_ = wpAutoZoomOff;
  bool autoZoomRunning_ = false;
  TWPLayoutMode layoutMode_ = wplayNormal;
  uint8_t editBoxModes_ = 0;
  bool wysiwyg_ = true;
  TWPScrollBars scrollBars_ = ssBoth;
  double vScale_ = 1.0;
  bool scrollBarInUse_ = false;
  bool hideHorzPending_ = false;
  bool settingBars_ = false;
  QImage backgroundImage_;

  // Caret
  QRect caretRect_;  // viewport pixels
  int paintEvents_ = 0;

  // Mouse and drag state
  QPoint lastMouse_;
  int lastShift_ = 0;
  QPoint mouseDownPoint_;
  bool selecting_ = false;
  int selectButton_ = -1;
  bool pendingDrag_ = false;
  QPoint dragStart_;
  TParagraph* borderCell_ = nullptr;
  bool borderDragging_ = false;
  int borderLastX_ = 0;
  bool wordMarked_ = false;
  QElapsedTimer objectClickTimer_;
  TTextObj* lastClickedObject_ = nullptr;
  bool dragInside_ = false;   // a drag of this control's block is under way
  bool dragCopy_ = false;
  bool deleteKey_ = false;
  bool copyAllowed_ = true;
  // The hyperlink being followed (InsertHyperlink replaces it).
  TParagraph* linkPar_ = nullptr;
  TLine* linkLine_ = nullptr;
  int linkIndex_ = 0;
  bool wordCompletion_ = false;
  // Find support
  std::unique_ptr<TWPTextFinder> controlFinder_;
  bool foundHandled_ = false;
  std::shared_ptr<TSpellChecker> spellChecker_;
  bool updatePosted_ = false;
};

// The file dialogs' filter: RTF, HTML, text, all (filter index 1 to 4).
inline constexpr char RichFileFilter[] =
    "RTF files (*.rtf)|*.RTF|HTML files (*.htm,*.html)|*.HTM;*.HTML|Text files (*.txt)|*.TXT|All files (*.*)|*.*";

// The rich-text component: the control plus its finder and find and replace
// boxes, the attribute state object, the toolbar and ruler links, files and
// dialogs, table, paragraph and outline commands, insert points, bookmarks
// and hyperlinks. Its parts: wprichcomponent.cpp (life, finder, find and
// replace, character walk, keys, wheel), wprichtools.cpp (toolbar, rulers,
// tool state), wprichfiles.cpp (files and dialogs), wprichtables.cpp (table,
// paragraph and outline commands), wprichinsert.cpp (insert points,
// bookmarks, tokens, pictures and objects from files).
class TWPCustomRichText : public TWPCustomRtfEdit {
  Q_OBJECT
 public:
  explicit TWPCustomRichText(QWidget* parent = nullptr);
  ~TWPCustomRichText() override;

  // ---- State object, paragraphs, finder (wprichcomponent.cpp) ----
  TWPSetModeControl* GetSetModeControl() { return &state_; }
  TParagraph* GetCurrentParagraph() const { return engine_->CursorPar; }
  // 1-based number of the cursor paragraph, a table row counting as one.
  int CountParagraphsFromCursor() const;
  void GoToParagraph(int n);  // 1-based
  void SelectAll();
  void SelectCurrentLine();
  TWPTextFinder* GetFinder();
  bool FindText(const QString& text, bool backwards);
  bool ShowFindDialog();
  bool ShowReplaceDialog();
  void ShowMessageText(const QString& text);
  // The find and replace boxes' handlers.
  void FindHandler(TWPFindDialog* sender);
  void ReplaceHandler(TWPFindDialog* sender);
  QString LastSearchText() const { return lastSearch_; }
  // A character position: paragraph, line, index (the last line's length is
  // the paragraph end).
  static bool NextCharPosition(TParagraph*& par, TLine*& line, int& index);
  static bool PrevCharPosition(TParagraph*& par, TLine*& line, int& index);
  static char16_t LineCharAt(const TLine* line, int index);
  // One wheel step: up above 0, else down.
  void WheelStep(int delta);

  // ---- Toolbar and rulers (wprichtools.cpp) ----
  TWPCustomToolCtrl* GetWPToolBar() const { return toolBar_; }
  void SetWPToolBar(TWPCustomToolCtrl* toolbar);
  TWPBasicRulerType* GetWPRuler() const { return ruler_; }
  void SetWPRuler(TWPBasicRulerType* ruler);
  TWPBasicRulerType* GetWPVertRuler() const { return vertRuler_; }
  void SetWPVertRuler(TWPBasicRulerType* ruler);
  void UpdateToolState(int flag) override;
  void ApplyPendingUpdates(uint32_t bits) override;
  void ExecuteToolbarCommand(QObject* sender, int& state, const QString& caption, int group, int index) override;
  void ExecuteToolbarSelection(QObject* sender, int& kind, const QString& text, int number) override;
  void RulerIndentsChanged(QObject* sender, int& state) override;
  void RulerTabsChanged(QObject* sender, bool clear, uint64_t mask) override;
  void DoEditState(bool blockMarked, bool clipboardHasData) override;
  bool EnableToolbarIcon(int group, int index, bool enabled);
  bool SelectToolbarIcon(int group, int index, bool down);
  bool IconDisabled(int group, int index) const;
  bool IconDown(int group, int index) const;
  void UpdateRulerOffset();
  void UpdateVertRulerRange();
  void ShowRulerIndents();
  void BeforeDestroy();
  // The component whose tool state was updated last.
  static TWPCustomRichText* CurrentRichText();

  // ---- Files and dialogs (wprichfiles.cpp) ----
  QString GetLastFileName() const { return engine_->FileName; }
  void SetLastFileName(const QString& name);
  void SaveToFile(const QString& fileName);
  // Through the engine; true when the I/O result is 0.
  bool LoadFromFile(const QString& fileName);
  bool SaveBlockToStream(QIODevice* stream);
  void SaveAs(QString& fileName);
  void Save();
  void Open();
  bool AskSaveChanges();
  void NewText();
  QString InitialDir;

  // ---- Table, paragraph and outline commands (wprichtables.cpp) ----
  virtual void SetPageMargins(int left, int right, int top, int bottom, int pageWidth, int pageHeight);
  void SetAlignment(int alignment);
  void SetIndents(int first, int left, int right);
  void CloseParagraphBorder();
  void SetParagraphColor(int shading, int colour);
  // Kind 0-7 (none, none, bullet, 1, A, a, I, i); other kinds are refused.
  bool SetOutline(int kind, int level);
  void SetParagraphBorders(int flags, int width, int colour, int spacing);
  bool IsInTable() const;
  int GetCellCountInRow() const;
  int GetCellIndexInRow() const;
  void GoToCellInRow(int n);
  bool InsertRow();
  bool DeleteRow();
  // Guarded: nothing on a read-only text; columns below 1 are refused.
  bool InsertTable(int columns, int rows, bool border);
  bool InsertTableWithTexts(int columns, int rows, bool border, const QStringList& texts);
  void SplitCells();
  void CombineCells();

  // ---- Insert points, bookmarks, tokens, pictures (wprichinsert.cpp) ----
  void InsertInsertPointByNumber(char16_t marker, int number, const QString& automaticText);
  void InsertInsertPoint(char16_t marker, const QString& automaticText, const QString& name, const QString& data);
  // Turns every StartToken + name + EndToken into an insert point named name
  // followed by name as automatic text; the insert points then in the text,
  // plus one.
  int ReplaceTokens(const QString& startToken, const QString& endToken);
  bool SetBookmark(const QString& name);
  bool BlockFreeForBookmark(const QString& name);
  bool RemoveBookmarkAtCursor();
  int InsertPicture(QObject* picture, int width, int height);
  QObject* InsertObjectFromFile(const QString& filter);
  QObject* InsertLinkedObjectFromFile(const QString& filter);

  // ---- Events ----
  std::function<void(TWPCustomRichText*, TWPSetModeControl*)> OnParagraphAttrChange;
  std::function<void(TWPCustomRichText*, TWPSetModeControl*)> OnCharacterAttrChange;
  std::function<void(TWPCustomRichText*)> OnChangeLastFilename;
  std::function<void(TWPCustomRichText*)> StartSpellCheck;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  friend class TWPSetModeControl;
  bool Destroying() const { return destroying_; }
  // Guarded: asks BeforeChange, runs, then Changed.
  template <typename F>
  bool Guarded(F&& f) {
    if (!BeforeChange()) return false;
    f();
    Changed();
    return true;
  }
  void RunToolbarPress(int group, int index, int& state, int onOff);
  void RunToolbarRelease(int group, int index, int& state);
  void BindFinder(TWPTextFinder& finder);

  TWPTextFinder finder_;
  TWPSetModeControl state_;
  bool hiddenToggle_ = false;
  QPointer<TWPCustomToolCtrl> toolBar_;
  QPointer<TWPBasicRulerType> ruler_;
  QPointer<TWPBasicRulerType> vertRuler_;
  bool linkOnly_ = false;
  QString lastSearch_;
  bool lastBackwards_ = false;
  bool dialogGuard_ = false;
  bool destroying_ = false;
  bool rulerRepaint_ = false;
  uint64_t finderFreed_ = 0;
  uint16_t disabledIcons_[16] = {};
  uint16_t downIcons_[16] = {};
};

class TWPRichText : public TWPCustomRichText {
  Q_OBJECT
 public:
  using TWPCustomRichText::TWPCustomRichText;
};
