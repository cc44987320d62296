// Single-byte text at file and device boundaries.
//
// Inside, all text is Unicode (QString). Programs, memory files, INI files,
// component streams, fixed-width records, printer codes, CSV and cipher input
// are single-byte formats: they go through the Windows-1252 table here. The five
// bytes that code page leaves undefined map to the C1 controls of the same value
// and back, so every byte survives a round trip. Old text-mode files use code
// page 437.
#pragma once

#include <QByteArray>
#include <QString>

namespace codec {

// Bytes to text, every byte kept.
QString fromAnsi(const QByteArray& bytes);
QString fromAnsi(const char* data, qsizetype size);
// Text to bytes; a character the code page cannot carry becomes '?'.
QByteArray toAnsi(const QString& text);
// True when every character of text has a Windows-1252 byte.
bool fitsAnsi(const QString& text);
// One character each way; ansiByte gives -1 for a character with no byte.
QChar ansiChar(unsigned char byte);
int ansiByte(QChar ch);

QString fromOem(const QByteArray& bytes);   // code page 437
QByteArray toOem(const QString& text);      // '?' for what 437 lacks

// Plain text files: UTF-8 when it has a BOM or is valid UTF-8, else Windows-1252.
QString decodePlainText(const QByteArray& bytes);
// Windows-1252 when every character fits, else UTF-8 (no BOM).
QByteArray encodePlainText(const QString& text);

}  // namespace codec
