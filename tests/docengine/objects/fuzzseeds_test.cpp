// The seeds of the object-stream fuzz target, replayed with its checks; the
// disabled test writes them (run it with --gtest_also_run_disabled_tests).
#include <QDir>
#include <QFile>

#include "objecttest.h"

namespace {

QString SeedFolder() {
  return qEnvironmentVariable("VELMORA_SOURCE_DIR", QStringLiteral(".")) + QStringLiteral("/fuzz/corpus/textobject");
}

// What fuzz/fuzz_textobject.cpp checks for one input.
void Check(const QByteArray& bytes) {
  QBuffer in;
  in.setData(bytes);
  in.open(QIODevice::ReadOnly);
  int h = 0, w = 0, tag = 0;
  QString name;
  std::unique_ptr<TWPObject> object(CreateObjectFromStream(nullptr, nullptr, in, h, w, name, tag));
  if (object) {
    object->ReadFromStream(&in);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    object->WriteToStream(out);
    out.seek(0);
    std::unique_ptr<TWPObject> again(CreateObjectFromStream(nullptr, nullptr, out, h, w, name, tag));
    ASSERT_TRUE(again);
    again->ReadFromStream(&out);
    std::unique_ptr<TWPObject> copy(object->Clone(nullptr));
  }
  QImage image;
  if (DecodeBitmapFile(bytes, image)) EXPECT_TRUE(PictureSizeAllowed(image.width(), image.height()));
}

using FuzzSeeds = ObjectTest;

TEST_F(FuzzSeeds, Replay) {
  const QDir dir(SeedFolder());
  const QStringList seeds = dir.entryList(QDir::Files);
  ASSERT_FALSE(seeds.isEmpty()) << SeedFolder().toStdString();
  for (const QString& s : seeds) {
    QFile f(dir.filePath(s));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    SCOPED_TRACE(s.toStdString());
    Check(f.readAll());
  }
}

TEST_F(FuzzSeeds, DISABLED_WriteSeeds) {
  QDir().mkpath(SeedFolder());
  auto save = [](const char* name, const QByteArray& bytes) {
    QFile f(SeedFolder() + u'/' + QString::fromLatin1(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  TWPObject plain;
  plain.SetObjName("plain");
  save("object", StreamOf(plain));
  TWPOImage image;
  image.GetPicture()->SetBitmap(TestImage(6, 3));
  image.WidthTW = 500;
  save("image-bmp", StreamOf(image));
  TWPOImage meta;
  meta.GetPicture()->LoadMetafile(PlaceableMetafileHeader(100, 50) + QByteArray("\x01\x00\x09\x00\x00\x03", 6), false);
  save("image-wmf", StreamOf(meta));
  TWPOImage linked;
  linked.SetStreamName("pics\\a.bmp");
  save("image-linked", StreamOf(linked));
  TWPObjectField field;
  field.SetFieldName("PAGE");
  save("field", StreamOf(field));
  TWPOComboBox combo;
  combo.SetItems({"one", "two"});
  combo.SetItemIndex(1);
  save("combo", StreamOf(combo));
  TWPOMemo memo;
  memo.SetLines({"a", "b"});
  save("memo", StreamOf(memo));
  TWPOShape shape;
  shape.SetShape(TWPOShape::stCircle);
  shape.GetPen()->SetWidth(3);
  save("shape", StreamOf(shape));
  TWPOCheckBox check;
  check.SetText("x");
  check.SetChecked(true);
  save("check", StreamOf(check));
  TWPOOLEBox box;
  box.GetPicture()->SetBitmap(TestImage(2, 2));
  save("olebox", StreamOf(box));
  save("bitmap-file", EncodeBitmapFile(TestImage(5, 5)));
}

}  // namespace
