/*
 * Cuts one level of an expression into tokens as positions in the text, without copying it. The
 * constructor fixes the end before any trailing blanks. Each Next call continues from pos_, and a
 * token's Start and Size cover its leading blanks, so consecutive tokens follow each other with no
 * gap. A group, call or subscript takes everything up to its closing ")", found by GroupEnd. The
 * first unclosed one sets a sticky failure, and every later call then returns false.
 */
#include "language/levelscan.h"

#include "core/statuscodes.h"
#include "runtime/runtime.h"

namespace {

bool ScanOperatorChar(QChar c) { return c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'^'; }

bool ScanAsciiLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Flips the quote flags for c; true when c is a quote that changed a flag.
bool ScanStepQuotes(QChar c, bool& single, bool& dbl) {
  if (c == u'\'' && !dbl) { single = !single; return true; }
  if (c == u'"' && !single) { dbl = !dbl; return true; }
  return false;
}

}  // namespace

LevelScanner::LevelScanner(const QString& text) : text_(text), end_(text.size()) {
  // The scanner drops the trailing blanks with its first token.
  while (end_ > 0 && text_[end_ - 1] == u' ') --end_;
}

// With quotes false, quote characters are ordinary text; this is used for "$$" calls, so a stray
// quote cannot hide the ")".
qsizetype LevelScanner::GroupEnd(qsizetype open, bool quotes) const {
  bool single = false, dbl = false;
  int count = 0;
  for (qsizetype i = open; i < end_; ++i) {
    const QChar c = text_[i];
    if (quotes && ScanStepQuotes(c, single, dbl)) continue;
    if (single || dbl) continue;
    if (c == u'(') ++count;
    else if (c == u')') --count;
    if (count == 0) return i + 1;
  }
  return -1;
}

bool LevelScanner::Next(LevelToken& t) {
  if (failed_) return false;
  // Start is taken before the blanks are skipped. In "A + B" the second token has Start 1 and Size
  // 2, which is " +".
  const qsizetype start = pos_;
  qsizetype p = pos_;
  while (p < end_ && text_[p] == u' ') ++p;
  if (p >= end_) {
    pos_ = end_;
    return false;
  }
  t = LevelToken();
  t.Start = start;
  bool literal = false;
  const QChar first = text_[p];
  if (ScanOperatorChar(first)) {
    t.Kind = TokenKind::Operator;
    t.Op = first;
    ++p;
  } else if (first == u'(') {
    t.Kind = TokenKind::Group;
    t.Open = p;
  } else if (first == u'\'' || first == u'"') {
    Ev().LastResultType = rtText;
    t.Kind = TokenKind::TextLiteral;
    int depth = 0;
    qsizetype i = p + 1;
    for (; i < end_; ++i) {
      const QChar c = text_[i];
      if (c == u'[') ++depth;
      else if (c == u']') --depth;
      else if (c == first && depth <= 0) break;
    }
    // An unclosed literal runs to the end without a failure.
    p = i < end_ ? i + 1 : end_;
  } else {
    bool single = false, dbl = false;
    int depth = 0;
    qsizetype i = p;
    for (; i < end_; ++i) {
      const QChar c = text_[i];
      if (i > p && !single && !dbl && depth <= 0 && (c == u' ' || c == u')' || c == u'(' || ScanOperatorChar(c)))
        break;
      if (ScanStepQuotes(c, single, dbl) || single || dbl) continue;
      if (c == u'[') ++depth;
      else if (c == u']') --depth;
    }
    const qsizetype size = i - p;
    t.Kind = TokenKind::Name;
    if (i < end_ && text_[i] == u'(') {
      // A lone digit before "(", as in "2(", stays a Name with Open -1, and its group becomes the
      // next token.
      if (size > 1 || text_[p] == u'$' || text_[p] == u'@') t.Kind = TokenKind::FunctionCall;
      else if (ScanAsciiLetter(text_[p])) t.Kind = TokenKind::SubscriptedName;
      if (t.Kind != TokenKind::Name) t.Open = i;
    }
    // A call whose name begins with "$$" takes its argument as plain text.
    literal = t.Kind == TokenKind::FunctionCall && size >= 3 && text_[p + 1] == u'$' && text_[p + 2] == u'$';
    p = i;
  }
  // Only a group, call or subscript has an Open position, and its extent must be found by
  // GroupEnd.
  if (t.Open >= 0) {
    const qsizetype close = GroupEnd(t.Open, !literal);
    if (close < 0) {
      Rt().StateCode = ErrSyntax;
      failed_ = true;
      return false;
    }
    // Size then includes the closing ")".
    p = close;
  }
  t.Size = p - start;
  pos_ = p;
  return true;
}
