// The hunspell dictionary behind spell checks: the en-US dictionary that
// scripts/install-deps installs, names that are not files, missing languages.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/spelling.h"

namespace {

// Opens en-US or fails the test with the reason: the dictionary is a
// dependency of the build, never an optional extra.
void OpenEnglish(TSpellChecker& s) {
  ASSERT_TRUE(s.Open(QStringLiteral("en_US"))) << s.LastError().toStdString()
                                               << " (scripts/install-deps installs hunspell-en-us)";
}

TEST(Spelling, EnglishWords) {
  TSpellChecker s;
  OpenEnglish(s);
  struct Case {
    const char* word;
    bool known;
  };
  const Case cases[] = {
      {"hello", true},   {"Hello", true},     {"world", true},     {"don't", true},
      {"receive", true}, {"recieve", false},  {"mispelled", false}, {"wrod", false},
      {"teh", false},    {"misspelled", true}, {"HELLO", true},    {"colour", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s.Check(QString::fromLatin1(c.word)), c.known) << c.word;
  EXPECT_EQ(s.Language(), "en_US");
}

TEST(Spelling, LanguageNamesAndMissingDictionaries) {
  TSpellChecker s;
  EXPECT_TRUE(s.Open(QStringLiteral("en-US"))) << s.LastError().toStdString();
  EXPECT_EQ(s.Language(), "en_US");
  EXPECT_FALSE(s.Check(QStringLiteral("wrod")));

  // A name is a file name in the dictionary folders and nothing else.
  for (const char* bad : {"../hunspell/en_US", "/usr/share/hunspell/en_US", "", ".hidden"}) {
    EXPECT_FALSE(s.Open(QString::fromLatin1(bad))) << bad;
    EXPECT_FALSE(s.IsOpen());
    EXPECT_FALSE(s.LastError().isEmpty());
  }
  EXPECT_FALSE(s.Open(QStringLiteral("xx_YY")));
  EXPECT_TRUE(s.LastError().contains("xx_YY"));
  // Without a dictionary nothing is flagged.
  EXPECT_TRUE(s.Check(QStringLiteral("wrod")));
}

TEST(Spelling, DictionaryInAGivenFolder) {
  // A small dictionary of our own in a single-byte encoding.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile aff(dir.filePath("xx_TEST.aff")), dic(dir.filePath("xx_TEST.dic"));
  ASSERT_TRUE(aff.open(QIODevice::WriteOnly));
  aff.write("SET ISO8859-1\n");
  aff.close();
  ASSERT_TRUE(dic.open(QIODevice::WriteOnly));
  dic.write("2\nfoo\ncaf\xe9\n");
  dic.close();
  TSpellChecker s;
  ASSERT_TRUE(s.Open(QStringLiteral("xx_TEST"), {dir.path()})) << s.LastError().toStdString();
  EXPECT_TRUE(s.Check(QStringLiteral("foo")));
  EXPECT_TRUE(s.Check(QStringLiteral(u"caf\u00e9")));
  EXPECT_FALSE(s.Check(QStringLiteral("bar")));
  // A character the dictionary cannot hold is never taken for a known word.
  EXPECT_FALSE(s.Check(QStringLiteral(u"foo\u4e00")));
}

}  // namespace
