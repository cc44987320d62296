// The written form of enciphered text: Base64 with the standard alphabet, "="
// as the fill and no line breaks. The reading is as lenient as the files that
// hold such text expect: only a length that is no multiple of 4 fails, and a
// character outside the alphabet reads as 0.
#pragma once

#include <QByteArray>
#include <QString>

QString CipherBase64(const QByteArray& bytes);
bool DecodeCipherBase64(const QString& text, QByteArray& bytes);
