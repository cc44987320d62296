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
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "docengine/editor/wpwindowcanvas.h"
#include "docengine/model/rtftextinput.h"
#include "docengine/model/stringlist.h"
#include "docengine/model/wpobjectenv.h"

class QMimeData;
class TWPFrameObject;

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
};

class TWPCustomRichText : public TWPCustomRtfEdit {
  Q_OBJECT
 public:
  using TWPCustomRtfEdit::TWPCustomRtfEdit;
  // Turns every StartToken + name + EndToken into an insert point named name
  // followed by name as automatic text; the insert points then in the text,
  // plus one.
  int ReplaceTokens(const QString& startToken, const QString& endToken);
  int CountParagraphsFromCursor() const;
  void GoToParagraph(int n);  // 1-based
  void SelectAll();
};

class TWPRichText : public TWPCustomRichText {
  Q_OBJECT
 public:
  using TWPCustomRichText::TWPCustomRichText;
};
