// The date built-ins and the month and year steps of date arithmetic:
// pictures, a separator for one call, two-digit years through the "Century"
// window, periods in days, weeks, months and years, month ends.
#include "builtinfixture.h"

#include "interpreter/interpstate.h"
#include "language/dateunits.h"
#include "core/errors.h"
#include "core/formatsettings.h"
#include "language/evalstate.h"

namespace {

using DateBuiltins = BuiltinTest;

TEST_F(DateBuiltins, DateWritesWithThePicture) {
  Check({
      {"DATE", "'yyyy-mm-dd', '3/10/2024'", "2024-03-10"},
      {"DATE", "'dddd', '3/10/2024'", "Sunday"},
      {"DATE", "'ddd d mmm yy', '12/25/1999'", "Sat 25 Dec 99"},
      {"DATE", "'mmmm', '2/1/2024'", "February"},
      {"DATE", "'ddddd', '3/10/2024'", "3/10/2024"},
      {"DATE", "'dddddd', '3/10/2024'", "Sunday, March 10, 2024"},
      {"DATE", "'hh:nn', '3/10/2024 14:05'", "14:05"},
      {"DATE", "'h:nn am/pm', '3/10/2024 14:05'", "2:05 pm"},
      {"DATE", "'\"day\" d', '3/10/2024'", "day 10"},
      {"DATE", "' yyyy ', '3/10/2024'", "2024"},     // trimmed
      {"DATE", "'yyyy', 'nonsense'", "", 107},
      {"DATE", "'yyyy', '2/30/2024'", "", 107},
      {"DATE", "'yyyy'", "", 5},
      {"DATE", ",'3/10/2024'", "", 5},
      {"DATE", "'yyyy', ", "", 5},
  });
}

TEST_F(DateBuiltins, ASeparatorHoldsForOneCallOnly) {
  Check({
      {"DATE", "'mm/dd/yyyy', '3/10/2024', '.'", "03.10.2024"},
      {"DATE", "'m/d/yy', '3.10.2024', '.-'", "3.10.24"},
      {"DATE", "'m/d/yy', '3/10/2024'", "3/10/24"},
      {"DATE", "'yyyy', 'x', '.'", "", 107},
      {"DATE", "'yyyy', '3/10/2024', ''", "", 107},
  });
  EXPECT_EQ(Formats().DateSeparator, u'/');
}

TEST_F(DateBuiltins, TwoDigitYearsFallIntoTheCenturyWindow) {
  Check({
      {"DATE", "'yyyy', '1/1/81'", "1981"},
      {"DATE", "'yyyy', '1/1/99'", "1999"},
      {"DATE", "'yyyy', '1/1/00'", "2000"},
      {"DATE", "'yyyy', '1/1/80'", "2080"},
      {"LONGDATE", "'1/1/81'", "Thursday, January 1, 1981"},
      {"PERIOD", "'1/1/00', '1/1/99', 'Y'", "1"},
  });
  Formats().Century = 1950;
  Check({
      {"DATE", "'yyyy', '1/1/51'", "1951"},
      {"DATE", "'yyyy', '1/1/50'", "2050"},
  });
}

TEST_F(DateBuiltins, PeriodCountsDaysWeeksMonthsAndYears) {
  SetVar("U", "M");
  SetVar("UNITS", "w");
  Check({
      {"PERIOD", "'3/10/2024', '3/1/2024'", "9"},
      {"PERIOD", "'3/10/2024', '3/1/2024', W", "1"},
      {"PERIOD", "'3/10/2024', '3/1/2024', d", "9"},
      {"PERIOD", "'3/1/2024', '3/10/2024'", "-9"},
      {"PERIOD", "'3/1/2024', '3/10/2024', 'W'", "-1"},    // toward zero
      {"PERIOD", "'1/31/2024', '12/1/2023', M", "1"},      // days play no part
      {"PERIOD", "'1/31/2024', '12/1/2023', Y", "1"},
      {"PERIOD", "'1/31/2024', '12/1/2023', U", "1"},      // the unit from a variable
      {"PERIOD", "'3/15/2024', '3/1/2024', UNITS", "2"},
      {"PERIOD", "'3/10/2024 23:00', '3/9/2024 01:00'", "1"},
      {"PERIOD", "'3/10/2024', '3/1/2024', Q", "", 5},     // an unknown name is empty: no unit
      {"PERIOD", "'3/10/2024', '3/1/2024', 'Q'", "", 5},
      {"PERIOD", "'x', '3/1/2024'", "", 15},
      {"PERIOD", "'3/1/2024', '2/30/2024'", "", 15},
      {"PERIOD", "'3/1/2024'", "", 5},
      {"PERIOD", "'3/1/2024', ,D", "", 5},
  });
}

TEST_F(DateBuiltins, PeriodMarksAFourthArgumentRedundant) {
  EXPECT_EQ(Call("PERIOD", "'3/10/2024', '3/1/2024', D, anything"), "9");
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Interp().Cmd.SyntaxWarningKind, 1);
}

TEST_F(DateBuiltins, LongDateUsesTheLongFormat) {
  Check({
      {"LONGDATE", "'3/10/2024'", "Sunday, March 10, 2024"},
      {"LONGDATE", "'2/29/2024 10:00'", "Thursday, February 29, 2024"},
      {"LONGDATE", "'junk'", "", 7},
      {"LONGDATE", "", "", 7},
  });
  Formats().LongDateFormat = QStringLiteral("d. mmmm yyyy");
  Check({{"LONGDATE", "'3/10/2024'", "10. March 2024"}});
}

TEST_F(DateBuiltins, SyntaxCheckAnswers) {
  Ev().SyntaxCheckOnly = true;
  Check({
      {"DATE", "'yyyy', '3/10/2024'", ""},
      {"DATE", "'yyyy', 'junk'", ""},
      {"PERIOD", "'3/10/2024', '3/1/2024'", "0"},
      {"LONGDATE", "'junk'", "0"},
      {"DATE", "'yyyy'", "", 5},
  });
}

// Month steps fall back to the last day of a shorter month; a year step onto
// a 29 February that does not exist fails.
TEST_F(DateBuiltins, MonthEndsInDateArithmetic) {
  struct {
    const char* Date;
    const char* Amount;  // with its unit, added (or subtracted when it starts with "-")
    const char* Result;  // empty: the step fails with StateCode 15
  } cases[] = {
      {"1/31/2023", "1M", "2/28/2023"},   {"1/31/2024", "1M", "2/29/2024"},
      {"3/31/2023", "-1M", "2/28/2023"},  {"3/31/2024", "-1M", "2/29/2024"},
      {"11/15/2023", "14M", "1/15/2025"}, {"2/15/2024", "-14M", "12/15/2022"},
      {"2/29/2024", "1Y", ""},            {"2/29/2024", "12M", "2/28/2025"},
      {"2/29/2024", "4Y", "2/29/2028"},   {"1/31/2024", "13M", "2/28/2025"},
      {"12/31/2024", "-10M", "2/29/2024"}, {"5/31/2024", "-3Y", "5/31/2021"},
      {"1/15/2024", "12M", "1/15/2025"},  {"12/15/2024", "-12M", "12/15/2023"},
  };
  for (const auto& c : cases) {
    SetVar("D", QString::fromLatin1(c.Date));
    QString amount = QString::fromLatin1(c.Amount);
    const bool minus = amount.startsWith(u'-');
    if (minus) amount.remove(0, 1);
    const QString expr = QStringLiteral("D") + (minus ? u'-' : u'+') + amount;
    const QString result = Eval(expr);
    if (*c.Result) {
      EXPECT_EQ(result, QString::fromLatin1(c.Result)) << c.Date << " " << c.Amount;
      EXPECT_EQ(State(), 0) << c.Date << " " << c.Amount;
    } else {
      EXPECT_EQ(State(), ErrIllegalMaths) << c.Date << " " << c.Amount;
    }
  }
}

// A negative count of months steps the other way instead of failing.
TEST_F(DateBuiltins, NegativeMonthCountsStepBack) {
  EXPECT_EQ(DateAddUnits("3/31/2024", "M", -1), "2/29/2024");
  EXPECT_EQ(DateAddUnits("1/15/2024", "m", -2), "11/15/2023");
  EXPECT_EQ(DateSubUnits("12/15/2023", "M", -2), "2/15/2024");
  EXPECT_EQ(DateAddUnits("3/1/2024", "Y", -1), "3/1/2023");
  EXPECT_THROW(DateAddUnits("junk", "M", 1), EConvertError);
}

TEST_F(DateBuiltins, ResultsThroughTheEvaluator) {
  SetVar("D", "3/10/2024");
  EXPECT_EQ(Eval("PERIOD(D, '3/1/2024')"), "9.00");
  EXPECT_EQ(Eval("PERIOD(D+1M, D)"), "31.00");
  EXPECT_EQ(Eval("DATE('yyyy', D)+1"), "2025.00");
  EXPECT_EQ(Eval("LONGDATE(D)"), "Sunday, March 10, 2024");
  EXPECT_EQ(Eval("DATE('mmmm', D+1M)"), "April");
  EXPECT_EQ(State(), 0);
}

}  // namespace
