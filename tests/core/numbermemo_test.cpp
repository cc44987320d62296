// The memo of texts read as numbers: whatever it keeps, a text reads as what it
// says, however many texts come and go and whatever becomes of their buffers.
#include <gtest/gtest.h>

#include <vector>

#include "core/convert.h"
#include "core/formatsettings.h"

namespace {

// Many live texts at once, noted and read, with texts made and dropped between
// (their buffers come round again at the same addresses): each still reads as
// its own number.
TEST(NumberMemo, ManyTextsEachReadAsTheirOwnNumber) {
  Formats().DecimalSeparator = u'.';
  std::vector<QString> live;
  for (int round = 0; round < 4; ++round) {
    for (int k = 0; k < 3000; ++k) {
      QString text = QString::number(k + round * 10000) + QStringLiteral(".00");
      if (k % 2) NoteNumberText(text, k + round * 10000);
      if (k % 3 == 0) live.push_back(text);
      double v = -1;
      ASSERT_TRUE(TryStrToFloat(text, v));
      ASSERT_EQ(v, k + round * 10000);
    }
    for (const QString& text : live) {
      double v = -1;
      ASSERT_TRUE(TryStrToFloat(text, v));
      ASSERT_EQ(v, text.left(text.size() - 3).toDouble()) << text.toStdString();
    }
    live.erase(live.begin(), live.begin() + live.size() / 2);
  }
}

// A text changed in place, or dropped and its buffer reused for other
// characters, never reads as the number it once was.
TEST(NumberMemo, AChangedOrReusedBufferReadsAnew) {
  Formats().DecimalSeparator = u'.';
  for (int k = 0; k < 200; ++k) {
    QString text = QString::number(k) + QStringLiteral(".00");
    NoteNumberText(text, k);
    text[0] = u'9';
    double v = -1;
    ASSERT_TRUE(TryStrToFloat(text, v));
    EXPECT_EQ(v, text.toDouble());
    text = QString();
    QString other = QStringLiteral("7") + QString::number(k) + QStringLiteral(".5");
    ASSERT_TRUE(TryStrToFloat(other, v));
    EXPECT_EQ(v, other.toDouble());
  }
}

// The separator is part of what was read: "2,50" after a change to a comma
// reads anew.
TEST(NumberMemo, ASeparatorChangeReadsAnew) {
  Formats().DecimalSeparator = u'.';
  const QString text = QStringLiteral("2,50");
  double v = 0;
  EXPECT_FALSE(TryStrToFloat(text, v));
  Formats().DecimalSeparator = u',';
  ASSERT_TRUE(TryStrToFloat(text, v));
  EXPECT_EQ(v, 2.5);
  Formats().DecimalSeparator = u'.';
  EXPECT_FALSE(TryStrToFloat(text, v));
}

}  // namespace
