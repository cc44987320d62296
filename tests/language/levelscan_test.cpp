// The precedence rewrite cuts each level of an expression with LevelScanner,
// by positions; the evaluator's own scanner (NextToken) cuts it by copies.
// Both must cut every text alike: same tokens, same kinds, same raw texts, the
// same syntax status for an unclosed group and the same result type.
#include <random>
#include <vector>

#include "langfixture.h"
#include "language/evaluator.h"
#include "language/levelscan.h"

namespace {

// One token as the comparison sees it: its kind, the exact text it was cut from (leading blanks
// and any parenthesised group included) and, for operators only, the operator character.
struct Cut {
  TokenKind Kind;
  QString Raw;
  QChar Op;
  bool operator==(const Cut&) const = default;
};

// Everything both readings of a level must agree on: the tokens in order, whether the whole text
// was consumed, and the state code and result type left behind.
struct Level {
  std::vector<Cut> Tokens;
  bool Complete = false;
  int State = 0;
  int ResultType = 0;
  bool operator==(const Level&) const = default;
};

// The level read token by token with NextToken and the group scanners.
Level ByNextToken(const QString& text) {
  // Both readings reset the state code and result type first, so whatever they leave is their own
  // and can be compared.
  Rt().StateCode = 0;
  Ev().LastResultType = rtOther;
  Level level;
  QString rest = text;
  for (;;) {
    const QString trimmed = TrimBlanks(rest);
    if (trimmed.isEmpty()) {
      level.Complete = true;
      break;
    }
    // The blanks ahead of the token, found as the length TrimLeadingBlanks removes; they become
    // part of the token's raw text.
    const QString lead = rest.left(rest.size() - TrimLeadingBlanks(rest).size());
    QString token;
    TokenKind kind = NextToken(rest, token);
    if (kind == TokenKind::None) break;
    // The token's raw text is the leading blanks plus the part of the trimmed text that NextToken
    // consumed, measured by how much shorter rest has become.
    QString raw = lead + trimmed.left(trimmed.size() - rest.size());
    if (kind == TokenKind::Group || kind == TokenKind::FunctionCall || kind == TokenKind::SubscriptedName) {
      // When the token's second and third characters are both '$', the closing parenthesis is
      // matched plainly; otherwise quotes are honoured while matching.
      const bool literal = kind == TokenKind::FunctionCall && token.size() >= 3 && token[1] == u'$' && token[2] == u'$';
      const int pos = literal ? MatchParenPlain(rest) : MatchParenQuoted(rest);
      // A nonzero state code means the group never closed; the loop stops with Complete still
      // false, as the level scanner reports through Failed.
      if (Rt().StateCode != 0) break;
      QString inner;
      ExtractGroup(pos, rest, inner);
      raw += u'(' + inner + u')';
    }
    // Numbers are counted as names, so only the distinction both scanners make is compared.
    if (kind == TokenKind::Number) kind = TokenKind::Name;
    level.Tokens.push_back({kind, raw, kind == TokenKind::Operator ? token[0] : QChar()});
  }
  level.State = Rt().StateCode;
  level.ResultType = Ev().LastResultType;
  return level;
}

// The raw texts come from the scanner's start and size positions in the original text; the level
// is complete when the scanner did not fail.
Level ByLevelScanner(const QString& text) {
  Rt().StateCode = 0;
  Ev().LastResultType = rtOther;
  Level level;
  LevelScanner scanner(text);
  LevelToken t;
  while (scanner.Next(t)) level.Tokens.push_back({t.Kind, text.mid(t.Start, t.Size), t.Op});
  level.Complete = !scanner.Failed();
  level.State = Rt().StateCode;
  level.ResultType = Ev().LastResultType;
  return level;
}

// Renders a level for failure messages, with kinds as integers and raw texts quoted.
std::string Describe(const Level& level) {
  std::string s = level.Complete ? "complete" : "cut short";
  s += " state " + std::to_string(level.State) + " type " + std::to_string(level.ResultType) + ":";
  for (const Cut& c : level.Tokens) s += " [" + std::to_string(int(c.Kind)) + " '" + c.Raw.toStdString() + "']";
  return s;
}

class LevelScan : public LanguageTest {};

TEST_F(LevelScan, CutsTheTextsOfTheLanguageAsTheScannerDoes) {
  const char* texts[] = {
      "",          "   ",          "A",            " A + B ",       "V3+1234",       "A*(B+C) ",
      "ABS(X)+1",  "A(1)*2",       "$(x)",         "@(y)-1",        "5(3)",          "$$X('a(')+1",
      "$X('a(')",  "'it''s'",      "\"a [\"] b\"", "'open",         "A)B",           "(A",
      "F(A",       "X'a b'+1",     "[A B]+1",      "A[1)2]+3",      "-A--B",         "((A))",
      "A ^ 2 / 3", "DATE()+7D",    "A+'x'+\"y\"",  "%A+@B",         "x(1,2)(3)",     "A (B)",
  };
  for (const char* text : texts) {
    const QString s = QString::fromLatin1(text);
    const Level expected = ByNextToken(s);
    EXPECT_EQ(ByLevelScanner(s), expected) << text << "\n" << Describe(expected);
  }
}

// Texts drawn from the characters that change how a level is cut.
TEST_F(LevelScan, CutsGeneratedTextsAsTheScannerDoes) {
  // A fixed seed makes every run compare the same texts.
  std::mt19937 random(20261217);
  const QString alphabet = QStringLiteral("AAbbx119..    +-*/^+-((()))'\"[]$$@%,:");
  int compared = 0;
  for (int n = 0; n < 40000; ++n) {
    QString s;
    // Odd rounds make texts of up to 39 characters, even rounds up to 13.
    const int size = int(random() % (n % 2 ? 40 : 14));
    for (int i = 0; i < size; ++i) s += alphabet[int(random() % alphabet.size())];
    const Level expected = ByNextToken(s);
    const Level got = ByLevelScanner(s);
    ASSERT_EQ(got, expected) << s.toStdString() << "\nexpected " << Describe(expected) << "\ngot " << Describe(got);
    ++compared;
  }
  // ASSERT_EQ returns from the test on the first mismatch, so this count confirms all 40000 texts
  // were compared.
  EXPECT_EQ(compared, 40000);
}

}  // namespace
