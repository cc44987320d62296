// The plain-text writer, and the base of the RTF and HTML writers.
//
// TWPTextWriter walks the range the engine gives it paragraph by paragraph and
// line by line, splits lines into runs of equal attributes and hands them to
// hooks that subclasses override. As plain text it writes the characters, CR LF
// at every paragraph end (at every line end with soHardLineBreaks) and, for a
// stream, a closing NUL byte. The text is Windows-1252 when every character
// fits, else UTF-8, so it is collected first and encoded once at the end.
#pragma once

#include <QObject>
#include <QString>

#include "docengine/model/textreaderwriter.h"

class TWPTextWriter : public TWPCustomTextWriter {
 public:
  bool SkipHidden = false;
  bool SingleCharRuns = false;
  int TextLayer = 0;

  void WriteNumber(QByteArray& buffer, int value) override;
  void WriteHexByte(QByteArray& buffer, uint8_t byte) override;
  int WriteHexData(const uint8_t* data, int count) override;
  void Prepare() override;
  int WriteHeader(QIODevice* stream) override;
  int WriteBody(QIODevice* stream) override;
  int WriteFooter(QIODevice* stream) override;
  void EscapeText(const QByteArray& text, QByteArray& result) override;

  // Hooks the document walk calls.
  // Returns the characters it consumed itself (0 for the plain writer).
  virtual int WriteAttribute() { return 0; }
  virtual int WriteChars(int count);
  virtual int WriteLine(int from, int to);
  virtual int WriteLineEnd();
  virtual int WriteParagraphEnd();
  virtual int WriteLineStart() { return 0; }
  virtual int WriteParagraphStart() { return 0; }
  virtual int WriteObject(int number, QObject* object) { return 0; }
  virtual int WriteFloatingObjects(int paragraphIndex);
  virtual int WriteFootnote(int number) { return 0; }

 protected:
  // Writes bytes to the stream: 0, or 5 when it took fewer.
  int WriteBytes(const QByteArray& bytes);
  bool HardLineBreaks() const;

  QString text_;  // plain text collected for one encoding at the end
};

// Registers the plain-text writer class.
void Wpwrite2Initialization();
