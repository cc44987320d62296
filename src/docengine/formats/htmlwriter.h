// The HTML writer: a text or a block of it in the forms of the HTML subset
// (htmlformat.h).
//
// TWPHTMLWriter rides on the plain writer's document walk. Paragraphs open
// the tags of their kind (plain, aligned, list item, heading, rule, table
// cell) and push their closing texts on a stack; character runs close and
// reopen their character tags; hyperlinks are collected with their hidden
// target and written as one anchor.
//
// Document content never becomes markup: every text and every attribute value
// (title, font faces, names, targets, footnotes, RTF code) goes out escaped,
// and a comment kept from reading goes back as a comment that cannot end early.
// The output is ASCII: what lies beyond is written as entities.
#pragma once

#include <QString>
#include <vector>

#include "docengine/formats/textwriter.h"
#include "docengine/model/lists.h"

class TWPHTMLWriter : public TWPTextWriter {
 public:
  void Prepare() override;
  int WriteHeader(QIODevice* stream) override;
  int WriteBody(QIODevice* stream) override;
  int WriteFooter(QIODevice* stream) override;
  int WriteParagraphStart() override;
  int WriteParagraphEnd() override;
  int WriteLineEnd() override;
  int WriteAttribute() override;
  int WriteChars(int count) override;
  int WriteObject(int number, QObject* object) override;
  int WriteFootnote(int number) override;

 private:
  enum TNodeKind : uint8_t { hnPlain = 0, hnListItem = 1, hnList = 2, hnBlock = 4 };
  struct Node {
    uint8_t Kind = hnPlain;
    QString Closing;
    bool Heading = false;
    bool ForCell = false;
    int ListLevel = 0;  // for a list: the outline level it was opened for
  };

  void Out(const QString& s);
  int Flush();
  void Push(uint8_t kind, const QString& closing, bool forCell = false, bool heading = false);
  void PopOne();
  void CloseCharacterTags();
  void WriteLink();
  QString ColorText(int index) const;
  QString AlignWord(int align, bool withLeft) const;
  QString StyleName(const TParagraph* p) const;
  void StartCell(TParagraph* p);
  void StartNumbered(TParagraph* p);
  bool HeadingOpen() const;

  QString out_;     // output gathered for the stream (ASCII only)
  QString* sink_ = &out_;
  QString capture_; // a link's text while it is collected
  std::vector<Node> nodes_;
  std::vector<QString> charClosings_;
  int linkState_ = 0;  // 0 none, 1 collecting the link text, 2 collecting the target
  bool rule_ = false;
  QString target_, linkText_;
  QString pendingBookmark_;
  int lastBookmark_ = -1;
  int openLists_ = 0;
  int listLevel_ = 0;
  TWPNumberStyleRec currentStyle_{};
  bool styleInForce_ = false;
  int result_ = 0;
};

// Registers the HTML writer class.
void WPWrtHTInitialization();
