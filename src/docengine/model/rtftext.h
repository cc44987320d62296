// The engine object: one document in memory and the operations on it that need
// no window.
//
// TWPRTFText owns the paragraph chain, the document header, the cursor and the
// marked block, the current attribute, the object references, the display
// overrides of special text, the font-metrics cache, progress frames and the
// status texts. Three layers derive from it (loading and saving, layout and
// painting, typing and cursor movement) and override its virtual operations;
// the editor control creates the last one. Every change marks the paragraphs it
// touches with pfNeedsFormat and leaves layout to the painting layer.
//
// Paragraph numbers given to the operations below count from 1, as
// ParagraphNumber does; the paragraph Index field counts from 0.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <list>
#include <vector>

#include "docengine/model/attr.h"
#include "docengine/model/charattr.h"
#include "docengine/model/fontcache.h"
#include "docengine/model/headerfooter.h"
#include "docengine/model/lists.h"
#include "docengine/model/paragraph.h"
#include "docengine/model/textheader.h"
#include "docengine/model/textobjref.h"
#include "docengine/model/undo.h"

class TWPCanvas;

enum TWPMemoryFormat { fmRichText, fmPlainText };
enum TWPScreenResMode { rmNormal = 0, rm1440 = 1 };

enum TWPStatusItemCont {
  stGauge = 0, stHelp, stIndex, stOutline, stStatus, stInsert, stCaps, stNum, stXPos, stYPos,
  stDate, stTime, stPage, stLine, stChanged, stFont, stStyle, stUnit, stTxtFmt, stName,
  stFileName, stPathName, stString
};

// Protection rules (ProtectedProp).
enum TProtectProp : uint16_t {
  ppParProtected = 0x0001,             // paragraphs with pfProtected refuse changes
  ppProtected = 0x0002,                // characters with afsProtected refuse changes
  ppIsInsertpoint = 0x0004,            // insert points refuse overwriting
  ppAutomatic = 0x0008,
  ppHidden = 0x0010,
  ppIsInvisible = 0x0020,              // characters measured 0 wide
  ppNoEditAfterProtection = 0x0040,
  ppInsertBetweenProtectedPar = 0x0080,
  ppDontCopyProtectedAttribute = 0x0100,
};

// Edit options (EditOptions); the control's default set is 0xB3FD.
enum TWPEditOption : uint16_t {
  wpTableResizing = 0x0001,
  wpTableOneCellResizing = 0x0002,
  wpTableColumnResizing = 0x0004,
  wpObjectMoving = 0x0008,
  wpObjectResizingWidth = 0x0010,
  wpObjectResizingHeight = 0x0020,
  wpObjectResizingKeepRatio = 0x0040,
  wpObjectSelecting = 0x0080,
  wpObjectDeletion = 0x0100,
  wpSpreadsheetCursorMovement = 0x0200,
  wpAutoInsertRow = 0x0400,
  wpNoEditOutsideTable = 0x0800,
  wpActivateUndo = 0x1000,
  wpActivateUndoHotkey = 0x2000,
  wpAlwaysInsert = 0x4000,
  wpMoveCPOnPageUpDown = 0x8000,
};

// One frame of nested progress, newest last.
struct TWPProgressFrame {
  int End = 0;
  int Value = 0;
  int Share = 100;     // percent of the remaining range a nested frame may take
  int Total = 0;
  int LastPosition = 0;
  float Scale = 0;     // value units per position unit
  int Step = 0;        // positions between reports
};

// The pending attribute change that the block-style commands fill.
struct TWPAttrChange {
  static constexpr int NoValue = -1000;
  uint32_t ChangedValues = 0;
  uint32_t ValueMask = 0x5E3F;
  int Indent = NoValue, IndentLeft = NoValue, IndentRight = NoValue;
  int SpaceBefore = NoValue, SpaceAfter = NoValue, LineSpacing = NoValue;
};

// Paragraph start positions for lookups by absolute position in logarithmic
// time: a Fenwick tree over the paragraphs' lengths (each end counting one).
// It is valid while the engine's text version, its first paragraph and the
// count of freed paragraphs are what it was built or last adjusted for; any
// other change makes the next lookup rebuild it.
struct TWPPositionIndex {
  std::vector<TParagraph*> Pars;
  std::vector<int> Tree;     // 1-based Fenwick tree of Lengths
  std::vector<int> Lengths;  // characters + 1 per paragraph
  uint64_t Version = ~uint64_t(0);
  uint64_t Freed = 0;
  const TParagraph* First = nullptr;
  int Rebuilds = 0;          // for tests and statistics
};

class TWPRTFText {
 public:
  static constexpr int FirstParagraphCapacity = 40;
  static constexpr int ClearedParagraphCapacity = 100;
  static constexpr int MaxLineCapacity = 65534;
  static constexpr int TabTableFullError = 2;

  explicit TWPRTFText(QObject* owner = nullptr);
  virtual ~TWPRTFText();
  TWPRTFText(const TWPRTFText&) = delete;
  TWPRTFText& operator=(const TWPRTFText&) = delete;

  // ---- Virtual operations overridden by the layers ----
  virtual void SetCharAttr(TLine* line, int position, const TAttr& attr, int mode) {}
  virtual void ReportProtectedChange(TParagraph* par, TLine* line, int& index, bool wholeParagraph);
  virtual void GetNumberText(TParagraph* par, QString& text) { text.clear(); }
  virtual void ChangeAttribute(const TAttr& attr, int mode) { CurrentAttr = attr; }
  virtual void Reformat(int flag) {}
  virtual void ReformatAll() {}
  virtual void Repaint() {}
  virtual void Clear();
  virtual bool DeleteBlock() { return false; }
  virtual void UpdatePageOffsets(int value) {}
  virtual void SetupMapMode(int value) {}
  virtual void SetParagraphText(int number, QStringView text, const TAttr* attr);
  virtual int ReplaceText(TParagraph* par, TLine* line, int index, int oldCount, const QString& text) {
    return ReplaceLineText(par, line, index, oldCount, text, nullptr);
  }
  // Repaints the painted instances of one object number (0: of all).
  virtual void PaintObjects(int objectNumber) {}
  // Selects the object of a reference; null selects none.
  virtual void SelectObject(TTextObj* ref) {}
  virtual void InvalidateObject(int value) {}
  virtual bool GetObjectScreenRect(TTextObj* ref, QRect& rect) { return false; }
  virtual bool GetObjectPaintRect(TTextObj* ref, QRect& rect) { return false; }
  virtual void RequestStatusText(int kind);

  // ---- Whole text ----
  void SetMemoryFormat(TWPMemoryFormat format);
  TWPMemoryFormat MemoryFormat() const { return PlainFormat ? fmPlainText : fmRichText; }
  bool IsEmpty() const;
  int ParagraphCount() const;
  int LineCount() const;
  int WordCount() const;
  int PageCount() const;
  bool IsLastPage(int pageIndex);
  void InvalidateLastPage() { LastPageCached = false; }

  int GetCursorPosition() const;
  void SetCursorPosition(int position);

  // ---- Absolute positions through the paragraph start index (positions.cpp) ----
  // Every change of a paragraph's length or of the chain bumps the version.
  void NoteTextChanged() { ++TextVersion; }
  // After a change of known size the index follows without a rebuild; call it
  // right after the primitive that bumped the version once.
  void NoteLengthChange(TParagraph* par, int delta, uint64_t versionBefore);
  // The absolute position of a place in the text.
  int AbsolutePosition(const TParagraph* par, const TLine* line, int index) const;
  // The paragraph holding an absolute position and the position of its start;
  // null for an empty chain. Positions past the end give the last paragraph.
  TParagraph* ParagraphAtPosition(int position, int& start) const;
  // 0-based place of a paragraph in the chain, -1 when it is not in it.
  int ParagraphOrdinal(const TParagraph* par) const;
  // After par was split in two (its new second half follows it), or joined
  // with the paragraph that followed it: the index follows when it was in
  // step before (versionBefore, freedBefore), else it is rebuilt later.
  void NoteParagraphSplit(TParagraph* par, uint64_t versionBefore);
  void NoteParagraphJoined(TParagraph* par, uint64_t versionBefore, uint64_t freedBefore);
  // The last paragraph whose first line begins at or above y (layout units,
  // document coordinates); the first paragraph when none does.
  TParagraph* ParagraphAtY(int y) const;
  const TWPPositionIndex& PositionIndex() const { return posIndex_; }
  uint64_t TextVersion = 0;

  // Copies the text (CR between paragraphs) and the attributes into the buffers,
  // either of which may be null, at most maximum - 1 entries and a NUL; with both
  // null everything is counted. Returns the count.
  int GetTextBuffer(char16_t* text, TAttr* attrs, int maximum) const;
  // Paragraph text cut to size - 2 characters, NUL-terminated; its length, 0
  // without such a paragraph.
  int GetParagraphText(int number, char16_t* buffer, int size) const;
  int ParagraphLength(int number) const;
  void InsertParagraphText(int number, QStringView text, const TAttr* attr);
  void DeleteParagraphByIndex(int number);

  bool AllAttributesEqual() const;
  bool InvalidateStyledText(uint32_t mask);
  void ResetAttributeChange() { AttrChange = TWPAttrChange(); }

  int ScreenToLayout(int n) const;
  int LayoutToScreen(int n) const;
  void ResetFontCache();
  void SetFontCacheSize(int entries);

  // ---- Progress and status ----
  int BeginProgress(int total);
  void StepProgress(int position);
  void EndProgress();
  void ResetProgress();
  void SetProgressShare(int percent);
  void ReportError(int code);
  // The header's tab-table-full handler: frees the tabs no body paragraph uses.
  void FreeUnusedTabs();

  // ---- Records ----
  // A new paragraph after par (or a lone one when par is null), with a first
  // line of exactly that capacity; par then points to it.
  void NewParagraph(TParagraph*& par, int capacity);
  // A new line for length characters (capacity 8 below 8, else length + 4),
  // linked after line when given; line then points to it.
  void NewLine(TLine*& line, int length);
  bool ResizeLine(TLine* line, int capacity);
  void DeleteParagraph(TParagraph*& par);
  void DeleteLine(TParagraph* par, TLine* line);
  void FreeParagraphChain(TParagraph* first);
  int ReplaceLineText(TParagraph* par, TLine* line, int index, int oldCount, QStringView text,
                      const TAttr* attr);
  static TLine* LastLine(const TParagraph* par);
  static int ParagraphNumber(const TParagraph* first, const TParagraph* par);
  TParagraph* ParagraphByNumber(int number) const;  // null when there is none
  TParagraph* LastParagraph() const;
  TParObjectTable* GetParObjectTable(TParagraph* par);
  TParBandObject* GetBandObject(TParagraph* par) const;
  static void MarkForFormat(TParagraph* par) { if (par) par->Flags |= pfNeedsFormat; }

  // ---- Editing primitives (editing.cpp) ----
  // None re-formats: each marks what it touches. Protected positions refuse.
  bool InsertCharAt(TParagraph* par, TLine* line, int index, char16_t c);
  // False when nothing was deleted (a protected position).
  bool DeleteCharAt(TParagraph* par, TLine* line, int index);
  void InsertTextAt(TParagraph* par, int index, QStringView text, const TAttr* attr);
  void InsertLineText(QStringView text, const TAttr& attr);
  void DeleteParagraphChars(TParagraph* par, int index, int count);
  int CopyParagraphText(const TParagraph* par, int start, int count, char16_t* buffer) const;
  void SplitLineAt(TLine* line, int index);
  bool SplitParagraph(TParagraph* par, TLine* line, int index);
  // Null start: the start of the text; null end: the end of the last paragraph.
  void DeleteRange(TParagraph* startPar, TParagraph* endPar, TLine* startLine, TLine* endLine,
                   int startIndex, int endIndex);
  bool InsertParagraphChain(TParagraph*& par, TLine*& line, int& index, TParagraph* chain);
  static void CopyAttributes(TAttr* dest, int destIndex, const TAttr* src, int srcIndex, int count);
  void ApplyParagraphRec(TParagraph* par, const TParagraphRec& rec);
  void InsertParagraphFromRec(TParagraph*& par, const TParagraphRec& rec);
  void AppendTextFromRec(TParagraph*& par, const TParagraphRec& rec);
  void InsertTableRowFromRecs(TParagraph*& par, int count, const TParagraphRec* recs);
  bool IsProtectedAt(TParagraph* par, TLine* line, int index);
  bool HasSingleDecimalTab(const TParagraph* par, const TLine* line) const;

  // ---- Lists (lists.cpp) and object references (objectrefs.cpp) ----
  int AddTable(const QString& name, int rowLeft, int rightSpace, int halfGap);
  void UpdateTable(int id, const QString& name, int rowLeft, int rightSpace, int halfGap);
  int AddParStyle(const TParagraphRec& rec, const QString& name);
  TWPParStyleRec* FindParStyle(QString& name, int& id);
  void FreeParStyles();
  TWPFootnoteRec* AddFootnote(uint8_t mark, int value, const QString& text);
  TWPFootnoteRec* FindFootnote(int id);
  void ClearFootnotes();
  void ResetOutlineStyles();
  TTextObj* AddObjectRef(QObject* object);
  TTextObj* FindObjectRef(int number);
  TTextObj* FindObjectRefByName(const QString& name);
  QObject* FindObjectByName(const QString& name);
  bool DeleteObjectRef(int number);
  void FreeObjectOfRef(QObject* object);
  void ClearObjectRefs();
  void RemoveUnusedObjectRefs();
  void MarkObjectRefsUnplaced();
  void DeleteParagraphObjects(int parIndex);
  void ShiftObjectAnchors(int parIndex, bool inserted);
  void PositionObjectRef(TTextObj* ref, int mode, int anchor, int x, int y, int wrap);
  void UpdateObjectDeviceSize(TTextObj* ref);
  // Points each referenced object at its first reference.
  void SetObjectBackLink(TTextObj* ref);
  // Every referenced object's exporter value back to -1.
  void InvalidateObjectCaches();
  // Objects not yet checked go to OnPrepareObject (once more while it asks).
  void CheckObjectProperties();
  // The engine's background behind an object (the paint layer fills it).
  virtual void PaintObjectBackground(TWPCanvas* canvas, const QRect& rect, const QPoint& screenOffset) {}
  // The editor's area under an embedded control needs no repaint now.
  virtual void ValidateControlArea() {}

  // ---- Header and footer texts (headerfooter.cpp) ----
  TWPSpecialTextProperty* AddSpecialText();
  TWPSpecialTextProperty* GetSpecialText(int kind, bool header);
  TWPSpecialTextProperty* FindSpecialText(int kind, bool header) const;
  TWPSpecialTextProperty* GetSpecialTextByIndex(int n) const;
  int SpecialTextCount() const { return int(SpecialTexts.size()); }
  TWPSpecialTextProperty* GetHeaderFooterForPage(int pageIndex, bool header, bool lastPage);
  void SwitchToSpecialText(int mode);
  void FreeSpecialTexts();
  void ReturnToBody();  // ends any header or footer editing

  // ---- Undo (undo.cpp) ----
  void RecordUndo(TParagraph* par, int type, int kind);
  void Undo();
  void ClearUndo();
  void NextUndoGroup();
  int GetUndoKind() const { return UndoStack ? UndoStack->Kind : 0; }

  // ---- State ----
  QPointer<QObject> Owner;    // Sender of every event
  bool OwnerLoading = false;  // the owner is being read from a stream: no events
  TTextHeader Header;
  TParagraph* FirstPar = nullptr;

  TParagraph* CursorPar = nullptr;
  TLine* CursorLine = nullptr;
  int CursorIndex = 0;

  TParagraph* BlockStartPar = nullptr;  // no block while null
  TParagraph* BlockEndPar = nullptr;
  TLine* BlockStartLine = nullptr;
  TLine* BlockEndLine = nullptr;
  int BlockStartIndex = 0;
  int BlockEndIndex = 0;
  uint8_t BlockState = 0;
  void ClearBlock();

  TAttr CurrentAttr;
  bool Inserting = true;
  uint16_t ProtectedProp = 0;
  bool IgnoreParProtection = false;
  bool DontReportProtection = false;
  bool AllowEditBetweenProtected = false;
  uint16_t EditOptions = wpObjectDeletion;

  TCharacterAttr InsertPointAttr{afsIsInsertpoint};
  TCharacterAttr HiddenTextAttr{afsHidden};
  TCharacterAttr AutomaticTextAttr{afsAutomatic};
  TCharacterAttr HyperlinkTextAttr{afsHyperLink};
  TCharacterAttr ProtectedTextAttr;
  TCharacterAttr BookmarkTextAttr{afsBookmark};
  TCharacterAttr FieldObjectTextAttr;

  std::list<TTextObj> ObjectRefs;
  uint16_t ObjectFilter = 0;  // object number InvalidateStyledText looks for; 0 any
  QStringList Strings;        // cleared with the document

  int SpecialTextEdited = 0;  // 0 body, 1 header, 2 footer
  bool HeaderFooterEnabled = true;
  bool NoPrinter = false;     // no printer when the engine was made

  std::vector<TWPProgressFrame> Progress;
  bool ProgressSuppressed = false;
  QString FileName;

  TWPFontCache FontCache;
  int DefaultLineHeight = 16;
  int LayoutResolution = 1440;
  int ZoomedLayoutResolution = 1440;
  int ScreenPixelsPerInch = 96;
  TWPScreenResMode ScreenResMode = rmNormal;
  int CaretX = 0, CaretY = 0;  // layout units, kept by the caret code

  // Editing primitives
  bool RangeDeleting = false;  // DeleteRange at work: double-byte pairs are not taken along
  bool TableInserting = false; // InsertTableRowFromRecs at work
  bool UndoTableInsert = false;  // record the rows InsertTableRowFromRecs makes
  int ScrollY = 0;             // vertical scroll offset, layout units
  // Lists
  TWPList Tables{int(sizeof(TWPTableData))};
  TWPList InsertPoints;
  TWPStyleList Styles;
  TWPNumberStyleList NumberStyles;
  std::list<TWPParStyleRec> ParStyles;
  std::list<TWPFootnoteRec> Footnotes;
  TWPOutlineStyles Outline;
  // Header and footer texts
  std::vector<TWPSpecialTextProperty*> SpecialTexts;  // owned
  int SpecialTextKind = 0;     // the kind the editor edits
  bool SpecialTextLock = false;
  TParagraph* SavedBodyPar = nullptr;
  TParagraph* SavedCursorPar = nullptr;
  TLine* SavedCursorLine = nullptr;
  int SavedCursorIndex = 0;
  // Undo
  TWPUndoRecord* UndoStack = nullptr;  // newest first
  int UndoGroup = 0;
  int UndoSuppressed = 0;      // recording is off above 0

  bool Busy = false;
  bool PlainFormat = false;
  bool LastPageCached = false;
  int LastPageIndex = 0;
  TWPAttrChange AttrChange;

  // ---- Events ----
  std::function<void(QObject* sender, int value)> OnSetGaugeValue;
  std::function<void(QObject* sender, int kind, const QString& text, const QString& value)>
      OnSetStatusString;
  std::function<void(QObject* sender, const QString& text, int tag)> OnProtectedChange;
  std::function<void(QObject* sender, int kind)> OnUNDOKindChanged;
  std::function<bool(TParagraph* par, TLine* line, int index)> OnCheckProtection;
  std::function<void(QObject* sender, int code)> OnError;
  std::function<void(QObject* sender)> OnSaveForUndo;
  // An object's own veto before it is freed (set the flag false to keep it).
  std::function<void(QObject* object, bool& destroy)> OnObjectDestroyCheck;
  std::function<void(QObject* sender, QObject* object)> OnObjectDestroying;
  // The editor control's preparation of an object (loading linked contents);
  // setting again asks for another call later.
  std::function<void(QObject* object, bool& again)> OnPrepareObject;
  // The text and the size of a field object, when the program gives them.
  std::function<void(QObject* sender, QObject* field, QString& text, bool& done)> OnTextFieldGetText;
  std::function<void(QObject* sender, QObject* field, int& width, int& height, int& baseline)>
      OnTextFieldGetBounds;

 protected:
  TLine* AllocLine(int capacity);
  void FreeLine(TLine* line);
  void FreeParagraphRecord(TParagraph* par);
  void FreeObjectRefs();
  // Replaces the whole text of a paragraph's lines by text (the common part of
  // SetParagraphText and InsertParagraphText).
  void FillParagraph(TParagraph* par, QStringView text, const TAttr* attr);
  bool ProgressActive() const;
  void FireGauge(int value);
  // Undo helpers (undo.cpp)
  TParagraph* SnapshotParagraph(const TParagraph* par);
  void RestoreUndoRecord(TWPUndoRecord* rec);
  void DeactivateObjectsIn(const TLine* line);

 private:
  bool invalidating_ = false;
  void SyncPositionIndex() const;
  mutable TWPPositionIndex posIndex_;
};
