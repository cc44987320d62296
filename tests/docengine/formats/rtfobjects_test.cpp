// RTF fields, pictures and objects: field objects, linked pictures and the
// folder rule, pictures of every kind, the engine's own object form, OLE
// objects, the background picture, and the forms the writer chooses.
#include <QImage>

#include "docengine/model/bmpcodec.h"
#include "docengine/model/wpfield.h"
#include "docengine/model/wpimage.h"
#include "docengine/model/wpole.h"
#include "rtftest.h"

namespace {

// Fixture with helpers that go from an object character in a paragraph to the object behind it,
// and that count object characters across the whole text.
class RtfObjectsTest : public RtfTest {
 protected:
  // The lowercase hex text, two digits per byte, is the form the RTF reader takes inside picture
  // and object groups.
  static QByteArray Hex(const QByteArray& bytes) { return bytes.toHex(); }
  // A small picture as the hexadecimal of a device-independent bitmap.
  static QByteArray DibHex(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    // The first 14 bytes, the size of a BMP file header, are dropped so the hex starts at the
    // bitmap's info header, which is what a "\dibitmap" group carries.
    return Hex(EncodeBitmapFile(image).mid(14));
  }
  // Gives null when the character at "at" is not flagged as an object or when no reference carries
  // its attribute's Number. That Number is the only link from the character to its reference.
  QObject* ObjectAt(TWPRTFText& engine, TParagraph* p, int at) {
    const TAttr a = AttrAt(p, at);
    if (!a.Has(afsIsObject)) return nullptr;
    TTextObj* ref = engine.FindObjectRef(a.Number);
    return ref ? ref->Obj.data() : nullptr;
  }
  // Walks every paragraph from FirstPar. Objects positioned on a paragraph have no character, so
  // they are not counted here.
  int CountObjectChars(TWPRTFText& engine) {
    int n = 0;
    for (TParagraph* p = engine.FirstPar; p; p = p->Next)
      for (int i = 0; i < ParagraphLength(*p); ++i)
        if (AttrAt(p, i).Has(afsIsObject)) ++n;
    return n;
  }
};

}  // namespace

TEST_F(RtfObjectsTest, FieldsBecomeFieldObjectsSharedByName) {
  // The first field carries a MERGEFORMAT switch, and the third has no result group at all.
  Load("{\\rtf1 Page {\\field{\\*\\fldinst PAGE \\\\* MERGEFORMAT}{\\fldrslt 1}} of "
       "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 9}}, again {\\field{\\*\\fldinst PAGE}}.}");
  // Each field becomes one object character and its result text ("1", "9") is dropped. "Page " is
  // 5 characters, so the objects sit at 5, 10 and 19.
  EXPECT_EQ(ParagraphText(*Par(0)), QStringLiteral("Page \u0001 of \u0001, again \u0001."));
  auto* page = qobject_cast<TWPObjectField*>(ObjectAt(*e, Par(0), 5));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetFieldName(), "PAGE");
  // The object is named after the field and not after its instruction, so the MERGEFORMAT switch
  // plays no part in the name.
  EXPECT_EQ(page->GetObjName(), "#PAGEFIELD");
  // Index 19 is after ", again " (8 characters from index 11). Both characters carry one reference
  // number.
  EXPECT_EQ(AttrAt(Par(0), 5).Number, AttrAt(Par(0), 19).Number);  // the second PAGE reuses it
  auto* pages = qobject_cast<TWPObjectField*>(ObjectAt(*e, Par(0), 10));
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->GetFieldName(), "NUMPAGES");
  // Written back as fields, they read the same.
  auto copy = RoundTrip();
  EXPECT_EQ(ParagraphText(*copy->FirstPar), ParagraphText(*e->FirstPar));
  // Index 10 is the NUMPAGES object in the copy as well, so object positions survive the round
  // trip.
  EXPECT_EQ(qobject_cast<TWPObjectField*>(ObjectAt(*copy, copy->FirstPar, 10))->GetFieldName(), "NUMPAGES");
  // For other readers a page field can be its text instead.
  e->WriteObjectMode = wobRTF;
  // Only the two PAGE fields give "\chpgn"; NUMPAGES does not add a third.
  EXPECT_EQ(Save().count("{\\chpgn }"), 2) << Save().toStdString();
}

TEST_F(RtfObjectsTest, PicturesOfEveryKindBecomeImageObjects) {
  const QByteArray dib = DibHex(40, 30, Qt::red);
  // The three groups are a DIB scaled to 50 percent, a metafile, and a PNG group whose data is
  // only a few bytes.
  Load("{\\rtf1 a{\\pict\\dibitmap0\\wbmbitspixel32\\picw40\\pich30\\picwgoal600\\pichgoal450\\picscalex50 " +
       dib + "}b{\\pict\\wmetafile8\\picw1000\\pich500 0100090000035a00}c{\\pict\\pngblip 89504e47}d}");
  // All three pictures get an object character, even the PNG with its short data.
  EXPECT_EQ(ParagraphText(*Par(0)), QStringLiteral("a\u0001b\u0001c\u0001d"));
  auto* image = qobject_cast<TWPOImage*>(ObjectAt(*e, Par(0), 1));
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->Picture().HasBitmap());
  EXPECT_EQ(image->Picture().Width(), 40);
  // The pixel check shows the bitmap was decoded from the hex and not just sized from "\picw" and
  // "\pich".
  EXPECT_EQ(image->Picture().Bitmap().pixelColor(3, 3), QColor(Qt::red));
  // The 600-twip goal width at 50 percent gives 300 on the reference. The image itself keeps its
  // 40-pixel width.
  EXPECT_EQ(e->FindObjectRef(AttrAt(Par(0), 1).Number)->Width, 300);  // "\picscalex50" halves the goal width
  auto* meta = qobject_cast<TWPOImage*>(ObjectAt(*e, Par(0), 3));
  ASSERT_NE(meta, nullptr);
  EXPECT_TRUE(meta->Picture().HasMetafile());
  // A picture longer than a block of data reaches the object whole; a last
  // half byte is dropped.
  const QByteArray big = DibHex(40, 20, Qt::blue);
  // 800 pixels of 4 bytes each make well over 1025 bytes, so the data spans more than one block.
  ASSERT_GT(big.size() / 2, 1025);
  // The odd "f" after the bitmap hex is a lone half byte.
  Load("{\\rtf1{\\pict\\dibitmap0 " + big + "f}}");
  image = qobject_cast<TWPOImage*>(ObjectAt(*e, Par(0), 0));
  ASSERT_NE(image, nullptr);
  // (39, 19) is the far corner of the image, so its colour shows the data after the first block
  // arrived.
  EXPECT_EQ(image->Picture().Bitmap().pixelColor(39, 19), QColor(Qt::blue));
  // A picture inside a skipped group makes nothing.
  Load("{\\rtf1 x{\\*\\unknown{\\pict\\dibitmap0 " + dib + "}}y}");
  EXPECT_EQ(ParagraphText(*Par(0)), "xy");
  // Besides leaving no character, the skipped picture leaves no reference behind.
  EXPECT_TRUE(e->ObjectRefs.empty());
}

TEST_F(RtfObjectsTest, LinkedPicturesKeepToTheDocumentsFolder) {
  struct Case {
    const char* instruction;
    const char* stream;  // the object's link, or null for no object
  };
  // Each C++ "\\\\\\\\" becomes "\\\\" in the RTF, "\\" after RTF decoding, and one backslash once
  // the field parses its quoted path. That is how "pics\a.bmp" comes out. Refused links climb out
  // of the folder, start at a drive, a root or a URL, or have no extension.
  const Case cases[] = {
      {"INCLUDEPICTURE \"pics\\\\\\\\a.bmp\" \\\\* MERGEFORMAT", "pics\\a.bmp"},
      {"INCLUDEPICTURE a.bmp", "a.bmp"},
      {"IMPORT \"b.wmf\"", "b.wmf"},
      {"INCLUDEPICTURE \"..\\\\\\\\secret.bmp\"", nullptr},
      {"INCLUDEPICTURE \"C:\\\\\\\\x.bmp\"", nullptr},
      {"INCLUDEPICTURE \"/etc/x.bmp\"", nullptr},
      {"INCLUDEPICTURE \"http://host/x.bmp\"", nullptr},
      {"INCLUDEPICTURE \"a/../../x.bmp\"", nullptr},
      {"INCLUDEPICTURE \"noext\"", nullptr},
  };
  for (const Case& c : cases) {
    // "x" is at index 0, so any object made by the field sits at index 1.
    Load(QByteArray("{\\rtf1 x{\\field{\\*\\fldinst ") + c.instruction + "}}y}");
    // The cast goes to the base object type, so the check holds for INCLUDEPICTURE and IMPORT
    // alike.
    auto* image = qobject_cast<TWPObject*>(ObjectAt(*e, Par(0), 1));
    if (!c.stream) {
      // With the link refused there is no object at index 1.
      EXPECT_EQ(image, nullptr) << c.instruction;
      continue;
    }
    ASSERT_NE(image, nullptr) << c.instruction;
    EXPECT_EQ(image->GetStreamName(), QString::fromLatin1(c.stream)) << c.instruction;
  }
  Load("{\\rtf1 {\\picfile \"..\\\\up.bmp\"}{\\picfile \"pic.bmp\"}}");
  EXPECT_EQ(CountObjectChars(*e), 1);
}

TEST_F(RtfObjectsTest, EngineObjectsAndTheirCopiesForOtherReaders) {
  TWPOImage image;
  QImage bitmap(8, 6, QImage::Format_RGB32);
  bitmap.fill(Qt::green);
  image.GetPicture()->SetBitmap(bitmap);
  image.SetObjName("logo");
  image.WidthTW = 720;
  image.HeightTW = 540;
  QBuffer data;
  data.open(QIODevice::WriteOnly);
  // The image is written in the engine's own stream form, and its hex then goes inside a
  // "\*\zuzaduv" group below.
  image.WriteToStream(data);
  const QByteArray stream = Hex(data.data());
  // The engine's form, then the same picture for other readers (a picture
  // group or a link): only the engine's object is read.
  Load("{\\rtf1 a{\\*\\zuzaduv{" + stream + "}}{\\pict\\dibitmap0 " + DibHex(8, 6, Qt::green) +
       "}b{\\*\\zuzaduv{" + stream + "}}{\\field{\\*\\fldinst INCLUDEPICTURE \"x.bmp\"}}c}");
  EXPECT_EQ(ParagraphText(*Par(0)), QStringLiteral("a\u0001b\u0001c"));
  // Two references and two characters show that neither copy added an object of its own.
  ASSERT_EQ(e->ObjectRefs.size(), 2u);
  // A second object of the same name is another reference to the first.
  EXPECT_EQ(ObjectAt(*e, Par(0), 1), ObjectAt(*e, Par(0), 3));
  // Each character still keeps its own reference number.
  EXPECT_NE(AttrAt(Par(0), 1).Number, AttrAt(Par(0), 3).Number);
  auto* read = qobject_cast<TWPOImage*>(ObjectAt(*e, Par(0), 1));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Picture().Bitmap().pixelColor(2, 2), QColor(Qt::green));
  // Positioned on the paragraph: no character, the position on the reference.
  Load("{\\rtf1 one\\par two{\\*\\zuzaduv\\ppar\\relx100\\rely200\\picwrap2{" + stream + "}}}");
  EXPECT_EQ(Paragraphs(), QStringList({"one", "two"}));
  ASSERT_EQ(e->ObjectRefs.size(), 1u);
  const TTextObj& ref = e->ObjectRefs.front();
  EXPECT_EQ(ref.PositionMode, tpParagraphRelative);
  // Anchor 1 is the second paragraph, counted from 0.
  EXPECT_EQ(ref.Anchor, 1);
  EXPECT_EQ(ref.RelX, 100);
  EXPECT_EQ(ref.RelY, 200);
  EXPECT_EQ(ref.Wrap, 2);
  // Damaged object data leaves nothing and reading goes on.
  Load("{\\rtf1 a{\\*\\zuzaduv{110e63004e6f53756368436c617373}}b{\\*\\zuzaduv{0000}}c}");
  EXPECT_EQ(ParagraphText(*Par(0)), "abc");
}

TEST_F(RtfObjectsTest, ObjectsWrittenInTheFormsTheModesAsk) {
  DocBuilder d(*e);
  d.Par().Text("a");
  auto* image = new TWPOImage();
  QImage bitmap(10, 4, QImage::Format_RGB32);
  bitmap.fill(Qt::blue);
  image->GetPicture()->SetBitmap(bitmap);
  image->WidthTW = 150;
  image->HeightTW = 60;
  image->SetOwnerText(e.get());
  TTextObj* ref = e->AddObjectRef(image);
  // InUse marks this reference as tied to a character; the floating one below is marked Positioned
  // instead.
  ref->InUse = 1;
  // The last MakeAttr argument puts the reference's Number on the object character, which is how
  // ObjectAt finds it again.
  d.Text(QString(QChar(ObjectChar)), MakeAttr(0, 10, afsIsObject, 0, ref->Number)).Text("b");
  // Positioned on the second paragraph.
  d.Par().Text("second");
  auto* floating = new TWPOImage();
  floating->GetPicture()->SetBitmap(bitmap);
  floating->SetOwnerText(e.get());
  TTextObj* f = e->AddObjectRef(floating);
  // The floating object has no character: it hangs on paragraph 1, "second", at 300/40 twips with
  // wrap 1.
  f->PositionMode = tpParagraphRelative;
  f->Anchor = 1;
  f->RelX = 300;
  f->RelY = 40;
  f->Wrap = 1;
  f->Positioned = 1;
  struct Case {
    int mode;
    int engineForms, pictures;
  };
  // Two objects per form: one in-line and one floating. wobDependingOnObject and wobStandard write
  // only the engine form for these images, wobRTF writes only pictures, and wobStandardAndRTF
  // writes both.
  const Case cases[] = {{wobDependingOnObject, 2, 0}, {wobStandard, 2, 0}, {wobRTF, 0, 2},
                        {wobStandardAndRTF, 2, 2}};
  for (const Case& c : cases) {
    e->WriteObjectMode = c.mode;
    QByteArray written;
    auto copy = RoundTrip(&written);
    EXPECT_EQ(int(written.count("\\zuzaduv")), c.engineForms) << c.mode;
    EXPECT_EQ(int(written.count("{\\pict")), c.pictures) << c.mode;
    // Every mode must leave the braces balanced, or the round trip could not be read back.
    EXPECT_TRUE(BalancedBraces(written)) << c.mode;
    // Either way each object comes back once.
    EXPECT_EQ(ParagraphText(*copy->FirstPar), QStringLiteral("a\u0001b")) << c.mode << written.toStdString();
    auto* back = qobject_cast<TWPOImage*>(ObjectAt(*copy, copy->FirstPar, 1));
    ASSERT_NE(back, nullptr) << c.mode;
    EXPECT_EQ(back->Picture().Bitmap().pixelColor(1, 1), QColor(Qt::blue)) << c.mode;
  }
  e->WriteObjectMode = wobDependingOnObject;
  // The default mode is read back to check the floating reference's position data.
  auto copy = RoundTrip();
  int positioned = 0;
  for (const TTextObj& r : copy->ObjectRefs)
    if (r.PositionMode == tpParagraphRelative) {
      ++positioned;
      EXPECT_EQ(r.Anchor, 1);
      EXPECT_EQ(r.RelX, 300);
      EXPECT_EQ(r.Wrap, 1);
    }
  // Exactly one reference, the floating one, comes back paragraph-relative.
  EXPECT_EQ(positioned, 1);
}

TEST_F(RtfObjectsTest, ObjectRtfThatWouldUnbalanceTheDocumentIsLeftOut) {
  DocBuilder d(*e);
  auto* linked = new TWPOImage();
  // The braces in this name are unbalanced and would break any RTF group that held the name as
  // plain text.
  linked->SetFileName("a}b{{.bmp");
  linked->SetOwnerText(e.get());
  TTextObj* ref = e->AddObjectRef(linked);
  d.Par().Text("x").Text(QString(QChar(ObjectChar)), MakeAttr(0, 10, afsIsObject, 0, ref->Number)).Text("y");
  // wobStandardAndRTF asks for both the engine form and a copy for other readers.
  e->WriteObjectMode = wobStandardAndRTF;
  const QByteArray out = Save();
  EXPECT_TRUE(BalancedBraces(out)) << out.toStdString();
  // The engine form is still written, so only the copy that would carry the raw name is left out.
  EXPECT_TRUE(out.contains("\\zuzaduv")) << out.toStdString();
}

TEST_F(RtfObjectsTest, OleObjectsKeepTheirData) {
  // OLE 1 data: version, format 2, class "Paint", no topic or item, 3 bytes.
  QByteArray ole;
  auto add32 = [&](int v) {
    // Writes v low byte first, as OLE 1 stream integers are little-endian.
    for (int i = 0; i < 4; ++i) ole.append(char((v >> (8 * i)) & 0xFF));
  };
  add32(0x0501);
  add32(2);
  add32(6);
  // Six bytes: the five letters of "Paint" and the terminating zero, matching the length 6 written
  // just before.
  ole.append("Paint", 6);
  add32(0);
  add32(0);
  // Topic and item lengths are 0, then the native data length 3 is followed by "abc".
  add32(3);
  ole.append("abc");
  // The "\result" picture is the view for other readers. It must not become a second object.
  Load("{\\rtf1 x{\\object\\objemb{\\*\\objclass Paint}\\objw100\\objh50{\\*\\objdata " + Hex(ole) +
       "}{\\result{\\pict\\dibitmap0 " + DibHex(4, 4, Qt::yellow) + "}}}y}");
  EXPECT_EQ(ParagraphText(*Par(0)), QStringLiteral("x\u0001y"));
  auto* box = qobject_cast<TWPOOLEBox*>(ObjectAt(*e, Par(0), 1));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetOleClassName(), "Paint");
  // Only the native bytes are kept as data, without the OLE 1 header fields in front of them.
  EXPECT_EQ(box->NativeData(), QByteArray("abc"));
  // Written back and read again, the object is the same.
  e->WriteObjectMode = wobRTF;
  auto copy = RoundTrip();
  auto* again = qobject_cast<TWPOOLEBox*>(ObjectAt(*copy, copy->FirstPar, 1));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->NativeData(), QByteArray("abc"));
}

TEST_F(RtfObjectsTest, BackgroundPictureRoundTrip) {
  DocBuilder(*e).Par().Text("x");
  QImage back(5, 5, QImage::Format_RGB32);
  back.fill(Qt::cyan);
  // A 5-by-5 cyan background is set on the text before it is written and read back.
  e->BackgroundImage = back;
  QByteArray written;
  auto copy = RoundTrip(&written);
  // The background is written in its own "\*\wpbackbmp" group.
  EXPECT_TRUE(written.contains("{\\*\\wpbackbmp{")) << written.left(200).toStdString();
  ASSERT_FALSE(copy->BackgroundImage.isNull());
  EXPECT_EQ(copy->BackgroundImage.pixelColor(2, 2), QColor(Qt::cyan));
  // A forged size is refused rather than allocated.
  e->BackgroundImage = QImage();
  Load("{\\rtf1{\\*\\wpbackbmp{424d0000000000000000360000002800000000e1f50500e1f505010018000000000000000000}}x}");
  EXPECT_TRUE(e->BackgroundImage.isNull());
}

TEST_F(RtfObjectsTest, HtmlObjectsReadAndWritten) {
  // The alt value holds markup inside single quotes. The textarea has a CRLF and a double space,
  // and the select lists two options.
  QByteArray html = "<img src=\"pic.bmp\" width=\"100\" height=\"50\" alt='a\"><script>'>"
                    "<input name=e1 text=value><input type=checkbox name=c1>"
                    "<select name=s><option>one<option>two</select>"
                    "<textarea name=t rows=2 cols=10>line one\r\nline  two</textarea>end";
  QBuffer buffer(&html);
  buffer.open(QIODevice::ReadOnly);
  // The format name selects the HTML reader for LoadFromStream.
  e->TextLoadFormat = "HTML";
  e->LoadFromStream(&buffer);
  EXPECT_EQ(e->LastIOResult, ioOK);
  const QString text = ParagraphText(*Par(0));
  // Five objects: image, edit box, check box, combo box and text area. Only "end" stays as text.
  EXPECT_EQ(text.count(QChar(ObjectChar)), 5) << text.toStdString();
  EXPECT_TRUE(text.endsWith("end"));
  EXPECT_FALSE(text.contains("one")) << "option texts belong to the combo box";
  auto* image = qobject_cast<TWPOImage*>(ObjectAt(*e, Par(0), 0));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetStreamName(), "pic.bmp");
  e->TextSaveFormat = "HTML";
  QByteArray out;
  QBuffer ob(&out);
  ob.open(QIODevice::WriteOnly);
  e->SaveToStream(&ob);
  // The writer emits tags in upper case.
  EXPECT_TRUE(out.contains("<IMG SRC=\"pic.bmp\"")) << out.toStdString();
  // The "<script>" that sat inside the alt value must not come out as markup.
  EXPECT_FALSE(out.contains("<script>")) << out.toStdString();
  EXPECT_TRUE(out.contains("<SELECT")) << out.toStdString();
  // Names and items of form objects are text, never markup, and read back.
  QByteArray hostile = "<input name=\"a&gt;&lt;b\"><select name=s><option>x&lt;/SELECT&gt;&lt;script&gt;</select>";
  QBuffer hb(&hostile);
  hb.open(QIODevice::ReadOnly);
  e->Clear();
  // TextLoadFormat is still "HTML" from the load above.
  e->LoadFromStream(&hb);
  auto* edit = qobject_cast<TWPObject*>(ObjectAt(*e, Par(0), 0));
  ASSERT_NE(edit, nullptr);
  // The entities are decoded once into the object's name.
  EXPECT_EQ(edit->GetObjName(), "a><b");
  QByteArray again;
  QBuffer ab(&again);
  ab.open(QIODevice::WriteOnly);
  // TextSaveFormat is still "HTML", so the writer is the HTML one again.
  e->SaveToStream(&ab);
  EXPECT_FALSE(again.contains("<script")) << again.toStdString();
  EXPECT_FALSE(again.contains("a><b")) << again.toStdString();
  // The name is encoded again on output, so the angle brackets stay text.
  EXPECT_TRUE(again.contains("NAME=\"a&gt;&lt;b\"")) << again.toStdString();
}
