// The search object: wildcard, case, whole words, filters, positions,
// backward search, replacing, Escape, and progress after empty matches.
#include <QStringList>
#include <gtest/gtest.h>

#include "docengine/formats/formats.h"
#include "docengine/model/model.h"

namespace {

class FinderTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetEngineSettings();
    InitDocFormats();
    SetPrinterDirectory(std::make_unique<TWPFixedPrinterDirectory>());
  }
  void TearDown() override { ResetEngineSettings(); }

  void Doc(const QStringList& paragraphs) {
    e.Clear();
    for (int i = 0; i < paragraphs.size(); ++i) {
      if (i == 0) e.SetParagraphText(1, paragraphs[0], nullptr);
      else e.InsertParagraphText(i, paragraphs[i], nullptr);
    }
    f.Bind(&e);
    f.Rewind();
  }
  // The paragraphs' texts, joined by "|".
  QString Text() const {
    QStringList parts;
    for (const TParagraph* p = e.FirstPar; p; p = p->Next) parts << ParagraphText(*p);
    return parts.join(u'|');
  }
  // Every match of a forward walk from the start, as "position:length".
  QStringList Walk(const QString& pattern) {
    f.Bind(&e);
    f.Rewind();
    QStringList out;
    for (int guard = 0; guard < 100 && f.FindNext(pattern); ++guard)
      out << QStringLiteral("%1:%2").arg(f.FoundPosition()).arg(f.FoundLength());
    return out;
  }
  void SetStyle(int par, int from, int count, WrtStyle bits) {
    TParagraph* p = e.ParagraphByNumber(par);
    for (int i = from; i < from + count; ++i) p->FirstLine->Attr[size_t(i)].Style |= bits;
  }

  TWPRTFTextIo e;
  TWPTextFinder f;
};

TEST_F(FinderTest, WildcardSpansWithinOneParagraphOnly) {
  f.Wildcard = u'*';
  Doc({"xx abbbc yy"});
  ASSERT_TRUE(f.FindNext("a*c"));
  EXPECT_EQ(f.FoundPosition(), 3);
  EXPECT_EQ(f.FoundLength(), 5);
  EXPECT_EQ(f.FoundText(), "abbbc");

  Doc({"ab", "c"});
  EXPECT_FALSE(f.FindNext("a*c"));
  EXPECT_EQ(f.FoundPosition(), 0);
  EXPECT_EQ(f.FoundLength(), 0);
  // Nothing found leaves no current paragraph: searching on needs a position.
  EXPECT_EQ(f.CurrentPar, nullptr);
  EXPECT_FALSE(f.FindNext("c"));
  f.SetStartPosition(0);
  EXPECT_TRUE(f.FindNext("c"));
  EXPECT_EQ(f.FoundPosition(), 3);
}

TEST_F(FinderTest, MatchesInOrderAcrossParagraphsAndLines) {
  Doc({"one two one", "", "no match", "one"});
  // A paragraph split over several lines searches the same.
  TParagraph* p = e.ParagraphByNumber(1);
  TLine* l = p->FirstLine;
  e.NewLine(l, 0);  // an empty line in between
  TLine* tail = l;
  e.NewLine(tail, 4);
  e.ReplaceLineText(p, tail, 0, 0, QStringLiteral(" one"), nullptr);
  e.ReplaceLineText(p, p->FirstLine, 9, 2, QString(), nullptr);  // "one two o" + "" + " one"
  ASSERT_EQ(ParagraphText(*p), "one two o one");
  EXPECT_EQ(Walk("one"), QStringList({"0:3", "10:3", "24:3"}));
  EXPECT_EQ(Walk("o o"), QStringList({"6:3"}));
}

TEST_F(FinderTest, WildcardAloneWalksWordsInWordMode) {
  f.Wildcard = u'*';
  f.WordDelimiter = u' ';
  Doc({"  don't stop, it's  ", "", "end"});
  QStringList words;
  f.Bind(&e);
  f.Rewind();
  // The editor's walk: FindNext until a non-empty match; an empty match at a
  // paragraph end never stalls it.
  for (int guard = 0; guard < 50 && f.FindNext("*"); ++guard)
    if (!f.FoundText().isEmpty()) words << f.FoundText();
  EXPECT_EQ(words, QStringList({"don't", "stop", "it's", "end"}));
}

TEST_F(FinderTest, CaseFoldingAndExactCase) {
  Doc({QStringLiteral(u"Gr\u00c4tz und gr\u00e4tz")});
  EXPECT_EQ(Walk(QStringLiteral(u"gr\u00e4tz")), QStringList({"0:5", "10:5"}));
  f.CaseSensitive = 1;
  EXPECT_EQ(Walk(QStringLiteral(u"gr\u00e4tz")), QStringList({"10:5"}));
  // Only 1 means exact.
  f.CaseSensitive = 2;
  EXPECT_EQ(Walk(QStringLiteral(u"GR\u00c4TZ")), QStringList({"0:5", "10:5"}));
}

TEST_F(FinderTest, WholeWords) {
  Doc({"the other he said, he", "he"});
  f.WholeWords = true;
  EXPECT_EQ(Walk("he"), QStringList({"10:2", "19:2", "22:2"}));
  f.WholeWords = false;
  EXPECT_EQ(Walk("he").size(), 5);
}

TEST_F(FinderTest, AttributeFilters) {
  Doc({"x x x x"});
  SetStyle(1, 4, 1, afsBold);
  f.Filter = sfBold;
  EXPECT_EQ(Walk("x"), QStringList({"4:1"}));
  // Objects by number: only the placeholder of object 7.
  Doc({QStringLiteral("a") + QChar(ObjectChar) + u'b' + QChar(ObjectChar)});
  TLine* l = e.FirstPar->FirstLine;
  l->Attr[1].Style |= afsIsObject;
  l->Attr[1].Number = 3;
  l->Attr[3].Style |= afsIsObject;
  l->Attr[3].Number = 7;
  f.Filter = sfObject;
  f.NumberFilter = 7;
  EXPECT_EQ(Walk(QString(QChar(ObjectChar))), QStringList({"3:1"}));
  f.NumberFilter = 0;
  EXPECT_EQ(Walk(QString(QChar(ObjectChar))), QStringList({"1:1", "3:1"}));
}

TEST_F(FinderTest, StartPositions) {
  Doc({"abc", "def", "gh"});
  struct Case {
    int position, before, offset, paragraph;  // paragraph 0: none
  };
  const Case cases[] = {
      {1, 0, 1, 1}, {3, 0, 3, 1}, {4, 4, 0, 2}, {6, 4, 2, 2}, {8, 8, 0, 3}, {10, 8, 2, 3}, {11, 11, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f.SetStartPosition(c.position), c.before) << c.position;
    EXPECT_EQ(f.Offset, c.offset) << c.position;
    EXPECT_EQ(f.CurrentPar, c.paragraph ? e.ParagraphByNumber(c.paragraph) : nullptr) << c.position;
  }
  f.SetStartPosition(4);
  ASSERT_TRUE(f.FindNext("e"));
  EXPECT_EQ(f.FoundPosition(), 5);
}

TEST_F(FinderTest, BackwardFromTheEndFindsTheLastOccurrence) {
  Doc({"ab ab", "xab", "q"});
  f.Bind(&e);
  f.PositionAtEnd();
  EXPECT_EQ(f.CharsBefore, 12);
  QStringList found;
  for (int guard = 0; guard < 10 && f.FindPrevious("ab"); ++guard)
    found << QStringLiteral("%1:%2").arg(f.FoundPosition()).arg(f.FoundLength());
  EXPECT_EQ(found, QStringList({"7:2", "3:2", "0:2"}));
  // With the wildcard: the suffix first, then the prefix before it.
  f.Wildcard = u'*';
  f.PositionAtEnd();
  ASSERT_TRUE(f.FindPrevious("a*b"));
  EXPECT_EQ(f.FoundPosition(), 7);
  EXPECT_EQ(f.FoundLength(), 2);
  f.PositionAtEnd();
  f.FindPrevious("q");
  ASSERT_TRUE(f.FindPrevious("b* a"));
  EXPECT_EQ(f.FoundText(), "b a");
}

TEST_F(FinderTest, ReplaceAllCountsAndContinuesAfterEachReplacement) {
  struct Case {
    QStringList doc;
    QString find, replace;
    bool whole;
    QString result;
    int count;
  };
  const Case cases[] = {
      {{"aaa"}, "a", "aa", false, "aaaaaa", 3},
      {{"the cat", "then the end"}, "the", "a", false, "a cat|an a end", 3},
      {{"the cat", "then the end"}, "the", "a", true, "a cat|then a end", 2},
      {{"abc xbc", "bc"}, "BC", "", false, "a x|", 3},
      {{"no"}, "yes", "x", false, "no", 0},
  };
  for (const Case& c : cases) {
    Doc(c.doc);
    f.WholeWords = c.whole;
    f.SetStartPosition(0);
    EXPECT_EQ(f.ReplaceAll(c.find, c.replace), c.count) << c.find.toStdString();
    EXPECT_EQ(f.ReplaceCount, c.count);
    EXPECT_EQ(Text(), c.result) << c.find.toStdString();
  }
}

TEST_F(FinderTest, ReplaceKeepsTheMatchAttributeWithoutItsMarks) {
  Doc({"a xy b"});
  SetStyle(1, 2, 2, afsBold | afsMisSpelled | afsWasChecked);
  f.SetStartPosition(0);
  ASSERT_TRUE(f.FindNext("xy"));
  f.ReplaceMatch("zzz");
  EXPECT_EQ(f.FoundLength(), 3);
  EXPECT_EQ(f.FoundText(), "zzz");
  EXPECT_EQ(Text(), "a zzz b");
  TAttr attrs[8];
  char16_t chars[8];
  e.GetTextBuffer(chars, attrs, 8);
  for (int i = 2; i < 5; ++i) {
    EXPECT_TRUE(attrs[i].Has(afsBold)) << i;
    EXPECT_FALSE(attrs[i].Has(afsMisSpelled | afsWasChecked)) << i;
  }
  EXPECT_FALSE(attrs[5].Has(afsBold));
}

TEST_F(FinderTest, AMatchAcrossLinesIsReplacedWhole) {
  Doc({"abcd"});
  // The paragraph's text over two lines: "ab" and "cd".
  TParagraph* p = e.FirstPar;
  TLine* second = p->FirstLine;
  e.NewLine(second, 2);
  e.ReplaceLineText(p, second, 0, 0, QStringLiteral("cd"), nullptr);
  e.ReplaceLineText(p, p->FirstLine, 2, 2, QString(), nullptr);
  f.SetStartPosition(0);
  EXPECT_EQ(f.ReplaceAll("bc", "XYZ"), 1);
  EXPECT_EQ(Text(), "aXYZd");
  f.SetStartPosition(0);
  ASSERT_TRUE(f.FindNext("xyzd"));
  EXPECT_EQ(f.FoundPosition(), 1);
}

// The wildcard alone outside word mode matches an empty run at a blank; with
// an empty replacement that replaced nothing forever. Every round moves on.
TEST_F(FinderTest, ReplaceAllWithAnEmptyMatchEnds) {
  f.Wildcard = u'*';
  Doc({"ab cd", " ", ""});
  f.SetStartPosition(0);
  const int n = f.ReplaceAll("*", "");
  EXPECT_EQ(Text(), " | |");
  EXPECT_EQ(n, 7);  // two words, the empty runs at the blanks and the ends
  Doc({"ab cd"});
  f.SetStartPosition(0);
  f.ReplaceAll("*", "<>");
  EXPECT_EQ(Text(), "<><> <><>");
  // In word mode too: the walk stops at the paragraph end and goes on.
  f.WordDelimiter = u' ';
  Doc({"ab", "cd"});
  f.SetStartPosition(0);
  EXPECT_EQ(f.ReplaceAll("*", "w"), 4);
  EXPECT_EQ(Text(), "ww|ww");
}

TEST_F(FinderTest, EscapeStopsReplaceAllEvery30Replacements) {
  Doc({QString(100, u'a')});
  int polls = 0;
  f.EscapePressed = [&] { return ++polls == 2; };
  f.SetStartPosition(0);
  EXPECT_EQ(f.ReplaceAll("a", "b"), 60);
  EXPECT_EQ(polls, 2);
  EXPECT_EQ(Text(), QString(60, u'b') + QString(40, u'a'));
  // The process-wide hook is what a new finder asks by default.
  bool pressed = true;
  TextFinderEscapeHook() = [&] { return pressed; };
  TWPTextFinder g;
  g.Bind(&e);
  g.SetStartPosition(0);
  EXPECT_EQ(g.ReplaceAll("a", "c"), 30);
  TextFinderEscapeHook() = nullptr;
}

TEST_F(FinderTest, LongSearchTextsAreCutTo255) {
  const QString word = QString(255, u'k');
  Doc({"x" + word + "y"});
  ASSERT_TRUE(f.FindNext(word + "zzz"));
  EXPECT_EQ(f.FoundPosition(), 1);
  EXPECT_EQ(f.FoundLength(), 255);
  EXPECT_EQ(f.LastSearchText.size(), 256);
}

TEST_F(FinderTest, ResetAndABindToAChangedText) {
  f.Wildcard = u'*';
  f.WholeWords = true;
  f.BlankDelimiters = true;
  f.Filter = sfBold;
  Doc({"abc", "def"});
  ASSERT_FALSE(f.FindNext("e"));
  f.Reset();
  EXPECT_EQ(f.Wildcard, 0);
  EXPECT_FALSE(f.WholeWords);
  EXPECT_EQ(f.Filter, 0);
  EXPECT_TRUE(f.BlankDelimiters);  // kept
  EXPECT_EQ(f.CurrentPar, e.FirstPar);
  f.SetStartPosition(5);
  ASSERT_EQ(f.CurrentPar, e.ParagraphByNumber(2));
  // The paragraph goes: a new bind drops the stale position.
  e.DeleteParagraphByIndex(2);
  f.Bind(&e);
  EXPECT_EQ(f.CurrentPar, nullptr);
  EXPECT_FALSE(f.FindNext("e"));
}

}  // namespace
