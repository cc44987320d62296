// Evaluate: one level of evaluation reads a first operand, then either ends or
// reads one operator and hands the whole rest of its text to a nested level as
// the right operand. Left-to-right order and precedence come from the
// parentheses that BracketPrecedence put in at the outermost level.
//
// Number results are written with NumberPicture at the outermost level and as
// the shortest number text below it, so that a built-in receives "3" where the
// user sees "3.00".
#include "language/evaluator.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "language/dateunits.h"
#include "core/datetime.h"
#include "language/functable.h"
#include "language/names.h"
#include "language/varstore.h"
#include "core/errors.h"
#include "core/convert.h"
#include "core/formatsettings.h"
#include "core/lineforms.h"
#include "runtime/runtime.h"
#include "language/evalstate.h"

// Defined before its uses here, so that the levels below inline it.
void PopEvalLevel() {
  EvaluatorState& ev = Ev();
  if (ev.EvalDepth > 0) --ev.EvalDepth;
}

namespace {

enum class Outcome { Ok, Failed, Ended };

bool Failed() { return Rt().StateCode != 0 || Rt().ErrorCode != 0; }

Outcome SyntaxError() {
  Rt().StateCode = ErrSyntax;
  return Outcome::Failed;
}

// The number picture as last read: its zeros before and after the point when
// it is a plain one (zeros, then a point and zeros), read again only when the
// picture's text changes.
struct PictureForm {
  QString Picture;
  bool Read = false, Simple = false;
  int IntZeros = 0, FracZeros = 0;
};
PictureForm g_picture;

const PictureForm& FormOf(const QString& picture) {
  PictureForm& f = g_picture;
  const bool sameText = f.Read && picture.constData() == f.Picture.constData() && picture.size() == f.Picture.size();
  if (sameText) return f;
  if (f.Read && picture == f.Picture) {
    f.Picture = picture;
    return f;
  }
  f.Picture = picture;
  f.Read = true;
  f.Simple = IsSimpleNumberPicture(picture);
  const qsizetype point = picture.indexOf(u'.');
  f.IntZeros = int(point < 0 ? picture.size() : point);
  f.FracZeros = int(point < 0 ? 0 : picture.size() - point - 1);
  return f;
}

// Buffers the texts of whole-number results are written into. A result's
// text usually lives until the next value of its variable replaces it; then
// no one but this ring holds its buffer and the next result is written over
// it, with no allocation and no release. A buffer still held anywhere (its
// count of holders above one) is never written: the text stays as it was for
// every holder, and the ring takes a fresh buffer in its place.
constexpr int ResultBuffers = 4;
constexpr qsizetype ResultBufferRoom = 24;
QString g_resultBuffers[ResultBuffers];
int g_nextResultBuffer = 0;

// A buffer of the ring of n characters that no one else holds.
QString& ResultBuffer(qsizetype n) {
  for (QString& b : g_resultBuffers) {
    // As resize does for a text of its own with room enough, without the call.
    QString::DataPointer& d = b.data_ptr();
    if (!d.needsDetach() && n <= b.capacity() - d.freeSpaceAtBegin()) {
      d.size = n;
      d.data()[n] = u'\0';
      return b;
    }
  }
  QString& b = g_resultBuffers[g_nextResultBuffer];
  g_nextResultBuffer = (g_nextResultBuffer + 1) % ResultBuffers;
  b = QString();
  b.reserve(std::max(n, ResultBufferRoom));
  b.resize(n);
  return b;
}

// Two decimal digits for each number below 100.
constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// A whole number below 10^15 written with a plain picture of few zeros, as
// the picture writes it: the sign unless zero, the digits padded with zeros
// to the picture's count, the decimal separator and zeros.
bool WholeNumberText(double value, const PictureForm& p, QString& text) {
  if (!p.Simple || p.IntZeros + p.FracZeros > 32) return false;
  const double magnitude = std::fabs(value);
  if (!(magnitude < 1e15)) return false;
  const auto whole = static_cast<unsigned long long>(magnitude);
  if (double(whole) != magnitude) return false;
  // The count of digits from the count of bits: 1233/4096 is just above log10(2).
  static constexpr unsigned long long Tens[] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull,
                                                10000000ull, 100000000ull, 1000000000ull, 10000000000ull,
                                                100000000000ull, 1000000000000ull, 10000000000000ull,
                                                100000000000000ull, 1000000000000000ull};
  const int log = ((64 - __builtin_clzll(whole | 1)) * 1233) >> 12;
  int length = whole == 0 ? (p.IntZeros == 0 ? 0 : 1) : log + 1 - int(whole < Tens[log]);
  const bool minus = value < 0 && whole != 0;
  const int intLength = std::max(length, p.IntZeros);
  const int n = int(minus) + intLength + (p.FracZeros > 0 ? 1 + p.FracZeros : 0);
  QString& buffer = ResultBuffer(n);
  char16_t* out = reinterpret_cast<char16_t*>(buffer.data());
  if (minus) *out++ = u'-';
  for (int k = length; k < p.IntZeros; ++k) *out++ = u'0';
  // The digits from the last, two at a time.
  char16_t* digit = out + length;
  out += length;
  // Eight digits at a time in 32 bits, then two at a time.
  unsigned long long high = whole;
  unsigned rest = 0;
  for (;;) {
    rest = unsigned(high % 100000000);
    high /= 100000000;
    if (high == 0) break;
    for (int k = 0; k < 4; ++k, rest /= 100) {
      const unsigned pair = (rest % 100) * 2;
      *--digit = char16_t(DigitPairs[pair + 1]);
      *--digit = char16_t(DigitPairs[pair]);
    }
  }
  for (; rest >= 100; rest /= 100) {
    const unsigned pair = (rest % 100) * 2;
    *--digit = char16_t(DigitPairs[pair + 1]);
    *--digit = char16_t(DigitPairs[pair]);
  }
  if (length > 0) {
    if (rest >= 10) {
      *--digit = char16_t(DigitPairs[rest * 2 + 1]);
      *--digit = char16_t(DigitPairs[rest * 2]);
    } else {
      *--digit = char16_t(u'0' + rest);
    }
  }
  if (p.FracZeros > 0) {
    *out++ = Formats().DecimalSeparator.unicode();
    for (int k = 0; k < p.FracZeros; ++k) *out++ = u'0';
  }
  text = buffer;
  return true;
}

QString NumberText(double value, int depth) {
  if (depth != 1) return FloatToText(value);
  const QString& picture = Ev().NumberPicture;
  const PictureForm& form = FormOf(picture);
  QString text;
  if (WholeNumberText(value, form, text)) {
    // A whole number written with a plain picture reads back as itself: the
    // next reading of this text need not parse it.
    NoteNumberText(text, value);
    return text;
  }
  text = FormatFloat(picture, value);
  if (value == std::trunc(value) && std::fabs(value) < 1e15 && form.Simple) NoteNumberText(text, value);
  return text;
}

// The float reading passes over blanks around the number itself.
bool ToNumber(const QString& s, double& value) { return TryStrToFloat(s, value); }

// x to the power y as exp(y * ln x); x must be positive.
bool RealPower(double x, double y, double& out) {
  if (!(x > 0)) return false;
  long double v = std::exp(static_cast<long double>(y) * std::log(static_cast<long double>(x)));
  if (!std::isfinite(v)) return false;
  return ToReal48(v, out);
}

// Sets StateCode 15 and the result an arithmetic failure leaves.
void MathsFailure(const QString& result) {
  Rt().StateCode = ErrIllegalMaths;
  Ev().ExpressionString = result;
}

// Splits a date amount such as 3M into its number and upper-case unit letter.
void SplitUnit(const QString& text, QString& number, QChar& unit) {
  number = TrimBlanks(text);
  unit = QChar();
  if (!number.isEmpty()) {
    QChar last = number.back().toUpper();
    if (last == u'M' || last == u'Y' || last == u'W' || last == u'D') {
      unit = last;
      number.chop(1);
      number = TrimBlanks(number);
    }
  }
}

double NumberOrThrow(const QString& s) {
  double v;
  if (!TryStrToFloat(s, v)) throw EConvertError(QStringLiteral("'%1' is not a valid number").arg(s));
  return v;
}

int64_t IntegerOrThrow(const QString& s) {
  int64_t v;
  if (!TryStrToInt(s, v)) throw EConvertError(QStringLiteral("'%1' is not a valid integer").arg(s));
  return v;
}

// A result outside years 1..9999 is a date error, never a stored text.
QString DayToTextOrThrow(double day) {
  if (!IsValidDayNumber(day)) throw EConvertError(QStringLiteral("Invalid date"));
  return DateToText(day);
}

// date + amount[unit]; throws on any conversion failure.
QString DatePlus(const QString& left, const QString& right) {
  const double whole = std::trunc(TextToDateTime(TrimBlanks(left)));
  QString number;
  QChar unit;
  SplitUnit(right, number, unit);
  if (unit == u'M' || unit == u'Y') return DateAddUnits(DateToText(whole), QString(unit), NumberOrThrow(number));
  double days = unit == u'W' ? 7.0 * double(IntegerOrThrow(number)) : NumberOrThrow(number);
  return DayToTextOrThrow(whole + days);
}

// date - amount[unit], or date - date as a number of days; throws on failure.
QString DateMinus(const QString& left, const QString& right) {
  const double whole = std::trunc(TextToDateTime(TrimBlanks(left)));
  QString number;
  QChar unit;
  SplitUnit(right, number, unit);
  if (unit == u'M' || unit == u'Y') return DateSubUnits(DateToText(whole), QString(unit), NumberOrThrow(number));
  if (unit == u'W') return DayToTextOrThrow(whole - 7.0 * double(IntegerOrThrow(number)));
  if (unit == u'D') return DayToTextOrThrow(whole - NumberOrThrow(number));
  const QString r = TrimBlanks(right);
  if (IsDateTimeText(r)) return FloatToText(whole - std::trunc(TextToDateTime(r)));
  return DayToTextOrThrow(whole - NumberOrThrow(r));
}

// ---------------------------------------------------------------- operators

// rightOwnText: the right operand's own text, for a date amount such as 1M
// that reads as an undefined name.
void Plus(EvalFrame& f, int rightType, int depth, const QString& rightOwnText) {
  EvaluatorState& ev = Ev();
  const QString& l = f.Left;
  const QString& r = f.Right;
  if (f.LeftResultType == rtText || rightType == rtText || l.size() >= 64 || r.size() >= 64) {
    Ev().ExpressionString = l + r;
    ev.LastResultType = rtText;
    return;
  }
  if (l.isEmpty() && r.isEmpty()) {
    Ev().ExpressionString.clear();
    return;
  }
  double a = 0, b = 0;
  bool an = ToNumber(l, a), bn = ToNumber(r, b);
  if (!an && bn && TrimBlanks(l).isEmpty()) an = true;
  if (!bn && an && TrimBlanks(r).isEmpty()) bn = true;
  if (an && bn) {
    Ev().ExpressionString = NumberText(a + b, depth);
    ev.LastResultType = rtOther;
    return;
  }
  if (IsDateTimeText(TrimBlanks(l))) {
    try {
      Ev().ExpressionString = DatePlus(l, r.isEmpty() ? rightOwnText : r);
      ev.LastResultType = rtOther;
    } catch (const Exception&) {
      MathsFailure(QString());
    }
    return;
  }
  Ev().ExpressionString = l + r;
}

void Minus(EvalFrame& f, int rightType, int depth, const QString& rightOwnText) {
  EvaluatorState& ev = Ev();
  const QString& l = f.Left;
  QString r = f.Right;
  if (f.LeftResultType == rtText || rightType == rtText) {
    QString out = l;
    qsizetype at = r.isEmpty() ? -1 : out.indexOf(r);
    if (at >= 0) out.remove(at, r.size());
    Ev().ExpressionString = out;
    ev.LastResultType = rtText;
    return;
  }
  double a = 0, b = 0;
  const bool an = ToNumber(l, a), bn = ToNumber(r, b);
  const bool leftDate = !an && IsDateTimeText(TrimBlanks(l));
  // An amount such as 1M reads as an undefined name; its own text is meant.
  if (leftDate && TrimBlanks(r).isEmpty()) r = rightOwnText;
  if (TrimBlanks(l).isEmpty() && TrimBlanks(r).isEmpty()) {
    Ev().ExpressionString.clear();
  } else if (TrimBlanks(l).isEmpty()) {
    if (!bn) return MathsFailure(QString());
    Ev().ExpressionString = NumberText(-b, depth);
  } else if (TrimBlanks(r).isEmpty()) {
    Ev().ExpressionString = l;
  } else if (an && bn) {
    Ev().ExpressionString = NumberText(a - b, depth);
  } else if (leftDate) {
    try {
      Ev().ExpressionString = DateMinus(l, r);
    } catch (const Exception&) {
      return MathsFailure(QString());
    }
  } else {
    return MathsFailure(QString());
  }
  ev.LastResultType = rtOther;
}

void TimesDividePower(QChar op, EvalFrame& f, int depth) {
  const double emptyValue = Ev().SyntaxCheckOnly ? 1 : 0;
  auto read = [&](const QString& s, double& v) {
    if (TrimBlanks(s).isEmpty()) {
      v = emptyValue;
      return true;
    }
    return ToNumber(s, v);
  };
  double a, b, r = 0;
  if (!read(f.Left, a) || !read(f.Right, b)) return MathsFailure(QStringLiteral(" "));
  if (op == u'*') {
    r = a * b;
  } else if (op == u'/') {
    if (b == 0) return MathsFailure(QStringLiteral(" "));
    r = a / b;
  } else if (!RealPower(a, b, r)) {
    return MathsFailure(QStringLiteral(" "));
  }
  if (!std::isfinite(r)) return MathsFailure(QStringLiteral(" "));
  Ev().ExpressionString = NumberText(r, depth);
  Ev().LastResultType = rtOther;
}

// ---------------------------------------------------------------- operands

// The group at the front of f.Rest, removed; its inside in inner.
bool TakeGroup(EvalFrame& f, QString& inner, bool quoteAware = true) {
  int pos = quoteAware ? MatchParenQuoted(f.Rest) : MatchParenPlain(f.Rest);
  if (Failed()) return false;
  f.CloseParenPos = pos;
  ExtractGroup(pos, f.Rest, inner);
  return true;
}

bool EvaluateRewritten(const QString& text, QString& result) {
  QString rewritten;
  if (!BracketPrecedence(text, rewritten)) return false;
  return EvaluateText(rewritten, result);
}

Outcome LookUp(const QString& name, QString& value, int missingCode) {
  if (GetVariableValue(name, value)) return Failed() ? Outcome::Failed : Outcome::Ok;
  if (!Failed() && !Ev().EvaluationEnded) Rt().StateCode = missingCode;
  return Outcome::Failed;
}

Outcome IndirectForm(EvalFrame& f) {
  EvaluatorState& ev = Ev();
  QString inner, target;
  if (!TakeGroup(f, inner) || !EvaluateRewritten(inner, target)) return Outcome::Failed;
  target = target.toUpper();
  // A qualifier written after the group belongs to the name: @(N)[.DAT] or @(N)[OBJ[FILE]].
  if (f.Rest.startsWith(u'[')) {
    qsizetype close = f.Rest.indexOf(u']');
    qsizetype end = close < 0 ? f.Rest.size() : close + 1;
    if (end < f.Rest.size() && f.Rest[end] == u']') ++end;
    target += f.Rest.left(end);
    f.Rest.remove(0, end);
  }
  Outcome out = Outcome::Ok;
  if (ev.SyntaxCheckOnly) f.Left = QStringLiteral("1");
  else out = LookUp(target, f.Left, 16);
  ev.LastResultType = rtOther;
  return out;
}

Outcome CallFunction(EvalFrame& f) {
  EvaluatorState& ev = Ev();
  const QString name = f.Token.toUpper();
  if (name.size() == 2) return SyntaxError();
  f.FunctionKey = MakeFunctionKey(name);
  QString inner;
  if (name == QLatin1String("$")) {
    if (!TakeGroup(f, inner) || !EvaluateRewritten(inner, f.Left)) return Outcome::Failed;
    ev.LastResultType = rtText;
    return Outcome::Ok;
  }
  if (name.size() >= 3 && name[1] == u'$' && name[2] == u'$') {
    if (!TakeGroup(f, f.Left, false)) return Outcome::Failed;
    ev.LastResultType = rtText;
    return Outcome::Ok;
  }
  if (name == QLatin1String("@")) return IndirectForm(f);

  const BuiltinKeyEntry* entry = FindFunctionKey(f.FunctionKey);
  if (!entry) {
    Rt().StateCode = ErrFunctionNotSupported;
    return Outcome::Failed;
  }
  const BuiltinCandidate* candidate = MatchCandidate(*entry, name);
  auto noMatch = [&] {
    Rt().StateCode = entry->OnNoMatch == NoMatch::SyntaxError ? ErrSyntax : ErrFunctionNotSupported;
    return Outcome::Failed;
  };
  if (!candidate && entry->CompareBeforeArguments) return noMatch();
  if (candidate && candidate->NoArguments) {
    // Acts at once; the expression text stays as the result.
    candidate->Function(QString(), f.Left);
    ev.EvaluationEnded = true;
    return Outcome::Ended;
  }
  if (!TakeGroup(f, f.ArgText)) return Outcome::Failed;
  if (!candidate) return noMatch();
  f.Left.clear();
  candidate->Function(f.ArgText, f.Left);
  if (Failed()) return Outcome::Failed;
  if (candidate->ResultType != 0) ev.LastResultType = candidate->ResultType;
  return Outcome::Ok;
}

Outcome SubscriptedName(EvalFrame& f, int depth) {
  EvaluatorState& ev = Ev();
  const QString letter = f.Token.toUpper();
  if (TrimTrailingBlanks(f.Rest).endsWith(u'~')) {
    const QString name = letter + TrimBlanks(f.Rest);
    f.Rest.clear();
    return LookUp(name, f.Left, 5);
  }
  if (!TakeGroup(f, f.ArgText)) return Outcome::Failed;
  QStringList texts;
  int comma = FindArgComma(f.ArgText);
  if (comma > 0) texts << TrimBlanks(f.ArgText.left(comma - 1)) << TrimBlanks(f.ArgText.mid(comma));
  else texts << TrimBlanks(f.ArgText);

  f.SavedAssignTargetMode = ev.AssignTargetMode;
  if (f.SavedAssignTargetMode && depth == 1)
    return LookUp(letter + u'(' + f.ArgText + u')', f.Left, 5);

  ev.AssignTargetMode = false;
  QStringList values;
  for (const QString& t : texts) {
    QString v;
    bool ok = EvaluateRewritten(t, v);
    ev.LastResultType = rtOther;
    if (!ok) {
      ev.AssignTargetMode = f.SavedAssignTargetMode;
      return Outcome::Failed;
    }
    values << v;
  }
  ev.AssignTargetMode = f.SavedAssignTargetMode;

  QStringList parts;
  if (f.SavedAssignTargetMode) {
    for (int i = 0; i < texts.size(); ++i) parts << (values[i].isEmpty() ? texts[i] : values[i]);
    f.Left = letter + u'(' + parts.join(u',') + u')';
    return Outcome::Ok;
  }
  bool allDiffer = true;
  for (int i = 0; i < texts.size(); ++i)
    if (values[i].isEmpty() || values[i] == texts[i]) allDiffer = false;
  if (allDiffer) {
    // X(I) with I = 3 is the name X(3), for the indirect form to read.
    f.Left = letter + u'(' + values.join(u',') + u')';
    return Outcome::Ok;
  }
  bool firstKept = values[0].isEmpty() || values[0] == texts[0];
  parts << (firstKept ? texts[0] : values[0]);
  if (texts.size() > 1) {
    bool keep = !firstKept && (values[1].isEmpty() || values[1] == texts[1]);
    parts << (keep ? texts[1] : values[1]);
  }
  return LookUp(letter + u'(' + parts.join(u',') + u')', f.Left, 5);
}

Outcome FirstOperand(EvalFrame& f, int depth) {
  EvaluatorState& ev = Ev();
  f.Kind = NextToken(f.Rest, f.Token);
  switch (f.Kind) {
    case TokenKind::None:
      return Outcome::Failed;
    case TokenKind::Operator: {
      if (f.Token != QLatin1String("+") && f.Token != QLatin1String("-")) return SyntaxError();
      // The sign applies to everything that follows at this level.
      const QString signedText = QStringLiteral("(0") + f.Token + f.Rest + u')';
      f.Rest.clear();
      if (!EvaluateText(signedText, f.Left)) return Outcome::Failed;
      if (depth == 1) ev.LastVariableKind = vkOther;
      return Outcome::Ok;
    }
    case TokenKind::FunctionCall:
      return CallFunction(f);
    case TokenKind::TextLiteral:
    case TokenKind::Number:
      f.Left = f.Token;
      return Outcome::Ok;
    case TokenKind::Name:
      return LookUp(f.Token.toUpper(), f.Left, 5);
    case TokenKind::SubscriptedName:
      return SubscriptedName(f, depth);
    case TokenKind::Group: {
      QString inner;
      if (!TakeGroup(f, inner) || !EvaluateText(inner, f.Left)) return Outcome::Failed;
      return Outcome::Ok;
    }
  }
  return SyntaxError();
}

// The level ends with its one operand as the result.
void EndWithOperand(EvalFrame& f, int depth) {
  EvaluatorState& ev = Ev();
  double v;
  if ((ev.LastResultType == rtNumber ||
       (depth == 1 && ev.LastVariableKind == vkExpression && ev.LastResultType != rtText)) &&
      TryStrToFloat(f.Left, v))
    f.Left = NumberText(v, 1);  // the picture's writing, whole numbers the short way
  Ev().ExpressionString = f.Left;
}

bool SameOrCompatibleFields(const QObject* left, const QObject* right) {
  const FieldKind a = Names().KindOfField(left), b = Names().KindOfField(right);
  if (a == b) return true;
  auto plain = [](FieldKind k) {
    switch (k) {
      case FieldKind::String: case FieldKind::SmallInt: case FieldKind::Integer: case FieldKind::Word:
      case FieldKind::Float: case FieldKind::Currency: case FieldKind::Date: case FieldKind::Bytes:
        return true;
      default:
        return false;
    }
  };
  return plain(a) && (plain(b) || b == FieldKind::AutoInc || int(b) > int(FieldKind::Graphic));
}

void EvaluateLevel(EvalFrame& f, int depth) {
  EvaluatorState& ev = Ev();
  f.Rest = Ev().ExpressionString;
  f.Left.clear();
  f.Right.clear();
  f.ArgText.clear();
  f.RightBeforeDate.clear();
  ev.LastResultType = rtOther;

  if (depth == 1) {
    QString rewritten;
    if (!BracketPrecedence(f.Rest, rewritten)) return;
    f.Rest = rewritten;
  }
  if (TrimBlanks(f.Rest).isEmpty()) {
    Ev().ExpressionString.clear();
    return;
  }

  Outcome first = FirstOperand(f, depth);
  if (first != Outcome::Ok) return;

  f.Rest = TrimLeadingBlanks(f.Rest);
  if (f.Rest.isEmpty()) return EndWithOperand(f, depth);

  f.LeftVariableKind = ev.LastVariableKind;
  f.LeftResultType = ev.LastResultType;
  f.LeftField = ev.LastVariableField;
  QString op;
  TokenKind kind = NextToken(f.Rest, op);
  const bool last = TrimBlanks(f.Rest).isEmpty();
  if (last && kind == TokenKind::Name && op.size() >= 2 && op.startsWith(u'[') && op.endsWith(u']')) {
    f.Left += op;
    ev.LastVariableKind = vkExpression;
    return EndWithOperand(f, depth);
  }
  if (kind != TokenKind::Operator || last) {
    if (!Failed()) Rt().StateCode = ErrSyntax;
    return;
  }

  ev.LastVariableKind = vkExpression;
  f.RightBeforeDate = TrimBlanks(f.Rest);
  if (!EvaluateText(f.Rest, f.Right)) return;
  const int rightType = ev.LastResultType;
  if (f.LeftVariableKind == vkDataField && ev.LastVariableKind == vkDataField) {
    f.SameType = Names().KindOfField(f.LeftField) == Names().KindOfField(ev.LastVariableField);
    f.CompatibleTypes = SameOrCompatibleFields(f.LeftField, ev.LastVariableField);
    if (!f.CompatibleTypes) {
      Rt().StateCode = ErrNumericOverload;
      return;
    }
  }
  switch (op[0].unicode()) {
    case '+': return Plus(f, rightType, depth, f.RightBeforeDate);
    case '-': return Minus(f, rightType, depth, f.RightBeforeDate);
    case '*': case '/': case '^': return TimesDividePower(op[0], f, depth);
    default:
      Ev().ExpressionString.clear();
      Rt().StateCode = ErrSyntax;
  }
}


// ---------------------------------------------------------------- compiled levels
//
// A level reads its text in a fixed way: the first operand, then nothing, a
// bracketed part, or one operator with the rest of the text as the right
// operand. What it reads depends on the text alone (and on the decimal
// separator, which decides what a number token is), so each text is cut once
// into an ExprNode: its tokens, and a node for each nested text (a group's
// inside, the right operand, a signed operand). Running a node does what
// reading its text does, step by step, with the same status words, result
// kinds, depth and in/out text; a level of any other shape (a function call,
// a subscripted name, anything that fails while being read) keeps its text and
// is read from it as before.

struct ExprNode {
  enum class Shape : unsigned char { Text, Empty, Single, Suffix, Binary };
  Shape Form = Shape::Text;
  TokenKind First = TokenKind::None;  // Group, Name, Number, TextLiteral or Operator (a sign)
  bool QuotedInRewrite = false;       // the outermost rewrite met a quoted text
  bool PlainName = false;             // a name of the memory-variable fast path
  QChar Op;
  QString Source;     // the text as handed to the level
  QString Token;      // a number's or quoted text's value, a name upper-cased
  QString Suffix;     // the bracketed part of Shape::Suffix
  QString RightText;  // the right operand's text trimmed (for date units)
  QString ArgText;    // a function call's argument text (the inside of its group)
  int CloseParenPos = 0;  // where that group closed
  std::unique_ptr<ExprNode> Inner;  // a group's inside, or the signed text
  std::unique_ptr<ExprNode> Right;
  // Where a plain name was found last, so that reading it again on the next
  // run of the node goes straight to its row while the store says it stands.
  mutable VariableSlot Slot;
};

constexpr int CompileDepthLimit = EvalStackFrames + 2;
constexpr qsizetype CompiledTextLimit = 1024;
constexpr qsizetype CompiledCacheLimit = 4096;

bool PlainNameText(const QString& name) {
  if (name.isEmpty()) return false;
  for (QChar c : name) {
    switch (c.unicode()) {
      case '@': case '%': case '[': case ']': case '~': case '"': case '\'': case ' ': case '(': case ')':
        return false;
      default:
        break;
    }
  }
  return true;
}

// Names as compiled expressions hold them: one text for each name, so that
// the stores that know a name lately asked for by the address of its text
// find every expression's use of it there.
QSet<QString> g_names;
constexpr qsizetype InternedNameLimit = 4096;

QString InternedName(const QString& upper) {
  if (auto it = g_names.constFind(upper); it != g_names.constEnd()) return *it;
  if (g_names.size() >= InternedNameLimit) g_names.clear();
  return *g_names.insert(upper);
}

std::unique_ptr<ExprNode> Compile(const QString& text, bool outermost, int level);

// Cuts text as EvaluateLevel reads it; leaves a node of Shape::Text when the
// level is of a shape that is read from its text. The status words and the
// result type are left as they were.
void CutLevel(ExprNode& n, bool outermost, int level) {
  QString rest = n.Source;
  if (outermost) {
    if (!BracketPrecedence(n.Source, rest)) return;
    n.QuotedInRewrite = Ev().LastResultType == rtText;
  }
  if (TrimBlanks(rest).isEmpty()) {
    n.Form = ExprNode::Shape::Empty;
    return;
  }
  QString token;
  const TokenKind kind = NextToken(rest, token);
  switch (kind) {
    case TokenKind::Operator: {
      if (token != QLatin1String("+") && token != QLatin1String("-")) return;
      n.Inner = Compile(QStringLiteral("(0") + token + rest + u')', false, level + 1);
      n.First = kind;
      n.Form = ExprNode::Shape::Single;
      return;
    }
    case TokenKind::Group: {
      const int pos = MatchParenQuoted(rest);
      if (Rt().StateCode != 0) return;
      QString inner;
      ExtractGroup(pos, rest, inner);
      n.Inner = Compile(inner, false, level + 1);
      break;
    }
    case TokenKind::TextLiteral:
    case TokenKind::Number:
      n.Token = token;
      break;
    case TokenKind::Name:
      n.Token = InternedName(token.toUpper());
      n.PlainName = PlainNameText(n.Token);
      break;
    case TokenKind::FunctionCall: {
      // Calls of the key table; the forms $, x$$ and @ read their own text.
      const QString name = token.toUpper();
      if (name.size() == 2 || name == QLatin1String("$") || (name.size() >= 3 && name[1] == u'$' && name[2] == u'$'))
        return;
      const int pos = MatchParenQuoted(rest);
      if (Rt().StateCode != 0) return;
      n.CloseParenPos = pos;
      ExtractGroup(pos, rest, n.ArgText);
      // A qualifier after the indirect form's group belongs to the name it makes.
      if (name == QLatin1String("@") && rest.startsWith(u'[')) return;
      n.Token = name;
      break;
    }
    default:
      return;  // subscripted names read their own text
  }
  rest = TrimLeadingBlanks(rest);
  if (rest.isEmpty()) {
    n.First = kind;
    n.Form = ExprNode::Shape::Single;
    return;
  }
  QString op;
  const TokenKind opKind = NextToken(rest, op);
  const bool last = TrimBlanks(rest).isEmpty();
  if (last && opKind == TokenKind::Name && op.size() >= 2 && op.startsWith(u'[') && op.endsWith(u']')) {
    n.Suffix = op;
    n.First = kind;
    n.Form = ExprNode::Shape::Suffix;
    return;
  }
  if (opKind != TokenKind::Operator || last) return;
  n.Op = op[0];
  n.RightText = TrimBlanks(rest);
  n.Right = Compile(rest, false, level + 1);
  n.First = kind;
  n.Form = ExprNode::Shape::Binary;
}

std::unique_ptr<ExprNode> Compile(const QString& text, bool outermost, int level) {
  auto n = std::make_unique<ExprNode>();
  n->Source = text;
  if (level > CompileDepthLimit) return n;
  CutLevel(*n, outermost, level);
  return n;
}

struct CompiledCache {
  QHash<QString, std::shared_ptr<const ExprNode>> Outermost, Nested;
  QChar Separator;
  // Nodes found lately, by the identity of their text (an entry holds its
  // text, so the same address and length are the same characters): the texts
  // of nodes run again and again are found without hashing.
  struct Recent {
    QString Text;
    bool Outermost = false;
    std::shared_ptr<const ExprNode> Node;
  };
  static constexpr size_t RecentSlots = 64;  // 2^6, as RecentSlot gives
  Recent Recents[RecentSlots];
  static size_t RecentSlot(const QString& text) {
    const auto a = quint64(reinterpret_cast<quintptr>(text.constData()));
    return size_t(((a >> 4) * 0x9E3779B97F4A7C15ull) >> 58);
  }
  // Moves whenever the tables are emptied, so that forms kept with program
  // lines under an older reading are passed over.
  quint64 Generation = 1;
  void Clear() {
    Outermost.clear();
    Nested.clear();
    for (Recent& r : Recents) r = Recent();
    ++Generation;
  }
};
CompiledCache g_compiled;

bool OwnsItsText(const QString& s) { return const_cast<QString&>(s).data_ptr().d_ptr() != nullptr; }

// The node of text, made on first sight; nullptr for a text read as it stands.
std::shared_ptr<const ExprNode> CompiledNode(const QString& text, bool outermost) {
  if (text.size() > CompiledTextLimit) return nullptr;
  CompiledCache& c = g_compiled;
  if (c.Separator != Formats().DecimalSeparator) {
    c.Clear();
    c.Separator = Formats().DecimalSeparator;
  }
  const bool owned = !text.isEmpty() && OwnsItsText(text);
  CompiledCache::Recent* recent = owned ? &c.Recents[CompiledCache::RecentSlot(text)] : nullptr;
  if (recent && recent->Outermost == outermost && recent->Text.constData() == text.constData() &&
      recent->Text.size() == text.size())
    return recent->Node;
  auto& table = outermost ? c.Outermost : c.Nested;
  LineForms* line = CurrentLineForms();
  if (line)
    if (std::shared_ptr<const ExprNode> kept = line->Find<ExprNode>(&table, c.Generation, text)) {
      if (recent) *recent = {text, outermost, kept};
      return kept;
    }
  if (auto it = table.constFind(text); it != table.constEnd()) {
    if (recent) *recent = {text, outermost, *it};
    if (line) line->Keep(&table, c.Generation, text, *it);
    return *it;
  }
  // Cutting scans the text as reading it would: the scanners' marks on the
  // status words and the result type are not the evaluation's own.
  RunTimeState& rt = Rt();
  const int state = rt.StateCode, error = rt.ErrorCode, type = Ev().LastResultType;
  rt.StateCode = rt.ErrorCode = 0;
  Ev().LastResultType = rtOther;
  std::shared_ptr<const ExprNode> node = Compile(text, outermost, 1);
  rt.StateCode = state;
  rt.ErrorCode = error;
  Ev().LastResultType = type;
  if (table.size() >= CompiledCacheLimit) table.clear();
  table.insert(text, node);
  if (recent) *recent = {text, outermost, node};
  if (line) line->Keep(&table, c.Generation, text, node);
  return node;
}

void RunNode(const ExprNode& n);

// EvaluateText for a nested node.
bool RunNested(const ExprNode& n, QString& result) {
  Ev().ExpressionString = n.Source;
  RunNode(n);
  result = Ev().ExpressionString;
  return Rt().StateCode == 0 && Rt().ErrorCode == 0 && !Ev().EvaluationEnded;
}

Outcome LookUpNode(const ExprNode& n, QString& value) {
  if (n.PlainName && GetPlainVariableValue(n.Token, value, n.Slot)) return Failed() ? Outcome::Failed : Outcome::Ok;
  return LookUp(n.Token, value, 5);
}

bool RunOperand(const ExprNode& n, QString& result);

// RunOperand for a group around one operand: it hands on what its inside
// left, written with the picture only when that was a number result, as its
// level would.
bool RunGroupOperand(const ExprNode& n, QString& result) {
  EvaluatorState& ev = Ev();
  const RunTimeState& rt = Rt();
  ++ev.EvalDepth;
  ev.LastResultType = rtOther;
  bool ok = RunOperand(*n.Inner, result);
  if (ok) {
    double v;
    if (ev.LastResultType == rtNumber && TryStrToFloat(result, v)) result = NumberText(v, 1);
    ev.ExpressionString = result;
    ok = rt.StateCode == 0 && rt.ErrorCode == 0 && !ev.EvaluationEnded;
  }
  PopEvalLevel();
  return ok;
}

// RunNested for an operand that is a number or a plain name alone, or such an
// operand in parentheses: what its levels would leave (the status words, the
// result type, the expression text, the variable's cell), without going
// through their frames. Anything else, or a name the plain reading does not
// find, runs the levels as usual.
bool RunOperand(const ExprNode& n, QString& result) {
  EvaluatorState& ev = Ev();
  const RunTimeState& rt = Rt();
  if (n.Form != ExprNode::Shape::Single || ev.SyntaxCheckOnly || ev.EvalDepth + 1 > ev.Capacity ||
      rt.StateCode != 0 || rt.ErrorCode != 0 || ev.EvaluationEnded)
    return RunNested(n, result);
  // Groups around a number or a plain name, as in "((S))+I", hand on what the
  // operand leaves (its result is never a number result): the levels between
  // are passed over while the frames would hold them all.
  const ExprNode* core = &n;
  int groups = 0;
  while (core->Form == ExprNode::Shape::Single && core->First == TokenKind::Group) {
    core = core->Inner.get();
    ++groups;
  }
  const bool plainCore = core->Form == ExprNode::Shape::Single &&
                         (core->First == TokenKind::Number || (core->First == TokenKind::Name && core->PlainName));
  if (groups > 0 && (!plainCore || ev.EvalDepth + groups + 1 > ev.Capacity)) return RunGroupOperand(n, result);
  if (core->First == TokenKind::Number) {
    ev.LastResultType = rtOther;
    ev.ExpressionString = core->Token;
    result = core->Token;
    return true;
  }
  if (!plainCore) return RunNested(n, result);
  ++ev.EvalDepth;
  const bool found = GetPlainVariableValue(core->Token, result, core->Slot);
  PopEvalLevel();
  if (!found) return groups > 0 ? RunGroupOperand(n, result) : RunNested(n, result);
  ev.LastResultType = rtOther;
  ev.ExpressionString = result;
  return rt.StateCode == 0 && rt.ErrorCode == 0;
}

// CallFunction for a call cut with its node: the same steps in the same
// order, the name and the group read once.
Outcome CallCompiledFunction(EvalFrame& f, const ExprNode& n) {
  EvaluatorState& ev = Ev();
  f.FunctionKey = MakeFunctionKey(n.Token);
  if (n.Token.size() == 1 && n.Token[0] == u'@') {
    // IndirectForm: the group's value, upper-cased, is the name to read.
    f.CloseParenPos = n.CloseParenPos;
    QString target;
    if (!EvaluateRewritten(n.ArgText, target)) return Outcome::Failed;
    target = target.toUpper();
    Outcome out = Outcome::Ok;
    if (ev.SyntaxCheckOnly) f.Left = QStringLiteral("1");
    else out = LookUp(target, f.Left, 16);
    ev.LastResultType = rtOther;
    return out;
  }
  const BuiltinKeyEntry* entry = FindFunctionKey(f.FunctionKey);
  if (!entry) {
    Rt().StateCode = ErrFunctionNotSupported;
    return Outcome::Failed;
  }
  const BuiltinCandidate* candidate = MatchCandidate(*entry, n.Token);
  auto noMatch = [&] {
    Rt().StateCode = entry->OnNoMatch == NoMatch::SyntaxError ? ErrSyntax : ErrFunctionNotSupported;
    return Outcome::Failed;
  };
  if (!candidate && entry->CompareBeforeArguments) return noMatch();
  if (candidate && candidate->NoArguments) {
    candidate->Function(QString(), f.Left);
    ev.EvaluationEnded = true;
    return Outcome::Ended;
  }
  f.CloseParenPos = n.CloseParenPos;
  f.ArgText = n.ArgText;
  if (!candidate) return noMatch();
  f.Left.clear();
  candidate->Function(f.ArgText, f.Left);
  if (Failed()) return Outcome::Failed;
  if (candidate->ResultType != 0) ev.LastResultType = candidate->ResultType;
  return Outcome::Ok;
}

void RunLevel(EvalFrame& f, int depth, const ExprNode& n) {
  if (n.Form == ExprNode::Shape::Text) return EvaluateLevel(f, depth);
  EvaluatorState& ev = Ev();
  f.Left.clear();
  f.Right.clear();
  f.ArgText.clear();
  f.RightBeforeDate.clear();
  ev.LastResultType = depth == 1 && n.QuotedInRewrite ? rtText : rtOther;
  if (n.Form == ExprNode::Shape::Empty) {
    ev.ExpressionString.clear();
    return;
  }
  switch (n.First) {
    case TokenKind::Operator:
      if (!RunNested(*n.Inner, f.Left)) return;
      if (depth == 1) ev.LastVariableKind = vkOther;
      break;
    case TokenKind::Group:
      if (!RunOperand(*n.Inner, f.Left)) return;
      break;
    case TokenKind::TextLiteral:
      ev.LastResultType = rtText;
      f.Left = n.Token;
      break;
    case TokenKind::Number:
      f.Left = n.Token;
      break;
    case TokenKind::Name:
      if (LookUpNode(n, f.Left) != Outcome::Ok) return;
      break;
    case TokenKind::FunctionCall:
      if (CallCompiledFunction(f, n) != Outcome::Ok) return;
      break;
    default:
      return;
  }
  if (n.Form == ExprNode::Shape::Single) return EndWithOperand(f, depth);
  f.LeftVariableKind = ev.LastVariableKind;
  f.LeftResultType = ev.LastResultType;
  f.LeftField = ev.LastVariableField;
  if (n.Form == ExprNode::Shape::Suffix) {
    f.Left += n.Suffix;
    ev.LastVariableKind = vkExpression;
    return EndWithOperand(f, depth);
  }
  ev.LastVariableKind = vkExpression;
  if (!RunOperand(*n.Right, f.Right)) return;
  const int rightType = ev.LastResultType;
  if (f.LeftVariableKind == vkDataField && ev.LastVariableKind == vkDataField) {
    f.SameType = Names().KindOfField(f.LeftField) == Names().KindOfField(ev.LastVariableField);
    f.CompatibleTypes = SameOrCompatibleFields(f.LeftField, ev.LastVariableField);
    if (!f.CompatibleTypes) {
      Rt().StateCode = ErrNumericOverload;
      return;
    }
  }
  switch (n.Op.unicode()) {
    case '+': return Plus(f, rightType, depth, n.RightText);
    case '-': return Minus(f, rightType, depth, n.RightText);
    case '*': case '/': case '^': return TimesDividePower(n.Op, f, depth);
    default:
      ev.ExpressionString.clear();
      Rt().StateCode = ErrSyntax;
  }
}

// Evaluate for a nested node: ExpressionString holds its text.
void RunNode(const ExprNode& n) {
  EvaluatorState& ev = Ev();
  ++ev.EvalDepth;
  const int depth = ev.EvalDepth;
  if (depth > ev.Capacity || (ev.SyntaxCheckOnly && depth > SyntaxCheckDepth)) {
    if (!ev.SyntaxCheckOnly) Rt().StateCode = ErrIllegalCommand;
    PopEvalLevel();
    return;
  }
  RunLevel(ev.Frames[size_t(depth - 1)], depth, n);
  PopEvalLevel();
}

// RunLevel at the outermost level for two plain operands (names of memory
// variables or numbers) joined by + - * / whose values are both numbers, the
// commonest line of a loop: the same reads in the same order, the same status
// words, result kinds, cells and text, without the general steps. False, with
// nothing that RunLevel would not set again the same way, for anything else.
// The number or plain name that node is, or holds in groups, as RunOperand
// reads it; nullptr for anything else.
const ExprNode* PlainOperandCore(const ExprNode& node, int& groups) {
  const ExprNode* core = &node;
  groups = 0;
  while (core->Form == ExprNode::Shape::Single && core->First == TokenKind::Group) {
    core = core->Inner.get();
    ++groups;
  }
  if (core->Form != ExprNode::Shape::Single) return nullptr;
  if (core->First == TokenKind::Number || (core->First == TokenKind::Name && core->PlainName)) return core;
  return nullptr;
}

// What RunOperand leaves in result for such an operand (a name read one level
// down); false when it would go another way.
bool ReadPlainOperand(const ExprNode& node, QString& result) {
  EvaluatorState& ev = Ev();
  int groups = 0;
  const ExprNode* core = PlainOperandCore(node, groups);
  if (!core || ev.EvalDepth + groups + 1 > ev.Capacity) return false;
  if (core->First == TokenKind::Number) {
    result = core->Token;
    return true;
  }
  ++ev.EvalDepth;
  const bool found = GetPlainVariableValue(core->Token, result, core->Slot);
  PopEvalLevel();
  return found && Rt().StateCode == 0 && Rt().ErrorCode == 0;
}

bool RunPlainArithmetic(EvalFrame& f, const ExprNode& n) {
  if (n.Form != ExprNode::Shape::Binary || n.QuotedInRewrite) return false;
  const char16_t op = n.Op.unicode();
  if (op != u'+' && op != u'-' && op != u'*' && op != u'/') return false;
  EvaluatorState& ev = Ev();
  const RunTimeState& rt = Rt();
  if (ev.SyntaxCheckOnly || rt.StateCode != 0 || rt.ErrorCode != 0) return false;
  switch (n.First) {
    case TokenKind::Name:
      if (!n.PlainName || !GetPlainVariableValue(n.Token, f.Left, n.Slot)) return false;
      if (rt.StateCode != 0 || rt.ErrorCode != 0) return false;
      break;
    case TokenKind::Number:
      f.Left = n.Token;
      break;
    case TokenKind::Group:
      if (!ReadPlainOperand(*n.Inner, f.Left)) return false;
      break;
    default:
      return false;
  }
  if (!ReadPlainOperand(*n.Right, f.Right)) return false;
  if (f.Left.size() >= 64 || f.Right.size() >= 64) return false;
  double a, b, result;
  if (!ToNumber(f.Left, a) || !ToNumber(f.Right, b)) return false;
  switch (op) {
    case u'+': result = a + b; break;
    case u'-': result = a - b; break;
    case u'*': result = a * b; break;
    default:
      if (b == 0) return false;
      result = a / b;
      break;
  }
  if (op == u'*' || op == u'/') {
    if (!std::isfinite(result)) return false;
  }
  ev.LastVariableKind = vkExpression;
  ev.ExpressionString = NumberText(result, 1);
  ev.LastResultType = rtOther;
  return true;
}

}  // namespace

bool ToReal48(long double v, double& out) {
  if (v == 0) {
    out = 0;
    return true;
  }
  int exp = 0;
  long double m = std::frexp(v, &exp);
  m = std::round(std::ldexp(m, 40));
  long double r = std::ldexp(m, exp - 40);
  if (std::fabs(r) > 1.7e38L) return false;
  if (std::fabs(r) < 2.9e-39L) r = 0;
  out = double(r);
  return true;
}

void Evaluate() {
  EvaluatorState& ev = Ev();
  ++ev.EvalDepth;
  const int depth = ev.EvalDepth;
  if (depth > ev.Capacity || (ev.SyntaxCheckOnly && depth > SyntaxCheckDepth)) {
    // Too deep: the command fails here; a syntax check passes over it quietly.
    if (!ev.SyntaxCheckOnly) Rt().StateCode = ErrIllegalCommand;
    PopEvalLevel();
    return;
  }
  // A status already set makes the scanners stop early: such a text is read as it stands.
  std::shared_ptr<const ExprNode> node;
  if (!Failed()) node = CompiledNode(ev.ExpressionString, depth == 1);
  EvalFrame& frame = ev.Frames[size_t(depth - 1)];
  if (depth > 1) {
    if (node) RunLevel(frame, depth, *node);
    else EvaluateLevel(frame, depth);
  } else {
    if (node && node->Form == ExprNode::Shape::Single && node->First == TokenKind::Name && node->PlainName) {
      // A variable's name alone, the commonest outermost text (a target, a
      // side of a condition): read straight away, as its level would.
      ev.EvaluationEnded = false;
      ev.LastResultType = node->QuotedInRewrite ? rtText : rtOther;
      if (GetPlainVariableValue(node->Token, frame.Left, node->Slot)) {
        if (!Failed()) EndWithOperand(frame, depth);
        PopEvalLevel();
        return;
      }
    }
    if (node && node->Form == ExprNode::Shape::Binary) {
      ev.EvaluationEnded = false;
      ev.LastResultType = rtOther;
      if (RunPlainArithmetic(frame, *node)) {
        PopEvalLevel();
        return;
      }
    }
    // A compiled node keeps the text it was made from: no copy is needed then.
    const QString original = node ? QString() : Ev().ExpressionString;
    ev.EvaluationEnded = false;
    if (node) RunLevel(frame, depth, *node);
    else EvaluateLevel(frame, depth);
    if (ev.EvaluationEnded) {
      Ev().ExpressionString = node ? node->Source : original;
      ev.EvaluationEnded = false;
    }
  }
  PopEvalLevel();
}

void PrepareNameText(const QString& text, NameText& name) {
  name = NameText();
  if (text.isEmpty() || text.size() > 64 || !text[0].isLetter() || text[0].unicode() > 127) return;
  for (QChar c : text)
    if (c.unicode() > 127 || !c.isLetterOrNumber()) return;
  // The compiled form decides, as it does for Evaluate.
  const std::shared_ptr<const ExprNode> node = CompiledNode(text, true);
  if (!node || node->Form != ExprNode::Shape::Single || node->First != TokenKind::Name || !node->PlainName ||
      node->QuotedInRewrite)
    return;
  name.Plain = true;
  name.Upper = node->Token;
}

bool EvaluateNameText(const QString& text, NameText& name) {
  EvaluatorState& ev = Ev();
  if (!name.Plain || ev.EvalDepth != 0 || ev.Capacity < 1 || ev.SyntaxCheckOnly || Failed()) return false;
  // As Evaluate's short way for a plain name, from its first level.
  const bool ended = ev.EvaluationEnded;
  const int type = ev.LastResultType;
  ev.EvalDepth = 1;
  ev.EvaluationEnded = false;
  ev.LastResultType = rtOther;
  EvalFrame& frame = ev.Frames[0];
  if (!GetPlainVariableValue(name.Upper, frame.Left, name.Slot)) {
    ev.EvalDepth = 0;
    ev.EvaluationEnded = ended;
    ev.LastResultType = type;
    return false;
  }
  if (!Failed()) EndWithOperand(frame, 1);
  else ev.ExpressionString = text;
  PopEvalLevel();
  return true;
}

void ClearCompiledExpressions() { g_compiled.Clear(); }
