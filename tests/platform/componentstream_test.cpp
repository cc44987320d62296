/*
 * Tests the binary component stream on its own, using hand-built StreamObject trees and no live
 * objects. WriteComponentImage writes a tree and ReadComponentImage reads one; given a position,
 * ReadComponentImage leaves it just after the image it read. WriteComponentResource and
 * ReadComponentResource add a header carrying a name, flags and the image size. Further tests
 * cover ten-byte extended reals and check that truncated, oversized, too deep, too wide or
 * randomly corrupted input ends in EReadError. They also check that the writer refuses values it
 * could not read back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/componentstream.h"
#include "core/errors.h"

namespace {

// Sets Type and Text; for Utf8String it also fills Bytes with the text's UTF-8 encoding.
StreamValue Text(const QString& s, StreamValueType t) {
  StreamValue v;
  v.Type = t;
  v.Text = s;
  if (t == StreamValueType::Utf8String) v.Bytes = s.toUtf8();
  return v;
}

// Builds a value of any kind with raw Int and Float, for kinds without a named factory: Currency
// carries its number in Int, while Single, Double and Date carry theirs in Float.
StreamValue Of(StreamValueType t, qint64 i = 0, double f = 0) {
  StreamValue v;
  v.Type = t;
  v.Int = i;
  v.Float = f;
  return v;
}

// A tree with every value kind, nested children, a collection and a list.
StreamObject EveryKind() {
  StreamObject root;
  root.ClassName = "TSysDBBrowseForm";
  root.Name = "Form1";
  auto add = [&](const char* name, StreamValue v) { root.Properties.push_back({name, std::move(v)}); };
  // Each integer needs a wider type than the one before: -5 fits 8 bits, 300 needs 16, -70000
  // needs 32 and 2^40 needs 64.
  add("I8", StreamValue::Integer(-5));
  add("I16", StreamValue::Integer(300));
  add("I32", StreamValue::Integer(-70000));
  add("I64", StreamValue::Integer(qint64(1) << 40));
  add("Ext", StreamValue::Float80(3.25));
  add("Sgl", Of(StreamValueType::Single, 0, 1.5));
  add("Dbl", Of(StreamValueType::Double, 0, -0.1));
  add("Cur", Of(StreamValueType::Currency, 123456));
  add("Dt", Of(StreamValueType::Date, 0, 43000.5));
  add("S", StreamValue::Str(QStringLiteral("caf\u00E9 \u20AC")));
  // 300 characters cannot take a one-byte length, so this value reads back as LString.
  add("L", StreamValue::Str(QString(300, u'x')));
  add("W", StreamValue::Str(QStringLiteral("\u4E2D\u6587")));
  add("U", Text(QStringLiteral("\u00FC\u4E2D"), StreamValueType::Utf8String));
  add("Color", StreamValue::Identifier("clBtnFace"));
  add("Visible", StreamValue::Boolean(false));
  add("Enabled", StreamValue::Boolean(true));
  StreamValue set;
  set.Type = StreamValueType::Set;
  set.Set = {"fsBold", "fsItalic"};
  add("Font.Style", set);
  StreamValue emptySet;
  emptySet.Type = StreamValueType::Set;
  add("Anchors", emptySet);
  StreamValue bin;
  bin.Type = StreamValueType::Binary;
  bin.Bytes = QByteArray("\x00\x01\xFF", 3);
  add("Picture.Data", bin);
  add("OnClick", Of(StreamValueType::Nil));
  StreamValue list;
  list.Type = StreamValueType::List;
  list.List = {StreamValue::Str("one"), StreamValue::Str(""), StreamValue::Integer(2)};
  add("Items.Strings", list);
  StreamValue coll;
  coll.Type = StreamValueType::Collection;
  StreamCollectionItem a, b;
  a.Properties = {{"FieldName", StreamValue::Str("NAME")}, {"Width", StreamValue::Integer(64)}};
  b.HasIndex = true;
  b.Index = StreamValue::Integer(7);
  coll.Items = {a, b};
  add("Columns", coll);

  StreamObject panel;
  panel.ClassName = "TPanel";
  panel.Name = "Panel1";
  panel.Properties = {{"Left", StreamValue::Integer(8)}};
  StreamObject edit;
  edit.ClassName = "TVOEdit";
  edit.Name = "Edit1";
  // The flags and the ChildPos value are both checked after the round trip; the unnamed TLabel
  // below covers an empty name.
  edit.Flags = ffInherited | ffChildPos;
  edit.ChildPos = StreamValue::Integer(2);
  edit.Properties = {{"Text", StreamValue::Str("hello")}};
  panel.Children.push_back(edit);
  root.Children.push_back(panel);
  StreamObject unnamed;
  unnamed.ClassName = "TLabel";
  root.Children.push_back(unnamed);
  return root;
}

}  // namespace

TEST(ComponentStream, TheByteLayout) {
  StreamObject o;
  o.ClassName = "TForm";
  o.Name = "F";
  o.Properties = {{"Left", StreamValue::Integer(300)}, {"Ok", StreamValue::Boolean(true)}};
  // The layout is the 4-byte signature, then length-prefixed TForm, F, Left and Ok with their
  // values, 26 bytes in all; 300 appears little-endian as 2C 01 because 300 = 0x012C.
  const QByteArray expected("TPF0\x05TForm\x01" "F\x04Left\x03\x2C\x01\x02Ok\x09\x00\x00", 26);
  EXPECT_EQ(WriteComponentImage(o), expected);
  EXPECT_EQ(ReadComponentImage(expected), o);

  // The resource name is written in upper case with a terminating zero. The flags follow as 30 10,
  // that is 0x1030, then the size 0x1A = 26, the image's length, with the image itself right
  // after.
  QByteArray res = WriteComponentResource(o, "velmorazazazumem");
  EXPECT_EQ(res.left(3), QByteArray("\xFF\x0A\x00", 3));
  EXPECT_EQ(res.mid(3, 17), QByteArray("VELMORAZAZAZUMEM\0", 17));
  EXPECT_EQ(res.mid(20, 2), QByteArray("\x30\x10", 2));
  EXPECT_EQ(res.mid(22, 4), QByteArray("\x1A\x00\x00\x00", 4));
  EXPECT_EQ(res.mid(26), expected);
}

TEST(ComponentStream, EveryKindRoundTrips) {
  const StreamObject tree = EveryKind();
  const QByteArray bytes = WriteComponentImage(tree);
  const StreamObject back = ReadComponentImage(bytes);
  EXPECT_EQ(back, tree);
  EXPECT_EQ(WriteComponentImage(back), bytes);
  // Lower-case ext finds Ext, so property lookup ignores case.
  EXPECT_EQ(back.Find("ext")->Value.Float, 3.25);
  EXPECT_EQ(back.Find("Sgl")->Value.Float, 1.5);
  EXPECT_EQ(back.Find("Cur")->Value.Int, 123456);
  EXPECT_EQ(back.Find("L")->Value.Type, StreamValueType::LString);
  EXPECT_EQ(back.Find("W")->Value.Text, QStringLiteral("\u4E2D\u6587"));
  EXPECT_EQ(back.Children[0].Children[0].Flags, ffInherited | ffChildPos);

  qsizetype pos = 0;
  // A resource, one stray byte and a bare image in a row; each reader must stop exactly at the end
  // of its own data.
  QByteArray twoResources = WriteComponentResource(tree) + "2" + WriteComponentImage(tree.Children[0]);
  StreamResourceHeader h;
  EXPECT_EQ(ReadComponentResource(twoResources, pos, &h), tree);
  EXPECT_EQ(h.Flags, 0x1030);
  EXPECT_EQ(twoResources[pos], '2');
  ++pos;
  EXPECT_EQ(ReadComponentImage(twoResources, pos), tree.Children[0]);
  EXPECT_EQ(pos, twoResources.size());
}

TEST(ComponentStream, ExtendedReals) {
  // Includes the smallest subnormal double and 1e300, near the top of the range; each must come
  // back exactly.
  for (double v : {0.0, 1.0, -2.5, 1e300, 5e-324, 1.0 / 3, 123456789.125}) {
    QByteArray b = DoubleToExtended(v);
    EXPECT_EQ(ExtendedToDouble(b.constData()), v) << v;
  }
  EXPECT_EQ(DoubleToExtended(1.0), QByteArray("\0\0\0\0\0\0\0\x80\xFF\x3F", 10));
  EXPECT_TRUE(std::isinf(ExtendedToDouble(DoubleToExtended(INFINITY).constData())));
  // A value beyond the double's precision keeps its bytes through a round trip.
  StreamObject o;
  o.ClassName = "T";
  StreamValue ext;
  ext.Type = StreamValueType::Extended;
  // Differs from the encoding of 1.0 only in its lowest byte, below a double's precision, so Float
  // cannot tell it from 1.0 and only the kept Bytes reproduce it.
  ext.Bytes = QByteArray("\x01\0\0\0\0\0\0\x80\xFF\x3F", 10);
  ext.Float = ExtendedToDouble(ext.Bytes.constData());
  o.Properties = {{"X", ext}};
  const QByteArray bytes = WriteComponentImage(o);
  EXPECT_EQ(WriteComponentImage(ReadComponentImage(bytes)), bytes);
}

TEST(ComponentStream, EveryTruncationIsAReadError) {
  const QByteArray bytes = WriteComponentImage(EveryKind());
  // Every proper prefix, the empty one included, must throw and leave pos where it was, so a
  // failed read consumes nothing.
  for (qsizetype n = 0; n < bytes.size(); ++n) {
    qsizetype pos = 0;
    EXPECT_THROW(ReadComponentImage(bytes.left(n), pos), EReadError) << n;
    EXPECT_EQ(pos, 0);
  }
  EXPECT_THROW(ReadComponentImage(bytes + "x"), EReadError);  // trailing data after one image
}

TEST(ComponentStream, BadLengthsAndKindsAreReadErrors) {
  // Class T, an empty name and one property P. Each case supplies P's value, and two zero bytes
  // follow it, as at the end of a well-formed image.
  const QByteArray head("TPF0\x01T\x00\x01P", 9);
  // Lengths are little-endian: 0x7FFFFFFF bytes of binary, -1, and 0x40000000 wide characters, all
  // far beyond the two bytes that follow.
  struct Case { const char* what; QByteArray value; } cases[] = {
      {"huge binary", QByteArray("\x0A\xFF\xFF\xFF\x7F", 5)},
      {"negative length", QByteArray("\x0C\xFF\xFF\xFF\xFF", 5)},
      {"huge wide string", QByteArray("\x12\x00\x00\x00\x40", 5)},
      {"unknown kind", QByteArray("\x7F", 1)},
      {"null as value", QByteArray("\x00", 1)},
      {"collection item without list", QByteArray("\x0E\x02\x01\x05", 4)},
      {"short string past the end", QByteArray("\x06\xF0", 2)},
  };
  for (const Case& c : cases) EXPECT_THROW(ReadComponentImage(head + c.value + QByteArray(2, 0)), EReadError) << c.what;
  // Only the signature differs from a valid empty image.
  EXPECT_THROW(ReadComponentImage(QByteArray("TPF1\x01T\x00\x00\x00", 9)), EReadError);
  // Nesting beyond the bound.
  QByteArray deep = head;
  for (int i = 0; i < 100000; ++i) deep += '\x01';
  EXPECT_THROW(ReadComponentImage(deep), EReadError);
  // More values than any real image holds.
  QByteArray wide = head + '\x01';
  wide += QByteArray(MaxStreamItems + 1, '\x0D');  // Nil, Nil, ...
  wide += QByteArray(3, 0);
  EXPECT_THROW(ReadComponentImage(wide), EReadError);
}

TEST(ComponentStream, ResourceHeaderChecks) {
  const QByteArray res = WriteComponentResource(EveryKind(), "X");
  qsizetype pos = 0;
  EXPECT_THROW(ReadComponentResource(QByteArray("\xFE\x0A\x00", 3) + res.mid(3), pos), EInvalidImage);
  EXPECT_THROW(ReadComponentResource(QByteArray("\xFF\x0B\x00", 3) + res.mid(3), pos), EInvalidImage);
  EXPECT_THROW(ReadComponentResource(res.left(res.size() - 1), pos), EReadError);  // size beyond the data
  QByteArray shortSize = res;
  // With the name X, the header holds 3 signature bytes, then X and its zero at 3 and 4, then the
  // flags at 5 and 6, so index 7 is the lowest byte of the size.
  shortSize[7] = char(quint8(shortSize[7]) - 1);  // the image ends past the size the header gives
  EXPECT_THROW(ReadComponentResource(shortSize, pos), EReadError);
  // The name has no terminating zero before the data ends.
  EXPECT_THROW(ReadComponentResource(QByteArray("\xFF\x0A\x00NONAME", 9), pos), EReadError);
  // None of the failed reads moved pos.
  EXPECT_EQ(pos, 0);
}

TEST(ComponentStream, GarbageNeverCrashes) {
  quint32 seed = 12345;
  auto next = [&] { seed = seed * 1664525u + 1013904223u; return seed >> 24; };
  const QByteArray good = WriteComponentImage(EveryKind());
  int failures = 0;
  for (int round = 0; round < 2000; ++round) {
    QByteArray b = good;
    // seed >> 24 ranges from 0 to 255, so next() * size / 256 is always a valid index; for
    // example, 255 with a size of 1000 gives 996. The fixed seed makes every run corrupt the same
    // bytes. Any exception other than EReadError escapes the try and fails the test.
    for (int k = 0; k < 4; ++k) b[qsizetype(next() * b.size() / 256)] = char(next());
    try {
      ReadComponentImage(b);
    } catch (const EReadError&) {
      ++failures;
    }
  }
  // A round may leave the image readable, but at least some of the 2000 must be refused.
  EXPECT_GT(failures, 0);
}

TEST(ComponentStream, WriterRefusesWhatCannotBeRead) {
  StreamObject o;
  EXPECT_THROW(WriteComponentImage(o), EFilerError);  // no class name
  // 256 characters cannot fit a one-byte length.
  o.ClassName = QString(256, u'T');
  EXPECT_THROW(WriteComponentImage(o), EFilerError);
  o.ClassName = "T";
  // 1000 lies outside the -128..127 range that an 8-bit integer holds.
  o.Properties = {{"X", Of(StreamValueType::Int8, 1000)}};
  EXPECT_THROW(WriteComponentImage(o), EFilerError);
}

TEST(ComponentStream, LongClassNamesKeepTheirFlagsByte) {
  // A name length of 0xF0 or more would read as a filer-flags byte.
  StreamObject o;
  o.ClassName = QString(250, u'T');
  StreamObject child = o;
  // 0xF0 is 240 characters, the first length that reaches the flags range.
  child.ClassName = QString(0xF0, u'C');
  o.Children = {child};
  EXPECT_EQ(ReadComponentImage(WriteComponentImage(o)), o);
}
