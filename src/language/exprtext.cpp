// Text scanning for the evaluator: tokens, groups, argument commas and the
// small text helpers the whole interpreter uses.
//
// The scanners keep the language's quoting rules in one place: a single quote
// opens or closes a quoted part only outside double quotes and the other way
// round; square brackets hold qualifiers such as NAME[.DAT], which stay part of
// one name token.
#include "language/evaluator.h"

#include <cstdlib>

#include "core/convert.h"
#include "core/formatsettings.h"
#include "runtime/runtime.h"
#include "language/evalstate.h"

namespace {

bool IsOperatorChar(QChar c) {
  return c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'^';
}

bool IsAsciiLetter(QChar c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Flips the quote flags for c; true when c is a quote that changed a flag.
bool StepQuotes(QChar c, bool& single, bool& dbl) {
  // A single quote inside double quotes, as in "it's", is an ordinary character; the same holds
  // the other way round.
  if (c == u'\'' && !dbl) { single = !single; return true; }
  if (c == u'"' && !single) { dbl = !dbl; return true; }
  return false;
}

// For a text that does not begin with "(", the count is already zero after the first character, so
// the result is 1. Example: "(a)b" reaches zero at the ")" and gives 3. "((a)" ends with the count
// at 1, sets StateCode and gives 5.
int MatchParen(const QString& s, bool quotes) {
  if (s.isEmpty()) return 0;
  bool single = false, dbl = false;
  int count = 0;
  for (qsizetype i = 0; i < s.size(); ++i) {
    QChar c = s[i];
    if (quotes && StepQuotes(c, single, dbl)) continue;
    if (single || dbl) continue;
    if (c == u'(') ++count;
    else if (c == u')') --count;
    if (count == 0) return int(i) + 1;
  }
  if (count > 0) Rt().StateCode = ErrSyntax;
  return int(s.size()) + 1;
}

}  // namespace

bool IsPlainText(const QString& s) {
  // The last character is never checked, so a closing ")" or quote at the end leaves the text
  // plain.
  for (qsizetype i = 0; i + 1 < s.size(); ++i) {
    switch (s[i].unicode()) {
      case '"': case '\'': case '(': case ')': case '@': case '[': case ']':
        return false;
      default:
        break;
    }
  }
  return true;
}

QString TrimTrailingBlanks(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s[n - 1] == u' ') --n;
  return s.left(n);
}

QString TrimLeadingBlanks(const QString& s) {
  qsizetype i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  return s.mid(i);
}

QString TrimBlanks(const QString& s) {
  if (s.isEmpty() || (s.front() != u' ' && s.back() != u' ')) return s;  // the common case shares s
  return TrimLeadingBlanks(TrimTrailingBlanks(s));
}

int MatchParenQuoted(const QString& s) { return MatchParen(s, true); }
int MatchParenPlain(const QString& s) { return MatchParen(s, false); }

// Example: s "(a+b)*c" with pos 5 gives inner "a+b" and s "*c". For an unclosed "(ab" with pos 4
// (one past the end), closed is false, inner is "ab" and s becomes empty.
void ExtractGroup(int pos, QString& s, QString& inner) {
  // The group runs from the "(" at position 1 to pos; an unclosed group runs to the end.
  int end = std::min<int>(pos, int(s.size()));
  bool closed = pos <= s.size() && end >= 1 && s[end - 1] == u')';
  inner = s.mid(1, closed ? end - 2 : end - 1);
  s = s.mid(end);
}

// The result is 1-based: "F(a,b),c" gives 7. A comma after a stray ")" still counts, because the
// depth test is depth <= 0.
int FindArgComma(const QString& s) {
  bool single = false, dbl = false;
  int depth = 0;
  for (qsizetype i = 0; i < s.size(); ++i) {
    QChar c = s[i];
    if (StepQuotes(c, single, dbl) || single || dbl) continue;
    if (c == u'(') ++depth;
    else if (c == u')') --depth;
    else if (c == u',' && depth <= 0) return int(i) + 1;
  }
  return 0;
}

int FindSubscript(const QString& s) {
  // inParen is a flag and not a count, so in "((x)[1]" the inner ")" clears it and the "[" at 5 is
  // found.
  bool single = false, dbl = false, inParen = false;
  for (qsizetype i = 0; i < s.size(); ++i) {
    QChar c = s[i];
    if (StepQuotes(c, single, dbl) || single || dbl) continue;
    if (c == u'(') inParen = true;
    else if (c == u')') inParen = false;
    else if (c == u'[' && !inParen) return int(i) + 1;
  }
  return 0;
}

// Example: "12.5E+3X" reads 7 characters. "12E" reads 2, because an exponent without digits is not
// taken. "5." reads 2, because a trailing point is taken. A lone "." reads nothing.
int StandardNumberLength(const QString& s, bool allowSign) {
  qsizetype i = 0, n = s.size();
  if (allowSign && i < n && (s[i] == u'+' || s[i] == u'-')) ++i;
  int digits = 0;
  while (i < n && IsDigit(s[i])) { ++i; ++digits; }
  if (i < n && s[i] == u'.') {
    qsizetype j = i + 1;
    int frac = 0;
    while (j < n && IsDigit(s[j])) { ++j; ++frac; }
    if (digits + frac > 0) { i = j; digits += frac; }
  }
  if (digits == 0) return 0;
  if (i < n && (s[i] == u'E' || s[i] == u'e')) {
    qsizetype j = i + 1;
    if (j < n && (s[j] == u'+' || s[j] == u'-')) ++j;
    qsizetype k = j;
    while (k < n && IsDigit(s[k])) ++k;
    if (k > j) i = k;
  }
  return int(i);
}

// With "," as the separator, "1,5" stops the standard reading at 1, where the separator stands, so
// the conversion decides. "1x" is refused without any conversion.
bool ReadsAsNumber(const QString& s, bool allowSign, double& value) {
  if (s.isEmpty()) return false;
  int len = StandardNumberLength(s, allowSign);
  if (len == s.size()) return TryStrToFloat(s, value);
  if (len > 0 && len < s.size() && s[len] == Formats().DecimalSeparator) return TryStrToFloat(s, value);
  // A text such as ",5" with "," as the separator: the standard reading stops at once.
  if (len == 0 && s[0] == Formats().DecimalSeparator) return TryStrToFloat(s, value);
  return false;
}

TokenKind NextToken(QString& rest, QString& token) {
  rest = TrimBlanks(rest);
  token.clear();
  if (rest.isEmpty()) {
    Rt().StateCode = ErrSyntax;
    return TokenKind::None;
  }
  const QChar first = rest[0];
  if (IsOperatorChar(first)) {
    token = first;
    rest.remove(0, 1);
    return TokenKind::Operator;
  }
  if (first == u'(') return TokenKind::Group;
  // Square brackets inside a quoted text hide the closing quote until they close. An unclosed
  // literal takes the whole rest as its text.
  if (first == u'\'' || first == u'"') {
    Ev().LastResultType = rtText;
    int depth = 0;
    for (qsizetype i = 1; i < rest.size(); ++i) {
      QChar c = rest[i];
      if (c == u'[') ++depth;
      else if (c == u']') --depth;
      else if (c == first && depth <= 0) {
        token = rest.mid(1, i - 1);
        rest.remove(0, i + 1);
        return TokenKind::TextLiteral;
      }
    }
    token = rest.mid(1);
    rest.clear();
    return TokenKind::TextLiteral;
  }

  bool single = false, dbl = false;
  int depth = 0;
  qsizetype i = 0;
  for (; i < rest.size(); ++i) {
    QChar c = rest[i];
    // The first character never ends a name, so the loop always takes at least one character.
    // Quotes and brackets keep blanks, parentheses and operators inside the token.
    if (i > 0 && !single && !dbl && depth <= 0 &&
        (c == u' ' || c == u')' || c == u'(' || IsOperatorChar(c)))
      break;
    if (StepQuotes(c, single, dbl) || single || dbl) continue;
    if (c == u'[') ++depth;
    else if (c == u']') --depth;
  }
  token = rest.left(i);
  rest.remove(0, i);
  if (!rest.isEmpty() && rest[0] == u'(') {
    // A single character that is neither a letter, "$" nor "@", such as "5(", falls through to the
    // number test, and the group stays in rest.
    if (token.size() == 1) {
      if (IsAsciiLetter(token[0])) return TokenKind::SubscriptedName;
      if (token[0] == u'$' || token[0] == u'@') return TokenKind::FunctionCall;
    } else {
      return TokenKind::FunctionCall;
    }
  }
  // A name beginning with "@" never becomes a Number. Otherwise "1E5" is a Number and "1E5X" is a
  // Name.
  if (token.startsWith(u'@')) return TokenKind::Name;
  double v;
  if (ReadsAsNumber(token, false, v)) return TokenKind::Number;
  return TokenKind::Name;
}

bool EvaluateText(const QString& text, QString& result) {
  // Overwrites Ev().ExpressionString, so a caller that needs its earlier content must keep it
  // first. An ended evaluation also counts as a failure.
  Ev().ExpressionString = text;
  Evaluate();
  result = Ev().ExpressionString;
  return Rt().StateCode == 0 && Rt().ErrorCode == 0 && !Ev().EvaluationEnded;
}
