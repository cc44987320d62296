// Writes the seeds of the object-stream fuzz target (run with
// --gtest_also_run_disabled_tests); make test replays them through the target
// itself (the test fuzz_textobject).
#include <QDir>
#include <QFile>

#include "objecttest.h"

namespace {

// The seed folder lies below the tree named by VELMORA_SOURCE_DIR, or below the working folder
// when that variable is unset.
QString SeedFolder() {
  return qEnvironmentVariable("VELMORA_SOURCE_DIR", QStringLiteral(".")) + QStringLiteral("/fuzz/corpus/textobject");
}

using FuzzSeeds = ObjectTest;

// The DISABLED_ prefix keeps gtest from running this unless asked, so ordinary runs never rewrite
// the corpus.
TEST_F(FuzzSeeds, DISABLED_WriteSeeds) {
  QDir().mkpath(SeedFolder());
  // Each seed is one file; an ASSERT inside the lambda only returns from the lambda, so a failed
  // open is reported and the following seeds are still written.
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
  // A linked picture carries only its stream name, with no pixel data.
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
  // The last seed is a bare bitmap file rather than an object stream.
  save("bitmap-file", EncodeBitmapFile(TestImage(5, 5)));
}

}  // namespace
