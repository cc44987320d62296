// The two abstract classes every document format derives from.
//
// A reader turns bytes into paragraphs of the engine; a writer walks a range of
// paragraphs and turns them into bytes. Both are made by class name from the
// class registry (classregistry.h), used for one load or save and freed. The
// engine's I/O layer (rtftextio.h) fills their fields before use, so a reader or
// writer made by name starts with every field zero and needs no constructor
// arguments. The plain-text classes (docengine/formats) implement them and are
// the bases of the RTF and HTML classes.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "docengine/model/attr.h"
#include "docengine/model/classregistry.h"
#include "docengine/model/paragraph.h"

class QIODevice;
class TTextHeader;
class TWPRTFTextIo;

// Result codes of loading and saving (the engine's last I/O result).
enum TWPIOResult : uint8_t {
  ioOK = 0,
  ioCancelled = 1,
  ioReaderError = 3,  // the reader stopped while making a paragraph or reading
  ioRefused = 4,
  ioFailed = 5,       // also a stream that took fewer bytes than offered
  ioNothing = 6,      // nothing to write, or a read that failed inside ReadWith
};

class TWPCustomTextReader : public TWPPersistent {
 public:
  TParagraphProps ParTemplate;  // the first paragraph a reader makes takes these
  bool Inserting = false;       // the text goes into existing text: leave the page alone
  int DefaultFont = 0;
  int DefaultSize = 0;
  QIODevice* Stream = nullptr;
  TLine* CurLine = nullptr;
  int LineChars = 0;
  int ParChars = 0;
  uint8_t ResultCode = ioOK;
  TAttr Attr;                   // every stored character gets a copy
  TTextHeader* Header = nullptr;
  TWPRTFTextIo* Engine = nullptr;
  TParagraph* CurPar = nullptr;
  int ParCounter = 0;
  char16_t EscapeChar = 0;
  bool AutomaticText = false;
  bool Merge = false;
  bool FromCells = false;
  int HTMLStoreComment = 0;
  QString HTMLFilePath;

  virtual void ParseSpecialChar(char16_t ch) = 0;
  // Nonzero stops reading.
  virtual int ParseChar(char16_t ch) = 0;
  virtual void AppendChar(char16_t ch) = 0;
  virtual void SetStream(QIODevice* stream) = 0;
  // The entry point; firstPar receives the first paragraph read into.
  virtual int ReadText(QIODevice* stream, TParagraph*& firstPar) = 0;
  // The value of a named parameter of the element being read; empty when none.
  virtual QString GetParameterValue(const QString& name) { return QString(); }
};

class TWPCustomTextWriter : public TWPPersistent {
 public:
  QIODevice* Stream = nullptr;
  TParagraph* LastWrittenPar = nullptr;
  TLine* LastWrittenLine = nullptr;
  TAttr RunAttr;
  TParagraph* CurPar = nullptr;
  TLine* CurLine = nullptr;
  int WrittenCount = 0;
  int TotalCount = 0;
  int TextPos = 0;  // index into CurLine's text and attributes
  uint8_t DocState = 0;
  bool WantStatistics = false;
  TWPRTFTextIo* Engine = nullptr;
  // The range: a null RangeLastPar runs to the end of the text, a null
  // RangeFirstLine starts at the first paragraph's first line.
  TParagraph* RangeFirstPar = nullptr;
  TParagraph* RangeLastPar = nullptr;
  TLine* RangeFirstLine = nullptr;
  TLine* RangeLastLine = nullptr;
  int StartOffset = 0;
  int EndOffset = 0;
  bool HideInsertPoints = false;
  bool HideAutomatic = false;
  bool TextEmpty = false;
  bool NoTerminator = false;
  bool WriteBitmapMode = false;
  bool NoProtectedAttr = false;
  bool NoBorders = false;
  int MostUsedFont = 0;
  int MostUsedSize = 0;
  QString HTMLFilePath;

  // Decimal digits of value (0 to 999999) appended to buffer.
  virtual void WriteNumber(QByteArray& buffer, int value) = 0;
  // Two lower-case hexadecimal digits, high half first.
  virtual void WriteHexByte(QByteArray& buffer, uint8_t byte) = 0;
  virtual int WriteHexData(const uint8_t* data, int count) = 0;
  virtual void Prepare() = 0;
  virtual int WriteHeader(QIODevice* stream) = 0;
  virtual int WriteBody(QIODevice* stream) = 0;
  virtual int WriteFooter(QIODevice* stream) = 0;
  virtual void EscapeText(const QByteArray& text, QByteArray& result) = 0;
};
