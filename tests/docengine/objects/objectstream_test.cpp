// The object stream, the base object's defaults, Clone and the registries.
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QFile>
#include <QTemporaryDir>

#include "objecttest.h"
#include "core/errors.h"
#include "platform/componentstream.h"

namespace {

using ObjectStream = ObjectTest;

TEST_F(ObjectStream, NewObjectHasTheDefaults) {
  TWPObject o;
  EXPECT_EQ(o.WidthTW, 1440);
  EXPECT_EQ(o.HeightTW, 720);
  EXPECT_EQ(o.GetColor(), clWindowColor);
  EXPECT_FALSE(o.ParentFont());
  EXPECT_FALSE(o.ParentColor());
  EXPECT_EQ(o.ExporterValue, -1);
  EXPECT_EQ(o.GetWriteRTFMode(), wobOnlyStandard);
  EXPECT_EQ(o.GetContentTag(), "???");
  EXPECT_EQ(o.NaturalWidth(), 1001);
  EXPECT_EQ(o.NaturalHeight(), 721);
}

// The stream starts with two fixed bytes, then the class name length in two bytes with the low
// byte first, then the name with its NUL. The property image follows, starting with "TPF0", so the
// header alone is at least 18 bytes.
TEST_F(ObjectStream, LayoutOfTheHeader) {
  TWPObject o;
  const QByteArray s = StreamOf(o);
  ASSERT_GE(s.size(), 4 + 10 + 4);
  EXPECT_EQ(uchar(s[0]), 0x11);
  EXPECT_EQ(uchar(s[1]), 0x0E);
  EXPECT_EQ(uchar(s[2]), 10);  // "TWPObject" and its NUL
  EXPECT_EQ(uchar(s[3]), 0);
  EXPECT_EQ(s.mid(4, 10), QByteArray("TWPObject\0", 10));
  EXPECT_EQ(s.mid(14, 4), "TPF0");
  // A new object writes no property: each is at its default.
  EXPECT_FALSE(s.contains("WidthTW"));
  // The base's content tag "???" and its (empty) contents.
  EXPECT_EQ(s.right(4), QByteArray("???\0", 4));
}

// CreateObjectFromStream reports the width, height, name and tag read from the properties.
// ReadFromStream on the same buffer then restores the remaining properties and the contents.
// Writing the reread object again gives byte-for-byte the same stream.
TEST_F(ObjectStream, PropertiesRoundTrip) {
  TWPObject o;
  o.WidthTW = 2000;
  o.HeightTW = 333;
  o.SetObjName("Logo");
  o.SetObjTag(77);
  o.SetWriteRTFMode(wobBoth);
  o.SetExtra("extra text");
  const QByteArray s = StreamOf(o);

  QBuffer b;
  b.setData(s);
  b.open(QIODevice::ReadOnly);
  int h = 0, w = 0, tag = 0;
  QString name;
  std::unique_ptr<TWPObject> copy(CreateObjectFromStream(nullptr, nullptr, b, h, w, name, tag));
  ASSERT_TRUE(copy);
  EXPECT_EQ(w, 2000);
  EXPECT_EQ(h, 333);
  EXPECT_EQ(name, "Logo");
  EXPECT_EQ(tag, 77);

  TWPObject again;
  again.ReadFromStream(&b);
  EXPECT_EQ(again.GetWriteRTFMode(), wobBoth);
  EXPECT_EQ(again.GetExtra(), "extra text");
  EXPECT_EQ(again.ContentTag(), "???");
  EXPECT_TRUE(again.ContentsLoaded());
  // Written again, the same bytes.
  EXPECT_EQ(StreamOf(again), s);
}

// TWPOPaintBox publishes its font and colour, so they are written and read back. With the parent's
// font and colour set, neither is written, and the base TWPObject writes no font even after one is
// set.
TEST_F(ObjectStream, FontAndColourOfClassesThatPublishThem) {
  TWPOPaintBox o;
  o.GetFont()->SetName("Courier New");
  o.GetFont()->SetStyle(TWPObjectFont::fsBold | TWPObjectFont::fsItalic);
  o.SetColor(0x123456);
  const QByteArray s = StreamOf(o);
  EXPECT_TRUE(s.contains("Font.Name"));
  TWPOPaintBox back;
  QBuffer b;
  b.setData(s);
  b.open(QIODevice::ReadOnly);
  back.ReadFromStream(&b);
  EXPECT_EQ(back.GetFont()->GetName(), "Courier New");
  EXPECT_EQ(back.GetFont()->GetStyle(), TWPObjectFont::fsBold | TWPObjectFont::fsItalic);
  EXPECT_EQ(back.GetColor(), 0x123456);
  // With the parent's font and colour neither is stored.
  o.SetParentFont(true);
  o.SetParentColor(true);
  const QByteArray p = StreamOf(o);
  EXPECT_FALSE(p.contains("Font.Name"));
  EXPECT_FALSE(p.contains("Color"));
  // The base class publishes neither.
  TWPObject plain;
  plain.GetFont()->SetName("Courier New");
  EXPECT_FALSE(StreamOf(plain).contains("Font"));
}

// A linked object ends its stream with four zero bytes instead of contents, and streaming it
// leaves Saved false. When read, OnLoadStream is called once with lsAfterRead. Setting done marks
// the contents as loaded although the picture stays empty.
TEST_F(ObjectStream, LinkedObjectWritesNoContentsAndAsksForThem) {
  TWPOImage o;
  o.GetPicture()->SetBitmap(TestImage(4, 4));
  o.SetStreamName("pic.bmp");
  const QByteArray s = StreamOf(o);
  EXPECT_EQ(s.right(4), QByteArray(4, '\0'));
  EXPECT_FALSE(o.Saved);

  TWPOImage back;
  std::vector<int> states;
  back.OnLoadStream = [&](TWPObject*, const QString& n, int state, bool& done) {
    EXPECT_EQ(n, "pic.bmp");
    states.push_back(state);
    done = true;
  };
  QBuffer b;
  b.setData(s);
  b.open(QIODevice::ReadOnly);
  back.ReadFromStream(&b);
  EXPECT_EQ(states, std::vector<int>{lsAfterRead});
  EXPECT_TRUE(back.ContentsLoaded());
  EXPECT_TRUE(back.Picture().IsEmpty());
}

// Each case gives nullptr: a wrong first byte, a name length of 100 beyond the data, a name cut
// short, a class that is not registered, and an empty buffer.
TEST_F(ObjectStream, ForeignBytesGiveNoObject) {
  const QByteArray cases[] = {
      QByteArray("\x12\x0E\x0A\x00TWPObject\x00TPF0", 18),  // wrong magic
      QByteArray("\x11\x0E\x64\x00TWPObject", 13),          // a name of 100
      QByteArray("\x11\x0E\x0A\x00TWPObj", 10),             // cut short
      QByteArray("\x11\x0E\x06\x00TNone\x00TPF0", 14),      // not registered
      QByteArray(),
  };
  for (const QByteArray& bytes : cases) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    int h = -1, w = -1, tag = -1;
    QString name;
    EXPECT_EQ(CreateObjectFromStream(nullptr, nullptr, b, h, w, name, tag), nullptr) << bytes.toHex().toStdString();
  }
}

// A wrong first byte leaves the name empty after 2 bytes are consumed. A name length that is too
// long leaves it empty after 4 bytes. Writing a 120-character name cuts it to 98 characters plus
// the NUL, so the length byte is 99.
TEST_F(ObjectStream, ClassNameHeaderConsumesWhatItRead) {
  QBuffer b;
  b.setData(QByteArray("\x12\x0E\x0A\x00", 4));
  b.open(QIODevice::ReadOnly);
  QString name = "x";
  ReadClassNameHeader(b, name);
  EXPECT_TRUE(name.isEmpty());
  EXPECT_EQ(b.pos(), 2);

  QBuffer c;
  c.setData(QByteArray("\x11\x0E\x64\x00TWPObject", 13));
  c.open(QIODevice::ReadOnly);
  ReadClassNameHeader(c, name);
  EXPECT_TRUE(name.isEmpty());
  EXPECT_EQ(c.pos(), 4);

  QBuffer d;
  d.open(QIODevice::ReadWrite);
  WriteClassNameHeader(QString(120, u'T'), d);
  EXPECT_EQ(uchar(d.data()[2]), 99);  // cut to 98 characters and a NUL
  d.seek(0);
  ReadClassNameHeader(d, name);
  EXPECT_EQ(name, QString(98, u'T'));
}

TEST_F(ObjectStream, DamagedPropertiesLeaveNoContents) {
  TWPOImage o;
  o.GetPicture()->SetBitmap(TestImage(3, 2));
  QByteArray s = StreamOf(o);
  // Offset 16 is the third byte of the "TPF0" marker that starts at offset 14.
  s[16] = 'X';  // "TPX0": the property image is damaged
  TWPOImage back;
  QBuffer b;
  b.setData(s);
  b.open(QIODevice::ReadOnly);
  back.ReadFromStream(&b);
  EXPECT_TRUE(back.Picture().IsEmpty());
}

// The stream is built by hand: the header, a property image with one known and one unknown
// property, and four zero bytes for the contents. The unknown property and its value are written
// out again after the object is read.
TEST_F(ObjectStream, UnknownPropertiesAreKept) {
  StreamObject node;
  node.ClassName = "TWPObject";
  node.Properties.push_back({"WidthTW", StreamValue::Integer(500)});
  node.Properties.push_back({"FutureProp", StreamValue::Str("kept")});
  QBuffer b;
  b.open(QIODevice::ReadWrite);
  WriteClassNameHeader("TWPObject", b);
  b.write(WriteComponentImage(node));
  b.write("\0\0\0\0", 4);
  TWPObject o;
  o.ReadFromStream(&b);
  EXPECT_EQ(o.WidthTW, 500);
  const QByteArray again = StreamOf(o);
  EXPECT_TRUE(again.contains("FutureProp"));
  EXPECT_TRUE(again.contains("kept"));
}

// An Extra of 150 characters set through the reference reaches the other text's reference whole
// after the stream is read through its back link.
TEST_F(ObjectStream, ExtraIsKeptWholeThroughTheReference) {
  TWPRTFText text;
  auto* o = new TWPObject;
  TTextObj* ref = text.AddObjectRef(o);
  text.SetObjectBackLink(ref);
  const QString longText(150, u'x');
  ref->SetExtra(longText);
  const QByteArray s = StreamOf(*o);
  EXPECT_EQ(o->GetExtra(), longText);

  TWPRTFText other;
  auto* back = new TWPObject;
  TTextObj* ref2 = other.AddObjectRef(back);
  other.SetObjectBackLink(ref2);
  QBuffer b;
  b.setData(s);
  b.open(QIODevice::ReadOnly);
  back->ReadFromStream(&b);
  EXPECT_EQ(ref2->Extra, longText);
}

// Clone copies the size, name, tag, file name and bitmap, and copying does not set Saved. Changing
// the copy's bitmap or font afterwards leaves the original's unchanged.
TEST_F(ObjectStream, CloneIsIndependent) {
  TWPRTFText text;
  auto* o = new TWPOImage;
  o->GetPicture()->SetBitmap(TestImage(5, 3));
  o->WidthTW = 999;
  o->SetObjName("pic");
  o->ObjTag = 4;
  o->FileName = "c:\\a.bmp";
  text.AddObjectRef(o);
  std::unique_ptr<TWPObject> c(o->Clone(nullptr));
  ASSERT_TRUE(c);
  auto* copy = qobject_cast<TWPOImage*>(c.get());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->WidthTW, 999);
  EXPECT_EQ(copy->ObjName, "pic");
  EXPECT_EQ(copy->ObjTag, 4);
  EXPECT_EQ(copy->FileName, "c:\\a.bmp");
  EXPECT_EQ(copy->Picture().Bitmap(), o->Picture().Bitmap());
  EXPECT_FALSE(o->Saved);  // copying is not saving
  copy->GetPicture()->EditBitmap().setPixel(0, 0, qRgb(1, 2, 3));
  copy->GetFont()->SetName("Other");
  EXPECT_NE(copy->Picture().Bitmap(), o->Picture().Bitmap());
  EXPECT_NE(o->GetFont()->GetName(), "Other");
}

// The clipboard data under TextObjectMimeType is an object stream that reads back into a TWPOImage
// with the same bitmap. ClipboardCopy is false again once the copy is done.
TEST_F(ObjectStream, CopyToClipboardPutsTheObjectStream) {
  TWPOImage o;
  o.GetPicture()->SetBitmap(TestImage(3, 3));
  ASSERT_TRUE(o.CopyToClipboard());
  EXPECT_FALSE(o.ClipboardCopy);
  const QByteArray data = QGuiApplication::clipboard()->mimeData()->data(TextObjectMimeType);
  QBuffer b;
  b.setData(data);
  b.open(QIODevice::ReadOnly);
  int h, w, tag;
  QString name;
  std::unique_ptr<TWPObject> back(CreateObjectFromStream(nullptr, nullptr, b, h, w, name, tag));
  ASSERT_TRUE(qobject_cast<TWPOImage*>(back.get()));
  back->ReadFromStream(&b);
  EXPECT_EQ(qobject_cast<TWPOImage*>(back.get())->Picture().Bitmap(), o.Picture().Bitmap());
}

// An unknown name, and a name that does not belong to the object registry, both throw
// EClassNotFound. The lookup ignores case.
TEST_F(ObjectStream, ClassesComeOnlyFromTheRegistry) {
  EXPECT_THROW(CreateObjectByClassName(nullptr, "TWPNothing"), EClassNotFound);
  EXPECT_THROW(CreateObjectByClassName(nullptr, "TWPRTFReader"), EClassNotFound);
  std::unique_ptr<TWPObjectBase> o(CreateObjectByClassName(nullptr, "twpoimage"));
  EXPECT_TRUE(qobject_cast<TWPOImage*>(o.get()));
}

// Extensions match with or without the dot and in any case, but only whole, so ".BM" finds
// nothing. A later registration for ".bmp" replaces the earlier class. An unknown extension gives
// nullptr, and a ".wmf" object starts at width 0.
TEST_F(ObjectStream, ExtensionRegistry) {
  QString cls;
  GetObjectClassForExtension("bmp", cls);
  EXPECT_EQ(cls, "TWPOImage");
  GetObjectClassForExtension(".BM", cls);
  EXPECT_TRUE(cls.isEmpty());
  RegisterObjectExtension("TWPOPaintBox", ".bmp");
  GetObjectClassForExtension(".BMP", cls);
  EXPECT_EQ(cls, "TWPOPaintBox");  // the last registered wins
  EXPECT_EQ(CreateObjectForExtension(nullptr, ".xyz"), nullptr);
  std::unique_ptr<TWPObject> o(CreateObjectForExtension(nullptr, ".wmf"));
  ASSERT_TRUE(o);
  EXPECT_EQ(o->WidthTW, 0);  // no picture yet: natural size 0
}

// A 48 by 24 bitmap file becomes 720 by 360 twips with the picture loaded. A linked object only
// keeps the path as its stream name and leaves the picture empty. A ".doc" file gives nullptr.
TEST_F(ObjectStream, CreateObjectForFileLoadsAndSizes) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Photo.bmp");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(EncodeBitmapFile(TestImage(48, 24)));
  f.close();
  std::unique_ptr<TWPObject> o(CreateObjectForFile(nullptr, path, false));
  ASSERT_TRUE(o);
  EXPECT_EQ(o->WidthTW, 720);
  EXPECT_EQ(o->HeightTW, 360);
  EXPECT_EQ(qobject_cast<TWPOImage*>(o.get())->Picture().Width(), 48);
  EXPECT_EQ(LastCreatedObject(), o.get());
  std::unique_ptr<TWPObject> linked(CreateObjectForFile(nullptr, path, true));
  EXPECT_EQ(linked->GetStreamName(), path);
  EXPECT_TRUE(qobject_cast<TWPOImage*>(linked.get())->Picture().IsEmpty());
  EXPECT_EQ(CreateObjectForFile(nullptr, dir.filePath("x.doc"), false), nullptr);
}

// Spaces just inside the quotes are dropped. A value that is not a number gives 0, and one too
// large is clamped to INT32_MAX. With an empty base the path is kept whole. A base that is a
// prefix, compared ignoring case, is cut off. Any other base leaves just the file name.
TEST_F(ObjectStream, HtmlValueHelpers) {
  QString v;
  ParseQuotedValue("\"  name.gif\" rest", v);
  EXPECT_EQ(v, "name.gif");
  ParseQuotedValue("plain", v);
  EXPECT_EQ(v, "plain");
  EXPECT_EQ(ParseNumberValue("\"120\""), 120);
  EXPECT_EQ(ParseNumberValue("x"), 0);
  EXPECT_EQ(ParseNumberValue("99999999999999"), INT32_MAX);
  QString r;
  MakeRelativePath("", "C:\\x\\a.bmp", r);
  EXPECT_EQ(r, "C:\\x\\a.bmp");
  MakeRelativePath("c:\\x\\", "C:\\X\\sub\\a.bmp", r);
  EXPECT_EQ(r, "sub\\a.bmp");
  MakeRelativePath("c:\\y\\", "C:\\X\\sub\\a.bmp", r);
  EXPECT_EQ(r, "a.bmp");
}

// A relative name with backslashes matches a file in the document folder ignoring case. Absolute,
// drive, UNC and URL paths, names that leave the folder through "..", an empty name and an empty
// folder all give an empty result. LoadLinkedFile refuses a "..\\" name and loads the plain
// relative one.
TEST_F(ObjectStream, DocumentFilesStayInTheDocumentFolder) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("Pics");
  QFile f(dir.filePath("Pics/Logo.BMP"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(EncodeBitmapFile(TestImage(2, 2)));
  f.close();
  EXPECT_EQ(ResolveDocumentFile(dir.path(), "pics\\logo.bmp"), QDir(dir.path()).absoluteFilePath("Pics/Logo.BMP"));
  for (const char* refused : {"/etc/passwd", "..\\secret.bmp", "pics/../../x.bmp", "C:\\x.bmp",
                              "http://host/x.bmp", "file:///etc/passwd", "\\\\server\\share\\x.bmp", ""})
    EXPECT_TRUE(ResolveDocumentFile(dir.path(), refused).isEmpty()) << refused;
  EXPECT_TRUE(ResolveDocumentFile(QString(), "x.bmp").isEmpty());

  TWPOImage img;
  img.SetStreamName("..\\Pics\\Logo.BMP");
  EXPECT_FALSE(img.LoadLinkedFile(dir.filePath("Pics")));
  img.SetStreamName("Pics\\logo.bmp");
  EXPECT_TRUE(img.LoadLinkedFile(dir.path()));
  EXPECT_EQ(img.Picture().Width(), 2);
}

}  // namespace
