// Bitmap files and device-independent bitmaps, both ways.
//
// Pictures in documents arrive as bitmap files (.BMP), as device-independent
// bitmaps (an info header, a colour table and the rows, as RTF and the
// clipboard carry them) and as device-dependent rows. The decoder reads the
// core and info headers (and the longer versions of the latter), 1, 4, 8, 16,
// 24 and 32 bits per pixel, bit-field masks and run-length compression. Every
// size comes from outside: it is checked against the bytes at hand and capped
// (MaxPictureDimension, MaxPicturePixels) before anything is allocated, so a
// forged header is refused instead of driving a huge allocation.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

constexpr int MaxPictureDimension = 20000;           // pixels, each side
constexpr qint64 MaxPicturePixels = 40'000'000;      // width x height

// What the header of a bitmap says.
struct TWPBitmapInfo {
  int Width = 0;
  int Height = 0;  // always positive; TopDown tells the row order
  bool TopDown = false;
  int Planes = 1;
  int BitsPerPixel = 0;
  int Compression = 0;
  int HeaderSize = 0;
  int ColorCount = 0;  // entries of the colour table
};

// True when width x height is allowed at all.
bool PictureSizeAllowed(qint64 width, qint64 height);

// A bitmap file ("BM" and a 14-byte file header). The image is ARGB32 or
// RGB32; false with an empty image for anything damaged or too large.
bool DecodeBitmapFile(const QByteArray& file, QImage& image, TWPBitmapInfo* info = nullptr);
// A device-independent bitmap: the info header, the colour table and the rows.
bool DecodeDib(const QByteArray& dib, QImage& image, TWPBitmapInfo* info = nullptr);
// Reads the header only (of a file when it starts with "BM", else of a DIB).
bool ReadBitmapInfo(const QByteArray& data, TWPBitmapInfo& info);
// Device-dependent rows (rows padded to 16 bits unless bytesPerRow is given)
// of 1, 4, 8 (grey), 16, 24 or 32 bits per pixel.
bool DecodeDdb(const QByteArray& rows, int width, int height, int bitsPerPixel, int bytesPerRow, QImage& image);

// A bitmap file of the image: 24 bits per pixel, or 32 when it has alpha.
QByteArray EncodeBitmapFile(const QImage& image);
