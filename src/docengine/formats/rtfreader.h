// The RTF reader: the engine's RTF dialect into paragraphs, lines and attributes.
//
// TWPRtfReader is a byte-driven state machine over the plain-text reader's
// buffered input. A stack of group frames keeps what "{" saves and "}"
// restores (attribute, paragraph properties, destination); control words are
// looked up in the dialect's table (rtfwords.h) and handled by kind; text goes
// to a handler chosen by the current destination. It reads one document and
// stops after the brace that closes it, so several documents can follow one
// another in a stream.
//
// Text stays Unicode: "\'xx" and raw bytes above 127 read through the
// document's code page (Windows-1252 unless "\ansicpg437"), bytes in a symbol
// font keep their code, and "\uN" reads a character and skips its fallback.
//
// The input is untrusted (files, the clipboard, drops, the web cache), so every
// table has its bound: 99 fonts, 16 colours, 50 cells a row, names and number
// texts cut to their lengths, a parameter that is not a 32-bit number fails the
// read, nesting deeper than MaxDepth fails it too.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>
#include <vector>

#include "docengine/formats/textreader.h"
#include "docengine/model/lists.h"

struct TWPFootnoteRec;

class TWPRtfReader : public TWPTextReader {
 public:
  static constexpr int MaxDepth = 1000;        // groups nested deeper fail the read
  static constexpr int MaxCells = 50;          // cells of a row definition
  static constexpr int MaxNameLength = 255;    // font, table, bookmark, object names
  static constexpr int MaxInstruction = 399;   // characters of a field instruction
  static constexpr int LineBreakCode = 1010;   // "\line" until it is stored as 10
  static constexpr int PlainLineCapacity = 250;
  static constexpr int FormattedLineCapacity = 400;

  // Destination states: where the characters of the current group go.
  enum TState : uint8_t {
    dsBody = 0, dsSkip = 1, dsFontTable = 2, dsColorTable = 3, dsPicture = 4, dsPicFile = 5,
    dsTitle = 6, dsComment = 7, dsSubject = 8, dsFootnote = 9, dsUser = 10,
    dsFieldResult = 11, dsFieldInst = 12, dsBookmark = 13, dsHeader = 15, dsFooter = 16,
    dsStyleSheet = 17, dsNumberAfter = 18, dsNumberBefore = 19, dsTableName = 20,
    dsMergeText = 21, dsInitCode = 22, dsDataFiles = 23, dsObjData = 24, dsObjName = 25,
    dsObjClass = 26, dsObjTime = 27, dsCellName = 28, dsCellCommand = 29,
  };

  // The picture being read (cleared when a picture group starts and after it
  // ends). Objects that read themselves from RTF take their sizes from here.
  struct TPictureBlock {
    int GoalWidth = 0, GoalHeight = 0;      // twips
    int Width = 0, Height = 0;              // "picw", "pich"
    int ScaleX = 0, ScaleY = 0;             // percent, 0 = none
    QString FileName;                       // "picfile", at most 255 characters
    uint8_t Kind = 0;                       // TPictureKind
    uint8_t Position = 0;                   // 0 in-line, 1 paragraph, 2 page
    int RelX = 0, RelY = 0;
    uint8_t Wrap = 0;
    int BitsPerPixel = 0, Planes = 0, BytesPerRow = 0;
    int MappingMode = 0;
    bool EngineObject = false;              // "zuzaduv": the engine's own object stream
    bool Background = false;                // "wpbackbmp"
    QByteArray Data;                        // the decoded bytes
  };
  enum TPictureKind : uint8_t {
    pkMetafile = 0, pkEnhancedMetafile = 1, pkDib = 2, pkDeviceBitmap = 3, pkBitmapFile = 4,
    pkPng = 5, pkJpeg = 6,
  };
  // The OLE object of an "object" group.
  struct TOleBlock {
    bool Open = false, Result = false, Update = false;
    QString ClassName, Name, Time;
    QByteArray Data;
    int Width = 0, Height = 0;
  };

  TWPRtfReader();
  ~TWPRtfReader() override;

  int ReadText(QIODevice* stream, TParagraph*& firstPar) override;

  const TPictureBlock& Picture() const { return picture_; }
  const TOleBlock& OleObject() const { return ole_; }

  // Hooks for derived readers; the base does nothing.
  virtual void AfterReadText(TParagraph* first) {}
  virtual int UserDestinationBegin(int id, int value) { return 0; }
  virtual int UserDestinationEnd() { return 0; }
  virtual int UserDestinationChar(int ch) { return 0; }

 protected:
  // Each returns 0 to go on; any other value stops reading (2 the group stack
  // ran empty, 3 an unknown id, 5 an error).
  virtual int PushGroup();
  virtual int PopGroup();
  virtual int ReadControl();
  virtual int HandleChar(int ch);
  virtual int HandleControlWord(const char* name, int length, bool hasParam, int param);
  virtual int StoreChar(int ch);
  virtual int EndDestination(int state);
  virtual int SetProperty(int id, int value);
  virtual int BeginDestination(int id, int value);
  virtual int HandleSymbol(int id);
  // Fields, pictures and objects (rtfreaderfields.cpp).
  virtual int InsertPicture(const QString& fileName, int goalWidth, int goalHeight);
  virtual int EvaluateField();

  // The character of a text byte: its code page, or the byte itself in a
  // symbol font.
  int CharOfByte(int byte) const;
  // The character of an escaped or raw text byte; -1 while the first byte of
  // a two-byte character waits for its second.
  int EscapedChar(int byte);
  // The code page of the text at the current font.
  int CurrentCodePage() const;
  // Stores an object placeholder for the object reference number.
  void StoreObjectChar(int number);
  // Appends ch with attr to the current line, ignoring the read state.
  void AppendStored(char16_t ch, const TAttr& attr);

 private:
  struct Frame {
    TAttr Attr;
    TParagraphProps Props;
    uint8_t State = 0;
    uint8_t SubState = 0;
    bool TabCleared = false;
    bool InRow = false;
    uint8_t UnicodeSkip = 1;
  };
  struct CellDef {
    int Edge = 0;
    uint16_t Border = 0;
    uint8_t BorderWidth = 0;
    uint8_t BorderColors[2] = {0, 0};
    uint8_t BorderSpacing = 0;
    uint8_t Colors = 0;
    uint8_t Shading = 0;
    bool HasShading = false;
    int MergeCount = 0;
  };
  struct BodyContext {
    TParagraph* Par = nullptr;
    TLine* Line = nullptr;
    int LineChars = 0, ParChars = 0, ParCounter = 0;
    bool TabCleared = false;
    bool Dirty = false, SnapshotValid = false;
    TParagraphProps SnapProps;
    TAttr SnapAttr;
    TParagraph* PendingBorderEnd = nullptr;
  };

  inline int NextByte();
  int ReadLoop();
  int ReadParameter(bool& hasParam, int& value);
  int ReadBinary(int count);
  int EndAtBadEscape(int byte);
  int SkipControl();
  int HandleTextByte(int byte);
  int FeedHex(int byte);
  int FlushHex();
  int CompletePicture();

  // Paragraphs.
  void ApplyProps(TParagraph* p, const TParagraphProps& props, bool inRow);
  void ApplyCell(TParagraph* p, const CellDef& cell);
  void FinishParagraph(TParagraph* p);
  void StartNextParagraph();
  int EndParagraph(bool fromCell);
  void ClearProps();
  void TakeFinalProps(TParagraph* p);
  void TrimParagraph(TParagraph* p);
  void SetBorderWord(uint16_t& border, int word);
  void SetBorderColor(uint8_t colors[2], int index);
  int MapColor(int entry) const;
  int MapFont(int entry) const;

  // Tables.
  void BeginRow();
  void EndRowData();
  int CellEnd();
  void UpdateRowTable();
  CellDef& DefiningCell();
  const CellDef& CurrentCell() const;

  // Destinations.
  void CompleteFontEntry();
  void CompleteColorEntry();
  void CompleteStyleEntry();
  void CompleteNumbering();
  void BeginSpecialText(bool header, int kindWord);
  void EndSpecialText();
  void AppendHeaderString(int ch);
  void FieldInstructionChar(int ch);
  void FieldResultChar(int ch);
  void FootnoteChar(int ch);
  void BeginFootnote();
  void EndBookmarkName();

  // Fields (rtfreaderfields.cpp).
  void FieldHyperlink(const QString& rest);
  void FieldSymbol(const QString& rest);
  void FieldMergeField(const QString& rest);
  void FieldRef(const QString& rest);
  void FieldObject(const QString& instruction);
  void FieldIncludePicture(const QString& rest);
  QString SafeDocumentPath(const QString& name) const;
  int InsertObject(QObject* object, int goalWidth, int goalHeight);

  // ---- Parsing state ----
  std::vector<Frame> frames_;
  int depth_ = 0;
  uint8_t state_ = dsBody;
  uint8_t subState_ = 0;         // 3: inside a quoted picture-file name
  bool ignorableNext_ = false;   // "\*" seen
  bool groupSeen_ = false;
  int unicodeSkip_ = 1;          // "\uc"
  int unicodePending_ = 0;       // fallback characters still to skip
  bool rtfCode_ = false;
  int rtfCodeMatched_ = 0;
  bool suppressText_ = false;    // "\wpnr" up to "\plain"
  int codePage_ = 1252;
  int pendingLead_ = -1;         // first byte of a two-byte character
  std::array<int, 100> slotCodePage_{};  // per text font slot; 0: the document's
  qint64 progressStep_ = 0, lastProgress_ = 0;
  int lineCapacity_ = PlainLineCapacity;
  bool formatted_ = false;
  bool richText_ = true;

  // ---- Maps ----
  std::array<int, 99> fontMap_{};
  std::array<int, 16> colorMap_{};
  int fontEntry_ = -1, fontCharset_ = -1;
  QString fontName_;
  int red_ = 0, green_ = 0, blue_ = 0, colorCount_ = 0;

  // ---- Page ----
  int pageWidth_ = 0, pageHeight_ = 0;
  int marginLeft_ = 0, marginRight_ = 0, marginTop_ = 0, marginBottom_ = 0;
  int defaultTab_ = 0;
  bool landscape_ = false;
  bool pageFromFile_ = false;

  // ---- Paragraph ----
  TParagraphProps props_;
  bool tabCleared_ = false;
  int nextTabKind_ = 0;
  bool borderStarted_ = false;   // a border word was read for this paragraph
  int borderEdge_ = 0;           // edge a following "brdrcf" colours
  bool borderBetween_ = false;
  TParagraph* pendingBorderEnd_ = nullptr;  // ends its bordered run once the next paragraph is one
  // What the paragraph in progress had before groups closed around it.
  bool parDirty_ = false, snapshotValid_ = false;
  TParagraphProps snapProps_;
  TAttr snapAttr_;

  // ---- Table row ----
  bool inRow_ = false;
  bool tableOpen_ = false;       // rows follow each other without a paragraph between
  bool rowOpen_ = false;         // a row's cells are being read: "\trowd" or "\intbl" up to "\row"
  const TLine* parBreakLine_ = nullptr;  // where a "\par" in a row left its line break
  int parBreakLength_ = -1;
  int cellCount_ = 0;
  std::array<CellDef, MaxCells + 1> cells_{};
  int rightmostEdge_ = 0;
  int cellIndex_ = 0, cellsInRow_ = 0;
  int shareSum_ = 0;
  int rowLeft_ = 0, rowGap_ = 0;
  int tableId_ = 0, pendingTableId_ = 0;
  QString tableName_;
  int tableLeft_ = 0, tableRight_ = 0;
  TParagraph* rowFirstCell_ = nullptr;

  // ---- Numbering ----
  bool pnActive_ = false, pnSection_ = false;
  int pnDepth_ = 0;  // depth of the group that holds the definition
  int pnLevel_ = 0;
  TWPNumberStyleRec pnRec_{};
  QString pnBefore_, pnAfter_;

  // ---- Style sheet ----
  // The font and size of style 0 ("Normal"): what text that names neither
  // (after "\plain", or with no character word at all) is written in.
  bool normalKnown_ = false;
  uint8_t normalFont_ = 0, normalSize_ = 0;
  int styleDepth_ = 0;
  TWPRTFStyle styleEntry_{};
  QString styleName_;
  bool styleHasPar_ = false, styleHasOther_ = false;

  // ---- Bookmarks ----
  bool bookmarkNamePending_ = false;
  QString bookmarkName_;
  bool inBookmark_ = false;
  int bookmarkNumber_ = 0;

  // ---- Fields ----
  QString instruction_;
  bool instQuote_ = false, instEscape_ = false;
  int pendingInsertPoint_ = 0;
  int automaticNumber_ = 0;
  QString refText_;
  int refPos_ = 0;
  TAttr fieldAttr_;
  bool engineObjectRead_ = false;

  // ---- Footnotes, merge text, header and footer ----
  TWPFootnoteRec* footnote_ = nullptr;
  char16_t footnoteMark_ = 0;
  QString mergeText_;
  BodyContext body_;
  bool inSpecialText_ = false;
  bool specialHeaders_ = false;
  int specialKind_ = 0;
  bool specialIsHeader_ = true;
  TParagraph* specialFirst_ = nullptr;

  // ---- Pictures and objects ----
  TPictureBlock picture_;
  bool pictureOpen_ = false;
  int hexHigh_ = -1;
  TOleBlock ole_;
  int objTag_ = 0, objWidth_ = 0, objHeight_ = 0;
};

// Registers the RTF reader class.
void WpReaderInitialization();
