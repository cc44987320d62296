// The shared argument steps of the built-ins; see argscan.h.
#include "language/argscan.h"

#include <cmath>

#include "language/evaluator.h"
#include "core/convert.h"
#include "core/numeric.h"
#include "runtime/runtime.h"
#include "language/evalstate.h"

namespace args {

// Used by Evaluate to catch a code a nested evaluation set even when the evaluation itself
// reported success.
bool Failed() { return Rt().StateCode != 0 || Rt().ErrorCode != 0; }

// Only StateCode is set; ErrorCode keeps whatever it held.
bool Fail(int code) {
  Rt().StateCode = code;
  return false;
}

bool SplitTwo(const QString& text, BuiltinArgs& out) {
  out = BuiltinArgs();
  const QString t = TrimBlanks(text);
  // FindArgComma gives a 1-based position, 0 when there is no comma: for "a,b" it is 2, so left(1)
  // is "a" and mid(2) is "b".
  const int comma = FindArgComma(t);
  // 0 means no comma and 1 means an empty first part; both are code 5.
  if (comma <= 1) return Fail(ErrSyntax);
  out.First = TrimBlanks(t.left(comma - 1));
  out.Second = TrimBlanks(t.mid(comma));
  out.HasSecond = true;
  return true;
}

bool SplitThree(const QString& text, BuiltinArgs& out) {
  out = BuiltinArgs();
  const QString t = TrimBlanks(text);
  const int first = FindArgComma(t);
  if (first <= 1) return Fail(ErrSyntax);
  out.First = TrimBlanks(t.left(first - 1));
  out.HasSecond = true;
  const QString rest = TrimBlanks(t.mid(first));
  const int comma = FindArgComma(rest);
  if (comma == 1) return Fail(ErrSyntax);
  // Without a second comma the whole rest is the second part, which may still be empty;
  // EvaluateParts then reports that.
  if (comma == 0) {
    out.Second = rest;
    return true;
  }
  out.Second = TrimBlanks(rest.left(comma - 1));
  out.Third = TrimBlanks(rest.mid(comma));
  // With "a,b," the third part trims to empty, so HasThird stays false.
  out.HasThird = !out.Third.isEmpty();
  return true;
}

bool SplitOptionalSecond(const QString& text, BuiltinArgs& out) {
  out = BuiltinArgs();
  const QString t = TrimBlanks(text);
  const int comma = FindArgComma(t);
  if (comma == 1) return Fail(ErrSyntax);
  if (comma == 0) {
    out.First = t;
    return true;
  }
  out.First = TrimBlanks(t.left(comma - 1));
  out.Second = TrimBlanks(t.mid(comma));
  out.HasSecond = true;
  return true;
}

bool Evaluate(const QString& text, QString& value) {
  QString rewritten;
  bool ok = BracketPrecedence(text, rewritten) && EvaluateText(rewritten, value);
  // LastResultType is reset whether or not the evaluation succeeded.
  Ev().LastResultType = rtOther;
  return ok && !Failed();
}

bool EvaluateParts(const BuiltinArgs& a, QString& first, QString& second, QString& third) {
  // Checked before anything is evaluated, so a missing part evaluates nothing.
  if (a.First.isEmpty() || a.Second.isEmpty()) return Fail(ErrSyntax);
  if (!Evaluate(a.First, first) || !Evaluate(a.Second, second)) return false;
  return !a.HasThird || Evaluate(a.Third, third);
}

bool Checking() { return Ev().SyntaxCheckOnly; }

bool ValueUnlessPlain(const QString& text, QString& value) {
  if (!EvaluateUnlessPlain(text, value)) return false;
  value = TrimBlanks(value);
  return true;
}

bool EvaluateUnlessPlain(const QString& text, QString& value) {
  if (IsPlainText(text)) {
    // Plain text is returned untrimmed; ValueUnlessPlain trims it.
    value = text;
    return true;
  }
  return Evaluate(text, value);
}

bool Number(const QString& value, double& out) {
  if (TryStrToFloat(value, out)) return true;
  return Fail(ErrIllegalMaths);
}

bool WholeNumber(const QString& value, int64_t& out) {
  double v;
  if (!Number(value, v)) return false;
  // Beyond 2^53 a double holds no fraction to round; beyond 2^62 it is no count.
  if (!(std::fabs(v) < 4.6e18)) return Fail(ErrIllegalMaths);
  // The negated test above also rejects NaN and infinity. Halves round away from zero, so -2.5
  // gives -3.
  out = RoundHalfAway(v);
  return true;
}

QString NumberText(double value) { return FloatToText(value); }

QString AsciiUpper(const QString& s) {
  QString out = s;
  // The ASCII cases differ by 32 code units; letters outside a to z, such as é, are left as they
  // are.
  for (QChar& c : out)
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
  return out;
}

QString AsciiLower(const QString& s) {
  QString out = s;
  for (QChar& c : out)
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
  return out;
}

}  // namespace args
