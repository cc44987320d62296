// Windows-1252 and code page 437 tables.
#include "core/codec.h"

#include <QStringDecoder>
#include <array>
#include <unordered_map>

namespace codec {
namespace {

// 0x80..0x9F of Windows-1252; the undefined five keep their C1 value.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char16_t kHigh437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// toUnicode gives the character of each byte; toByte gives it back, used by encode and ansiByte.
struct Table {
  std::array<char16_t, 256> toUnicode{};
  std::unordered_map<char16_t, unsigned char> toByte;
  // Bytes 0x80 .. 0x80+count-1 come from high; the rest are Latin-1.
  Table(const char16_t* high, int count) {
    for (int b = 0; b < 256; ++b)
      toUnicode[b] = (b >= 0x80 && b < 0x80 + count) ? high[b - 0x80] : char16_t(b);
    // Going from 255 down, the lowest byte is written last for any character two bytes share, so
    // that byte is kept.
    for (int b = 255; b >= 0; --b) toByte[toUnicode[b]] = (unsigned char)b;
  }
};

const Table& ansiTable() {
  static const Table t(kHigh1252, 32);
  return t;
}
const Table& oemTable() {
  static const Table t(kHigh437, 128);
  return t;
}

QString decode(const Table& t, const char* data, qsizetype size) {
  QString out(size, Qt::Uninitialized);
  QChar* o = out.data();
  // Each byte is read as unsigned so bytes from 0x80 up index the table and not a negative slot;
  // the text has as many characters as there are bytes.
  for (qsizetype i = 0; i < size; ++i) o[i] = QChar(t.toUnicode[(unsigned char)data[i]]);
  return out;
}

// One byte per UTF-16 unit; a character with no byte in the table becomes '?', and a character
// written as a surrogate pair becomes two bytes.
QByteArray encode(const Table& t, const QString& text, bool latin1Fast) {
  QByteArray out(text.size(), Qt::Uninitialized);
  char* o = out.data();
  const QChar* in = text.constData();
  for (qsizetype i = 0; i < text.size(); ++i) {
    char16_t u = in[i].unicode();
    // Below 0x80 every byte maps to itself, so those characters are copied without a lookup; both
    // callers pass true.
    if (latin1Fast && u < 0x80) { o[i] = char(u); continue; }
    auto it = t.toByte.find(u);
    o[i] = it == t.toByte.end() ? '?' : char(it->second);
  }
  return out;
}

}  // namespace

QString fromAnsi(const char* data, qsizetype size) { return decode(ansiTable(), data, size); }
QString fromAnsi(const QByteArray& bytes) { return fromAnsi(bytes.constData(), bytes.size()); }
QByteArray toAnsi(const QString& text) { return encode(ansiTable(), text, true); }

QChar ansiChar(unsigned char byte) { return QChar(ansiTable().toUnicode[byte]); }
int ansiByte(QChar ch) {
  auto& m = ansiTable().toByte;
  auto it = m.find(ch.unicode());
  // -1 marks a character with no byte in Windows-1252.
  return it == m.end() ? -1 : it->second;
}

// Characters below 0x80 always fit; empty text fits and encodes to no bytes.
bool fitsAnsi(const QString& text) {
  for (QChar c : text)
    if (c.unicode() >= 0x80 && ansiByte(c) < 0) return false;
  return true;
}

QString fromOem(const QByteArray& bytes) { return decode(oemTable(), bytes.constData(), bytes.size()); }
QByteArray toOem(const QString& text) { return encode(oemTable(), text, true); }

QString decodePlainText(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    // Only the file's own mark goes: a second one is the text's first character.
    QStringDecoder marked(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The three mark bytes are cut off before decoding.
    return marked.decode(QByteArrayView(bytes).sliced(3));
  }
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  // Any invalid UTF-8 sends the whole text to Windows-1252: a lone 0xE9 byte fails as UTF-8 and
  // decodes through the table. Empty input decodes to an empty string without error.
  if (!utf8.hasError()) return text;
  return fromAnsi(bytes);
}

QByteArray encodePlainText(const QString& text) {
  // Text that fits Windows-1252 is written in it with no mark; plain ASCII bytes are the same in
  // either encoding.
  if (fitsAnsi(text)) return toAnsi(text);
  // A text that starts with U+FEFF gets the file's own mark before it, or the
  // reader would take that character for the mark.
  if (text.startsWith(QChar(0xFEFF))) return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
  // Any other text is UTF-8 without a mark, which decodePlainText reads as long as it is valid
  // UTF-8.
  return text.toUtf8();
}

}  // namespace codec
