// Bitmap files and device-independent bitmaps; see bmpcodec.h.
#include "docengine/model/bmpcodec.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Reads little-endian values one byte at a time, so the data need not be aligned. Every caller has
// already checked that the bytes lie inside the buffer.
uint32_t U16(const uchar* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t U32(const uchar* p) { return U16(p) | U16(p + 2) << 16; }
// Reinterprets the same four bytes as two's complement. Heights use it because a negative height
// marks rows stored top first.
int32_t S32(const uchar* p) { return int32_t(U32(p)); }

// Writes little-endian, low byte first, mirroring U16 and U32 so that a written file reads back
// through them.
void Put16(QByteArray& b, uint32_t v) {
  b.append(char(v & 0xFF));
  b.append(char((v >> 8) & 0xFF));
}
void Put32(QByteArray& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// Shift and width of a bit-field mask.
struct Field {
  uint32_t Mask = 0;
  int Shift = 0;
  int Bits = 0;
  // Shift is the position of the lowest set bit, and Bits is the run of set bits from there.
  // Example: mask 0x03E0 gives Shift 5 and Bits 5. A zero mask leaves Bits 0, so Value returns 0
  // for that channel.
  explicit Field(uint32_t mask = 0) : Mask(mask) {
    if (!mask) return;
    while (!((mask >> Shift) & 1)) ++Shift;
    while (Shift + Bits < 32 && ((mask >> (Shift + Bits)) & 1)) ++Bits;
  }
  // Scales the field to 0..255 with rounding: (v * 255 + max / 2) / max. Example: a 5-bit field
  // (max 31) holding 16 gives (4080 + 15) / 31 = 132, and 31 gives 255. The 64-bit product cannot
  // overflow even for a 32-bit field.
  int Value(uint32_t pixel) const {
    if (!Bits) return 0;
    const uint32_t v = (pixel & Mask) >> Shift;
    // A 32-bit field is treated on its own because 1u << 32 is undefined.
    const uint32_t max = Bits >= 32 ? 0xFFFFFFFFu : ((1u << Bits) - 1);
    return int((uint64_t(v) * 255 + max / 2) / max);
  }
};

// The parsed header plus the offsets that DecodeRows needs. Offsets count from the start of the
// DIB, so a file header is already skipped.
struct Header {
  TWPBitmapInfo Info;
  std::array<uint32_t, 4> Masks{};  // red, green, blue, alpha
  qsizetype TableOffset = 0;        // from the start of the DIB
  // Core headers store three-byte table entries. Info headers store four bytes per entry, the
  // fourth unused here.
  int TableEntrySize = 4;
  qsizetype BitsOffset = 0;         // from the start of the DIB, when computed
};

// Reads the header at the start of dib; false when damaged or refused.
bool ParseHeader(const uchar* d, qsizetype size, Header& h) {
  // Fewer than 12 bytes cannot hold even a core header. The first field, the header size, then
  // chooses the layout: 12 for a core header, or 40 to 1024 for info headers, which must also fit
  // in the bytes at hand.
  if (size < 12) return false;
  const uint32_t headerSize = U32(d);
  TWPBitmapInfo& info = h.Info;
  info.HeaderSize = int(headerSize);
  // Core headers have unsigned 16-bit sides and no compression field, so the rows are always
  // bottom-up and plain.
  if (headerSize == 12) {
    info.Width = int(U16(d + 4));
    info.Height = int(U16(d + 6));
    info.Planes = int(U16(d + 8));
    info.BitsPerPixel = int(U16(d + 10));
    h.TableEntrySize = 3;
  } else if (headerSize >= 40 && headerSize <= 1024 && qsizetype(headerSize) <= size) {
    const int32_t w = S32(d + 4);
    const int32_t hh = S32(d + 8);
    // Width must be positive and height non-zero. INT32_MIN is refused because negating it
    // overflows.
    if (w <= 0 || hh == 0 || hh == INT32_MIN) return false;
    info.Width = w;
    info.TopDown = hh < 0;
    info.Height = hh < 0 ? -hh : hh;
    info.Planes = int(U16(d + 12));
    info.BitsPerPixel = int(U16(d + 14));
    info.Compression = int(U32(d + 16));
    // The colour count is capped here so the table size computed later stays small.
    info.ColorCount = int(std::min<uint32_t>(U32(d + 32), 65536));
  } else {
    return false;
  }
  // The size limits are applied before any allocation. A core header with a zero side fails here
  // too.
  if (!PictureSizeAllowed(info.Width, info.Height)) return false;
  const int bpp = info.BitsPerPixel;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  // pos is where the bytes after the header begin: first any masks, then the colour table.
  qsizetype pos = headerSize;
  switch (info.Compression) {
    case 0:  // plain rows
      // Plain 16- and 32-bit rows use fixed masks. For 16 bits these are three 5-bit fields at
      // bits 10, 5 and 0; for 32 bits, the three low bytes. The alpha mask stays 0, so the result
      // has no alpha.
      if (bpp == 16) h.Masks = {0x7C00, 0x03E0, 0x001F, 0};
      if (bpp == 32) h.Masks = {0xFF0000, 0xFF00, 0xFF, 0};
      break;
    case 1:  // RLE8
      // Run-length data is only accepted bottom-up and with its own pixel depth.
      if (bpp != 8 || info.TopDown) return false;
      break;
    case 2:  // RLE4
      if (bpp != 4 || info.TopDown) return false;
      break;
    case 3:  // bit fields
    case 6:
      if (bpp != 16 && bpp != 32) return false;
      // Headers of 52 bytes or more carry the masks inside the header. Shorter ones place 3 masks
      // (4 for compression 6, which adds alpha) after it, and pos moves past them so the table is
      // found after the masks.
      if (headerSize >= 52) {
        h.Masks = {U32(d + 40), U32(d + 44), U32(d + 48), headerSize >= 56 ? U32(d + 52) : 0};
      } else {
        const int count = info.Compression == 6 ? 4 : 3;
        if (pos + 4 * count > size) return false;
        h.Masks = {U32(d + pos), U32(d + pos + 4), U32(d + pos + 8), count == 4 ? U32(d + pos + 12) : 0};
        pos += 4 * count;
      }
      break;
    default:
      return false;  // JPEG or PNG inside a bitmap, or unknown
  }
  if (bpp <= 8) {
    // A palette image with a count of 0, or one larger than 2^bpp, gets the full table. Example: 8
    // bpp with count 0 becomes 256 entries.
    const int most = 1 << bpp;
    if (info.ColorCount <= 0 || info.ColorCount > most) info.ColorCount = most;
  } else if (info.ColorCount > 256) {
    // A direct-colour image keeps an optional table of up to 256 entries only so that it can be
    // skipped when locating the rows.
    info.ColorCount = 0;  // an optimisation table of no use here
  }
  h.TableOffset = pos;
  // A colour table beyond the data is cut to what is there.
  const qsizetype tableBytes = qsizetype(info.ColorCount) * h.TableEntrySize;
  // A palette table running past the end is cut to the entries that fit. Example: 10 bytes left
  // with 4-byte entries gives 2. A direct-colour image drops its table instead.
  if (pos + tableBytes > size) {
    if (bpp > 8) info.ColorCount = 0;
    else info.ColorCount = int(std::max<qsizetype>(0, (size - pos) / h.TableEntrySize));
  }
  // The rows are assumed to follow the table directly. DecodeDib always uses this position; a
  // bitmap file may override it with its own offset.
  h.BitsOffset = pos + qsizetype(info.ColorCount) * h.TableEntrySize;
  return true;
}

// Rows are padded to a multiple of 4 bytes. Example: width 3 at 24 bpp gives (72 + 31) / 32 * 4 =
// 12 bytes, 9 of pixels and 3 of padding.
qsizetype RowBytes(int width, int bpp) { return ((qint64(width) * bpp + 31) / 32) * 4; }

bool DecodeRows(const uchar* d, qsizetype size, const Header& h, qsizetype bitsOffset, QImage& image) {
  const TWPBitmapInfo& info = h.Info;
  // Zero-filled, so an index beyond the stored entries reads as a zero colour instead of going out
  // of range.
  std::array<QRgb, 256> table{};
  for (int i = 0; i < info.ColorCount && i < 256; ++i) {
    const uchar* e = d + h.TableOffset + qsizetype(i) * h.TableEntrySize;
    // Table entries are stored blue, green, red.
    table[size_t(i)] = qRgb(e[2], e[1], e[0]);
  }
  const bool alpha = h.Masks[3] != 0;
  QImage out(info.Width, info.Height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (out.isNull()) return false;
  const int w = info.Width, hgt = info.Height;
  // Maps the y-th row in data order to its scanline. In bottom-up data the first stored row is the
  // bottom of the image.
  auto rowOf = [&](int y) { return reinterpret_cast<QRgb*>(out.scanLine(info.TopDown ? y : hgt - 1 - y)); };

  if (info.Compression == 1 || info.Compression == 2) {
    // Pixels that the run-length stream never writes, through deltas, early line ends or an early
    // stop, keep colour 0 of the table.
    out.fill(table[0]);
    const bool four = info.Compression == 2;
    qsizetype p = bitsOffset;
    int x = 0, y = 0;
    // Writes only inside the image but always advances x, so a run spilling past the right edge is
    // dropped instead of wrapping.
    auto put = [&](int index) {
      if (x < w && y < hgt) rowOf(y)[x] = table[size_t(index & 0xFF)];
      ++x;
    };
    // Each record is two bytes: a count and a value. The loop stops when the bytes run out or all
    // rows are done, and a truncated stream still yields an image.
    while (p + 1 < size && y < hgt) {
      const int count = d[p], value = d[p + 1];
      p += 2;
      if (count > 0) {
        // An encoded run repeats the value count times. In RLE4 the value's two nibbles alternate,
        // high nibble first. Example: count 5 with value 0x12 gives 1, 2, 1, 2, 1.
        for (int i = 0; i < count; ++i) put(four ? ((i & 1) ? value & 0x0F : value >> 4) : value);
      } else if (value == 0) {
        x = 0;
        ++y;
      } else if (value == 1) {
        break;
      } else if (value == 2) {
        // Escape 2 is a delta: the next two bytes move the position right and down.
        if (p + 1 >= size) break;
        x += d[p];
        y += d[p + 1];
        p += 2;
      } else {
        // Any other escape value introduces an absolute run of n literal pixels.
        const int n = value;
        const qsizetype bytes = four ? (n + 1) / 2 : n;
        if (p + bytes > size) break;
        for (int i = 0; i < n; ++i) put(four ? ((i & 1) ? d[p + i / 2] & 0x0F : d[p + i / 2] >> 4) : d[p + i]);
        // Absolute data is padded to an even byte count. Example: an RLE4 run of 5 pixels takes 3
        // bytes and skips 4.
        p += (bytes + 1) & ~qsizetype(1);
      }
    }
    image = out;
    return true;
  }

  const int bpp = info.BitsPerPixel;
  const qsizetype stride = RowBytes(w, bpp);
  // All rows must fit between bitsOffset and the end. Comparing against size - bitsOffset keeps
  // the check free of pointer arithmetic past the buffer.
  if (bitsOffset < 0 || stride * hgt > size - bitsOffset) return false;
  const Field r(h.Masks[0]), g(h.Masks[1]), b(h.Masks[2]), a(h.Masks[3]);
  for (int y = 0; y < hgt; ++y) {
    const uchar* src = d + bitsOffset + stride * y;
    QRgb* dst = rowOf(y);
    for (int x = 0; x < w; ++x) {
      switch (bpp) {
        // 1- and 4-bit pixels are packed most significant bits first.
        case 1: dst[x] = table[size_t((src[x >> 3] >> (7 - (x & 7))) & 1)]; break;
        case 4: dst[x] = table[size_t((x & 1) ? src[x >> 1] & 0x0F : src[x >> 1] >> 4)]; break;
        case 8: dst[x] = table[src[x]]; break;
        case 24: dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]); break;
        case 16:
        case 32: {
          // 16- and 32-bit pixels go through the masks. Without an alpha mask the pixel is opaque.
          const uint32_t px = bpp == 16 ? U16(src + 2 * x) : U32(src + 4 * x);
          dst[x] = qRgba(r.Value(px), g.Value(px), b.Value(px), alpha ? a.Value(px) : 255);
          break;
        }
      }
    }
  }
  image = out;
  return true;
}

}  // namespace

bool PictureSizeAllowed(qint64 width, qint64 height) {
  // The product is taken in 64 bits, so it cannot overflow. Example: 20000 x 2000 is exactly
  // 40,000,000 and allowed, while 20000 x 20000 is refused.
  return width > 0 && height > 0 && width <= MaxPictureDimension && height <= MaxPictureDimension &&
         width * height <= MaxPicturePixels;
}

bool ReadBitmapInfo(const QByteArray& data, TWPBitmapInfo& info) {
  const auto* d = reinterpret_cast<const uchar*>(data.constData());
  qsizetype size = data.size();
  // A leading "BM" marks a file, and its 14-byte file header is skipped to reach the DIB.
  if (size >= 2 && d[0] == 'B' && d[1] == 'M') {
    if (size < 14) return false;
    d += 14;
    size -= 14;
  }
  Header h;
  if (!ParseHeader(d, size, h)) return false;
  info = h.Info;
  return true;
}

bool DecodeDib(const QByteArray& dib, QImage& image, TWPBitmapInfo* info) {
  // The image is cleared first, so every failure leaves it empty. The same holds for the other
  // decoders.
  image = QImage();
  const auto* d = reinterpret_cast<const uchar*>(dib.constData());
  Header h;
  if (!ParseHeader(d, dib.size(), h)) return false;
  if (info) *info = h.Info;
  return DecodeRows(d, dib.size(), h, h.BitsOffset, image);
}

bool DecodeBitmapFile(const QByteArray& file, QImage& image, TWPBitmapInfo* info) {
  image = QImage();
  // A file needs its 14-byte file header plus at least a core header.
  if (file.size() < 14 + 12 || file[0] != 'B' || file[1] != 'M') return false;
  const auto* f = reinterpret_cast<const uchar*>(file.constData());
  // The file header's offset to the rows, counted from the start of the file.
  const uint32_t offBits = U32(f + 10);
  const uchar* d = f + 14;
  const qsizetype size = file.size() - 14;
  Header h;
  if (!ParseHeader(d, size, h)) return false;
  if (info) *info = h.Info;
  // A file that gives no usable offset (files built around a DIB leave it 0)
  // has its rows right after the colour table.
  qsizetype bits = h.BitsOffset;
  // The offset is used only when it lies past the info header and inside the data. It is then made
  // relative to the DIB.
  if (offBits >= 14 + uint32_t(h.Info.HeaderSize) && qsizetype(offBits) - 14 <= size) bits = qsizetype(offBits) - 14;
  if (DecodeRows(d, size, h, bits, image)) return true;
  // When rows at the stated offset do not fit, the decoder tries again once at the position after
  // the colour table, unless both positions are the same.
  return bits != h.BitsOffset && DecodeRows(d, size, h, h.BitsOffset, image);
}

// Device-dependent rows have no colour table: 1 bit is black or white, 4 and 8 bits are grey
// levels, and 16 bits are three 5-bit fields.
bool DecodeDdb(const QByteArray& rows, int width, int height, int bitsPerPixel, int bytesPerRow, QImage& image) {
  image = QImage();
  if (!PictureSizeAllowed(width, height)) return false;
  const int bpp = bitsPerPixel;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  const qsizetype least = (qint64(width) * bpp + 7) / 8;
  // Without an explicit row size, rows are padded to 16 bits. Example: width 5 at 4 bpp is 20
  // bits, giving (20 + 15) / 16 * 2 = 4 bytes, while least is 3.
  qsizetype stride = bytesPerRow > 0 ? bytesPerRow : ((qint64(width) * bpp + 15) / 16) * 2;
  if (stride < least) return false;
  if (stride * height > rows.size()) return false;
  const auto* d = reinterpret_cast<const uchar*>(rows.constData());
  QImage out(width, height, QImage::Format_RGB32);
  if (out.isNull()) return false;
  for (int y = 0; y < height; ++y) {
    const uchar* src = d + stride * y;
    QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < width; ++x) {
      switch (bpp) {
        case 1: dst[x] = ((src[x >> 3] >> (7 - (x & 7))) & 1) ? qRgb(255, 255, 255) : qRgb(0, 0, 0); break;
        // Multiplying by 17 spreads 0..15 over 0..255, since 15 * 17 = 255.
        case 4: { const int v = ((x & 1) ? src[x >> 1] & 0x0F : src[x >> 1] >> 4) * 17; dst[x] = qRgb(v, v, v); break; }
        case 8: dst[x] = qRgb(src[x], src[x], src[x]); break;
        case 16: { const uint32_t p = U16(src + 2 * x); dst[x] = qRgb(((p >> 10) & 31) * 255 / 31, ((p >> 5) & 31) * 255 / 31, (p & 31) * 255 / 31); break; }
        case 24: dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]); break;
        case 32: dst[x] = qRgb(src[4 * x + 2], src[4 * x + 1], src[4 * x]); break;
      }
    }
  }
  image = out;
  return true;
}

QByteArray EncodeBitmapFile(const QImage& source) {
  if (source.isNull()) return QByteArray();
  const bool alpha = source.hasAlphaChannel();
  // Converting fixes the pixel layout, so every scanline can be read as QRgb values.
  const QImage img = source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  const int w = img.width(), h = img.height();
  const int bpp = alpha ? 32 : 24;
  const qsizetype stride = RowBytes(w, bpp);
  // A 56-byte header holds the four masks inside the header, where ParseHeader reads them back for
  // headers of 52 bytes or more.
  const qsizetype headerSize = alpha ? 56 : 40;  // alpha needs its masks
  const qsizetype offset = 14 + headerSize;
  QByteArray out;
  out.reserve(offset + stride * h);
  out.append("BM", 2);
  Put32(out, uint32_t(offset + stride * h));
  Put32(out, 0);
  Put32(out, uint32_t(offset));
  Put32(out, uint32_t(headerSize));
  Put32(out, uint32_t(w));
  // A positive height declares bottom-up rows, which is why the loop below writes the last
  // scanline first.
  Put32(out, uint32_t(h));
  Put16(out, 1);
  Put16(out, uint32_t(bpp));
  // Compression 3 (bit fields) goes with the masks that follow. Plain 24-bit rows use 0.
  Put32(out, alpha ? 3 : 0);
  Put32(out, uint32_t(stride * h));
  Put32(out, 3780);  // 96 per inch, in pixels per metre
  Put32(out, 3780);
  Put32(out, 0);
  Put32(out, 0);
  if (alpha) {
    // Masks are written in the order red, green, blue, alpha, the same order in which
    // Header::Masks holds them.
    Put32(out, 0x00FF0000);
    Put32(out, 0x0000FF00);
    Put32(out, 0x000000FF);
    Put32(out, 0xFF000000);
  }
  // One zero-filled buffer is reused for every row. Only the pixel bytes are overwritten, so the
  // padding stays 0.
  QByteArray row(stride, '\0');
  for (int y = h - 1; y >= 0; --y) {
    const QRgb* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    char* dst = row.data();
    for (int x = 0; x < w; ++x) {
      const QRgb p = src[x];
      if (alpha) {
        dst[4 * x] = char(qBlue(p));
        dst[4 * x + 1] = char(qGreen(p));
        dst[4 * x + 2] = char(qRed(p));
        dst[4 * x + 3] = char(qAlpha(p));
      } else {
        dst[3 * x] = char(qBlue(p));
        dst[3 * x + 1] = char(qGreen(p));
        dst[3 * x + 2] = char(qRed(p));
      }
    }
    out.append(row);
  }
  return out;
}
