// The code pages of RTF files, decoded through Qt's converters (ICU): one
// 256-entry table per single-byte page, built on first use.
#include "docengine/formats/rtfcodepage.h"

#include <QStringDecoder>
#include <array>
#include <map>
#include <memory>
#include <mutex>

#include "core/codec.h"

namespace rtfcodepage {

namespace {

// Valid is set only after every byte's entry has been built.
struct Page {
  bool Valid = false;
  std::array<char16_t, 256> Table{};
};

// Code pages 1250 to 1258 map to "windows-" names. Any page not listed gets an empty name and is
// unsupported.
QByteArray NameOf(int codePage) {
  switch (codePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 866: return "IBM866";
    case 874: return "windows-874";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 10000: return "macintosh";
    default: break;
  }
  if (codePage >= 1250 && codePage <= 1258) return "windows-" + QByteArray::number(codePage);
  return QByteArray();
}

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

// Each page is built once under the lock and then kept. A slot whose build failed stays invalid
// and is not retried. Each byte is decoded alone; a result that is not exactly one character, or
// that is a decoding error, becomes U+FFFD. References stay valid because the map holds pointers.
const Page& PageOf(int codePage) {
  static std::map<int, std::unique_ptr<Page>> pages;
  std::lock_guard<std::mutex> guard(Lock());
  auto& slot = pages[codePage];
  if (slot) return *slot;
  slot = std::make_unique<Page>();
  const QByteArray name = NameOf(codePage);
  if (name.isEmpty()) return *slot;
  for (int b = 0; b < 256; ++b) {
    QStringDecoder decoder(name.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid()) return *slot;
    const char byte = char(b);
    const QString s = decoder.decode(QByteArrayView(&byte, 1));
    slot->Table[size_t(b)] = s.size() == 1 && !decoder.hasError() ? s.at(0).unicode() : char16_t(0xFFFD);
  }
  slot->Valid = true;
  return *slot;
}

}  // namespace

// Maps RTF charset numbers to code pages. Unknown charsets give 0.
int OfCharset(int charset) {
  switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
  }
}

bool IsDoubleByte(int codePage) { return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950; }

bool IsLeadByte(int codePage, int byte) {
  // Page 932 has two lead-byte ranges. The other double-byte pages use 0x81 to 0xFE.
  if (codePage == 932) return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  return IsDoubleByte(codePage) && byte >= 0x81 && byte <= 0xFE;
}

// Page 1252 is always supported, through the ANSI codec.
bool IsSupported(int codePage) { return codePage == 1252 || PageOf(codePage).Valid; }

char16_t CharOf(int codePage, int byte) {
  byte &= 0xFF;
  // Bytes below 0x80, page 1252 and pages without a valid table fall back to the ANSI codec.
  if (codePage == 1252 || byte < 0x80) return codec::ansiChar(uchar(byte)).unicode();
  const Page& p = PageOf(codePage);
  if (!p.Valid) return codec::ansiChar(uchar(byte)).unicode();
  return p.Table[size_t(byte)];
}

char16_t CharOfPair(int codePage, int lead, int trail) {
  // One decoder per code page and thread: building one per character is slow.
  thread_local std::map<int, std::unique_ptr<QStringDecoder>> decoders;
  auto& decoder = decoders[codePage];
  if (!decoder) {
    const QByteArray name = NameOf(codePage);
    decoder = std::make_unique<QStringDecoder>(name.isEmpty() ? "" : name.constData(), QStringDecoder::Flag::Stateless);
  }
  // Returns 0 for an unknown page, a decoding error, or a pair that does not give exactly one
  // UTF-16 unit. After an error the decoder is dropped, so the next call builds a fresh one.
  if (!decoder->isValid()) return 0;
  const char bytes[2] = {char(lead), char(trail)};
  const QString s = decoder->decode(QByteArrayView(bytes, 2));
  if (decoder->hasError()) {
    decoder.reset();  // the error stays with the decoder
    return 0;
  }
  return s.size() == 1 ? s.at(0).unicode() : 0;
}

}  // namespace rtfcodepage
