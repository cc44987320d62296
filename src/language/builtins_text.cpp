// Built-in functions on text; see builtins_text.h.
#include "language/builtins_text.h"

#include <algorithm>

#include "language/argscan.h"
#include "language/evaluator.h"
#include "runtime/runtime.h"
#include "language/evalstate.h"

namespace {

using args::Checking;

// Upper case character by character, so that positions stay where they were.
QString PositionalUpper(const QString& s) {
  // QString::toUpper may turn one character into several and shift positions; mapping each QChar
  // alone keeps the copy exactly as long as the text.
  QString out = s;
  for (QChar& c : out) c = c.toUpper();
  return out;
}

// The part of text from start (1-based) with length characters, clamped: a
// start below 1 counts as 1, a start past the end or a negative length gives
// nothing, and a part beyond the end is cut there.
QString ClampedPart(const QString& text, int64_t start, int64_t length) {
  // Traced on "ABCDE": start 0 and length 2 give "AB", start 4 and length 10 give "DE", and start
  // 6 gives empty.
  if (start < 1) start = 1;
  if (start > text.size() || length < 0) return QString();
  return text.mid(qsizetype(start - 1), qsizetype(std::min<int64_t>(length, text.size())));
}

// Pads with blanks up to length when the project asks for it.
bool Padded(QString& part, int64_t length) {
  // A negative length or one already reached needs no padding; MID("ABC",2,5) with padding on
  // gives "BC" and three blanks.
  if (!Ev().StripAndPadVars || part.size() >= length) return true;
  // Above MaxPaddedLength the call fails, and the callers then leave their result unchanged.
  if (length > MaxPaddedLength) return args::Fail(ErrIllegalMaths);
  part += QString(qsizetype(length) - part.size(), u' ');
  return true;
}

// The start and count of MID and DELETE: without a length, the rest of the text.
bool StartAndCount(const BuiltinArgs& a, const QString& text, const QString& start, const QString& length,
                   int64_t& from, int64_t& count) {
  if (!args::WholeNumber(start, from)) return false;
  if (a.HasThird) return args::WholeNumber(length, count);
  // Without a length the count runs to the end: on "ABCDE" from 2 it is 4, taking "BCDE".
  count = text.size() - from + 1;
  return true;
}

void CaseBuiltin(const QString& argText, QString& result, bool upper) {
  BuiltinArgs a;
  if (!args::SplitOptionalSecond(argText, a)) return;
  QString text, rule;
  if (!args::EvaluateUnlessPlain(a.First, text)) return;
  if (a.HasSecond && !args::EvaluateUnlessPlain(a.Second, rule)) return;
  // A rule of "A" in either case picks the args::AsciiUpper and args::AsciiLower forms; any other
  // rule, or none, uses QString's case mapping, and no check-only branch stops it.
  const bool ascii = rule.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0;
  if (upper) result = ascii ? args::AsciiUpper(text) : text.toUpper();
  else result = ascii ? args::AsciiLower(text) : text.toLower();
}

}  // namespace

void BuiltinMid(const QString& argText, QString& result) {
  BuiltinArgs a;
  QString text, start, length;
  if (!args::SplitThree(argText, a) || !args::EvaluateParts(a, text, start, length)) return;
  // A check-only run answers "0" only after the arguments are evaluated.
  if (Checking()) {
    result = QStringLiteral("0");
    return;
  }
  int64_t from, count;
  if (!StartAndCount(a, text, start, length, from, count)) return;
  QString part = ClampedPart(text, from, count);
  if (Padded(part, count)) result = part;
}

void BuiltinLeft(const QString& argText, QString& result) {
  BuiltinArgs a;
  QString text, n;
  if (!args::SplitTwo(argText, a) || !args::EvaluateParts(a, text, n)) return;
  if (Checking()) {
    result = QStringLiteral("0");
    return;
  }
  int64_t count;
  if (!args::WholeNumber(n, count)) return;
  QString part = ClampedPart(text, 1, count);
  if (Padded(part, count)) result = part;
}

void BuiltinRight(const QString& argText, QString& result) {
  BuiltinArgs a;
  QString text, n;
  if (!args::SplitTwo(argText, a) || !args::EvaluateParts(a, text, n)) return;
  if (Checking()) {
    result = QStringLiteral("0");
    return;
  }
  int64_t count;
  if (!args::WholeNumber(n, count)) return;
  // RIGHT never pads: on "ABCDE" a count of 2 gives "DE" and a count of 9 the whole text.
  if (count < 0) result.clear();
  else result = count >= text.size() ? text : text.right(qsizetype(count));
}

void BuiltinDelete(const QString& argText, QString& result) {
  BuiltinArgs a;
  QString text, start, length;
  if (!args::SplitThree(argText, a) || !args::EvaluateParts(a, text, start, length)) return;
  if (Checking()) {
    result = QStringLiteral("0");
    return;
  }
  int64_t from, count;
  if (!StartAndCount(a, text, start, length, from, count)) return;
  result = text;
  // A start outside the text or a count below 1 returns the text unchanged; otherwise the removal
  // stops at the end, so on "ABCDE" from 2 count 2 gives "ADE" and from 4 count 10 gives "ABC".
  if (from < 1 || from > text.size() || count <= 0) return;
  result.remove(qsizetype(from - 1), qsizetype(std::min<int64_t>(count, text.size() - from + 1)));
}

void BuiltinLen(const QString& argText, QString& result) {
  const QString t = TrimBlanks(argText);
  // An empty argument is length 0 without evaluating anything; the length counts UTF-16 code
  // units.
  if (t.isEmpty()) {
    result = QStringLiteral("0");
    return;
  }
  QString value;
  if (!args::Evaluate(t, value)) return;
  result = Checking() ? QStringLiteral("0") : QString::number(value.size());
}

void BuiltinInStr(const QString& argText, QString& result) {
  BuiltinArgs a;
  if (!args::SplitTwo(argText, a)) return;
  QString text, sought;
  if (!args::EvaluateParts(a, text, sought)) return;
  if (Checking()) {
    result = QStringLiteral("0");
    return;
  }
  // The args::AsciiUpper forms are compared and the 0-based hit becomes 1-based, so no match and
  // an empty sought both give "0", while IN$("Hello","LL") gives 3.
  const qsizetype at = sought.isEmpty() ? -1 : args::AsciiUpper(text).indexOf(args::AsciiUpper(sought));
  result = QString::number(at + 1);
}

QString ReplaceIgnoringCase(const QString& text, const QString& sought, const QString& replacement) {
  if (sought.isEmpty()) return text;
  // Replacements are made in out and repeated in upperOut, whose positions match out's because
  // PositionalUpper keeps lengths; only upperOut is searched.
  QString out = text, upperOut = PositionalUpper(text);
  const QString upperSought = PositionalUpper(sought), upperReplacement = PositionalUpper(replacement);
  // Text before `from` holds no occurrence that is not partly inserted text.
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = upperOut.indexOf(upperSought, from);
    if (at < 0) break;
    out.replace(at, sought.size(), replacement);
    upperOut.replace(at, sought.size(), upperReplacement);
    // A removal may join two halves into a new occurrence just before `at`,
    // which a fresh search from the front finds; inserted text is never
    // searched again, since a replacement that builds its own sought text
    // would otherwise be replaced for ever.
    from = replacement.isEmpty() ? std::max<qsizetype>(0, at - sought.size() + 1) : at + replacement.size();
  }
  return out;
}

void BuiltinReplace(const QString& argText, QString& result) {
  BuiltinArgs a;
  if (!args::SplitThree(argText, a)) return;
  QString text, sought, replacement;
  if (!args::EvaluateParts(a, text, sought, replacement)) return;
  if (Checking()) {
    result = QStringLiteral("0");
    return;
  }
  // A sought and replacement equal in upper case, both empty included, fail with
  // ErrInvalidArgument; an empty sought with a non-empty replacement returns the text unchanged.
  if (PositionalUpper(sought) == PositionalUpper(replacement)) {
    args::Fail(ErrInvalidArgument);
    return;
  }
  result = ReplaceIgnoringCase(text, sought, replacement);
}

void BuiltinTrim(const QString& argText, QString& result) {
  const QString t = TrimBlanks(argText);
  if (t.isEmpty()) {
    args::Fail(ErrSyntax);
    return;
  }
  QString value;
  if (!args::Evaluate(t, value)) return;
  result = Checking() ? QStringLiteral("0") : TrimBlanks(value);
}

void BuiltinUpper(const QString& argText, QString& result) { CaseBuiltin(argText, result, true); }
void BuiltinLower(const QString& argText, QString& result) { CaseBuiltin(argText, result, false); }

void BuiltinProper(const QString& argText, QString& result) {
  QString value;
  if (!args::EvaluateUnlessPlain(TrimBlanks(argText), value)) return;
  QString out = TrimBlanks(value);
  bool wordStart = true;
  // Only a blank starts a new word and only ASCII letters change: "hELLO wORLD" gives "Hello
  // World", "2ND" gives "2nd" since the digit uses up the word start, and "o'neil" gives "O'neil".
  for (QChar& c : out) {
    if (c == u' ') {
      wordStart = true;
      continue;
    }
    if (wordStart) {
      if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
      wordStart = false;
    } else if (c >= u'A' && c <= u'Z') {
      c = QChar(c.unicode() + 32);
    }
  }
  result = out;
}

void BuiltinQuote(const QString& argText, QString& result) {
  BuiltinArgs a;
  if (!args::SplitOptionalSecond(argText, a)) return;
  if (a.First.isEmpty()) {
    args::Fail(ErrSyntax);
    return;
  }
  QString text, quote = QStringLiteral("'");
  if (!args::Evaluate(a.First, text)) return;
  if (a.HasSecond && !args::Evaluate(a.Second, quote)) return;
  // A check-only run returns the evaluated text itself, not "0".
  if (Checking()) {
    result = text;
    return;
  }
  if (quote.isEmpty()) {
    args::Fail(ErrIllegalMaths);
    return;
  }
  // Only the first character of the quote text is used, and each one inside the text is doubled: a
  // value it's with the default quote gives 'it''s'.
  const QChar q = quote[0];
  QString out;
  out.reserve(text.size() + 2);
  out += q;
  for (QChar c : text) {
    out += c;
    if (c == q) out += q;
  }
  out += q;
  result = out;
}
