// The written form of enciphered text; see ciphertext.h.
#include "platform/ciphertext.h"

QString CipherBase64(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

bool DecodeCipherBase64(const QString& text, QByteArray& bytes) {
  bytes.clear();
  // Only the length is checked. A "=" and any character outside the alphabet both read as 0
  // through value.
  if (text.size() % 4 != 0) return false;
  auto value = [](QChar c) -> int {
    const char16_t u = c.unicode();
    if (u >= 'A' && u <= 'Z') return u - 'A';
    if (u >= 'a' && u <= 'z') return u - 'a' + 26;
    if (u >= '0' && u <= '9') return u - '0' + 52;
    if (u == '+') return 62;
    if (u == '/') return 63;
    return 0;
  };
  for (qsizetype i = 0; i < text.size(); i += 4) {
    int fill = 0;
    // Fill is looked at in the last group only: "==" drops two bytes and "=" drops one. So 8
    // characters ending in "==" give 3 + 1 = 4 bytes.
    if (i + 4 == text.size()) fill = text[i + 3] == u'=' ? (text[i + 2] == u'=' ? 2 : 1) : 0;
    // Four 6-bit values make 24 bits, which are appended high byte first.
    const quint32 group = quint32(value(text[i])) << 18 | quint32(value(text[i + 1])) << 12 |
                          quint32(value(text[i + 2])) << 6 | quint32(value(text[i + 3]));
    bytes.append(char(group >> 16));
    if (fill < 2) bytes.append(char(group >> 8));
    if (fill < 1) bytes.append(char(group));
  }
  return true;
}
