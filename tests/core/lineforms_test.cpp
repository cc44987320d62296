// The forms kept with a program line are found only by the cache that made
// them, under the same generation, for the same characters.
#include <gtest/gtest.h>

#include "core/lineforms.h"
#include "core/textcache.h"

namespace {

std::shared_ptr<const int> Form(int v) { return std::make_shared<const int>(v); }

TEST(LineFormsTest, AFormIsFoundByItsCacheGenerationAndText) {
  LineForms forms;
  int tagA = 0, tagB = 0;
  const QString text = QStringLiteral("S+I");
  forms.Keep(&tagA, 1, text, Form(7));
  struct Case {
    const char* name;
    const void* tag;
    quint64 generation;
    QString text;
    bool found;
  };
  const Case cases[] = {
      {"the same text", &tagA, 1, text, true},
      {"equal characters elsewhere", &tagA, 1, QString::fromLatin1("S+I"), true},
      {"another cache", &tagB, 1, text, false},
      {"a later generation", &tagA, 2, text, false},
      {"other characters of the same length", &tagA, 1, QStringLiteral("S-I"), false},
      {"a longer text", &tagA, 1, QStringLiteral("S+I "), false},
  };
  for (const Case& c : cases) {
    const std::shared_ptr<const int> f = forms.Find<int>(c.tag, c.generation, c.text);
    EXPECT_EQ(f != nullptr, c.found) << c.name;
    if (f) {
      EXPECT_EQ(*f, 7) << c.name;
    }
  }
}

TEST(LineFormsTest, RawTextsAreKeptAsCopiesAndALineKeepsOnlyItsFirstForms) {
  LineForms forms;
  int tag = 0;
  QChar buffer[] = {u'A', u'+', u'1'};
  forms.Keep(&tag, 0, QString::fromRawData(buffer, 3), Form(1));
  // The buffer changes under the text it was kept for: the form stays with "A+1".
  buffer[2] = u'2';
  EXPECT_EQ(forms.Find<int>(&tag, 0, QString::fromRawData(buffer, 3)), nullptr);
  EXPECT_NE(forms.Find<int>(&tag, 0, QString::fromLatin1("A+1")), nullptr);
  forms = LineForms();
  // A line that makes new texts as it runs stops keeping them at the limit;
  // the first ones stay.
  for (size_t k = 0; k < LineForms::Limit + 5; ++k) forms.Keep(&tag, 0, QString::number(k), Form(int(k)));
  EXPECT_EQ(forms.Size(), LineForms::Limit);
  ASSERT_NE(forms.Find<int>(&tag, 0, QStringLiteral("0")), nullptr);
  // Those held in the object and those past them are found alike.
  for (size_t k : {LineForms::Inline - 1, LineForms::Inline, LineForms::Limit - 1}) {
    const std::shared_ptr<const int> f = forms.Find<int>(&tag, 0, QString::number(k));
    ASSERT_NE(f, nullptr) << k;
    EXPECT_EQ(*f, int(k));
  }
  EXPECT_EQ(forms.Find<int>(&tag, 0, QString::number(LineForms::Limit)), nullptr);
}

TEST(LineFormsTest, ATextCacheAnswersFromTheCurrentLineAfterItsOwnTableIsEmptied) {
  TextKeyedCache<int> cache(2);
  LineForms line;
  int made = 0;
  auto make = [&](const QString& t) { ++made; return Form(int(t.size())); };
  const QString kept = QStringLiteral("kept with the line");
  {
    LineFormsScope scope(&line);
    cache.Get(kept, make);
  }
  // Enough other texts to empty the cache's own table more than once.
  for (int k = 0; k < 8; ++k) cache.Get(QStringLiteral("other %1").arg(k), make);
  const int before = made;
  {
    LineFormsScope scope(&line);
    EXPECT_EQ(*cache.Get(QString(kept.constData(), kept.size()), make), int(kept.size()));
  }
  EXPECT_EQ(made, before);
  // Outside the line it is made again.
  cache.Get(QString(kept.constData(), kept.size()), make);
  EXPECT_EQ(made, before + 1);
  EXPECT_EQ(CurrentLineForms(), nullptr);
}

}  // namespace
