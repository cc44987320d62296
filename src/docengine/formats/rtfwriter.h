// The RTF writer: an engine text, a block or a header or footer text as one
// document in the engine's RTF dialect.
//
// TWPRTFWriter rides on the plain writer's document walk and turns each
// paragraph start, attribute run, character run, object, footnote, line end and
// paragraph end into RTF. It keeps a stack of the groups it opened (paragraph,
// tabs, table row, border, numbering), each with a copy of what a reader holds
// at that level, so that it opens and closes groups only where paragraph
// properties change and every group it opens is closed exactly once.
//
// Characters go out as the dialect wants them: printable ASCII as it is,
// Windows-1252 characters as "\'xx", everything beyond as "\uN?", and a symbol
// font's characters as their byte codes.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "docengine/formats/textwriter.h"

class TWPSpecialTextProperty;

// Which forms of its objects the RTF writer writes (the engine's WriteObjectMode):
// the engine's own object stream, the object's standard RTF, both, or as each
// object's WriteRTFMode says.
enum TWPObjectWriteRTFModeGlobal {
  wobStandard = 0, wobRTF = 1, wobStandardAndRTF = 2, wobDependingOnObject = 3, wobRTFContentOnly = 4,
};

class TWPRTFWriter : public TWPTextWriter {
 public:
  static constexpr int MaxStoredCells = 50;

  void Prepare() override;
  int WriteHeader(QIODevice* stream) override;
  int WriteBody(QIODevice* stream) override;
  int WriteFooter(QIODevice* stream) override;
  int WriteAttribute() override;
  int WriteChars(int count) override;
  int WriteLineEnd() override;
  int WriteParagraphEnd() override;
  int WriteParagraphStart() override;
  int WriteObject(int number, QObject* object) override;
  int WriteFootnote(int number) override;
  int WriteFloatingObjects(int paragraphIndex) override;

  // Clears the mark of an automatic run; writes nothing.
  virtual void ResetAutomaticFlag() { automaticMark_ = false; }
  // Called after a table ends; a derived writer may add words there.
  virtual void ParagraphResetHook() {}

  // Text as the dialect writes strings of the header (title, names, footnote
  // text): bytes 0-32 as "\'xx", backslash and braces escaped, other
  // Windows-1252 characters as raw bytes, the rest as "\uN?".
  static QByteArray EscapeString(const QString& text);

 protected:
  enum TNodeKind : uint8_t { nkParagraph = 0, nkTabs = 1, nkRow = 2, nkBorder = 3, nkNumbering = 4 };
  // One open group and what a reader holds at its level.
  struct Node {
    uint8_t Kind = nkParagraph;
    bool NoBrace = false;  // a header's paragraph group, closed by the header's brace
    uint64_t TabSet = 0;
    uint16_t Border = 0;
    uint8_t BorderWidth = 0, BorderSpacing = 0;
    uint8_t BorderColors[2] = {0, 0};
    uint8_t NumberStyle = 0, OutlineLevel = 0;
  };
  struct StoredCell {
    uint16_t Border = 0;
    uint8_t BorderWidth = 0, BorderSpacing = 0;
    uint8_t BorderColors[2] = {0, 0};
    uint8_t Colors = 0, Shading = 0, WidthShare = 0, StartShare = 0;
    int16_t SpaceBefore = 0, LineSpacing = 0;
    bool operator==(const StoredCell&) const = default;
  };

  void Out(const char* s) { out_ += s; }
  void Out(const QByteArray& s) { out_ += s; }
  void OutChar(char c) { out_ += c; }
  void OutNumber(const char* word, int value);
  void EndWords();
  int Flush(bool all);

  void PushWriterGroup(uint8_t kind);
  void PopWriterGroup();
  void CloseAllGroups();
  bool HasNode(uint8_t kind) const;
  void CloseDownTo(uint8_t kind);
  Node& Top() { return stack_.back(); }

  void WriteFontEntry(int slot, int number);
  void WriteColorTable();
  void WritePageWords();
  void WriteOutlineTable();
  void WriteNumberStyleWords(const struct TWPNumberStyleRec& rec, bool bullet);
  int WriteSpecialText(const char* keyword, TWPSpecialTextProperty* text, int layer);
  void WriteBorderWords(const TParagraph& p);
  void WriteTabStops(uint64_t tabSet);
  void WriteRowDefinition(TParagraph* first);
  bool RowMatches(TParagraph* first) const;
  StoredCell CellOf(TParagraph* p) const;
  void WriteNumbering(TParagraph* p);
  void WriteShading(const TParagraph& p);
  void WriteParagraphWords(TParagraph* p, TParagraph* prev);
  void CloseAutomaticText();
  void CloseRtfCode();
  void CloseBookmark();
  void AppendChar(char16_t c, bool symbolFont, bool inCell, bool lineStart);
  bool IsSymbolFont(int font) const;
  int TextWidth() const;

  QByteArray out_;
  std::vector<Node> stack_;
  bool inSection_ = false;
  bool blockWriting_ = false;
  bool rtfCodeOpen_ = false;
  QByteArray codeTail_;  // the last bytes of the open RTF-code run
  bool fieldOpen_ = false;
  bool unnamedInsertPoint_ = false;
  bool hiddenWritten_ = false;
  bool automaticMark_ = false;
  bool shadingWritten_ = false;   // from then on every paragraph states its shading
  bool attrValid_ = false;
  TAttr lastAttr_;
  int lastTableId_ = -1;
  QString bookmarkName_;
  bool bookmarkOpen_ = false;
  int bookmarkNumber_ = 0;
  int whiteIndex_ = -1;
  std::vector<StoredCell> rowCells_;
  int rowTableId_ = 0;
  int parOrdinal_ = 0;       // the paragraph's place in its chain, from 0
  bool parOrdinalValid_ = false;
  int result_ = 0;
};

// Registers the RTF writer class.
void WPwrtRTFInitialization();
