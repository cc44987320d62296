// Picture objects; see wpimage.h.
#include "docengine/model/wpimage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "docengine/model/bmpcodec.h"
#include "docengine/model/messages.h"
#include "docengine/model/rtftext.h"
#include "docengine/model/rtftextio.h"
#include "core/codec.h"
#include "core/numeric.h"

namespace {

// IsPlaceable compares the first four bytes, read little-endian, with this key, and
// PlaceableMetafileHeader writes it.
constexpr uint32_t PlaceableKey = 0x9AC6CDD7;

// Reads little-endian, so the bytes 01 02 03 04 give 0x04030201. A read past the end gives 0
// instead of touching memory outside the array.
uint32_t Le32(const QByteArray& b, qsizetype at) {
  if (at + 4 > b.size()) return 0;
  const auto* p = reinterpret_cast<const uchar*>(b.constData()) + at;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
// Signed: the bytes FF FF give -1.
int16_t Le16s(const QByteArray& b, qsizetype at) {
  if (at + 2 > b.size()) return 0;
  const auto* p = reinterpret_cast<const uchar*>(b.constData()) + at;
  return int16_t(uint16_t(p[0] | p[1] << 8));
}

// 22 bytes is the size of the header that PlaceableMetafileHeader builds.
bool IsPlaceable(const QByteArray& b) { return b.size() >= 22 && Le32(b, 0) == PlaceableKey; }
// Needs 88 bytes, a first value of 1 and the fixed signature value at byte 40.
bool IsEnhancedMetafile(const QByteArray& b) { return b.size() >= 88 && Le32(b, 0) == 1 && Le32(b, 40) == 0x464D4520; }

// Falls back to 96 pixels per inch when there is no engine or its value is not positive.
int ScreenPPI(const TWPRTFText* text) { return text && text->ScreenPixelsPerInch > 0 ? text->ScreenPixelsPerInch : 96; }

void WriteAscii(QIODevice& s, const QString& text) { s.write(codec::toAnsi(text)); }

}  // namespace

// The result is zero-filled, so bytes 4 to 9 and 16 to 19 stay 0. Width and height are clamped to
// 0..32767.
QByteArray PlaceableMetafileHeader(int width, int height) {
  QByteArray h(22, '\0');
  auto put16 = [&](int at, int v) {
    h[at] = char(v & 0xFF);
    h[at + 1] = char((v >> 8) & 0xFF);
  };
  put16(0, int(PlaceableKey & 0xFFFF));
  put16(2, int(PlaceableKey >> 16));
  // Handle 0, then the bounding box; the extent must fit a 16-bit word.
  put16(10, std::clamp(width, 0, 32767));
  put16(12, std::clamp(height, 0, 32767));
  // 2540 units per inch, the unit of width and height.
  put16(14, 2540);
  uint16_t sum = 0;
  // The checksum is the XOR of the first ten 16-bit words, so every other field must already be
  // written.
  for (int i = 0; i < 10; ++i) sum ^= uint16_t(uchar(h[2 * i]) | uchar(h[2 * i + 1]) << 8);
  put16(20, sum);
  return h;
}

// ---- TWPPicture ----

int TWPPicture::Width() const {
  switch (kind_) {
    case pkBitmap: return bitmap_.width();
    case pkMetafile: return metaWidth_;
    default: return 0;
  }
}

int TWPPicture::Height() const {
  switch (kind_) {
    case pkBitmap: return bitmap_.height();
    case pkMetafile: return metaHeight_;
    default: return 0;
  }
}

// Switching from another kind drops the metafile and starts from a null image. The kept file bytes
// are always dropped because the caller may change pixels, so BitmapFile encodes afresh. OnChange
// is not called.
QImage& TWPPicture::EditBitmap() {
  if (kind_ != pkBitmap) {
    kind_ = pkBitmap;
    metafile_.clear();
    bitmap_ = QImage();
  }
  bitmapFile_.clear();
  return bitmap_;
}

void TWPPicture::SetBitmap(const QImage& image) {
  // A null image leaves the picture empty.
  kind_ = image.isNull() ? pkNone : pkBitmap;
  bitmap_ = image;
  bitmapFile_.clear();
  metafile_.clear();
  Notify();
}

bool TWPPicture::LoadBitmapFile(const QByteArray& file) {
  QImage image;
  if (!DecodeBitmapFile(file, image)) return false;
  kind_ = pkBitmap;
  bitmap_ = image;
  // The original bytes are kept, so BitmapFile returns them unchanged until the bitmap is edited.
  bitmapFile_ = file;
  metafile_.clear();
  Notify();
  return true;
}

QByteArray TWPPicture::BitmapFile() const {
  if (kind_ != pkBitmap) return QByteArray();
  return bitmapFile_.isEmpty() ? EncodeBitmapFile(bitmap_) : bitmapFile_;
}

// The picture changes only after the data passes its check, so a failed load leaves it as it was.
bool TWPPicture::LoadMetafile(const QByteArray& data, bool enhanced) {
  int w = 0, h = 0;
  if (enhanced) {
    if (!IsEnhancedMetafile(data)) return false;
    // The frame, in hundredths of a millimetre.
    w = MulDiv(int32_t(Le32(data, 32)) - int32_t(Le32(data, 24)), 96, 2540);
    h = MulDiv(int32_t(Le32(data, 36)) - int32_t(Le32(data, 28)), 96, 2540);
  } else {
    if (!IsPlaceable(data)) return false;
    // Units per inch come from the header word at 14, and 0 means 1440. With 1440, a box from 0 to
    // 2880 gives 192 pixels.
    const int inch = uint16_t(Le16s(data, 14)) ? uint16_t(Le16s(data, 14)) : 1440;
    w = MulDiv(Le16s(data, 10) - Le16s(data, 6), 96, inch);
    h = MulDiv(Le16s(data, 12) - Le16s(data, 8), 96, inch);
  }
  kind_ = pkMetafile;
  enhanced_ = enhanced;
  metafile_ = data;
  // A box given right-to-left still gives a positive size, capped at MaxPictureDimension.
  metaWidth_ = std::clamp(std::abs(w), 0, MaxPictureDimension);
  metaHeight_ = std::clamp(std::abs(h), 0, MaxPictureDimension);
  bitmap_ = QImage();
  bitmapFile_.clear();
  Notify();
  return true;
}

// OnChange is not called here.
void TWPPicture::SetMetafileSize(int width, int height) {
  metaWidth_ = std::clamp(width, 0, MaxPictureDimension);
  metaHeight_ = std::clamp(height, 0, MaxPictureDimension);
}

void TWPPicture::Clear() {
  kind_ = pkNone;
  bitmap_ = QImage();
  bitmapFile_.clear();
  metafile_.clear();
  enhanced_ = false;
  metaWidth_ = metaHeight_ = 0;
  Notify();
}

// OnChange is not copied; only this picture's own handler is notified.
void TWPPicture::Assign(const TWPPicture& other) {
  if (&other == this) return;
  kind_ = other.kind_;
  bitmap_ = other.bitmap_;
  bitmapFile_ = other.bitmapFile_;
  metafile_ = other.metafile_;
  enhanced_ = other.enhanced_;
  metaWidth_ = other.metaWidth_;
  metaHeight_ = other.metaHeight_;
  Notify();
}

// ---- TWPOImageObject ----

int TWPOImageObject::NaturalWidth() {
  // Pixels become twips at the screen density: 100 pixels at 96 pixels per inch give 1500 twips.
  TWPPicture* p = GetPicture();
  return p ? MulDiv(p->Width(), 1440, ScreenPPI(OwnerText())) : TWPObject::NaturalWidth();
}

int TWPOImageObject::NaturalHeight() {
  TWPPicture* p = GetPicture();
  return p ? MulDiv(p->Height(), 1440, ScreenPPI(OwnerText())) : TWPObject::NaturalHeight();
}

void TWPOImageObject::CreateImageFile(const QString& path) {
  // A file written earlier is reused while it still exists.
  if (!ImageFileName.isEmpty() && QFileInfo::exists(ImageFileName)) return;
  TWPPicture* p = GetPicture();
  if (!p || p->IsEmpty()) return;
  const QString ext = p->HasBitmap() ? QStringLiteral(".BMP") : p->IsEnhanced() ? QStringLiteral(".EMF")
                                                                                 : QStringLiteral(".WMF");
  const QDir dir(path.isEmpty() ? QStringLiteral(".") : path);
  // Names are tried as PIC1, PIC2 and so on in uppercase hex (unique 10 gives PICA). After 0xFFFF
  // tries, ImageFileName is left unchanged.
  for (int unique = 1; unique <= 0xFFFF; ++unique) {
    const QString name = dir.filePath(QStringLiteral("PIC") + QString::number(unique, 16).toUpper() + ext);
    if (QFileInfo::exists(name)) continue;
    QFile f(name);
    // NewOnly refuses a file that appeared after the exists check. A failed open ends the search.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return;
    f.write(p->HasBitmap() ? p->BitmapFile() : p->MetafileData());
    ImageFileName = name;
    return;
  }
}

// Returns 1 when the picture is a bitmap and 0 otherwise; temporary is not touched.
int TWPOImageObject::GetPaintBitmap(QByteArray& temporary, int& a, int& b) {
  a = b = 0;
  TWPPicture* p = GetPicture();
  return p && p->HasBitmap() ? 1 : 0;
}

// ---- TWPOImage ----

TWPOImage::TWPOImage(QObject* owner) : TWPOImageObject(owner) {
  // Every change of the picture is reported as a change of this object.
  picture_.OnChange = [this] { SubobjectChanged(nullptr); };
}

bool TWPOImage::GetClipboardFormat(int& format, QByteArray& data) {
  data.clear();
  format = 0;
  if (picture_.HasBitmap()) {
    format = 8;  // a device-independent bitmap
    // The 14-byte bitmap file header is dropped, leaving the bitmap data that follows it.
    data = picture_.BitmapFile().mid(14);
  } else if (picture_.HasMetafile()) {
    // 14 for an enhanced metafile and 3 otherwise. The result is false when there is no data,
    // including for an empty picture.
    format = picture_.IsEnhanced() ? 14 : 3;
    data = picture_.MetafileData();
  }
  return !data.isEmpty();
}

QString TWPOImage::GetFileFilter() { return EngineMessage(msgGraphicFilter); }

QString TWPOImage::GetContentTag() {
  if (picture_.HasBitmap()) return QStringLiteral("BMP");
  if (picture_.HasMetafile()) return picture_.IsEnhanced() ? QStringLiteral("EMF") : QStringLiteral("WMF");
  return QString();
}

void TWPOImage::ReadContents(QIODevice& stream) {
  // Tags are compared regardless of case. Any tag other than these three is left to the base
  // class.
  const QString tag = contentTag_.toUpper();
  if (tag != QLatin1String("BMP") && tag != QLatin1String("WMF") && tag != QLatin1String("EMF")) {
    TWPOImageObject::ReadContents(stream);
    return;
  }
  const QByteArray data = stream.readAll();
  // Damaged bitmap bytes leave the picture unchanged.
  if (tag == QLatin1String("BMP")) picture_.LoadBitmapFile(data);
  else if (!picture_.LoadMetafile(data, tag == QLatin1String("EMF")))
    picture_.LoadMetafile(data, IsEnhancedMetafile(data));  // a tag from a file's extension may mislead
}

// Nothing is written when the picture's kind does not match the tag.
void TWPOImage::WriteContents(QIODevice& stream) {
  const QString tag = contentTag_.toUpper();
  if (tag == QLatin1String("BMP")) {
    if (picture_.HasBitmap()) stream.write(picture_.BitmapFile());
  } else if (tag == QLatin1String("WMF") || tag == QLatin1String("EMF")) {
    if (picture_.HasMetafile()) stream.write(picture_.MetafileData());
  } else {
    TWPOImageObject::WriteContents(stream);
  }
}

// ---- RTF ----

void TWPOImage::WriteRTF(QIODevice& stream) {
  const QString link = !FileName.isEmpty() ? FileName : GetStreamName();
  // FileName always gives a link. A stream name gives one unless the mode asks for the content
  // only, and otherwise the picture data is embedded.
  if (!FileName.isEmpty() || (!GetStreamName().isEmpty() && GetWriteRTFMode() != wobOnlyRTFContent)) {
    QString name = link;
    // Each backslash becomes four, so C:\a.bmp is written as C:\\\\a.bmp.
    name.replace(u'\\', QLatin1String("\\\\\\\\"));
    const QString field = QStringLiteral("\r{\\field{\\*\\fldinst{INCLUDEPICTURE \"") + name +
                          QStringLiteral("\" MERGEFORMAT}}}");
    WriteAscii(stream, field.left(400));
    return;
  }
  WritePictureRTF(stream);
}

void TWPOImage::WritePictureRTF(QIODevice& stream) {
  WriteAscii(stream, QStringLiteral("{\\pict"));
  QByteArray data;
  if (picture_.HasMetafile() && picture_.IsEnhanced()) {
    // Twips become hundredths of a millimetre at 2540 per 1440: 1440 twips give picw 2540.
    WriteAscii(stream, QStringLiteral("\\emfblip\\picw%1\\pich%2\\picwgoal%3\\pichgoal%4\r\n")
                           .arg(MulDiv(WidthTW, 254, 144)).arg(MulDiv(HeightTW, 254, 144)).arg(WidthTW).arg(HeightTW));
    data = picture_.MetafileData();
  } else if (picture_.HasMetafile()) {
    WriteAscii(stream, QStringLiteral("\\wmetafile8\\picw%1\\pich%2\\picwgoal%3\\pichgoal%4\r\n")
                           .arg(MulDiv(WidthTW, 254, 144)).arg(MulDiv(HeightTW, 254, 144)).arg(WidthTW).arg(HeightTW));
    const QByteArray& m = picture_.MetafileData();
    // The 22-byte placeable header is dropped; ReadRTF builds a placeable header again when
    // reading.
    data = IsPlaceable(m) ? m.mid(22) : m;
  } else if (picture_.HasBitmap()) {
    const QByteArray file = picture_.BitmapFile();
    TWPBitmapInfo info;
    // A bitmap whose header cannot be read is written as an empty picture group.
    if (ReadBitmapInfo(file, info)) {
      // The natural size at 96 pixels per inch, so 96 pixels give 1440 twips.
      const int gw = MulDiv(info.Width, 1440, 96);
      const int gh = MulDiv(info.Height, 1440, 96);
      WriteAscii(stream, QStringLiteral("\\dibitmap0\\wbmbitspixel%1\\wbmplanes%2\\wbmwidthbytes%3\\picw%4\\pich%5"
                                        "\\picscalex%6\\picscaley%7\\picwgoal%8\\pichgoal%9\r\n")
                             .arg(info.BitsPerPixel)
                             .arg(info.Planes)
                             .arg((info.Width * info.BitsPerPixel + 7) / 8)
                             .arg(info.Width)
                             .arg(info.Height)
                             .arg(gw ? qint64(WidthTW) * 100 / gw : 100)
                             .arg(gh ? qint64(HeightTW) * 100 / gh : 100)
                             .arg(gw)
                             .arg(gh));
      data = file.mid(14);
    }
  }
  // The picture bytes go out only through WriterHook. Without it, only the group's header and
  // closing brace are written.
  if (!data.isEmpty() && WriterHook) WriterHook(data);
  WriteAscii(stream, QStringLiteral("}"));
}

void TWPOImage::ReadRTF(const TWPRTFReadContext& context) {
  // Only a context that comes from the RTF reader is used.
  if (!context.FromRTFReader) return;
  TWPRTFPictureBlock pic = context.Picture;
  // Scale percentages apply to the goal size: 1440 twips at 50 become 720.
  if (pic.ScaleX) pic.GoalWidth = MulDiv(pic.GoalWidth, pic.ScaleX, 100);
  if (pic.ScaleY) pic.GoalHeight = MulDiv(pic.GoalHeight, pic.ScaleY, 100);
  // A linked file keeps only its name and size; no picture data is loaded.
  if (!pic.FileName.isEmpty()) {
    SetStreamName(pic.FileName);
    WidthTW = pic.GoalWidth;
    HeightTW = pic.GoalHeight;
    return;
  }
  const QByteArray& data = context.PictureData;
  switch (pic.PictureKind) {
    case TWPRTFPictureBlock::Ddb: {
      // Only single-plane device bitmaps are decoded; others are ignored.
      if (pic.Planes > 1) return;
      QImage image;
      if (DecodeDdb(data, pic.Width, pic.Height, pic.BitsPerPixel, pic.BytesPerRow, image)) picture_.SetBitmap(image);
      break;
    }
    case TWPRTFPictureBlock::Dib: {
      // A 14-byte file header is built so that LoadBitmapFile can decode the raw data.
      QByteArray file = QByteArrayLiteral("BM");
      file.append(12, '\0');  // the other fields of the file header stay 0
      file.append(data);
      if (picture_.LoadBitmapFile(file)) {
        WidthTW = MulDiv(picture_.Width(), 1440, 96);
        HeightTW = MulDiv(picture_.Height(), 1440, 96);
      }
      break;
    }
    case TWPRTFPictureBlock::Metafile: {
      // Data of 21 bytes or fewer is rejected. The first 22 bytes are replaced by a placeable
      // header built from the clamped size, so that LoadMetafile accepts it.
      if (data.size() <= 21) return;
      const int w = std::clamp(pic.Width, 0, 32767), h = std::clamp(pic.Height, 0, 32767);
      QByteArray m = data;
      m.replace(0, 22, PlaceableMetafileHeader(w, h));
      if (!picture_.LoadMetafile(m, false)) return;
      switch (pic.MetafileMapMode) {
        case 6:  // twips
          WidthTW = w;
          HeightTW = h;
          break;
        case 8:  // hundredths of a millimetre
          // Hundredths of a millimetre become twips: 2540 give 1440.
          WidthTW = MulDiv(w, 144, 254);
          HeightTW = MulDiv(h, 144, 254);
          break;
        default:
          WidthTW = w;
          HeightTW = h;
      }
      // The pixel size follows the twips at 96 per inch and replaces the size LoadMetafile
      // computed.
      picture_.SetMetafileSize(MulDiv(WidthTW, 96, 1440), MulDiv(HeightTW, 96, 1440));
      break;
    }
    case TWPRTFPictureBlock::EnhancedMetafile: {
      // What this engine writes for an enhanced metafile, read back.
      QByteArray m = data;
      // The 22 bytes in front are skipped only when the signature appears after them and not at
      // the start.
      if (!IsEnhancedMetafile(m) && IsEnhancedMetafile(m.mid(22))) m = m.mid(22);
      if (picture_.LoadMetafile(m, true)) {
        // The goal size from the RTF group is preferred, and the picture's pixels at 96 per inch
        // are the fallback.
        WidthTW = pic.GoalWidth ? pic.GoalWidth : MulDiv(picture_.Width(), 1440, 96);
        HeightTW = pic.GoalHeight ? pic.GoalHeight : MulDiv(picture_.Height(), 1440, 96);
      }
      break;
    }
    case TWPRTFPictureBlock::BitmapFile: {
      if (!picture_.LoadBitmapFile(data)) return;
      // Resizing happens only for an allowed declared size that differs from the decoded one.
      if (PictureSizeAllowed(pic.Width, pic.Height) &&
          (pic.Width != picture_.Width() || pic.Height != picture_.Height())) {
        QImage sized(pic.Width, pic.Height, QImage::Format_RGB32);
        sized.fill(Qt::white);
        const QImage& old = picture_.Bitmap();
        for (int y = 0; y < std::min(old.height(), sized.height()); ++y)
          std::copy_n(reinterpret_cast<const QRgb*>(old.constScanLine(y)), std::min(old.width(), sized.width()),
                      reinterpret_cast<QRgb*>(sized.scanLine(y)));
        picture_.SetBitmap(sized);
      }
      WidthTW = MulDiv(picture_.Width(), 1440, 96);
      HeightTW = MulDiv(picture_.Height(), 1440, 96);
      break;
    }
    default:
      break;
  }
}

// ---- HTML ----

void TWPOImage::WriteHTML(QIODevice& stream, const QString& htmlFilePath) {
  // The image name is chosen once and then kept. The order is the HTML source, then the stream
  // name, then, depending on the engine's mode, the program's event or a newly written file.
  if (HTMLImageName.isEmpty()) {
    HTMLImageName = !HTMLSource.isEmpty() ? HTMLSource : GetStreamName();
    auto* io = dynamic_cast<TWPRTFTextIo*>(OwnerText());
    if (HTMLImageName.isEmpty() && io) {
      switch (io->HTMLCreateImages) {
        case wpciCreateImageEvent:
          if (io->OnHTMLCreateImageEvent) io->OnHTMLCreateImageEvent(io->Owner, this, htmlFilePath, HTMLImageName);
          break;
        case wpciCreateImages:
          CreateImageFile(htmlFilePath);
          HTMLImageName = ImageFileName;
          break;
        default:
          break;
      }
    }
  }
  if (HTMLImageName.isEmpty()) return;
  QString name;
  // The SRC value is made relative to the HTML file's path.
  MakeRelativePath(htmlFilePath, HTMLImageName, name);
  const int ppi = ScreenPPI(OwnerText());
  // Names and texts from the document are attribute values, never markup.
  auto escaped = [](const QString& v) {
    QString out;
    for (QChar c : v) {
      if (c == u'&') out += QStringLiteral("&amp;");
      else if (c == u'"') out += QStringLiteral("&quot;");
      else if (c == u'<') out += QStringLiteral("&lt;");
      else if (c == u'>') out += QStringLiteral("&gt;");
      else out += c;
    }
    return out;
  };
  // Twips become pixels at the screen density: 1440 twips at 96 pixels per inch give 96.
  QString tag = QStringLiteral("<IMG SRC=\"%1\" WIDTH=\"%2\" HEIGHT=\"%3\"")
                    .arg(escaped(name))
                    .arg(MulDiv(WidthTW, ppi, 1440))
                    .arg(MulDiv(HeightTW, ppi, 1440));
  if (TTextObj* ref = CurrentRef()) {
    if (!ref->FieldText.isEmpty()) tag += QStringLiteral(" ALT=\"%1\"").arg(escaped(ref->FieldText));
    if (ref->PositionMode == tpParagraphRelative)
      tag += ref->RelX < 2880 ? QStringLiteral(" ALIGN=left") : QStringLiteral(" ALIGN=right");
  }
  tag += u'>';
  WriteAscii(stream, tag);
}

bool TWPOImage::ReadHTMLAttributes(const QString& tag, TWPHTMLTagSource& source) {
  // A tag other than IMG is rejected. The result is false even for IMG.
  if (tag.compare(QLatin1String("IMG"), Qt::CaseInsensitive) != 0) return false;
  const QString src = source.Attribute(QStringLiteral("SRC"));
  if (!src.isNull()) {
    ParseQuotedValue(src, HTMLSource);
    SetStreamName(HTMLSource);
  }
  const QString alt = source.Attribute(QStringLiteral("ALT"));
  if (!alt.isNull())
    if (TTextObj* ref = CurrentRef()) {
      QString value;
      ParseQuotedValue(alt, value);
      ref->SetFieldText(value);
    }
  // The sizes are reset, so a missing WIDTH or HEIGHT attribute leaves 0.
  WidthTW = 0;
  HeightTW = 0;
  const int ppi = ScreenPPI(OwnerText());
  // Sizes from a document are capped like pictures themselves.
  auto twips = [&](const QString& v) {
    // 96 pixels at 96 pixels per inch give 1440 twips.
    return MulDiv(std::min(ParseNumberValue(v), MaxPictureDimension), 1440, ppi);
  };
  const QString w = source.Attribute(QStringLiteral("WIDTH"));
  if (!w.isNull()) WidthTW = twips(w);
  const QString h = source.Attribute(QStringLiteral("HEIGHT"));
  if (!h.isNull()) HeightTW = twips(h);
  return false;
}

// ---- TWPOPaintBox ----

void TWPOPaintBox::PrepareContent() {
  // Nothing happens without a handler or once the content has been drawn; ContentDrawn must be
  // reset to draw again.
  if (!OnPaint || ContentDrawn) return;
  // EditBitmap drops any kept file bytes, so the drawn bitmap is encoded anew when written.
  QImage& bitmap = picture_.EditBitmap();
  // A stretched box keeps its non-empty bitmap. Otherwise a white bitmap of the screen rectangle's
  // size is made, if that size is allowed; if not, the old bitmap is kept.
  if (!(stretch_ && !bitmap.isNull() && bitmap.width() && bitmap.height())) {
    const QSize size = ScreenRect.size();
    if (PictureSizeAllowed(size.width(), size.height())) {
      bitmap = QImage(size, QImage::Format_RGB32);
      bitmap.fill(Qt::white);
    }
  }
  // HandlerRunning is true only for the length of the handler call.
  HandlerRunning = true;
  OnPaint(this);
  HandlerRunning = false;
  ContentDrawn = true;
}
