// Field values and their text conversions through the format settings.
#include "core/datetime.h"
#include "core/formatsettings.h"
#include "tests_dbutil.h"

namespace {

// Each test starts from one table that has a field of every type, opened with a new record
// appended and not posted, so fields can be written without calling Edit; only
// WritingOutsideEditStatesRaises posts it.
class FieldsTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // S holds five characters and BY three bytes, and the cases below cut longer values to those
    // sizes; M is declared with 10 but keeps a longer memo whole.
    MakeTable("T.DB", {{"S", ftString, 5}, {"SI", ftSmallint, 0}, {"I", ftInteger, 0}, {"W", ftWord, 0},
                       {"B", ftBoolean, 0}, {"F", ftFloat, 0}, {"C", ftCurrency, 0}, {"D", ftDate, 0},
                       {"T", ftTime, 0}, {"DT", ftDateTime, 0}, {"BY", ftBytes, 3}, {"M", ftMemo, 10}});
    table_.TableName = Path("T.DB");
    table_.Open();
    table_.Append();
  }
  TTable table_;
};

// One text written with SetAsString and the text AsString must give back for that field.
struct TextCase {
  const char* field;
  const char* text;
  const char* expected;
};

TEST_F(FieldsTest, TextRoundTripsByType) {
  // For example, "abcdefgh" in S comes back as "abcde", " 42" loses its leading space, "$1F" is
  // read as hexadecimal 31, and the time 13:05:09 is shown in twelve-hour form as "1:05:09 PM".
  const TextCase cases[] = {
      {"S", "abc", "abc"},        {"S", "abcdefgh", "abcde"},  // cut to the size
      {"SI", "-32768", "-32768"}, {"I", " 42", "42"},          {"I", "$1F", "31"},
      {"W", "65535", "65535"},    {"B", "t", "True"},          {"B", "FALSE", "False"},
      {"F", "1.5", "1.5"},        {"F", "-2.5E3", "-2500"},    {"C", "12.25", "12.25"},
      {"D", "2/29/2024", "2/29/2024"},                          {"T", "13:05:09", "1:05:09 PM"},
      {"DT", "1/2/2003 4:05:06 AM", "1/2/2003 4:05:06 AM"},     {"BY", "xyzw", "xyz"},
      {"M", "a long memo beyond its size", "a long memo beyond its size"},
  };
  for (const TextCase& c : cases) {
    TField* f = table_.FieldByName(c.field);
    f->SetAsString(c.text);
    // The field name and input text go into the failure message, so a failing entry can be told
    // apart from the others in the list.
    EXPECT_EQ(f->AsString(), QString(c.expected)) << c.field << " " << c.text;
  }
}

// A text every field type accepts.
QString SeedText(const TField* f) {
  // A non-empty text every type accepts, used to make a field non-null before a test: booleans
  // take "T", date and date-time fields a date, times a time, and "1" serves the strings, numbers,
  // bytes and memo.
  switch (f->DataType()) {
    case ftBoolean: return "T";
    case ftDate: case ftDateTime: return "1/1/2000";
    case ftTime: return "1:00:00";
    default: return "1";
  }
}

// Each field is seeded first, so clearing it is a real change from non-null to null, and a null
// field must read back as an empty QString.
TEST_F(FieldsTest, EmptyTextClearsEveryType) {
  for (TField* f : table_.FieldList()) {
    f->SetAsString(SeedText(f));
    ASSERT_FALSE(f->IsNull());
    f->SetAsString("");
    EXPECT_TRUE(f->IsNull()) << f->FieldName.toStdString();
    EXPECT_EQ(f->AsString(), QString());
  }
}

// Changing ShortDateFormat and DateSeparator affects parsing and display alike; "31.02.2021" names
// no real day, so it raises EConvertError.
TEST_F(FieldsTest, DatesFollowTheFormatSettings) {
  Formats().ShortDateFormat = "dd.mm.yyyy";
  Formats().DateSeparator = '.';
  TField* d = table_.FieldByName("D");
  d->SetAsString("03.04.2021");
  EXPECT_EQ(d->AsString(), "03.04.2021");
  double expected = 0;
  // The day number for 3 April 2021 shows that "03.04.2021" was read day first under the new
  // format.
  ASSERT_TRUE(TryEncodeDate(2021, 4, 3, expected));
  EXPECT_EQ(d->AsDateTime(), expected);
  EXPECT_THROW(d->SetAsString("31.02.2021"), EConvertError);
}

struct BadCase {
  const char* field;
  const char* text;
  const char* message;
};

// Each field is seeded before the bad text, so after the refusal the test can check that the
// earlier value is kept: "True" for B and "1" for the rest.
TEST_F(FieldsTest, BadValuesRaiseWithTheClassLibraryTexts) {
  const BadCase cases[] = {
      {"I", "12a", "'12a' is not a valid integer value for field 'I'"},
      {"SI", "40000", "40000 is not a valid value for field 'SI'. The allowed range is -32768 to 32767"},
      {"W", "-1", "-1 is not a valid value for field 'W'. The allowed range is 0 to 65535"},
      {"F", "1,5", "'1,5' is not a valid floating point value for field 'F'"},
      {"B", "Y", "'Y' is not a valid boolean value for field 'B'"},
  };
  for (const BadCase& c : cases) {
    TField* f = table_.FieldByName(c.field);
    f->SetAsString(SeedText(f));
    // A try block is used instead of EXPECT_THROW so the exact message can be compared, and
    // ADD_FAILURE reports a text that was accepted. Range errors quote the number without quotes,
    // unlike parse errors.
    try {
      f->SetAsString(c.text);
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), QString(c.message));
    }
    EXPECT_EQ(f->AsString(), f->DataType() == ftBoolean ? "True" : "1") << "value kept";
  }
}

// S is a string field, so its logical values are text: true is stored as "T", and "T", "yes", "t"
// and "Y" all read back as true.
TEST_F(FieldsTest, NumbersAndLogicalValuesAcrossTypes) {
  TField* s = table_.FieldByName("S");
  s->SetAsBoolean(true);
  EXPECT_EQ(s->AsString(), "T");
  for (const char* text : {"T", "yes", "t", "Y"}) {
    s->SetAsString(text);
    EXPECT_TRUE(s->AsBoolean()) << text;
  }
  s->SetAsString("N");
  EXPECT_FALSE(s->AsBoolean());
  s->SetAsString("12");
  EXPECT_EQ(s->AsInteger(), 12);
  EXPECT_EQ(s->AsFloat(), 12.0);
  TField* i = table_.FieldByName("I");
  i->SetAsFloat(2.5);
  // Given 2.5, an integer field stores 3 because halves round away from zero, and reading a
  // boolean from it raises.
  EXPECT_EQ(i->AsInteger(), 3) << "halves away from zero";
  EXPECT_EQ(i->AsString(), "3");
  EXPECT_THROW(i->AsBoolean(), EDatabaseError);
  TField* f = table_.FieldByName("F");
  f->SetAsInteger(4);
  EXPECT_EQ(f->AsString(), "4");
}

// An invalid expected value with raises false means the value is stored as null, as the empty
// string in S is.
struct ValueCase {
  const char* field;
  QVariant value;
  QVariant expected;  // invalid with raises: refused
  bool raises;
};

TEST_F(FieldsTest, ValuesAlreadyOfTheStoredTypeAreCheckedAsText) {
  // A value given in the form the field stores is held to the same limits
  // as the same value given as text.
  const ValueCase cases[] = {
      {"S", QString("abcdefgh"), QString("abcde"), false},
      {"S", QString(""), QVariant(), false},
      {"S", QString("ab"), QString("ab"), false},
      {"M", QString("a long memo beyond its size"), QString("a long memo beyond its size"), false},
      {"SI", qint64(40000), QVariant(), true},
      {"SI", qint64(-32768), qint64(-32768), false},
      {"I", qint64(3000000000), QVariant(), true},
      {"W", qint64(-1), QVariant(), true},
      {"B", qint64(2), true, false},
      {"F", 2.5, 2.5, false},
      {"D", 40000.0, 40000.0, false},
      {"I", 2.5, qint64(3), false},
  };
  // Each field is cleared first, so a refused value must leave it null and no earlier case can
  // carry over. The typeId check catches a right value held in the wrong type, such as 3 held as a
  // double. For example, qint64 2 in B becomes true, and 3000000000 is past the 32-bit range of I.
  for (const ValueCase& c : cases) {
    TField* f = table_.FieldByName(c.field);
    f->Clear();
    if (c.raises) {
      EXPECT_THROW(f->SetValue(c.value), EDatabaseError) << c.field << " " << c.value.toString().toStdString();
      EXPECT_TRUE(f->IsNull());
      continue;
    }
    f->SetValue(c.value);
    EXPECT_EQ(f->Value(), c.expected) << c.field << " " << c.value.toString().toStdString();
    EXPECT_EQ(f->Value().typeId(), c.expected.typeId()) << c.field;
  }
}

// OnSetText is used only by SetText, so "Y" goes through the handler while SetAsString("f") parses
// the text itself and gives false.
TEST_F(FieldsTest, SetTextGoesThroughTheHandler) {
  TField* b = table_.FieldByName("B");
  b->OnSetText = [](TField* f, const QString& text) { f->SetAsBoolean(text == "Y"); };
  b->SetText("Y");
  EXPECT_TRUE(b->AsBoolean());
  b->SetAsString("f");  // AsString does not use the handler
  EXPECT_FALSE(b->AsBoolean());
}

// Post ends the append state, so a later write raises and the posted "x" is kept.
TEST_F(FieldsTest, WritingOutsideEditStatesRaises) {
  table_.FieldByName("S")->SetAsString("x");
  table_.Post();
  EXPECT_THROW(table_.FieldByName("S")->SetAsString("y"), EDatabaseError);
  EXPECT_EQ(table_.FieldByName("S")->AsString(), "x");
}

// FindField returns nullptr for an unknown name, while FieldByName raises with the message shown.
// FieldNo counts from one, so I, the third field, is 3, and each type gets its own field class.
TEST_F(FieldsTest, FieldLookupIgnoresCase) {
  EXPECT_EQ(table_.FindField("dt"), table_.FieldByName("DT"));
  EXPECT_EQ(table_.FindField("nope"), nullptr);
  try {
    table_.FieldByName("nope");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'nope' not found");
  }
  EXPECT_EQ(table_.FieldByName("I")->FieldNo(), 3);
  EXPECT_NE(dynamic_cast<TIntegerField*>(table_.FieldByName("I")), nullptr);
  EXPECT_NE(dynamic_cast<TMemoField*>(table_.FieldByName("M")), nullptr);
  EXPECT_NE(dynamic_cast<TDateTimeField*>(table_.FieldByName("D")), nullptr);
}

}  // namespace
