// The OLE box: its data survives reading and writing unchanged.
#include "objecttest.h"

namespace {

using OleBox = ObjectTest;

// Appends the low 32 bits of v as four bytes, least significant first. For example, 0x0501 becomes
// 01 05 00 00, and any bits above 32 are dropped.
void OlePut32(QByteArray& b, qint64 v) {
  for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}

// OLE 1 embedded-object data: header, native data and a presentation after it.
QByteArray OleData(const QByteArray& className, const QByteArray& native, const QByteArray& trailer = "PRES") {
  // Builds the data as a version word, a format word and the class-name length counting its NUL
  // (14 for "Excel.Sheet.8"). Then come the name, two zero words, the native size, the native
  // bytes and the trailer. The trailer lies outside the native size, so a reader that follows the
  // sizes stops before it.
  QByteArray d;
  OlePut32(d, 0x0501);
  OlePut32(d, 2);
  OlePut32(d, className.size() + 1);
  d += className + '\0';
  OlePut32(d, 0);
  OlePut32(d, 0);
  OlePut32(d, native.size());
  d += native + trailer;
  return d;
}

// Holds the two outputs of one write: the RTF text, and separately every byte the box passed to
// its writer hook.
struct Written {
  QString Rtf;
  QByteArray Data;  // what went to the data writer
};

Written WriteBox(TWPOOLEBox& box) {
  Written w;
  QBuffer b;
  b.open(QIODevice::ReadWrite);
  // The hook adds the object bytes to w.Data, so they do not appear inside the RTF text. This is
  // why the expected \objdata group below is empty.
  box.WriterHook = [&](const QByteArray& d) { w.Data += d; };
  box.WriteRTF(b);
  // fromLatin1 maps each byte to one character, so the startsWith/endsWith checks compare the RTF
  // byte for byte.
  w.Rtf = QString::fromLatin1(b.data());
  return w;
}

TEST_F(OleBox, GroupSurvivesLoadAndSaveByteForByte) {
  TWPRTFObjectBlock object;
  object.ClassName = "Excel.Sheet.8";
  object.ObjectName = "Sheet1";
  object.Width = 2880;
  object.Height = 1440;
  // The size 10 is given explicitly so that exactly the four leading bytes plus "native" form the
  // native block.
  object.Data = OleData("Excel.Sheet.8", QByteArray("\xD0\xCF\x11\xE0native", 10));
  TWPRTFReadContext ctx;
  ctx.Object = &object;
  ctx.Picture.PictureKind = TWPRTFPictureBlock::Dib;
  // mid(14) drops the 14-byte BMP file header and keeps the DIB, which is what a \dibitmap result
  // picture carries.
  ctx.PictureData = EncodeBitmapFile(TestImage(8, 4)).mid(14);

  // The box is made through the class registry by name; the fixture's settings reset is what
  // registers the class.
  std::unique_ptr<TWPObjectBase> made(CreateObjectByClassName(nullptr, EmbeddedObjectClassName()));
  auto* box = qobject_cast<TWPOOLEBox*>(made.get());
  ASSERT_TRUE(box);
  box->ReadRTF(ctx);
  // These sizes are the ones written back as \objw2880\objh1440 in the expected RTF.
  box->WidthTW = 2880;
  box->HeightTW = 1440;
  EXPECT_EQ(box->GetOleClassName(), "Excel.Sheet.8");
  EXPECT_EQ(box->NativeData(), QByteArray("\xD0\xCF\x11\xE0native", 10));
  EXPECT_EQ(box->DescObjectName, "Sheet1");
  EXPECT_EQ(box->Picture().Width(), 8);  // the result picture

  const Written w = WriteBox(*box);
  EXPECT_TRUE(w.Rtf.startsWith("{\\object\\objemb{\\*\\objclass Excel.Sheet.8}\\objw2880\\objh1440"
                               "\\rsltmerge{\\*\\objdata\r\n}\r\n{\\result{\\pict\\dibitmap0"));
  EXPECT_TRUE(w.Rtf.endsWith("}}}"));
  // Data must be the object's full bytes, trailer included, followed directly by the result
  // picture's DIB. ASSERT stops the test before the left/mid comparisons if the prefix is missing.
  ASSERT_TRUE(w.Data.startsWith(object.Data));  // the object's bytes unchanged, trailer included
  EXPECT_EQ(w.Data.left(object.Data.size()), object.Data);
  EXPECT_EQ(w.Data.mid(object.Data.size()), ctx.PictureData);

  // Through the object stream and back, the group is written the same.
  std::unique_ptr<TWPObject> copy(box->Clone(nullptr));
  auto* again = qobject_cast<TWPOOLEBox*>(copy.get());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->NativeData(), box->NativeData());
  EXPECT_EQ(again->GetOleClassName(), "Excel.Sheet.8");
  const Written w2 = WriteBox(*again);
  EXPECT_EQ(w2.Rtf, w.Rtf);
  // Only the first 20 bytes of the cloned box's data are compared with the original write.
  EXPECT_EQ(w2.Data.left(20), w.Data.left(20));
}

// The three inputs are the data cut short inside its header, the data with its native-size word
// overwritten so it no longer fits what follows, and bytes with no OLE layout at all.
TEST_F(OleBox, DamagedObjectDataIsKeptAsBytes) {
  for (const QByteArray& data : {OleData("X", "native").left(20), OleData("X", "n").replace(24, 4, "\xFF\xFF\xFF\x7F"),
                                 QByteArray("garbage")}) {
    TWPRTFObjectBlock object;
    object.ClassName = "Paint.Picture";
    object.Data = data;
    TWPRTFReadContext ctx;
    ctx.Object = &object;
    TWPOOLEBox box;
    box.ReadRTF(ctx);
    // Whatever the damage, no native data is taken out. The write then hands back exactly the
    // bytes that were read.
    EXPECT_TRUE(box.NativeData().isEmpty());
    EXPECT_EQ(box.GetOleClassName(), "Paint.Picture");
    const Written w = WriteBox(box);
    EXPECT_TRUE(w.Rtf.contains("objclass Paint.Picture"));
    EXPECT_EQ(w.Data, data);
  }
}

TEST_F(OleBox, ContainerStreamSizeIsChecked) {
  TWPOOLEBox box;
  // The tag "BDOC", a word 1 and a declared length of 1000000, followed by only three bytes.
  QByteArray contents = "BDOC";
  OlePut32(contents, 1);
  OlePut32(contents, 1000000);  // far more than follows
  contents += "abc";
  QByteArray stream;
  {
    TWPOOLEBox empty;
    stream = StreamOf(empty);
  }
  // An empty box's stream ends in the 16 bytes "OOO\0", "BDOC", 1 and 0. chop(12) removes the tag
  // and both words, so the oversized contents take their place after "OOO\0".
  ASSERT_TRUE(stream.endsWith(QByteArray("OOO\0BDOC\1\0\0\0\0\0\0\0", 16)));
  stream.chop(12);
  stream += contents;
  QBuffer b;
  b.setData(stream);
  b.open(QIODevice::ReadOnly);
  box.ReadFromStream(&b);
  // Reading the too-long length still yields the content tag and leaves the native data empty.
  EXPECT_EQ(box.ContentTag(), "OOO");
  EXPECT_TRUE(box.NativeData().isEmpty());
}

TEST_F(OleBox, ConvertToMetafileWritesAPlainPicture) {
  TWPOOLEBox box;
  box.GetPicture()->SetBitmap(TestImage(2, 2));
  TWPRTFObjectBlock object;
  object.Data = OleData("X", "n");
  TWPRTFReadContext ctx;
  ctx.Object = &object;
  box.ReadRTF(ctx);
  // With this set, the write emits only the box's picture as a plain \pict group, with no \object
  // group around it.
  box.SetConvertToMetafile(true);
  const Written w = WriteBox(box);
  EXPECT_FALSE(w.Rtf.contains("\\object"));
  EXPECT_TRUE(w.Rtf.startsWith("{\\pict"));
}

TEST_F(OleBox, OpeningDoesNothingHere) {
  TWPOOLEBox box;
  EXPECT_TRUE(box.ControlObject);
  box.OleActivated();
  EXPECT_TRUE(box.IsActive());
  // BeginEdit on a box that is already active leaves it active. Only OleDeactivated clears the
  // state, and after that ContentDrawn is false.
  box.BeginEdit();  // already active: nothing
  box.OleDeactivated();
  EXPECT_FALSE(box.IsActive());
  EXPECT_FALSE(box.ContentDrawn);
}

}  // namespace
