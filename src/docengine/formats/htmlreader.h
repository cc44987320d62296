// The HTML reader: the engine's HTML subset (htmlformat.h) into paragraphs,
// attributes, tables, lists and objects.
//
// TWPHTMLReader reads what is left of the stream (up to a NUL byte), decodes
// it once (UTF-8 when it is valid UTF-8, else Windows-1252) and walks the
// characters: text between tags with its blanks folded, entities, tags looked
// up in the tag table and handled by their group. Tables are measured by a
// look ahead to the closing tag so that their cells get width shares.
//
// The input is untrusted: column and row spans are clamped to what the cell
// data's four-bit fields hold, tag names and attributes are cut to their
// lengths, nesting of lists and tables is bounded, and files the document
// names (the body background, images) load only from the document's folder.
#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "docengine/formats/textreader.h"
#include "docengine/model/wpobject.h"

struct THTMLTag;
struct TParagraphRec;

class TWPHTMLReader : public TWPTextReader, public TWPHTMLTagSource {
 public:
  static constexpr int MaxAttributes = 11;
  static constexpr int MaxAttributeLength = 127;
  static constexpr int MaxTagName = 20;
  static constexpr int MaxListLevel = 15;
  static constexpr int MaxColumns = 101;

  int ReadText(QIODevice* stream, TParagraph*& firstPar) override;
  void AppendChar(char16_t ch) override;
  // The value of an attribute of the tag being handled (any case), or null.
  QString GetParameterValue(const QString& name) override;
  // The picture of a file the document names: taken only from under the
  // document's folder; a null image when refused or unreadable.
  virtual QImage RequestBitmap(const QString& fileName);

  // What an object reading its tag asks (TWPHTMLTagSource).
  QString Attribute(const QString& name) const override;
  void SetKeepSpaces(bool on) override { keepSpaces_ = on; }

 private:
  struct ListLevel {
    int Type = 0;  // 0 none, 1 bullet, 2-6 the number style of an "ol"
    int LeftIndent = 0;
    int FirstIndent = 0;
    uint64_t TabSet = 0;
  };

  void MainLoop();
  void FlushBlank();
  void NewParagraph();
  void AppendLineBreak();
  void ReadEntity();
  void ReadTag();
  void ReadComment();
  // Parses the tag whose text starts at p (after "<"): name and attributes;
  // p ends after its ">". Returns false at the end of the text.
  bool ParseTag(qsizetype& p, QString& name, bool& closing, QStringList& names, QStringList& values) const;
  QString Attribute(const char* name) const;
  bool HasAttribute(const char* name) const;

  void HandleTag(const THTMLTag& tag, bool closing);
  void FrameTag(const THTMLTag& tag, bool closing);
  void CharacterTag(const THTMLTag& tag, bool closing);
  void ParagraphTag(const THTMLTag& tag, bool closing);
  void TableTag(const THTMLTag& tag, bool closing);
  void ListTag(const THTMLTag& tag, bool closing);
  void AnchorTag(bool closing);
  void RuleTag();
  void ObjectTag(const QString& name);
  void ApplyAlign(bool th = false);
  void ApplyFont(bool face, bool sizes);
  int ColorIndex(int red, int green, int blue);
  void PushAttr();
  void PopAttr();

  // Tables.
  int CountColumns() const;
  void StartCell(bool th);
  void MakeFillerCell(bool covered);
  void CompleteRow();
  TParObjectTable* CellData();

  QString text_;
  qsizetype pos_ = 0;
  QString tagName_;
  QStringList attrNames_, attrValues_;

  TAttr savedAttr_;
  TParagraphProps savedProps_;
  bool restore_ = false;
  std::vector<TAttr> attrStack_;
  int pendingBlanks_ = 0;
  bool atParStart_ = true;
  int listLevel_ = 0;
  TAttr baseAttr_;
  int baseSize_ = 3;
  bool skipContent_ = false;
  int listIndent_ = 0;
  std::array<ListLevel, MaxListLevel + 1> levels_{};
  bool listStart_ = false;
  bool pre_ = false;
  // Table.
  bool inTable_ = false;
  int columns_ = 0;
  bool cellBorders_ = false;
  int nesting_ = 0;
  std::array<int, MaxColumns> rowspan_{};
  int cellIndex_ = 0;
  int defaultShare_ = 0;
  int startShare_ = 0;
  int commentCount_ = 0;
  bool titleCapture_ = false;
  QString target_;
  int paletteUsed_ = 0;
  bool headingClosed_ = false;
  bool implicitPar_ = false;  // the empty paragraph a closing heading opened
  bool breakPar_ = false;     // the current paragraph was opened by "<br>" and is empty
  bool numberedStart_ = false;
  // The object that takes the characters up to its closing tag.
  QPointer<TWPObject> openObject_;
  bool keepSpaces_ = false;
};

// Registers the HTML reader class.
void WPReadHTInitialization();
