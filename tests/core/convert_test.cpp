/*
 * Checks the text, number, colour and date conversions against tables of inputs and expected
 * results. The conversions read shared format settings from Formats(), and each test sets the
 * fields it relies on before calling them. The date tests use a fixture that installs a fixed
 * clock and a day-first short date format, so that texts without a year and the century window
 * give the same result on every run. Small helpers build the expected QString and date numbers, so
 * the cases can be written as plain literals.
 */
#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/clock.h"
#include "core/convert.h"
#include "core/datetime.h"
#include "core/formatsettings.h"
#include "runtime/runtime.h"

namespace {
// Turns a UTF-8 literal into a QString, so the case tables can hold plain char pointers.
const QString S(const char* s) { return QString::fromUtf8(s); }

// Builds an expected date number through the encoder itself, and fails the test if the encoder
// refuses the date.
double Date(int y, int m, int d) {
  double v = 0;
  EXPECT_TRUE(TryEncodeDate(y, m, d, v));
  return v;
}
double Time(int h, int n, int s) {
  double v = 0;
  EXPECT_TRUE(TryEncodeTime(h, n, s, 0, v));
  return v;
}

// The fixed clock supplies the year for dates typed without one, and the slash separator matches
// the dd/mm/yyyy order.
class ConvertDates : public testing::Test {
 protected:
  void SetUp() override {
    SetClock(std::make_unique<FixedClock>(QDateTime(QDate(2026, 6, 15), QTime(9, 0))));
    Formats().ShortDateFormat = S("dd/mm/yyyy");
    Formats().DateSeparator = u'/';
  }
};
}  // namespace

TEST(ConvertText, TrimSpacesTouchesOnlyBlanks) {
  EXPECT_EQ(TrimSpaces(S("  a b  ")), S("a b"));
  // Only spaces are trimmed, so tabs at either end stay.
  EXPECT_EQ(TrimSpaces(S("\ta\t")), S("\ta\t"));
  EXPECT_EQ(TrimSpaces(S("   ")), S(""));
  EXPECT_EQ(TrimSpaces(S("")), S(""));
}

// Positions are 1-based and matches may overlap: "aa" in "aaaa" matches at 1, 2 and 3, so the 3rd
// is 3 and a 4th gives 0. A count of 0 also gives 0.
TEST(ConvertText, PosOfNthCountsOverlaps) {
  struct Case { const char* sub; const char* s; int n, want; } cases[] = {
      {"aa", "aaaa", 3, 3}, {"aa", "aaaa", 4, 0}, {"aa", "aaa", 2, 2}, {"b", "abcb", 2, 4},
      {"b", "abcb", 0, 0},  {"x", "abc", 1, 0}};
  for (auto c : cases) EXPECT_EQ(PosOfNth(S(c.sub), S(c.s), c.n), c.want) << c.sub << " in " << c.s;
}

// Removal repeats on the joined text, so "aabb" becomes "ab" and then "". Matching is
// case-sensitive, so "Ab" survives, and an empty pattern leaves the text unchanged.
TEST(ConvertText, RemoveAllOfRepeatsOnJoinedText) {
  EXPECT_EQ(RemoveAllOf(S("ab"), S("aabb")), S(""));
  EXPECT_EQ(RemoveAllOf(S("ab"), S("xAbabx")), S("xAbx"));
  EXPECT_EQ(RemoveAllOf(S(""), S("abc")), S("abc"));
}

TEST(ConvertText, SmallHelpers) {
  EXPECT_EQ(WithTrailingBackslash(S("")), S("\\"));
  EXPECT_EQ(WithTrailingBackslash(S("C:\\A")), S("C:\\A\\"));
  EXPECT_EQ(WithTrailingBackslash(S("C:\\A\\")), S("C:\\A\\"));
  // An inner quote is doubled and the whole text is wrapped in the quote character.
  EXPECT_EQ(QuoteWith(S("it's"), u'\''), S("'it''s'"));
  EXPECT_EQ(BoolToYN(true), S("Y"));
  EXPECT_EQ(BoolToYN(false), S("N"));
}

// Text inside single or double quotes is skipped, and a quote of the other kind does not close it.
// In "\"a;'b\";c" the only free ';' is at 7, while a fully quoted text gives 0.
TEST(ConvertText, PosOutsideQuotes) {
  struct Case { const char* sub; const char* s; int want; } cases[] = {
      {";", "a;b", 2}, {";", "'a;b';c", 6}, {";", "\"a;'b\";c", 7}, {";", "'a\";b'", 0},
      {"AB", "xAB", 2}, {"AB", "'AB'AB", 5}, {";", "", 0}};
  for (auto c : cases) EXPECT_EQ(PosOutsideQuotes(S(c.sub), S(c.s)), c.want) << c.s;
}

// A minus is kept only as the first character, and a text with no digits left gives "0".
TEST(ConvertText, KeepDigits) {
  struct Case { const char* in; const char* want; } cases[] = {
      {"-12a3", "-123"}, {"a-1", "1"}, {"-", "0"}, {"", "0"}, {"1-2", "12"}, {"-a", "0"}, {"$1,234", "1234"}};
  for (auto c : cases) EXPECT_EQ(KeepDigits(S(c.in)), S(c.want)) << c.in;
}

// IsFloatText allows blanks at both ends but no thousands separator, while IsNumberText refuses a
// trailing blank and also takes $-prefixed hex.
TEST(ConvertNumbers, IsFloatAndIsNumber) {
  struct Case { const char* s; bool isFloat, isNumber; } cases[] = {
      {"12", true, true},     {" 12", true, true},    {"-1.5", true, true}, {"1.5e3", true, true},
      {"$1F", false, true},   {"", false, false},     {"abc", false, false}, {"1.2.3", false, false},
      {"1e", false, false},   {"12 ", true, false},   {".5", true, true},   {"1,000", false, false}};
  for (auto c : cases) {
    EXPECT_EQ(IsFloatText(S(c.s)), c.isFloat) << c.s;
    EXPECT_EQ(IsNumberText(S(c.s)), c.isNumber) << c.s;
  }
}

// The separator is read when each call is made, so after a switch to a comma the dot form is
// refused and formatting prints a comma.
TEST(ConvertNumbers, DecimalSeparatorComesFromTheSettings) {
  Formats().DecimalSeparator = u',';
  EXPECT_TRUE(IsFloatText(S("1,5")));
  EXPECT_FALSE(IsFloatText(S("1.5")));
  EXPECT_EQ(FormatFloat(S("0.00"), 2.5), S("2,50"));
}

// Halves round away from zero, an exponent is expanded, and text that is not a number comes back
// unchanged.
TEST(ConvertNumbers, RoundNumberText) {
  struct Case { const char* in; const char* want; } cases[] = {
      {"2.5", "3"}, {"-2.5", "-3"}, {"2.4", "2"}, {"abc", "abc"}, {"1e3", "1000"}, {"0.4", "0"}};
  for (auto c : cases) EXPECT_EQ(RoundNumberText(S(c.in)), S(c.want)) << c.in;
}

// At most 15 significant digits are printed, so 1/3 shows fifteen 3s. Very large or small values
// use E notation with no plus sign and no padded exponent.
TEST(ConvertNumbers, FloatToTextIsShortest) {
  struct Case { double v; const char* want; } cases[] = {
      {0, "0"}, {1, "1"}, {-2.5, "-2.5"}, {0.1, "0.1"}, {1.0 / 3, "0.333333333333333"},
      {1e20, "1E20"}, {1.5e-6, "1.5E-6"}, {123456789012345.0, "123456789012345"}, {0.0001, "0.0001"}};
  for (auto c : cases) EXPECT_EQ(FloatToText(c.v), S(c.want)) << c.v;
}

// 2.675 gives 2.68 even though its double lies just under 2.675. Sections after ';' serve
// negatives and zero, and quoted or trailing text is copied as it stands.
TEST(ConvertNumbers, FormatFloatPictures) {
  struct Case { const char* pic; double v; const char* want; } cases[] = {
      {"0.00", 2.675, "2.68"},     {"0.00", -1.005, "-1.01"},   {"0", 2.5, "3"},
      {"0", -0.4, "0"},            {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"0.##", 1.5, "1.5"},        {"0.##", 2, "2"},            {"000", 7, "007"},
      {"#", 0, ""},                {"0.00;(0.00)", -3.5, "(3.50)"}, {"0;-0;'zero'", 0, "zero"},
      {"0.00E+00", 12345, "1.23E+04"}, {"\"$\"0.00", 3, "$3.00"}, {"0.0 kg", 2.25, "2.3 kg"}};
  for (auto c : cases) EXPECT_EQ(FormatFloat(S(c.pic), c.v), S(c.want)) << c.pic << " " << c.v;
}

// Names come out in a fixed order. Parsing ignores case, order and separators, and skips unknown
// words such as "wavy".
TEST(ConvertFontStyles, BothWays) {
  EXPECT_EQ(FontStylesToText(fsBold | fsStrikeOut), S("Bold,Strikeout"));
  EXPECT_EQ(FontStylesToText(0), S(""));
  EXPECT_EQ(FontStylesToText(fsBold | fsItalic | fsUnderline | fsStrikeOut), S("Bold,Italic,Underline,Strikeout"));
  EXPECT_EQ(TextToFontStyles(S("Bold,Italic")), TextToFontStyles(S("ITALIC BOLD")));
  EXPECT_EQ(TextToFontStyles(S("underline, wavy")), fsUnderline);
  EXPECT_EQ(TextToFontStyles(S("")), 0);
}

// The RGB prefix is matched without regard to case, an unreadable part gives 0, and an unknown
// name falls back to SystemColour(5). "$FF" is read as hex and a bare number as decimal.
TEST(ConvertColours, NamesToValues) {
  struct Case { const char* s; int32_t want; } cases[] = {
      {"rgb255,0,0", RGBValue(255, 0, 0)}, {"grey", RGBValue(128, 128, 128)}, {"Red", RGBValue(255, 0, 0)},
      {"nonsense", SystemColour(5)},       {"$FF", 255},                      {"window text", SystemColour(8)},
      {"RGB12,0,255", RGBValue(12, 0, 255)}, {"RGBx,0,0", 0},                  {"16777215", 0xFFFFFF}};
  for (auto c : cases) EXPECT_EQ(ColourNameToValue(S(c.s)), c.want) << c.s;
}

TEST(ConvertColours, RgbPartsAbove255AreRefused) {
  EXPECT_THROW(ColourNameToValue(S("RGB256,0,0")), EConvertError);
  EXPECT_THROW(ColourNameToValue(S("RGB0,0,999")), EConvertError);
  EXPECT_THROW(ColourNameToValue(S("RGB-1,0,0")), EConvertError);
}

// Values without a name are spelled as RGB with each part padded to three digits.
TEST(ConvertColours, ValuesToNames) {
  EXPECT_EQ(ColourValueToName(RGBValue(128, 128, 128)), S("Dark Grey"));
  EXPECT_EQ(ColourValueToName(RGBValue(192, 192, 192)), S("Light Grey"));
  EXPECT_EQ(ColourValueToName(RGBValue(86, 52, 18)), S("RGB086,052,018"));
  EXPECT_EQ(ColourValueToName(RGBValue(12, 0, 255)), S("RGB012,000,255"));
  EXPECT_EQ(ColourValueToName(SystemColour(15)), S("Button Face"));
}

// User names are checked before the built-in ones, in both directions and without regard to case.
// A user value that cannot be read throws when its name is looked up.
TEST(ConvertColours, UserColoursComeFirst) {
  Formats().UserColourNames = {S("Corporate Blue"), S("Broken")};
  Formats().UserColourValues = {QString::number(RGBValue(0, 0, 255)), S("not a number")};
  EXPECT_EQ(ColourNameToValue(S("CORPORATE BLUE")), RGBValue(0, 0, 255));
  EXPECT_EQ(ColourValueToName(RGBValue(0, 0, 255)), S("Corporate Blue"));
  EXPECT_THROW(ColourNameToValue(S("broken")), EConvertError);
}

// Day and month order comes from the fixture. A missing year is taken from the clock, and an
// impossible day such as 31 February throws.
TEST_F(ConvertDates, DayMonthYearExamples) {
  EXPECT_EQ(TextToDate(S("1-2-18")), Date(2018, 2, 1));
  EXPECT_EQ(TextToDate(S("15 MAR 2018")), Date(2018, 3, 15));
  EXPECT_EQ(TextToDate(S("1/2")), Date(2026, 2, 1)) << "the current year from the clock";
  EXPECT_THROW(TextToDate(S("31/2/2018")), EConvertError);
  EXPECT_THROW(TextToDate(S("x")), EConvertError);
}

// A two-digit year lands in the hundred years after Century: with 1980, 81 gives 1981 and 80 gives
// 2080. With 0, 85 reads as 2085.
TEST_F(ConvertDates, CenturyWindow) {
  struct Case { int century; const char* s; int year; } cases[] = {
      {1980, "1/1/81", 1981}, {1980, "1/1/99", 1999}, {1980, "1/1/00", 2000},
      {1980, "1/1/80", 2080}, {1950, "1/1/50", 2050}, {1950, "1/1/51", 1951}, {0, "1/1/85", 2085}};
  for (auto c : cases) {
    Formats().Century = c.century;
    int y, m, d;
    DecodeDate(TextToDate(S(c.s)), y, m, d);
    EXPECT_EQ(y, c.year) << c.s << " with Century " << c.century;
  }
}

// Field order follows ShortDateFormat. A dot is accepted in place of the configured separator.
TEST_F(ConvertDates, OtherOrders) {
  Formats().ShortDateFormat = S("m/d/yyyy");
  EXPECT_EQ(TextToDate(S("2/1/2018")), Date(2018, 2, 1));
  EXPECT_EQ(TextToDate(S("MAR 15 2018")), Date(2018, 3, 15));
  Formats().ShortDateFormat = S("yyyy-mm-dd");
  Formats().DateSeparator = u'-';
  EXPECT_EQ(TextToDate(S("2018-02-01")), Date(2018, 2, 1));
  EXPECT_EQ(TextToDate(S("2018.02.01")), Date(2018, 2, 1));
}

// PM adds twelve hours only to hours 1 to 12, so 13 PM is refused. TextToDate checks the time part
// but drops it.
TEST_F(ConvertDates, DateAndTime) {
  EXPECT_DOUBLE_EQ(TextToDateTime(S("1/2/2018 10:30 PM")), Date(2018, 2, 1) + Time(22, 30, 0));
  EXPECT_THROW(TextToDateTime(S("1/2/2018 13:00 PM")), EConvertError);
  EXPECT_TRUE(IsDateTimeText(S("1/2/2018 12:00 AM")));
  EXPECT_FALSE(IsDateTimeText(S("1/2/2018 25:00")));
  EXPECT_EQ(TextToDate(S("1/2/2018 10:30")), Date(2018, 2, 1)) << "the time part is checked, not kept";
  EXPECT_THROW(TextToDate(S("1/2/2018 junk")), EConvertError);
}

// A time without a colon is lengthened, so "1230" is 12:30 and "12" is 12:00. A one-digit hour
// with a colon, hour 24 and 13 PM are refused, and 12 AM is midnight (0).
TEST_F(ConvertDates, TimesAreLengthened) {
  EXPECT_DOUBLE_EQ(TextToTime(S("1230")), Time(12, 30, 0));
  EXPECT_DOUBLE_EQ(TextToTime(S("12")), Time(12, 0, 0));
  EXPECT_DOUBLE_EQ(TextToTime(S("12:30:15")), Time(12, 30, 15));
  EXPECT_DOUBLE_EQ(TextToTime(S("12:00 AM")), 0.0);
  EXPECT_THROW(TextToTime(S("9:30")), EConvertError);
  EXPECT_THROW(TextToTime(S("24:00")), EConvertError);
  EXPECT_THROW(TextToTime(S("13:00 PM")), EConvertError);
}

// "mm" right after an hour means minutes, "n" is always minutes, am/pm switches to a 12-hour clock
// in lower case, and quoted text is copied.
TEST_F(ConvertDates, FormatDateTimePictures) {
  const double dt = Date(2018, 3, 5) + Time(14, 7, 9);
  struct Case { const char* pic; const char* want; } cases[] = {
      {"dd/mm/yyyy", "05/03/2018"}, {"d mmm yy", "5 Mar 18"}, {"dddd", "Monday"},
      {"hh:nn:ss", "14:07:09"},     {"h:nn am/pm", "2:07 pm"}, {"mmmm", "March"},
      {"'at' hh", "at 14"},         {"h:mm", "14:07"}};
  for (auto c : cases) EXPECT_EQ(FormatDateTime(S(c.pic), dt), S(c.want)) << c.pic;
  EXPECT_EQ(DateToText(dt), S("05/03/2018"));
}

// A Monday gives 2, so DayOfWeek counts Sunday as 1. A leap day survives a round trip, and 29
// February of a non-leap year is refused.
TEST(DateNumbers, DayZeroAndBack) {
  EXPECT_EQ(Date(1899, 12, 30), 0.0);
  EXPECT_EQ(Date(1900, 1, 1), 2.0);
  int y, m, d;
  DecodeDate(Date(2024, 2, 29), y, m, d);
  EXPECT_EQ(QDate(y, m, d), QDate(2024, 2, 29));
  double v;
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, v));
  EXPECT_EQ(DayOfWeek(Date(2018, 3, 5)), 2);  // Monday
}
