// The I/O layer of the engine object: loading, saving, line metrics and
// pagination.
//
// TWPRTFTextIo chooses a reader or writer by format name, file extension or
// content, creates it by class name and drives it (textio.cpp); it holds the
// measuring rules that layout, painting and pagination share: line heights,
// line spacing, indents and edges, tab stops, justification widths
// (linemetrics.cpp); and it gives every line its y and page (pagination.cpp).
// Measures come in twips from the records and the header and are used in layout
// units (the header's X and Y resolution per inch).
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "docengine/model/mailmerge.h"
#include "docengine/model/rtftext.h"
#include "docengine/model/textreaderwriter.h"

class QIODevice;

enum TWPPrintHeaderFooter { wprNever, wprOnAllPages, wprNotOnFirstPage, wprOnlyOnFirstPage };

// Page display flags (TWPRTFTextIo::PageDisplay).
enum TWPPageDisplayFlag : uint8_t {
  pdHeaderSpace = 0x01,  // header space above the first line of each page
  pdFullPage = 0x02,     // fill each page to its full height
  pdFixedGap = 0x40,     // a fixed gap between pages
};

// Paint-state bits the measuring rules read.
enum TWPPaintStateBit : uint32_t {
  psPrinter = 0x2,
  psShowHidden = 0x200,
  psNoIndents = 0x800000,  // lines laid out without edges and indents
};

class TWPRTFTextIo : public TWPRTFText {
 public:
  static constexpr int DirectReadLimit = 600000;  // bigger streams are not copied into memory
  static constexpr int MergeMarkerHeight = 283;   // twips

  explicit TWPRTFTextIo(QObject* owner = nullptr);
  ~TWPRTFTextIo() override;

  void Clear() override;

  // ---- Virtual operations of this layer ----
  virtual int LineStartX(TParagraph* par, TLine* line) { return 0; }
  virtual void MeasureAttribute(const TAttr& attr) {}
  virtual void ReadWith(QIODevice* stream, TWPCustomTextReader* reader);
  virtual int WriteWith(QIODevice* stream, TWPCustomTextWriter* writer);
  virtual int WriteBlockWith(QIODevice* stream, TWPCustomTextWriter* writer);
  virtual void LoadFromStream(QIODevice* stream);
  virtual void SaveToStream(QIODevice* stream);
  virtual void SaveBlockToStream(QIODevice* stream);
  // Throw EInOutError when the file cannot be opened; the result is LastIOResult.
  virtual void SaveToFile(const QString& fileName);
  virtual void LoadFromFile(const QString& fileName);
  virtual int Paginate(TParagraph* start);
  // After the paragraphs first..last changed their heights (or were made):
  // lays out from first's page on only until the old page starts are met
  // again, then moves the rest by the difference. Falls back to a whole
  // Paginate where that does not hold (tables, page-layout modes, positioned
  // objects). Returns the text height, or -1 when it is what it was.
  int PaginateChanged(TParagraph* first, TParagraph* last);
  // The component property "Data": the text as RTF, then four zero bytes.
  virtual void ReadData(QIODevice* stream);
  virtual void WriteData(QIODevice* stream);

  // A range written with the writer of the format name; null paragraphs mean
  // the start or the end of the text.
  void SavePartToStream(const QString& format, TParagraph* firstPar, TParagraph* lastPar,
                        TLine* startLine, TLine* endLine, int startOffset, int endOffset,
                        QIODevice* stream);
  int WritePart(QIODevice* stream, TWPCustomTextWriter* writer, TParagraph* firstPar,
                TParagraph* lastPar, TLine* startLine, TLine* endLine, int startOffset,
                int endOffset);
  // The class names the rules pick (empty when nothing but the content decides).
  QString ReaderClassFor(QIODevice* stream) const;
  QString WriterClassFor() const;
  void ComputeFontStatistics(int& font, int& size) const;

  // ---- Line metrics, tab stops and paragraph geometry (layout units) ----
  bool MeasureLine(TParagraph* par, TLine* line);
  int ApplyLineSpacing(TParagraph* par, int& height, int& ascent);
  int LeftIndent(TParagraph* par, TLine* line);
  int RightIndent(TParagraph* par);
  int LeftEdge(TParagraph* par, bool forPainting);
  int RightEdge(TParagraph* par, bool forPainting);
  bool FloatingObjectIntrusion(TParagraph* par, int y, int height, int& leftIntrusion,
                               int& rightLimit);
  int LineIntrusion(TParagraph* par, TLine* line);
  int ParagraphTopByIndex(int index) const;
  int NextTabStop(TParagraph* par, int x, uint64_t tabSet) const;      // twips
  int PreviousTabStop(TParagraph* par, int x, uint64_t tabSet) const;  // twips
  // Where the text after the tab at character index of the line begins.
  int TabPosition(TParagraph* par, TLine* line, int x, int index);
  // The same over a run of characters that starts a line (attrs may be null).
  int TabPositionIn(TParagraph* par, bool firstLine, int x, const char16_t* text,
                    const TAttr* attrs, int length, int index);
  void LayoutLineWidths(TParagraph* par);
  TColor ShadingColor(int paletteIndex, int percent) const;
  void GetCellBounds(TParagraph* par, int& x, int& width);
  int XUnits(int twips) const;  // twips to horizontal layout units
  int YUnits(int twips) const;

  // ---- Paragraph numbers (numbering.cpp) ----
  // The number style that applies to a paragraph (outline level first), or null.
  const TWPNumberStyleRec* ParagraphNumberStyle(const TParagraph* par) const;
  void GetNumberText(TParagraph* par, QString& text) override;
  // Outline numbers of all paragraphs, from their levels and number styles.
  void UpdateNumbering();
  std::function<void(QObject* sender)> OnUpdateNumbering;

  // ---- Copying text between engines (copytext.cpp) ----
  // The target (this engine) becomes a copy of the source: header, insert
  // points, paragraphs, header and footer texts. Throws EConvertError for null.
  void Assign(TWPRTFTextIo* source);
  // Appends copies of the source paragraphs from first at the end of the text:
  // all that follow with a null line, else that line alone, or the whole row
  // when line is the first line of a row's first cell. The source's tables are
  // those of CopySource (null: this engine's own).
  void InsertParagraphs(TParagraph* first, TLine* line);
  // Font and tab numbers of the source mapped to this engine's (identity
  // without a source).
  void PrepareImportMaps(TWPRTFTextIo* source);
  // Copies the line (or row) at the source's cursor and moves that cursor on;
  // false when the source has nothing further.
  bool InsertFromSourceCursor(TWPRTFTextIo* source);
  // The header or footer text of that class of pages, filled from the
  // source's body (removed without a source).
  void SetSpecialText(bool header, int pagesKind, TWPRTFTextIo* source);
  // The target is cleared, takes this header and this header or footer text.
  void CopySpecialTextTo(bool header, int pagesKind, TWPRTFTextIo* target);
  // The character at the cursor and on; at a paragraph end 13, or 12 when the
  // next paragraph starts a page, with that paragraph in par; false (and 0)
  // at the end of the text.
  bool ReadNextChar(TAttr& attr, char16_t& character, TParagraph*& par);
  // Appends a character at the end of the text; 13 and 12 append a paragraph
  // that takes the properties (and cell data) of props when given.
  void AppendChar(const TAttr& attr, char16_t character, const TParagraph* props);
  // The marked block in document order, a CR between paragraphs; either buffer
  // may be null. At most maximum entries are written, the NUL included; with
  // both null the whole block is counted. Returns the number of characters.
  int GetBlockText(char16_t* text, TAttr* attrs, int maximum) const;
  // The block's two ends in document order; false without a block.
  bool OrderedBlock(TParagraph*& startPar, TLine*& startLine, int& startIndex, TParagraph*& endPar,
                    TLine*& endLine, int& endIndex) const;

  TWPRTFTextIo* CopySource = nullptr;  // set while a copy reads another engine
  bool Copying = false;                // a whole engine or header/footer text is copied
  std::array<uint8_t, TTextHeader::FontSlots> FontMap{};
  std::array<uint8_t, TTextHeader::TabSlots> TabMap{};
  std::array<bool, TTextHeader::TabSlots> TabMapped{};
  int ObjectsLeftOut = 0;  // objects a copy could not clone, since the last Assign
  // Makes a copy of an object owned by owner, null when it cannot; without
  // it text objects copy themselves (TWPObject::Clone).
  std::function<QObject*(QObject* object, QObject* owner)> OnCloneObject;

  // ---- Mail merge (mailmerge.cpp) ----
  // Fills every insert point that matches the filter through the handler;
  // nothing without one. A handler's exception passes on; the paragraph it
  // came from keeps its old text.
  void MergeText();
  // Merges one paragraph (par then names the last paragraph it became);
  // false stops the merge. emptied: the merge left it
  // empty and an answer asked for its deletion.
  bool MergeParagraph(TParagraph*& par, bool& emptied);
  // The automatic text of the first insert point that matches the filter
  // (at most 200 characters); empty when there is none.
  QString MergeTextToString();
  TWPMailMergeState MailMerge;

  // ---- Pagination and page lookup ----
  int FindPageStart(int pageIndex, TParagraph*& par, int& offset, TLine*& line) const;
  int PageTextLength(TParagraph* par, TLine* line) const;
  int CursorPageIndex() const;
  int CursorLineOnPage() const;
  void GetPositionInfo(int& absolute, int& lineNumber, int offsetInLine, TLine* line,
                       TParagraph* par, int& offsetInPar, int& parNumber) const;
  void GetCursorPositionInfo(int& absolute, int& lineNumber, int& offsetInPar,
                             int& parNumber) const;
  virtual void SetCursorPositionInfo(int absolute, int lineNumber, int offsetInPar,
                                     int parNumber);
  int TextHeight() const;

  // ---- I/O state ----
  QString TextSaveFormat = QStringLiteral("AUTO");
  QString TextLoadFormat = QStringLiteral("AUTO");
  QString HTMLFilePath;
  // How pictures get their image files in HTML (TWPHTMLCreateImages, wpimage.h)
  // and the program's way of naming them.
  int HTMLCreateImages = 1;
  std::function<void(QObject* sender, QObject* object, const QString& path, QString& fileName)>
      OnHTMLCreateImageEvent;
  int HTMLStoreComment = 0;
  bool WriteBitmapMode = false;
  uint8_t LastIOResult = ioOK;
  QString IOExtension;     // upper case, with the dot; only during file loads and saves
  QString LastLoadDirectory;
  QString SavingFileName;
  bool SavingToFile = false;
  bool PasteFlag = false;
  bool FromCells = false;
  bool KeepCursor = false;
  bool RefuseFormattedLoad = false;  // set while "Data" is read: lines are broken anew
  bool HideInsertPoints = false;
  bool HideAutomatic = false;
  bool NoProtectedAttr = false;
  bool SingleCell = false;
  int SelectedCellCount = 0;  // paragraphs with pfCellSelected
  int InsertSourceKind = 0;
  // What the RTF writer adds beyond the text.
  bool WriteFormattedRTF = false;      // line ends and heights as "\wplin"
  bool WriteSectionPageWords = false;  // "\pgwsxn" and "\marglsxn" instead of "\paperw" and "\margl"
  bool WriteLeadingTabs = false;       // a single decimal tab that starts a line as "\wptab"
  bool NoOutlineTable = false;         // no outline-level table in the prologue
  // Which forms of its objects the RTF writer writes (TWPObjectWriteRTFModeGlobal,
  // rtfwriter.h); 3 lets each object's own mode decide.
  int WriteObjectMode = 3;
  // The background picture's file: loaded from a document's body tag, written
  // back into it (the readers and writers take the picture from the paint layer).
  bool BackgroundLoadFromFile = false;
  bool BackgroundSaveToFile = false;
  QString BackgroundFileName;
  std::function<void(QObject* sender, bool& doIt, TParagraph* par)> OnBeforePaste;

  // ---- Layout state the metrics read ----
  int InnerCellMargin = 25;  // twips
  bool FixedPitch = false;   // lines carry a stored pitch
  bool CenterLinesVertically = false;
  int TextLayer = 0;
  uint32_t PaintState = 0;
  int TextLeftOffset = 0;    // screen pixels
  int LeftPageOffset = 0;    // screen pixels
  int WrapTwipsOverride = 0; // with word wrap: the window's writing width, twips
  int Zoom = 100;
  int LastBorderSpace = 0;   // layout units, noted by LeftEdge
  int PendingTabKind = -1;   // kind of the last tab placed; right and decimal tabs pend
  int TabEnd = 0;            // where a pending right or decimal tab's text must end

  // ---- Pagination state ----
  uint8_t PageDisplay = 0;   // TWPPageDisplayFlag
  TWPPrintHeaderFooter PrintHeaderFooter = wprOnAllPages;
  bool Formatting = false;
  bool PartialFormat = false;
  bool KeepPageMarks = false;
  int PagesCounted = 0;
  int HalfGap = 0, FullGap = 0;
  std::function<void(QObject* sender, int pageNr, int& pageHeight, int& marginTop,
                     int& marginBottom)> OnMeasurePage;

  // The wrap width in layout units and in twips: the page's text width.
  int TextWidthLayout() const;
  int TextWidthTwips() const;

 protected:
  // Links a chain of read paragraphs into the text at the cursor; the cursor
  // ends after the inserted text.
  void InsertChainAtCursor(TParagraph* chain);
  // Re-formats after a load: everything, or the paragraphs marked for it.
  virtual void FormatAfterLoad(bool wholeText) {}

 private:
  int UsableHeight(int pageIndex);
  QString ChooseByContent(QIODevice* stream) const;
};
