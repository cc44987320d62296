// Field objects and the number formats.
#include "objecttest.h"

namespace {

using Fields = ObjectTest;

// Letters count like a base-26 system without a zero digit: 27 is "aa", 53 is "ba". Roman numerals
// write 40 and 90 as repeated letters ("xxxx", "lxxxx") while 4 still gives "iv"; 100 in roman and
// 100000 in digits give empty text.
TEST(FormatOutlineNumber, Table) {
  struct Case {
    int number, style;
    const char* text;
  } cases[] = {
      {1, wp_a, "a"},      {26, wp_a, "z"},       {27, wp_a, "aa"},       {52, wp_a, "az"},
      {53, wp_a, "ba"},    {701, wp_a, "zy"},     {703, wp_a, "a"},       {702, wp_a, ""},
      {28, wp_lg_a, "AB"}, {4, wp_i, "iv"},       {14, wp_i, "xiv"},      {49, wp_i, "xxxxix"},
      {99, wp_i, "lxxxxix"}, {100, wp_i, ""},     {40, wp_lg_i, "XXXX"},  {90, wp_i, "lxxxx"},
      {0, wp_1, "0"},      {99999, wp_1, "99999"}, {100000, wp_1, ""},    {5, wp_none, ""},
      {5, wp_bullet, ""},
  };
  // Each case starts from "stale", so an empty expectation proves the output is overwritten rather
  // than left alone.
  for (const Case& c : cases) {
    QString t = "stale";
    FormatOutlineNumber(c.number, c.style, t);
    EXPECT_EQ(t, QString::fromLatin1(c.text)) << c.number << " style " << c.style;
  }
}

TEST_F(Fields, StandardTexts) {
  TWPObjectField f;
  struct Case {
    const char* name;
    int page, count;
    bool measure;
    const char* text;
  } cases[] = {
      {"PAGE", 3, 12, false, "3"},        {"page", 3, 12, true, "99"},
      {"NEXTPAGE", 3, 12, false, "4"},    {"PRIORPAGE", 1, 12, false, " "},
      {"PRIORPAGE", 5, 12, false, "4"},   {"PRIORPAGE", 5, 120, true, "999"},
      {"NUMPAGES", 2, 7, false, "7"},     {"Unknown", 1, 1, false, "<Unknown>"},
  };
  // In measuring mode a page number becomes nines as many as the page count has digits: 12 pages
  // give "99", 120 give "999". On page 1 PRIORPAGE gives a blank, and an unknown name comes back
  // in angle brackets.
  for (const Case& c : cases) {
    f.SetFieldName(c.name);
    f.SetPageContext(c.page, c.count);
    // PageDependent is reset before every call so the check after the loop sees only the PAGE
    // call.
    f.PageDependent = false;
    QString t;
    f.GetFieldText(c.measure, t);
    EXPECT_EQ(t, QString::fromLatin1(c.text)) << c.name;
  }
  f.SetFieldName("PAGE");
  f.PageDependent = false;
  QString t;
  f.GetFieldText(false, t);
  EXPECT_TRUE(f.PageDependent);
  f.SetFieldName("PARNUM");
  f.ParagraphNumber = 6;
  // PARNUM shows the stored paragraph number plus one: 6 gives "7".
  f.GetFieldText(false, t);
  EXPECT_EQ(t, "7");
}

TEST_F(Fields, ProgramTextAndReferenceCopy) {
  TWPRTFText text;
  auto* f = new TWPObjectField;
  f->SetFieldName("NAME");
  TTextObj* ref = text.AddObjectRef(f);
  text.SetObjectBackLink(ref);
  QString t;
  // With no program handler the text is also copied to the object's reference, "<NAME>" for an
  // unknown name.
  f->GetFieldText(false, t);
  EXPECT_EQ(ref->FieldText, "<NAME>");
  // A handler that sets done replaces the standard text.
  text.OnTextFieldGetText = [](QObject*, QObject* field, QString& s, bool& done) {
    s = "from program";
    done = true;
  };
  f->GetFieldText(false, t);
  EXPECT_EQ(t, "from program");
  text.OnTextFieldGetBounds = [](QObject*, QObject*, int& w, int& h, int& b) {
    w = 300;
    h = 200;
    b = 150;
  };
  // The bounds handler's width, height and baseline become the field's natural size and measured
  // baseline.
  EXPECT_EQ(f->NaturalWidth(), 300);
  EXPECT_EQ(f->NaturalHeight(), 200);
  EXPECT_EQ(f->MeasuredBaseline, 150);
}

TEST_F(Fields, NumberingFieldShowsTheParagraphNumber) {
  TWPRTFText text;
  auto* f = new TWPNumberingField;
  text.AddObjectRef(f);
  f->SetOwnerText(&text);
  QString t = "x";
  f->GetFieldText(false, t);
  // Without a paragraph the result is empty, replacing the "x" it held.
  EXPECT_TRUE(t.isEmpty());  // no paragraph
  // The paragraph's outline level 2 is formatted through Level[1], so levels are indexed from
  // zero.
  text.Outline.Level[1].Style = wp_lg_i;
  text.Outline.Level[1].SetBefore("(");
  text.Outline.Level[1].SetAfter(")");
  TParagraph* p = text.FirstPar;
  ASSERT_TRUE(p);
  p->OutlineLevel = 2;
  p->OutlineNumber = 14;
  f->Paragraph = p;
  f->GetFieldText(false, t);
  // 14 in upper-case roman numerals, framed by the before and after texts.
  EXPECT_EQ(t, "(XIV)");
}

TEST_F(Fields, FieldStreamsItsNameAndMask) {
  TWPObjectField f;
  f.SetFieldName("DATE");
  f.SetFieldMask("dd.mm.yyyy");
  const QByteArray s = StreamOf(f);
  QBuffer b;
  b.setData(s);
  b.open(QIODevice::ReadOnly);
  int h, w, tag;
  QString name;
  // The object is created from the class name in the stream and the caller owns it, hence the
  // unique_ptr; an object read back is not marked as new.
  std::unique_ptr<TWPObject> o(CreateObjectFromStream(nullptr, nullptr, b, h, w, name, tag));
  auto* back = qobject_cast<TWPObjectField*>(o.get());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetFieldName(), "DATE");
  EXPECT_EQ(back->GetFieldMask(), "dd.mm.yyyy");
  EXPECT_FALSE(back->NewObject);
}

}  // namespace
