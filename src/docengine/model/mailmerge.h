// Mail merge: insert points filled with the answers of the program.
//
// An insert point is a marker character with afsIsInsertpoint whose attribute
// number names it in the engine's insert-point list; the automatic text
// (afsAutomatic) right after it is its current value. Merging walks the text,
// asks OnMailMergeGetText for every insert point that matches the filter and
// puts the answer in place of the old automatic text: plain text, RTF or HTML
// (paragraphs and tables included), a text object, or another engine's text.
//
// A paragraph is rebuilt aside and swapped in only when all its insert points
// were answered, so a handler that throws leaves the paragraph as it was.
// The engine side is TWPRTFTextIo::MergeText (mailmerge.cpp).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>

#include "docengine/model/attr.h"

class QIODevice;
class TWPRTFTextIo;

// Option flags of an answer (TWPMMInsertTextContents::Options).
enum TWPMergeOption : uint16_t {
  mmStopMerging = 0x01,     // no insert point after this one is merged
  mmTrim = 0x02,            // blanks, CR and LF cut at both ends of plain text
  mmNoFirstParProps = 0x04, // the paragraph keeps its properties
  mmTakeParProps = 0x08,    // read paragraphs take the insert point's paragraph's
  mmIsRTF = 0x10,
  mmIsHTML = 0x20,
  mmDropBlanks = 0x40,      // blanks and tabs after the insert point go
  mmAsObject = 0x80,        // the object is inserted as a text object
  mmDeleteEmptyPar = 0x100, // a paragraph the merge leaves empty goes
};

// What the handler receives and fills for one insert point.
class TWPMMInsertTextContents {
 public:
  static constexpr int MaxOldText = 256;

  // The text to insert (plain, or RTF or HTML by its first characters).
  void SetText(const QString& text);
  // The whole stream, read from its start.
  void SetStream(QIODevice* stream);
  void SetStream(const QByteArray& bytes);
  // A text object inserted in place of the automatic text.
  void SetImage(QObject* object);
  // The attribute of the insert point: what the inserted characters take.
  TAttr GetAttr() const { return Attr; }
  void Reset();

  bool HasText = false;
  QString Text;
  bool HasStream = false;
  QByteArray Stream;
  QObject* Object = nullptr;
  TWPRTFTextIo* SourceEngine = nullptr;  // another engine whose text goes in
  TWPRTFTextIo* Engine = nullptr;        // the engine being merged
  QString OldText;                       // automatic text before the merge
  uint16_t InsertPointNumber = 0;
  char16_t MarkerChar = 0;
  uint16_t Options = 0;                  // TWPMergeOption
  QString Value, Name;
  TAttr Attr;
};

using TWPMailMergeGetTextEvent =
    std::function<void(QObject* sender, const QString& inspname, TWPMMInsertTextContents& contents)>;

// The engine's merge state.
struct TWPMailMergeState {
  TWPMailMergeGetTextEvent OnMailMergeGetText;
  char16_t FilterMarker = 0;  // 0: any marker
  int FilterNumber = 0;       // 0: any insert point
  bool Trim = false;          // plain answers are always trimmed
  TAttr Attr;                 // the attribute of the insert point being merged
  int PageCounter = 0;        // pages passed so far, for the handler
  int Mode = 1;               // 0 while merging
  int ObjectsLeftOut = 0;     // object answers no reference could be made for
};
