// Whole-number results written the quick way read exactly as the number
// picture writes them, at every count of digits, sign, padding and decimal
// separator; and a result's text stays what it was for whoever holds it while
// later results are written.
#include "langfixture.h"
#include "core/convert.h"
#include "core/formatsettings.h"

namespace {

class NumberTextTest : public LanguageTest {};

TEST_F(NumberTextTest, WholeResultsAreWhatThePictureWrites) {
  const double values[] = {0, 1, -1, 9, 10, -10, 99, 100, 999, 1000, 12345, 99999999, 100000000,
                           4294967296.0, -4294967295.0, 999999999999999.0, 1e15, -1e15, 123456789012345.0};
  const struct {
    int Digits, Decimals;
  } displays[] = {{1, 2}, {0, 2}, {0, 0}, {3, 0}, {5, 3}, {1, 0}, {20, 1}};
  for (QChar separator : {QChar(u'.'), QChar(u',')}) {
    Formats().DecimalSeparator = separator;
    for (const auto& d : displays) {
      SetNumberDisplay(d.Digits, d.Decimals);
      for (double v : values) {
        // v-0 is computed and written with the picture; the text of v
        // itself comes from the shortest number text.
        SetVar(QStringLiteral("V"), FloatToText(v));
        const QString written = Eval(QStringLiteral("V-0"));
        EXPECT_EQ(written, FormatFloat(Ev().NumberPicture, v))
            << v << " with " << qPrintable(Ev().NumberPicture) << " and " << char(separator.unicode());
        // It reads back as the number it shows, noted or not.
        double back = 0;
        ASSERT_TRUE(TryStrToFloat(written, back)) << qPrintable(written);
        EXPECT_EQ(back, QString(written).replace(separator, u'.').toDouble()) << qPrintable(written);
      }
    }
  }
  Formats().DecimalSeparator = u'.';
}

// Results held by one variable keep their texts while others are written in
// turn, more of them than the buffers results are written into.
TEST_F(NumberTextTest, HeldResultsKeepTheirTexts) {
  SetVar(QStringLiteral("I"), QStringLiteral("0"));
  QStringList held;
  for (int k = 1; k <= 12; ++k) {
    const QString name = QStringLiteral("K%1").arg(k);
    SetVar(name, QString());
    SetVar(QStringLiteral("I"), Eval(QStringLiteral("I+1")));
    SetVar(name, Eval(QStringLiteral("I*10")));
    held << Eval(name);
  }
  for (int k = 1; k <= 12; ++k) {
    EXPECT_EQ(held[k - 1], QStringLiteral("%1.00").arg(k * 10));
    EXPECT_EQ(Eval(QStringLiteral("K%1").arg(k)), QStringLiteral("%1.00").arg(k * 10));
  }
}

}  // namespace
