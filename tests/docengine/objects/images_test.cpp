// Bitmap decoding and the picture object: contents, RTF and HTML forms.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "objecttest.h"

namespace {

using Images = ObjectTest;

// Writes 16 bits low byte first; Put32 builds on it, low half first, the byte order of the bitmap
// headers.
void Put16(QByteArray& b, int v) {
  b.append(char(v & 0xFF));
  b.append(char((v >> 8) & 0xFF));
}
void Put32(QByteArray& b, qint64 v) {
  Put16(b, int(v & 0xFFFF));
  Put16(b, int((v >> 16) & 0xFFFF));
}

// An info header (40 bytes).
QByteArray InfoHeader(int w, int h, int bpp, int compression = 0, int colours = 0) {
  // Fields in order: header size, width, height (negative for top-down rows), planes, bits per
  // pixel, compression, image size, two resolutions, colours used and important colours.
  QByteArray b;
  Put32(b, 40);
  Put32(b, w);
  Put32(b, h);
  Put16(b, 1);
  Put16(b, bpp);
  Put32(b, compression);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, colours);
  Put32(b, 0);
  return b;
}

// Each palette entry is stored blue, green, red, then a zero byte.
QByteArray Palette(std::initializer_list<QRgb> colours) {
  QByteArray b;
  for (QRgb c : colours) {
    b.append(char(qBlue(c)));
    b.append(char(qGreen(c)));
    b.append(char(qRed(c)));
    b.append('\0');
  }
  return b;
}

const QRgb Red = qRgb(255, 0, 0), Blue = qRgb(0, 0, 255), Green = qRgb(0, 255, 0), White = qRgb(255, 255, 255);

TEST(BmpCodec, DecodesTheCommonForms) {
  struct Case {
    const char* what;
    QByteArray dib;
    int w, h;
    std::vector<QRgb> topRow, bottomRow;
  };
  std::vector<Case> cases;
  // 1 bit, 2 x 2, bottom-up: bottom row "10", top row "01"; rows padded to 4 bytes.
  cases.push_back({"1 bpp", InfoHeader(2, 2, 1, 0, 2) + Palette({Red, Blue}) + QByteArray("\x80\0\0\0\x40\0\0\0", 8), 2, 2,
                   {Red, Blue}, {Blue, Red}});
  // At 4 bpp each byte holds two pixels, high nibble first: 0x12 0x00 gives indices 1, 2, 0, that
  // is Blue, Green, Red; a single row is both top and bottom.
  cases.push_back({"4 bpp", InfoHeader(3, 1, 4, 0, 3) + Palette({Red, Blue, Green}) + QByteArray("\x12\x00\0\0", 4), 3, 1,
                   {Blue, Green, Red}, {Blue, Green, Red}});
  // The negative height marks top-down rows, so the first stored row, indices 1 and 2, is the top.
  cases.push_back({"8 bpp top-down", InfoHeader(2, -2, 8, 0, 3) + Palette({Red, Blue, Green}) + QByteArray("\x01\x02\0\0\x02\x00\0\0", 8),
                   2, 2, {Blue, Green}, {Green, Red}});
  // 24-bit pixels are stored blue, green, red, so FF 00 00 is blue; the fourth byte pads the row
  // to 4 bytes.
  cases.push_back({"24 bpp", InfoHeader(1, 1, 24) + QByteArray("\xFF\x00\x00\x00", 4), 1, 1, {Blue}, {Blue}});
  {
    // Compression 3 puts three masks after the header, here 5-6-5.
    QByteArray bits = InfoHeader(1, 1, 16, 3);
    Put32(bits, 0xF800);
    Put32(bits, 0x07E0);
    Put32(bits, 0x001F);
    bits += QByteArray("\x00\xF8\0\0", 4);  // 565 red
    cases.push_back({"16 bpp bit fields", bits, 1, 1, {Red}, {Red}});
  }
  // RLE8: a run of 3 of colour 1, end of line, 3 literal pixels 2,0,1 (padded), end of bitmap.
  cases.push_back({"RLE8", InfoHeader(3, 2, 8, 1, 3) + Palette({Red, Blue, Green}) +
                               QByteArray("\x03\x01\x00\x00\x00\x03\x02\x00\x01\x00\x00\x01", 12),
                   3, 2, {Green, Red, Blue}, {Blue, Blue, Blue}});
  // Only top and bottom rows are checked, which is enough to tell bottom-up from top-down order.
  for (const Case& c : cases) {
    QImage img;
    TWPBitmapInfo info;
    ASSERT_TRUE(DecodeDib(c.dib, img, &info)) << c.what;
    ASSERT_EQ(img.width(), c.w) << c.what;
    ASSERT_EQ(img.height(), c.h) << c.what;
    for (int x = 0; x < c.w; ++x) {
      EXPECT_EQ(img.pixel(x, 0), c.topRow[size_t(x)]) << c.what << " top " << x;
      EXPECT_EQ(img.pixel(x, c.h - 1), c.bottomRow[size_t(x)]) << c.what << " bottom " << x;
    }
  }
}

TEST(BmpCodec, RefusesForgedSizes) {
  // Each forged input must make DecodeDib fail and leave the image null.
  const QByteArray cases[] = {
      InfoHeader(100000, 1, 24) + QByteArray(16, '\0'),    // too wide
      InfoHeader(20000, 20000, 24) + QByteArray(16, '\0'), // too many pixels
      InfoHeader(1000, 1000, 24) + QByteArray(16, '\0'),   // more rows than bytes
      InfoHeader(0, 5, 24),
      InfoHeader(4, 4, 7),                                 // no such depth
      InfoHeader(4, 4, 8, 4),                              // JPEG inside
      QByteArray("\x28\0\0", 3),
  };
  for (const QByteArray& dib : cases) {
    QImage img;
    EXPECT_FALSE(DecodeDib(dib, img));
    EXPECT_TRUE(img.isNull());
  }
  QImage img;
  // DecodeDdb takes raw bits with width, height and depth given separately; it refuses a size too
  // large and data shorter than 100 rows of 24-bit pixels need.
  EXPECT_FALSE(DecodeDdb(QByteArray(10, '\0'), 30000, 30000, 24, 0, img));
  EXPECT_FALSE(DecodeDdb(QByteArray(10, '\0'), 100, 100, 24, 0, img));
  // In a 1-bit DDB a set bit comes out white.
  EXPECT_TRUE(DecodeDdb(QByteArray("\x80\0", 2), 2, 1, 1, 0, img));
  EXPECT_EQ(img.pixel(0, 0), White);
}

TEST(BmpCodec, EncodedFilesDecodeToTheSamePixels) {
  // With alpha the image becomes ARGB32 with one translucent pixel, so the round trip must keep
  // the alpha channel too.
  for (bool alpha : {false, true}) {
    QImage src = TestImage(7, 5);
    if (alpha) {
      src = src.convertToFormat(QImage::Format_ARGB32);
      src.setPixel(1, 1, qRgba(10, 20, 30, 40));
    }
    QImage back;
    ASSERT_TRUE(DecodeBitmapFile(EncodeBitmapFile(src), back));
    EXPECT_EQ(back.convertToFormat(src.format()), src) << alpha;
  }
}

TEST_F(Images, ContentsRoundTripThroughTheObjectStream) {
  TWPOImage o;
  const QByteArray file = EncodeBitmapFile(TestImage(9, 4));
  // Loading a bitmap file sets the content tag to BMP.
  ASSERT_TRUE(o.GetPicture()->LoadBitmapFile(file));
  EXPECT_EQ(o.GetContentTag(), "BMP");
  const QByteArray s = StreamOf(o);
  // Writing the stream marks the object saved, and the stream ends with the file bytes unchanged.
  EXPECT_TRUE(o.Saved);
  EXPECT_TRUE(s.endsWith(file));
  TWPOImage back;
  QBuffer b;
  b.setData(s);
  b.open(QIODevice::ReadOnly);
  back.ReadFromStream(&b);
  EXPECT_EQ(back.ContentTag(), "BMP");
  EXPECT_EQ(back.Picture().Bitmap(), o.Picture().Bitmap());
  EXPECT_EQ(back.Picture().BitmapFile(), file);

  // A metafile keeps its bytes.
  QByteArray wmf = PlaceableMetafileHeader(2540, 1270) + QByteArray("\x01\x00\x09\x00\x00\x03", 6);
  TWPOImage m;
  ASSERT_TRUE(m.GetPicture()->LoadMetafile(wmf, false));
  EXPECT_EQ(m.GetContentTag(), "WMF");
  // With a placeable header of 2540 × 1270 the picture is 96 pixels wide.
  EXPECT_EQ(m.Picture().Width(), 96);
  TWPOImage mb;
  QBuffer mbuf;
  mbuf.setData(StreamOf(m));
  mbuf.open(QIODevice::ReadOnly);
  mb.ReadFromStream(&mbuf);
  // The metafile comes back byte for byte, header included.
  EXPECT_EQ(mb.Picture().MetafileData(), wmf);
}

TEST_F(Images, OversizedPictureDataIsRefused) {
  QByteArray file = QByteArrayLiteral("BM") + QByteArray(12, '\0') + InfoHeader(30000, 30000, 32) + QByteArray(64, '\0');
  TWPOImage o;
  o.GetPicture()->SetBitmap(TestImage(2, 2));
  // A header claiming 30000 × 30000 at 32 bits is refused, and the picture loaded before stays.
  EXPECT_FALSE(o.GetPicture()->LoadBitmapFile(file));
  EXPECT_EQ(o.Picture().Width(), 2);  // unchanged

  TWPRTFReadContext ctx;
  ctx.Picture.PictureKind = TWPRTFPictureBlock::Dib;
  ctx.PictureData = InfoHeader(50000, 2, 24) + QByteArray(32, '\0');
  TWPOImage fresh;
  fresh.WidthTW = 111;
  // A refused DIB in RTF leaves the picture empty and keeps the size already set.
  fresh.ReadRTF(ctx);
  EXPECT_TRUE(fresh.Picture().IsEmpty());
  EXPECT_EQ(fresh.WidthTW, 111);

  ctx.Picture.PictureKind = TWPRTFPictureBlock::Ddb;
  ctx.Picture.Width = 40000;
  ctx.Picture.Height = 40000;
  ctx.Picture.BitsPerPixel = 24;
  fresh.ReadRTF(ctx);
  EXPECT_TRUE(fresh.Picture().IsEmpty());
}

// The optional collector receives the picture bytes through WriterHook while the buffer gets the
// control words; the hook stays on the object afterwards, so a later call without a collector
// still uses it unless cleared.
QString RtfOf(TWPOImage& o, QByteArray* data = nullptr) {
  QBuffer b;
  b.open(QIODevice::ReadWrite);
  if (data) o.WriterHook = [data](const QByteArray& d) { data->append(d); };
  o.WriteRTF(b);
  return QString::fromLatin1(b.data());
}

TEST_F(Images, RtfOfABitmap) {
  TWPOImage o;
  o.GetPicture()->SetBitmap(TestImage(100, 50));
  o.WidthTW = 3000;
  o.HeightTW = 750;
  QByteArray data;
  // 24 bits × 100 pixels makes 300 bytes a row; the goal size is 100 × 15 = 1500 by 50 × 15 = 750
  // twips, and the set width 3000 against 1500 gives a horizontal scale of 200.
  EXPECT_EQ(RtfOf(o, &data),
            "{\\pict\\dibitmap0\\wbmbitspixel24\\wbmplanes1\\wbmwidthbytes300\\picw100\\pich50"
            "\\picscalex200\\picscaley100\\picwgoal1500\\pichgoal750\r\n}");
  // The data is the bitmap file without its 14-byte file header.
  EXPECT_EQ(data, o.Picture().BitmapFile().mid(14));
  // Without a data writer only the control words.
  o.WriterHook = nullptr;
  EXPECT_TRUE(RtfOf(o).endsWith("\r\n}"));
  TWPOImage empty;
  // An empty picture writes only the bare group.
  EXPECT_EQ(RtfOf(empty), "{\\pict}");
}

TEST_F(Images, RtfLinksAndContents) {
  TWPOImage o;
  o.GetPicture()->SetBitmap(TestImage(2, 2));
  o.FileName = "c:\\\\pics\\a.bmp";  // two backslashes, then one
  // A file name turns the picture into an INCLUDEPICTURE field with no \pict; each backslash of
  // the name comes out as four.
  EXPECT_EQ(RtfOf(o), "\r{\\field{\\*\\fldinst{INCLUDEPICTURE \"c:\\\\\\\\\\\\\\\\pics\\\\\\\\a.bmp\" MERGEFORMAT}}}");
  EXPECT_FALSE(RtfOf(o).contains("\\pict"));
  o.FileName.clear();
  o.SetStreamName("linked.bmp");
  EXPECT_TRUE(RtfOf(o).contains("INCLUDEPICTURE"));
  o.SetWriteRTFMode(wobOnlyRTFContent);
  QByteArray data;
  // wobOnlyRTFContent writes the picture data even though a stream name is set.
  EXPECT_TRUE(RtfOf(o, &data).startsWith("{\\pict\\dibitmap0"));
  EXPECT_FALSE(data.isEmpty());
  o.SetWriteRTFMode(wobOnlyStandard);
  o.SetStreamName(QString(500, u'x'));
  // With a 500-character stream name the written RTF comes to 400 characters, so the name is cut.
  EXPECT_EQ(RtfOf(o).size(), 400);
}

TEST_F(Images, RtfPicturesRead) {
  // A DIB sized at 96 per inch.
  TWPRTFReadContext dib;
  dib.Picture.PictureKind = TWPRTFPictureBlock::Dib;
  dib.PictureData = EncodeBitmapFile(TestImage(100, 50)).mid(14);
  TWPOImage a;
  a.ReadRTF(dib);
  EXPECT_EQ(a.Picture().Width(), 100);
  // At 15 twips per pixel: 100 × 15 = 1500 and 50 × 15 = 750.
  EXPECT_EQ(a.WidthTW, 1500);
  EXPECT_EQ(a.HeightTW, 750);
  // The DIB is written back as it came.
  QByteArray data;
  RtfOf(a, &data);
  EXPECT_EQ(data, dib.PictureData);

  // A metafile in hundredths of a millimetre, its first 22 bytes reserved.
  TWPRTFReadContext wmf;
  wmf.Picture.PictureKind = TWPRTFPictureBlock::Metafile;
  // Map mode 8 with sizes in hundredths of a millimetre: 2540 is one inch, 1440 twips, and 1270
  // half of that, 720.
  wmf.Picture.MetafileMapMode = 8;
  wmf.Picture.Width = 2540;
  wmf.Picture.Height = 1270;
  wmf.PictureData = QByteArray(22, '\0') + QByteArray("\x01\x00\x09\x00", 4);
  TWPOImage m;
  m.ReadRTF(wmf);
  ASSERT_TRUE(m.Picture().HasMetafile());
  EXPECT_EQ(m.WidthTW, 1440);
  EXPECT_EQ(m.HeightTW, 720);
  const QByteArray& bytes = m.Picture().MetafileData();
  // The 22 reserved bytes are filled in as a placeable header whose last word must be the XOR of
  // the ten words before it.
  EXPECT_EQ(bytes.left(4), QByteArray("\xD7\xCD\xC6\x9A", 4));
  uint16_t sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= uint16_t(uchar(bytes[2 * i]) | uchar(bytes[2 * i + 1]) << 8);
  EXPECT_EQ(uchar(bytes[20]) | uchar(bytes[21]) << 8, sum);

  // A linked picture takes the goal size, scaled.
  TWPRTFReadContext link;
  link.Picture.FileName = "x.bmp";
  link.Picture.GoalWidth = 2000;
  link.Picture.GoalHeight = 1000;
  // Only the width is scaled, 2000 × 50 % = 1000; the height keeps its goal of 1000.
  link.Picture.ScaleX = 50;
  TWPOImage l;
  l.ReadRTF(link);
  EXPECT_EQ(l.GetStreamName(), "x.bmp");
  EXPECT_EQ(l.WidthTW, 1000);
  EXPECT_EQ(l.HeightTW, 1000);

  // Other kinds load nothing; a reader other than RTF nothing at all.
  TWPRTFReadContext png;
  png.Picture.PictureKind = TWPRTFPictureBlock::Png;
  png.PictureData = "\x89PNG";
  TWPOImage p;
  p.ReadRTF(png);
  EXPECT_TRUE(p.Picture().IsEmpty());
  // With FromRTFReader false even a valid DIB is ignored.
  dib.FromRTFReader = false;
  p.ReadRTF(dib);
  EXPECT_TRUE(p.Picture().IsEmpty());
}

class ImageTags : public TWPHTMLTagSource {
 public:
  QHash<QString, QString> Values;
  QString Attribute(const QString& name) const override {
    return Values.contains(name) ? Values.value(name) : QString();
  }
  void SetKeepSpaces(bool) override {}
};

TEST_F(Images, HtmlTags) {
  TWPRTFTextIo text;
  auto* o = new TWPOImage;
  TTextObj* ref = text.AddObjectRef(o);
  text.SetObjectBackLink(ref);
  ImageTags tags;
  tags.Values = {{"SRC", "\"img/a.gif\""}, {"ALT", "\"A picture\""}};
  // An IMG takes no content; SRC becomes the stream name and ALT the reference's field text, and
  // without WIDTH and HEIGHT the size stays 0.
  EXPECT_FALSE(o->ReadHTMLAttributes("img", tags));
  EXPECT_EQ(o->GetStreamName(), "img/a.gif");
  EXPECT_EQ(ref->FieldText, "A picture");
  EXPECT_EQ(o->WidthTW, 0);
  EXPECT_EQ(o->HeightTW, 0);
  tags.Values.insert("WIDTH", "\"96\"");
  tags.Values.insert("HEIGHT", "48");
  o->ReadHTMLAttributes("IMG", tags);
  // Pixel sizes become twips at 15 each, quoted or not: 96 gives 1440 and 48 gives 720.
  EXPECT_EQ(o->WidthTW, 1440);
  EXPECT_EQ(o->HeightTW, 720);
  tags.Values.insert("WIDTH", "\"999999999\"");
  o->ReadHTMLAttributes("IMG", tags);
  // An oversized width is clamped to MaxPictureDimension pixels.
  EXPECT_EQ(o->WidthTW, MaxPictureDimension * 15);
  EXPECT_FALSE(o->ReadHTMLAttributes("INPUT", tags));

  ref->PositionMode = tpParagraphRelative;
  ref->RelX = 3000;
  o->WidthTW = 1440;
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  o->WriteHTML(b, "");
  // This paragraph-relative reference at RelX 3000 gets ALIGN=right, and sizes go back to pixels,
  // 1440 / 15 = 96.
  EXPECT_EQ(b.data(), "<IMG SRC=\"img/a.gif\" WIDTH=\"96\" HEIGHT=\"48\" ALT=\"A picture\" ALIGN=right>");
}

TEST_F(Images, HtmlImageFiles) {
  QTemporaryDir dir;
  TWPRTFTextIo text;
  auto* o = new TWPOImage;
  o->GetPicture()->SetBitmap(TestImage(4, 4));
  o->WidthTW = 60;
  o->HeightTW = 60;
  TTextObj* ref = text.AddObjectRef(o);
  text.SetObjectBackLink(ref);
  // wpciDontCreateImages writes no tag at all for an embedded picture.
  text.HTMLCreateImages = wpciDontCreateImages;
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  o->WriteHTML(b, dir.path() + "/");
  EXPECT_TRUE(b.data().isEmpty());

  text.HTMLCreateImages = wpciCreateImages;
  o->WriteHTML(b, dir.path() + "/");
  // wpciCreateImages saves the picture as a numbered BMP in the given folder and links it; 60
  // twips / 15 gives 4 pixels.
  EXPECT_EQ(b.data(), "<IMG SRC=\"PIC1.BMP\" WIDTH=\"4\" HEIGHT=\"4\">");
  QImage back;
  QFile f(dir.filePath("PIC1.BMP"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(DecodeBitmapFile(f.readAll(), back));
  EXPECT_EQ(back.size(), QSize(4, 4));

  auto* second = new TWPOImage;
  second->GetPicture()->SetBitmap(TestImage(2, 2));
  text.AddObjectRef(second);
  text.HTMLCreateImages = wpciCreateImageEvent;
  // In event mode the handler chooses the file name used in SRC.
  text.OnHTMLCreateImageEvent = [](QObject*, QObject*, const QString&, QString& name) { name = "chosen.png"; };
  QBuffer c;
  c.open(QIODevice::WriteOnly);
  second->SetOwnerText(&text);
  second->WriteHTML(c, "");
  EXPECT_TRUE(c.data().startsWith("<IMG SRC=\"chosen.png\""));
}

TEST_F(Images, NaturalSizeAndPaintBox) {
  TWPOImage o;
  EXPECT_EQ(o.NaturalWidth(), 0);
  o.GetPicture()->SetBitmap(TestImage(48, 96));
  // 48 × 15 = 720 and 96 × 15 = 1440 twips; with no picture the natural width is 0.
  EXPECT_EQ(o.NaturalWidth(), 720);
  EXPECT_EQ(o.NaturalHeight(), 1440);
  int changes = 0;
  o.OnChange = [&](TWPObject*, QObject*) { ++changes; };
  o.GetPicture()->SetBitmap(TestImage(1, 1));
  // Setting a new bitmap raises OnChange once.
  EXPECT_EQ(changes, 1);

  TWPOPaintBox box;
  box.ScreenRect = QRect(0, 0, 20, 10);
  int calls = 0;
  box.OnPaint = [&](TWPOPaintBox* b) {
    ++calls;
    b->GetPicture()->EditBitmap().fill(Red);
  };
  box.PrepareContent();
  box.PrepareContent();
  // The paint handler runs once; later calls reuse the drawn bitmap, sized from ScreenRect, until
  // ResetContentDrawn.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(box.Picture().Bitmap().size(), QSize(20, 10));
  EXPECT_EQ(box.Picture().Bitmap().pixel(3, 3), Red);
  box.ResetContentDrawn();
  box.PrepareContent();
  EXPECT_EQ(calls, 2);
}

}  // namespace
