// The plain-text reader, and the base of the RTF and HTML readers.
//
// TWPTextReader reads bytes in blocks of 1024 and builds paragraphs: a CR LF
// pair, a lone CR or a lone LF ends a paragraph, so text from Windows, old Mac
// and Linux files all keep their paragraphs; a NUL byte ends the text. Plain
// text is decoded as the design fixes it: UTF-8 when it has a BOM or is valid
// UTF-8, else Windows-1252. Subclasses (RTF, HTML) read bytes through ReadByte
// and build through StartParagraph and AppendChar.
#pragma once

#include <QByteArray>
#include <array>

#include "docengine/model/textreaderwriter.h"

// A read that met the end of the data inside the document: what it held was
// read and stays, and the caller is told by this result code.
constexpr uint8_t ioIncomplete = 7;

class TWPTextReader : public TWPCustomTextReader {
 public:
  static constexpr int BlockSize = 1024;
  static constexpr int ProgressStep = 65536;

  TWPTextReader();

  void ParseSpecialChar(char16_t ch) override;
  int ParseChar(char16_t ch) override;
  void AppendChar(char16_t ch) override;
  void SetStream(QIODevice* stream) override;
  int ReadText(QIODevice* stream, TParagraph*& firstPar) override;

  // The next byte (0 to 255), or -1 at the end of the stream.
  int ReadByte();
  void UnreadByte();
  // Puts the stream just after the last consumed byte and empties the block.
  void SyncStream();
  void StartParagraph();
  void TrimLines(TParagraph* par);
  static int HexByteValue(char16_t high, char16_t low);

  int InitialLineLength = 60;
  std::array<int32_t, 15> State{};  // cleared by SetStream, for subclasses

 protected:
  // Opens the paragraph the reader fills (a new one when inserting).
  void BeginText(TParagraph*& firstPar);
  // The text of the stream up to a NUL or its end, decoded.
  QString ReadPlainText();

  QByteArray block_;
  int blockCount_ = 0;
  int blockUsed_ = 0;
  qint64 blockStart_ = 0;
  bool lastWasCR_ = false;
};

// Registers the plain-text reader class.
void Wpread2Initialization();
