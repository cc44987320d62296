// Text and value conversion helpers; see convert.h.
#include "core/convert.h"

#include <QGuiApplication>
#include <QPalette>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/errors.h"
#include "core/clock.h"
#include "core/datetime.h"
#include "core/formatsettings.h"
#include "core/numeric.h"

// ---------------------------------------------------------------- text

QString TrimSpaces(const QString& s) {
  // Only the space character is trimmed; tabs and other blanks stay. An all-space text leaves b
  // equal to e and gives an empty result.
  qsizetype b = 0, e = s.size();
  while (b < e && s[b] == u' ') ++b;
  while (e > b && s[e - 1] == u' ') --e;
  return s.mid(b, e - b);
}

// Gives the 1-based position of the n-th occurrence of sub in s, or 0 when n < 1, sub is empty or
// there are fewer than n occurrences. Each search starts one past the last hit, so occurrences may
// overlap: the 2nd "aa" in "aaa" is at position 2.
int PosOfNth(const QString& sub, const QString& s, int n) {
  if (n < 1 || sub.isEmpty()) return 0;
  qsizetype from = 0, at = -1;
  for (int i = 0; i < n; ++i) {
    at = s.indexOf(sub, from);
    if (at < 0) return 0;
    from = at + 1;
  }
  return int(at + 1);
}

// Searches again from the start after each removal, so an occurrence formed by joining the two
// sides of a removal is removed too: removing "ab" from "aabb" leaves "". An empty sub returns s
// unchanged, since indexOf would find it at 0 on every pass.
QString RemoveAllOf(const QString& sub, QString s) {
  if (sub.isEmpty()) return s;
  qsizetype at;
  while ((at = s.indexOf(sub)) >= 0) s.remove(at, sub.size());
  return s;
}

QString WithTrailingBackslash(const QString& s) { return s.endsWith(u'\\') ? s : s + u'\\'; }

// Gives the 1-based position of the first sub lying outside single- and double-quoted spans, or 0.
// A quote of one kind inside the other kind's span is plain text. The quote at i toggles the state
// before the match test, so a sub that starts with a quote can match only at a closing quote. A
// sub longer than s makes last negative and gives 0.
int PosOutsideQuotes(const QString& sub, const QString& s) {
  bool single = false, dbl = false;
  const qsizetype last = s.size() - sub.size();
  for (qsizetype i = 0; i <= last; ++i) {
    QChar c = s[i];
    if (c == u'\'' && !dbl) single = !single;
    else if (c == u'"' && !single) dbl = !dbl;
    if (!single && !dbl && QStringView(s).mid(i, sub.size()) == sub) return int(i + 1);
  }
  return 0;
}

// Wraps s in q and doubles each q inside it: QuoteWith("it's", '\'') gives 'it''s'.
QString QuoteWith(const QString& s, QChar q) {
  QString out;
  out.reserve(s.size() + 2);
  out += q;
  for (QChar c : s) {
    if (c == q) out += q;
    out += c;
  }
  out += q;
  return out;
}

// Walks from the end so removals never shift the indices still to be visited. A minus survives
// only at index 0 and only while something else is left: "-5" stays, "a-5" becomes "5", and "-",
// "-a" and "abc" all end empty and give "0".
QString KeepDigits(const QString& s) {
  QString r = s;
  for (qsizetype i = r.size() - 1; i >= 0; --i) {
    QChar c = r[i];
    if (c >= u'0' && c <= u'9') continue;
    if (i == 0 && c == u'-' && r.size() > 1) continue;
    r.remove(i, 1);
  }
  return r.isEmpty() ? QStringLiteral("0") : r;
}

QString BoolToYN(bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); }

// ---------------------------------------------------------------- numbers

bool TryStrToInt(const QString& s, int64_t& value, int* errorPos) {
  // Accepts leading spaces, an optional sign, an optional '$' for hexadecimal, then only digits;
  // trailing spaces fail. On failure errorPos is the 1-based position of the offending character.
  qsizetype i = 0, n = s.size();
  auto fail = [&](qsizetype at) {
    if (errorPos) *errorPos = int(at + 1);
    return false;
  };
  while (i < n && s[i] == u' ') ++i;
  bool neg = false;
  if (i < n && (s[i] == u'+' || s[i] == u'-')) neg = s[i++] == u'-';
  bool hex = false;
  if (i < n && s[i] == u'$') { hex = true; ++i; }
  // Nothing after the sign and '$' fails at the position just past the text, so "" gives errorPos
  // 1 and "-" gives 2.
  if (i >= n) return fail(i);
  uint64_t v = 0;
  // Decimal input may reach INT64_MAX, or one more when negative so that INT64_MIN can be read.
  // Hexadecimal input may use all 64 bits, so "$FFFFFFFFFFFFFFFF" comes out as -1.
  const uint64_t limit = hex ? 0xFFFFFFFFFFFFFFFFull : uint64_t(INT64_MAX) + (neg ? 1 : 0);
  for (; i < n; ++i) {
    int d;
    QChar c = s[i];
    if (c >= u'0' && c <= u'9') d = c.unicode() - '0';
    else if (hex && c.toUpper() >= u'A' && c.toUpper() <= u'F') d = c.toUpper().unicode() - 'A' + 10;
    else return fail(i);
    uint64_t base = hex ? 16 : 10;
    // The check happens before multiplying. v*base+d stays within limit exactly when v <=
    // (limit-d)/base in integer division. So "9223372036854775807" is read, while
    // "9223372036854775808" fails at its last digit unless it is negative.
    if (v > (limit - uint64_t(d)) / base) return fail(i);
    v = v * base + uint64_t(d);
  }
  // Negating in unsigned arithmetic avoids signed overflow, so "-9223372036854775808" gives
  // INT64_MIN.
  value = neg ? int64_t(0 - v) : int64_t(v);
  if (errorPos) *errorPos = 0;
  return true;
}

// Narrows to 32 bits. Decimal text must lie in the int range. Text with '$' may also give
// 0..$FFFFFFFF, which is taken as the 32-bit two's-complement pattern, so "$80000000" gives
// INT32_MIN.
bool TryStrToInt(const QString& s, int& value) {
  int64_t v;
  if (!TryStrToInt(s, v) || v < INT32_MIN || v > INT32_MAX) {
    // Hexadecimal texts may name all 32 bits ($FFFFFFFF = -1).
    if (TryStrToInt(s, v) && TrimSpaces(s).contains(u'$') && v >= 0 && v <= 0xFFFFFFFFll) {
      value = int(uint32_t(v));
      return true;
    }
    return false;
  }
  value = int(v);
  return true;
}

namespace {

// Texts already read as numbers, found by where their characters lie and
// known by the characters themselves: an entry keeps a copy of them and no
// reference to the text, so a text changed in place, or dropped and its
// buffer reused, is compared by what it says now and can never read as its
// old number. A value read again and again (a variable's "3.00") is so read
// once; a result formatted from an exact whole number is noted at once.
constexpr int MemoChars = 22;  // a longer text is read each time
// One memo entry: where the text lay, its value, its length, the decimal separator it was read
// under, and a copy of its characters.
struct NumberMemo {
  const QChar* At = nullptr;  // where the text lay: only a hint, never trusted alone
  double Value = 0;
  qint16 Size = -1;  // -1: empty slot
  // A change of the decimal separator in the settings makes the entries stored under the old one
  // miss.
  char16_t Separator = 0;
  // Only the first Size units are meaningful; callers keep Size at most MemoChars.
  char16_t Chars[MemoChars];
};
// Two ways per set: a loop's few values are made anew on every pass at
// addresses the allocator hands round, and two of them may share a set pass
// after pass.
constexpr size_t NumberMemoSets = 512;  // 2^9, as MemoSet gives
// 512 sets of two entries. Entry 0 holds the address placed most recently and entry 1 the one
// before it. The default member initialisers start every slot with no address and Size -1.
NumberMemo g_numberMemo[NumberMemoSets][2];

// Drops the low 4 address bits, multiplies the rest by the constant and takes the top 9 bits of
// the 64-bit product, which picks one of the 512 sets.
NumberMemo* MemoSet(const QChar* p) {
  const auto a = quint64(reinterpret_cast<quintptr>(p));
  return g_numberMemo[size_t(((a >> 4) * 0x9E3779B97F4A7C15ull) >> 55)];  // 9 bits
}

// The few characters of a memo entry compared and copied in words: cheaper
// than the library's calls for so short a run.
inline bool SameChars(const char16_t* a, const QChar* b, qsizetype n) {
  // Compares n UTF-16 units as 8-byte words, then at most one 4-byte word, then a last 2-byte
  // unit. memcpy into locals reads unaligned memory without trouble. For n=7 (14 bytes) this is
  // one 8-byte compare, one 4-byte compare and one byte pair.
  const char* p = reinterpret_cast<const char*>(a);
  const char* q = reinterpret_cast<const char*>(b);
  size_t bytes = size_t(n) * sizeof(char16_t);
  for (; bytes >= 8; bytes -= 8, p += 8, q += 8) {
    quint64 x, y;
    std::memcpy(&x, p, 8);
    std::memcpy(&y, q, 8);
    if (x != y) return false;
  }
  if (bytes >= 4) {
    quint32 x, y;
    std::memcpy(&x, p, 4);
    std::memcpy(&y, q, 4);
    if (x != y) return false;
    bytes -= 4, p += 4, q += 4;
  }
  return bytes == 0 || (p[0] == q[0] && p[1] == q[1]);
}

// Uses the same chunking as SameChars; n must not exceed MemoChars or the copy overruns Chars.
void CopyChars(char16_t* to, const QChar* from, qsizetype n) {
  char* p = reinterpret_cast<char*>(to);
  const char* q = reinterpret_cast<const char*>(from);
  size_t bytes = size_t(n) * sizeof(char16_t);
  for (; bytes >= 8; bytes -= 8, p += 8, q += 8) std::memcpy(p, q, 8);
  if (bytes >= 4) {
    std::memcpy(p, q, 4);
    bytes -= 4, p += 4, q += 4;
  }
  if (bytes) std::memcpy(p, q, 2);
}

// An entry is asked only of the text at its own address, and answers only
// for the same characters.
inline bool Holds(const NumberMemo& m, const QString& s, char16_t dec) {
  // The && chain compares characters only after address, size and separator agree. The character
  // check catches a buffer that was reused or changed in place.
  return m.At == s.constData() && m.Size == s.size() && m.Separator == dec &&
         SameChars(m.Chars, s.constData(), s.size());
}

// Empty texts and texts longer than 22 units are never kept, because Chars holds only 22.
bool Memoisable(const QString& s) { return !s.isEmpty() && s.size() <= MemoChars; }

// A new text at an address already kept takes its entry (what lay there
// before is gone); one at a new address goes first in its set, and the older
// entry moves second.
void KeepNumber(const QString& s, double value, char16_t dec) {
  // If entry 1 already holds this address it is overwritten in place. Otherwise entry 0 is used,
  // and when entry 0 held another address that entry first moves down to 1, which drops whatever
  // entry 1 held.
  NumberMemo* set = MemoSet(s.constData());
  NumberMemo* e = &set[0];
  if (set[1].At == s.constData()) e = &set[1];
  else if (set[0].At != s.constData()) set[1] = set[0];
  NumberMemo& m = *e;
  m.At = s.constData();
  m.Value = value;
  // Fits in qint16 because callers pass only memoisable texts of at most 22 units.
  m.Size = qint16(s.size());
  m.Separator = dec;
  CopyChars(m.Chars, s.constData(), s.size());
}

// Strict syntax: surrounding spaces, an optional sign, digits with an optional dec separator, then
// an optional E/e exponent with an optional sign and at least one digit. One mantissa digit on
// either side of the separator is enough, so "5", ".5" and "5." are read but "." is not. The text
// is rebuilt in ASCII with '.' as the point before strtod reads it.
bool ReadFloat(const QString& s, QChar dec, double& value) {
  qsizetype i = 0, n = s.size();
  while (i < n && s[i] == u' ') ++i;
  while (n > i && s[n - 1] == u' ') --n;
  if (i == n) return false;
  // Up to 64 characters stay in the inline buffer; a longer text spills to the heap.
  QVarLengthArray<char, 64> c;
  if (s[i] == u'+' || s[i] == u'-') c.append(char(s[i++].unicode()));
  int digits = 0;
  auto digit = [&](qsizetype k) { return s[k].unicode() >= '0' && s[k].unicode() <= '9'; };
  while (i < n && digit(i)) { c.append(char(s[i++].unicode())); ++digits; }
  if (i < n && s[i] == dec) {
    c.append('.');
    ++i;
    while (i < n && digit(i)) { c.append(char(s[i++].unicode())); ++digits; }
  }
  if (digits == 0) return false;
  if (i < n && (s[i] == u'E' || s[i] == u'e')) {
    c.append('e');
    ++i;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) c.append(char(s[i++].unicode()));
    int ed = 0;
    while (i < n && digit(i)) { c.append(char(s[i++].unicode())); ++ed; }
    // An exponent marker with no digits, as in "1E" or "1E+", fails.
    if (ed == 0) return false;
  }
  // Any leftover character fails, such as a thousands separator or a second point.
  if (i != n) return false;
  c.append('\0');
  double v = std::strtod(c.constData(), nullptr);
  // An overflow to infinity, such as "1E999", counts as a failure and value is left as it was.
  if (!std::isfinite(v)) return false;
  value = v;
  return true;
}

// The reading proper, apart from the memo's quick path.
[[gnu::noinline]] bool ReadAndKeep(const QString& s, char16_t dec, double& value) {
  // Only successful reads are kept, so a text that fails is parsed again on every call.
  if (!ReadFloat(s, QChar(dec), value)) return false;
  if (Memoisable(s)) KeepNumber(s, value, dec);
  return true;
}
}  // namespace

bool TryStrToFloat(const QString& s, double& value) {
  // The separator is fetched on every call and is part of each match.
  const char16_t dec = Formats().DecimalSeparator.unicode();
  // Both entries of the text's set are asked before parsing; a hit returns the stored value
  // without reading the characters.
  if (Memoisable(s)) {
    const NumberMemo* set = MemoSet(s.constData());
    if (Holds(set[0], s, dec)) {
      value = set[0].Value;
      return true;
    }
    if (Holds(set[1], s, dec)) {
      value = set[1].Value;
      return true;
    }
  }
  return ReadAndKeep(s, dec, value);
}

// Lets a caller record the value a text was formatted from, so a later TryStrToFloat on the very
// same buffer skips parsing. Nothing is noted unless the separator is '.' or ','.
void NoteNumberText(const QString& text, double value) {
  const QChar dec = Formats().DecimalSeparator;
  if (!Memoisable(text) || (dec != u'.' && dec != u',')) return;
  // Adding 0.0 turns -0.0 into +0.0, so a noted negative zero reads back as positive zero.
  KeepNumber(text, value + 0.0, dec.unicode());
}

// Goes through TryStrToFloat, so a successful check also fills the memo.
bool IsFloatText(const QString& s) {
  double v;
  return TryStrToFloat(s, v);
}

// Integer text, "$FF" included, is accepted at once. The float reader is tried only when the
// integer reader stopped at a decimal separator. So "1.5", ".5" and "-.5" are accepted, while
// "1E5" (stopped at 'E') and "5 " (stopped at the blank) are not.
bool IsNumberText(const QString& s) {
  if (s.isEmpty()) return false;
  int64_t v;
  int errorPos = 0;
  if (TryStrToInt(s, v, &errorPos)) return true;
  if (errorPos >= 1 && errorPos <= s.size() && s[errorPos - 1] == Formats().DecimalSeparator)
    return IsFloatText(s);
  return false;
}

// Text that reads as a number is rewritten as a whole number with picture "0", rounded half away
// from zero: "2.5" gives "3" and "-2.5" gives "-3". Any other text comes back unchanged.
QString RoundNumberText(const QString& s) {
  double v;
  if (!TryStrToFloat(s, v)) return s;
  return FormatFloat(QStringLiteral("0"), v);
}

// Writes at most 15 significant digits with trailing zeros dropped. Plain notation covers decimal
// exponents -5 to 14 and 'E' notation the rest. Zero, NaN and both infinities all give "0".
QString FloatToText(double value) {
  if (value == 0 || !std::isfinite(value)) return QStringLiteral("0");
  // Fifteen significant digits, correctly rounded: d.dddddddddddddde±X.
  char buf[48];
  // Precision 14 after the point gives 15 significant digits: 1234.5 becomes
  // "1.23450000000000e+03".
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  const char* p = buf;
  const bool neg = *p == '-';
  if (neg) ++p;
  char digits[16];
  int count = 0;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p != '.') digits[count++] = *p;
  int exp = 0;
  // from_chars does not accept a leading '+', so the sign after 'e' is stepped over.
  std::from_chars(p + 1 + (p[1] == '+'), r.ptr, exp);
  while (count > 1 && digits[count - 1] == '0') --count;

  const char16_t dec = Formats().DecimalSeparator.unicode();
  char16_t out[48];
  int n = 0;
  auto put = [&](char16_t c) { out[n++] = c; };
  if (neg) put(u'-');
  // 1e15 gives "1E15" and 0.0000012 gives "1.2E-6"; the exponent carries a '-' but never a '+'.
  if (exp >= 15 || exp < -5) {
    put(char16_t(digits[0]));
    if (count > 1) {
      put(dec);
      for (int i = 1; i < count; ++i) put(char16_t(digits[i]));
    }
    put(u'E');
    char e[8];
    const std::to_chars_result er = std::to_chars(e, e + sizeof e, exp);
    for (const char* q = e; q < er.ptr; ++q) put(char16_t(*q));
  } else if (exp < 0) {
    put(u'0');
    put(dec);
    for (int i = 0; i < -exp - 1; ++i) put(u'0');
    for (int i = 0; i < count; ++i) put(char16_t(digits[i]));
  } else {
    // The digits run out into zeros up to the units place, and the separator goes after digit exp.
    // 1234.5 (digits 12345, exp 3) gives "1234.5". 1200 (digits 12, exp 3) gives "1200", with no
    // separator because i never reaches 4.
    for (int i = 0; i < count || i <= exp; ++i) {
      if (i == exp + 1) put(dec);
      put(i < count ? char16_t(digits[i]) : u'0');
    }
  }
  return QString(reinterpret_cast<const QChar*>(out), n);
}

namespace {

// One section of a number picture, taken apart.
struct Picture {
  QString prefix, suffix;   // literal text around the digits
  int intZeros = 0;         // '0' before the point
  int intDigits = 0;        // '0' or '#' before the point
  // fracDigits counts every '0' or '#' after the point. fracZeros is the position of the last '0'
  // among them, which is how many decimals are always shown: ".#0#" gives 3 and 2.
  int fracZeros = 0, fracDigits = 0;
  // thousands is set by a ',' inside the digit part; point is set by '.'.
  bool thousands = false, point = false;
  // sci is set by E+ or E- after the digits. sciPlus, set by the '+' form, makes positive
  // exponents show a '+'.
  bool sci = false, sciPlus = false;
  // The minimum number of exponent digits, padded with leading zeros.
  int expZeros = 0;
  // With no '0' or '#', the section prints only its literal text.
  bool hasDigits = false;
};

// Scans one section from left to right. Literal text before the digit part goes to prefix. '0',
// '#', '.' and ',' form the digit part. The first other character after it, or an E+/E- exponent,
// ends the digit part, and everything after that is suffix.
Picture ParsePicture(const QString& sec) {
  Picture p;
  bool inDigits = false, afterDigits = false;
  for (qsizetype i = 0; i < sec.size(); ++i) {
    QChar c = sec[i];
    QString* lit = afterDigits ? &p.suffix : &p.prefix;
    if (c == u'"' || c == u'\'') {
      // An unclosed quote takes the rest of the section as literal text.
      qsizetype j = sec.indexOf(c, i + 1);
      if (j < 0) j = sec.size();
      *lit += sec.mid(i + 1, j - i - 1);
      i = j;
      continue;
    }
    if (!afterDigits && (c == u'0' || c == u'#')) {
      inDigits = true;
      p.hasDigits = true;
      if (p.point) {
        ++p.fracDigits;
        if (c == u'0') p.fracZeros = p.fracDigits;
      } else {
        ++p.intDigits;
        // Every place counts toward intZeros once a '0' has been seen: "#0#" gives intDigits 3 and
        // intZeros 2.
        if (c == u'0' || p.intZeros > 0) ++p.intZeros;
      }
      continue;
    }
    if (!afterDigits && c == u'.') { p.point = true; inDigits = true; continue; }
    // A ',' counts as grouping only after the digit part has begun; a leading ',' becomes prefix
    // text.
    if (!afterDigits && c == u',' && inDigits) { p.thousands = true; continue; }
    if (inDigits && !afterDigits && (c == u'E' || c == u'e') && i + 1 < sec.size() &&
        (sec[i + 1] == u'+' || sec[i + 1] == u'-')) {
      p.sci = true;
      p.sciPlus = sec[i + 1] == u'+';
      // Steps past 'E' and its sign and counts the exponent zeros. It then backs up one place
      // because the loop's ++i follows.
      i += 2;
      while (i < sec.size() && sec[i] == u'0') { ++p.expZeros; ++i; }
      --i;
      afterDigits = true;
      continue;
    }
    if (inDigits) afterDigits = true;
    (afterDigits ? p.suffix : p.prefix) += c;
  }
  return p;
}

// Digits of |v| rounded half away from zero to `frac` decimals, as text "123.45".
// The value is first taken to 15 significant digits, so 2.675 rounds as written.
using DigitBuffer = QVarLengthArray<char, 64>;

void FixedDigitsInto(double v, int frac, DigitBuffer& out) {
  v = std::fabs(v);
  // A whole number below 1e15 converts exactly to unsigned long long, so its digits are written
  // directly with frac zeros after the point.
  if (v < 1e15 && v == std::trunc(v)) {
    // A whole number of up to 15 digits is its own 15 significant digits:
    // nothing to round.
    char b[24];
    const std::to_chars_result r = std::to_chars(b, b + sizeof b, static_cast<unsigned long long>(v));
    out.clear();
    out.append(b, r.ptr - b);
    if (frac > 0) {
      out.append('.');
      for (int k = 0; k < frac; ++k) out.append('0');
    }
    return;
  }
  DigitBuffer all;  // integer digits then `frac` decimals, no point
  if (v == 0) {
    for (int k = 0; k <= frac; ++k) all.append('0');
  } else {
    char buf[48];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    const char* e = std::find(buf, r.ptr, 'e');
    int exp = 0;
    std::from_chars(e + 1 + (e[1] == '+'), r.ptr, exp);
    DigitBuffer digits;  // 15 digits, value = 0.d1d2... * 10^(exp+1)
    int intCount = exp + 1;
    // For a value below 1, zeros are put in front so the integer part is a single '0'. For 0.0456
    // at 2 decimals: exp -2 gives digits "00456…", the rounding digit is '5', "004" becomes "005",
    // and the result is "0.05".
    if (intCount <= 0) {
      for (int k = 0; k < -intCount + 1; ++k) digits.append('0');
      intCount = 1;
    }
    for (const char* p = buf; p < e; ++p)
      if (*p != '.') digits.append(*p);
    while (digits.size() < intCount + frac + 1) digits.append('0');
    const bool up = digits[intCount + frac] >= '5';
    all.append(digits.constData(), intCount + frac);
    // The carry runs through trailing 9s: 9.995 at 2 decimals gives "999" → "000" → "1000", which
    // is "10.00".
    if (up) {
      qsizetype k = all.size() - 1;
      while (k >= 0 && all[k] == '9') all[k--] = '0';
      if (k < 0) all.insert(all.cbegin(), '1');
      else ++all[k];
    }
  }
  // Strips leading zeros from the integer part but keeps at least one digit.
  qsizetype intEnd = all.size() - frac, start = 0;
  while (intEnd - start > 1 && all[start] == '0') ++start;
  out.clear();
  if (intEnd <= start) out.append('0');
  else out.append(all.constData() + start, intEnd - start);
  if (frac > 0) {
    out.append('.');
    out.append(all.constData() + intEnd, frac);
  }
}

QString FixedDigits(double v, int frac) {
  DigitBuffer d;
  FixedDigitsInto(v, frac, d);
  return QString::fromLatin1(d.constData(), d.size());
}

// A picture of zeros with an optional point and zeros after it (what the
// number display builds): its counts, or false for any other picture.
bool SimplePicture(const QString& picture, int& intZeros, int& fracZeros) {
  // Accepts only zeros, optionally followed by a point and at least one zero. "0.00" gives 1 and
  // 2, ".00" gives 0 and 2, and both "0." and "" are rejected.
  intZeros = fracZeros = 0;
  qsizetype i = 0, n = picture.size();
  while (i < n && picture[i] == u'0') ++i;
  intZeros = int(i);
  if (i < n) {
    if (picture[i] != u'.') return false;
    for (++i; i < n && picture[i] == u'0'; ++i) ++fracZeros;
    if (i < n || fracZeros == 0) return false;
  }
  return n > 0;
}

// FormatFloat for a simple picture, built in one buffer.
QString FormatSimple(double value, int intZeros, int frac) {
  DigitBuffer d;
  FixedDigitsInto(value, frac, d);
  // A value that rounds to all zeros gets no minus: -0.001 with "0.00" prints "0.00".
  bool zero = true;
  for (char c : d)
    if (c != '0' && c != '.') zero = false;
  const qsizetype dot = frac > 0 ? d.size() - frac - 1 : d.size();
  qsizetype ipStart = 0, ipLen = dot;
  // With no integer zeros in the picture, a lone "0" integer part is left out: ".00" formats 0.5
  // as ".50".
  if (ipLen == 1 && d[0] == '0' && intZeros == 0) ipLen = 0;
  QVarLengthArray<char16_t, 64> out;
  if (value < 0 && !zero) out.append(u'-');
  // Pads on the left to intZeros digits: "000" formats 7 as "007".
  for (qsizetype k = ipLen; k < intZeros; ++k) out.append(u'0');
  for (qsizetype k = 0; k < ipLen; ++k) out.append(char16_t(d[ipStart + k]));
  if (frac > 0) {
    out.append(Formats().DecimalSeparator.unicode());
    for (qsizetype k = dot + 1; k < d.size(); ++k) out.append(char16_t(d[k]));
  }
  return QString(reinterpret_cast<const QChar*>(out.constData()), out.size());
}

// Formats the magnitude v with one parsed section; withSign puts '-' before the prefix. It takes
// one of three paths: literal text only, scientific, or fixed.
QString FormatSection(const Picture& p, double v, bool withSign) {
  const FormatSettings& f = Formats();
  QString body;
  if (!p.hasDigits) {
    body.clear();
  } else if (p.sci) {
    double a = std::fabs(v);
    int exp = 0;
    int sig = std::max(1, p.intDigits);
    if (a != 0) {
      // exp is chosen so that sig digits lie before the point. 12345 with "00.0E+0" has sig 2,
      // floor(log10) 4 and exp 3, so the mantissa 12.345 gives "12.3E+3".
      exp = int(std::floor(std::log10(a))) - (sig - 1);
      double m = a / std::pow(10.0, exp);
      QString md = FixedDigits(m, p.fracDigits);
      // Rounding can add a digit: 9.99 with "0.0E+0" rounds to "10.0", so exp rises to 1 and the
      // mantissa is redone as "1.0".
      if (md.left(md.indexOf(u'.') < 0 ? md.size() : md.indexOf(u'.')).size() > sig) {
        ++exp;
        md = FixedDigits(a / std::pow(10.0, exp), p.fracDigits);
      }
      body = md;
    } else {
      body = FixedDigits(0, p.fracDigits);
    }
    qsizetype dot = body.indexOf(u'.');
    QString ip = dot < 0 ? body : body.left(dot), fp = dot < 0 ? QString() : body.mid(dot + 1);
    while (fp.size() > p.fracZeros && fp.endsWith(u'0')) fp.chop(1);
    body = ip + (fp.isEmpty() ? QString() : QString(f.DecimalSeparator) + fp);
    QString es = QString::number(std::abs(exp));
    while (es.size() < p.expZeros) es.prepend(u'0');
    // A negative exponent always shows '-'; a positive one shows '+' only when sciPlus is set.
    body += QStringLiteral("E") + (exp < 0 ? QStringLiteral("-") : (p.sciPlus ? QStringLiteral("+") : QString())) + es;
  } else {
    QString d = FixedDigits(v, p.fracDigits);
    qsizetype dot = d.indexOf(u'.');
    QString ip = dot < 0 ? d : d.left(dot), fp = dot < 0 ? QString() : d.mid(dot + 1);
    while (fp.size() > p.fracZeros && fp.endsWith(u'0')) fp.chop(1);
    // A zero integer part is dropped when the picture has no '0' before the point: "#.##" formats
    // 0.5 as ".5".
    if (ip == u"0" && p.intZeros == 0) ip.clear();
    while (ip.size() < p.intZeros) ip.prepend(u'0');
    // Groups every three digits from the right with the settings' thousands separator: 1234567
    // gives "1,234,567" when that separator is ','.
    if (p.thousands && ip.size() > 3) {
      QString g;
      int count = 0;
      for (qsizetype i = ip.size() - 1; i >= 0; --i) {
        g.prepend(ip[i]);
        if (++count % 3 == 0 && i > 0) g.prepend(f.ThousandSeparator);
      }
      ip = g;
    }
    body = ip + (fp.isEmpty() ? QString() : QString(f.DecimalSeparator) + fp);
  }
  return (withSign ? QStringLiteral("-") : QString()) + p.prefix + body + p.suffix;
}

}  // namespace

bool IsSimpleNumberPicture(const QString& picture) {
  int intZeros, fracZeros;
  return SimplePicture(picture, intZeros, fracZeros);
}

QString FormatFloat(const QString& picture, double value) {
  // Non-finite values ignore the picture and give "NAN", "INF" or "-INF".
  if (!std::isfinite(value)) return std::isnan(value) ? QStringLiteral("NAN") : (value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
  int intZeros, fracZeros;
  if (SimplePicture(picture, intZeros, fracZeros)) return FormatSimple(value, intZeros, fracZeros);
  // Split into up to three sections outside quotes.
  QStringList sections;
  QString cur;
  QChar quote;
  // Splits on ';' outside quotes. The quotes stay in each section so ParsePicture can still see
  // them.
  for (QChar c : picture) {
    if (!quote.isNull()) { if (c == quote) quote = QChar(); cur += c; continue; }
    if (c == u'"' || c == u'\'') { quote = c; cur += c; continue; }
    if (c == u';') { sections << cur; cur.clear(); continue; }
    cur += c;
  }
  sections << cur;
  // An empty picture formats as FloatToText.
  if (picture.isEmpty()) return FloatToText(value);

  Picture pos = ParsePicture(sections[0]);
  // A value that rounds to zero at the picture's precision counts as zero.
  QString probe = FixedDigits(value, pos.sci ? 15 : pos.fracDigits);
  // The value counts as zero when every probe digit is '0': -0.04 with "0.0" probes as "0.0".
  bool isZero = QString(probe).remove(u'.').remove(u'0').isEmpty();
  if (isZero && sections.size() >= 3 && !sections[2].isEmpty())
    return FormatSection(ParsePicture(sections[2]), 0, false);
  // A negative value uses a non-empty second section with no sign added, so "0;(0)" formats -5 as
  // "(5)". Without a second section, the first one is used with a leading '-'.
  if (value < 0 && !isZero) {
    if (sections.size() >= 2 && !sections[1].isEmpty()) return FormatSection(ParsePicture(sections[1]), -value, false);
    return FormatSection(pos, -value, true);
  }
  // fabs drops the sign of a negative value that rounds to zero.
  return FormatSection(pos, std::fabs(value), false);
}

// ---------------------------------------------------------------- font styles

QString FontStylesToText(int styles) {
  // Writes the style words comma-joined in a fixed order: bold with underline gives
  // "Bold,Underline".
  QStringList words;
  if (styles & fsBold) words << QStringLiteral("Bold");
  if (styles & fsItalic) words << QStringLiteral("Italic");
  if (styles & fsUnderline) words << QStringLiteral("Underline");
  if (styles & fsStrikeOut) words << QStringLiteral("Strikeout");
  return words.join(u',');
}

// Style words match as substrings in any case and with any separator, so FontStylesToText output
// reads back to the same bits.
int TextToFontStyles(const QString& s) {
  const QString u = s.toUpper();
  int styles = 0;
  if (u.contains(u"BOLD")) styles |= fsBold;
  if (u.contains(u"ITALIC")) styles |= fsItalic;
  if (u.contains(u"UNDERLINE")) styles |= fsUnderline;
  if (u.contains(u"STRIKEOUT")) styles |= fsStrikeOut;
  return styles;
}

// ---------------------------------------------------------------- colours

namespace {

// A display name and its system colour index.
struct SystemColourName { const char* name; int index; };
const SystemColourName kSystemColours[] = {
    {"Background", 1},      {"Active Caption", 2},   {"Inactive Caption", 3},
    {"Menu", 4},            {"Window", 5},           {"Window Frame", 6},
    {"Menu Text", 7},       {"Window Text", 8},      {"Caption Text", 9},
    {"Active Border", 10},  {"Inactive Border", 11}, {"App. Work Space", 12},
    {"Highlight", 13},      {"Highlight Text", 14},  {"Button Face", 15},
    {"Button Shadow", 16},  {"Greyed Text", 17},     {"Button Text", 18},
    {"Inactive Caption Text", 19}, {"Button Highlight", 20}};

// input is the upper-case name matched when reading; output is the name written. The output is
// null for GREY and SILVER, whose values write back as "Dark Grey" and "Light Grey".
struct BasicColour { const char* input; int r, g, b; const char* output; };
const BasicColour kBasicColours[] = {
    {"AQUA", 0, 255, 255, "Aqua"},          {"BLACK", 0, 0, 0, "Black"},
    {"BLUE", 0, 0, 255, "Blue"},            {"DARK GREY", 128, 128, 128, "Dark Grey"},
    {"FUCHSIA", 255, 0, 255, "Fuchsia"},    {"GREY", 128, 128, 128, nullptr},
    {"GREEN", 0, 128, 0, "Green"},          {"LIME", 0, 255, 0, "Lime"},
    {"LIGHT GREY", 192, 192, 192, "Light Grey"}, {"MAROON", 128, 0, 0, "Maroon"},
    {"NAVY", 0, 0, 128, "Navy"},            {"OLIVE", 128, 128, 0, "Olive"},
    {"PURPLE", 128, 0, 128, "Purple"},      {"RED", 255, 0, 0, "Red"},
    {"SILVER", 192, 192, 192, nullptr},     {"TEAL", 0, 128, 128, "Teal"},
    {"WHITE", 255, 255, 255, "White"},      {"YELLOW", 255, 255, 0, "Yellow"}};

// Classic defaults, used when no application palette is there to ask.
const int32_t kDefaultSystemRGB[21] = {
    RGBValue(192, 192, 192), RGBValue(0, 128, 128),   RGBValue(0, 0, 128),     RGBValue(128, 128, 128),
    RGBValue(192, 192, 192), RGBValue(255, 255, 255), RGBValue(0, 0, 0),       RGBValue(0, 0, 0),
    RGBValue(0, 0, 0),       RGBValue(255, 255, 255), RGBValue(192, 192, 192), RGBValue(192, 192, 192),
    RGBValue(128, 128, 128), RGBValue(0, 0, 128),     RGBValue(255, 255, 255), RGBValue(192, 192, 192),
    RGBValue(128, 128, 128), RGBValue(128, 128, 128), RGBValue(0, 0, 0),       RGBValue(192, 192, 192),
    RGBValue(255, 255, 255)};

// An index outside 0..20 gives 0. Without a QGuiApplication the fixed defaults are used; otherwise
// palette roles stand in for indices 1..20. Index 0 has no case and takes its default.
int32_t PaletteRGB(int index) {
  if (index < 0 || index > 20) return 0;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return kDefaultSystemRGB[index];
  const QPalette pal = QGuiApplication::palette();
  QColor c;
  switch (index) {
    case 1: case 12: c = pal.color(QPalette::Dark); break;
    case 2: case 13: c = pal.color(QPalette::Highlight); break;
    case 3: c = pal.color(QPalette::Mid); break;
    case 4: c = pal.color(QPalette::Window); break;
    case 5: c = pal.color(QPalette::Base); break;
    case 6: c = pal.color(QPalette::Shadow); break;
    case 7: c = pal.color(QPalette::WindowText); break;
    case 8: c = pal.color(QPalette::Text); break;
    case 9: case 14: c = pal.color(QPalette::HighlightedText); break;
    case 10: case 11: case 15: c = pal.color(QPalette::Button); break;
    case 16: c = pal.color(QPalette::Dark); break;
    case 17: c = pal.color(QPalette::Disabled, QPalette::Text); break;
    case 18: c = pal.color(QPalette::ButtonText); break;
    case 19: c = pal.color(QPalette::Inactive, QPalette::WindowText); break;
    case 20: c = pal.color(QPalette::Light); break;
    default: return kDefaultSystemRGB[index];
  }
  return RGBValue(c.red(), c.green(), c.blue());
}

}  // namespace

// System colours resolve through the palette by their low byte; any other value is returned
// unchanged.
int32_t ColourToRGB(int32_t colour) {
  return IsSystemColour(colour) ? PaletteRGB(colour & 0xFF) : colour;
}

// Tries, in order: the user colour names (ignoring case), the system names, the basic names,
// "RGBr,g,b", integer text, and finally system colour 5.
int32_t ColourNameToValue(const QString& s) {
  const QString u = s.toUpper();
  const FormatSettings& rt = Formats();
  for (qsizetype i = 0; i < rt.UserColourNames.size(); ++i) {
    if (rt.UserColourNames[i].toUpper() != u) continue;
    int v;
    const QString text = i < rt.UserColourValues.size() ? rt.UserColourValues[i] : QString();
    // A matching user name whose value text is not an integer throws rather than falling through
    // to the later tables.
    if (!TryStrToInt(text, v)) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
  }
  for (const auto& c : kSystemColours)
    if (u == QString::fromLatin1(c.name).toUpper()) return SystemColour(c.index);
  for (const auto& c : kBasicColours)
    if (u == QLatin1String(c.input)) return RGBValue(c.r, c.g, c.b);
  if (u.startsWith(u"RGB")) {
    QString rest = u.mid(3);
    qsizetype c1 = rest.indexOf(u',');
    QString r = c1 < 0 ? rest : rest.left(c1);
    rest = c1 < 0 ? QString() : rest.mid(c1 + 1);
    qsizetype c2 = rest.indexOf(u',');
    QString g = c2 < 0 ? rest : rest.left(c2);
    QString b = c2 < 0 ? QString() : rest.mid(c2 + 1);
    int parts[3];
    // Each part is cut to three characters before reading: "RGB255,128,0" gives 255, 128, 0, while
    // "RGB1000,0,0" reads red as 100.
    const QString texts[3] = {r.left(3), g.left(3), b.left(3)};
    for (int k = 0; k < 3; ++k)
      if (!TryStrToInt(texts[k], parts[k])) return 0;  // malformed: black
    for (int k = 0; k < 3; ++k)
      if (parts[k] < 0 || parts[k] > 255)
        throw EConvertError(QStringLiteral("'%1' is not a valid colour").arg(s));
    return RGBValue(parts[0], parts[1], parts[2]);
  }
  int v;
  // The original text is read here, so decimal or '$' text gives its value as it stands.
  if (TryStrToInt(s, v)) return v;
  return SystemColour(5);
}

// Looks up user values by exact decimal text, then named basic colours, then system colours, and
// falls back to "RGBrrr,ggg,bbb".
QString ColourValueToName(int32_t colour) {
  const FormatSettings& rt = Formats();
  const QString dec = QString::number(colour);
  for (qsizetype i = 0; i < rt.UserColourValues.size() && i < rt.UserColourNames.size(); ++i)
    if (rt.UserColourValues[i] == dec) return rt.UserColourNames[i];
  for (const auto& c : kBasicColours)
    if (c.output && RGBValue(c.r, c.g, c.b) == colour) return QString::fromLatin1(c.output);
  for (const auto& c : kSystemColours)
    if (SystemColour(c.index) == colour) return QString::fromLatin1(c.name);
  int32_t rgb = ColourToRGB(colour);
  // Red is the low byte, and each part is zero-padded to three digits: 0x0080FF gives
  // "RGB255,128,000", which ColourNameToValue reads back.
  return QString::asprintf("RGB%3.3d,%3.3d,%3.3d", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// ---------------------------------------------------------------- dates and times

namespace {

// Positions here are 1-based; pos equal to s.size()+1 means the end of the text.
void SkipBlanks(const QString& s, int& pos) {
  while (pos <= s.size() && s[pos - 1] == u' ') ++pos;
}

bool ScanNumber(const QString& s, int& pos, int& number) {
  SkipBlanks(s, pos);
  int v = 0, digits = 0;
  // The loop stops once the value reaches 1000: "20245" reads 2024 and leaves the "5".
  while (pos <= s.size() && v < 1000 && s[pos - 1] >= u'0' && s[pos - 1] <= u'9') {
    v = v * 10 + (s[pos - 1].unicode() - '0');
    ++pos;
    ++digits;
  }
  if (digits == 0) return false;
  number = v;
  return true;
}

bool ScanWord(const QString& s, int& pos, const QString& w) {
  SkipBlanks(s, pos);
  // An empty word never matches, so empty AM or PM strings in the settings are passed over.
  if (w.isEmpty()) return false;
  if (QStringView(s).mid(pos - 1, w.size()).compare(w, Qt::CaseInsensitive) != 0) return false;
  pos += int(w.size());
  return true;
}

bool ScanChar(const QString& s, int& pos, QChar ch) {
  // Blanks are skipped first unless the wanted character is itself a blank.
  if (ch != u' ') SkipBlanks(s, pos);
  if (pos > s.size() || s[pos - 1] != ch) return false;
  ++pos;
  return true;
}

int CurrentYear() { return Clock().Now().date().year(); }

}  // namespace

// Reads h[:m[:s]] with the settings' time separator, then an optional AM/PM word, and encodes the
// result with TryEncodeTime. pos is 1-based and moves past what was read.
bool ScanTimeText(const QString& s, int& pos, double& time) {
  const FormatSettings& f = Formats();
  // When pos is already past the end there is no time text at all, and that is accepted as
  // midnight. A missing hour anywhere else fails.
  const bool preliminary = pos > s.size();
  int hour, minute = 0, second = 0;
  if (!ScanNumber(s, pos, hour)) {
    if (preliminary) time = 0;  // an absent time part is midnight
    return preliminary;
  }
  if (ScanChar(s, pos, f.TimeSeparator)) {
    if (!ScanNumber(s, pos, minute)) return false;
    // A second separator needs seconds after it: "10:30:" fails.
    if (ScanChar(s, pos, f.TimeSeparator) && !ScanNumber(s, pos, second)) return false;
  }
  int ampm = -1;
  // The settings' strings are tried before the literal AM and PM.
  if (ScanWord(s, pos, f.TimeAMString) || ScanWord(s, pos, QStringLiteral("AM"))) ampm = 0;
  else if (ScanWord(s, pos, f.TimePMString) || ScanWord(s, pos, QStringLiteral("PM"))) ampm = 1;
  if (ampm >= 0) {
    // With a marker, the hour must be 1..12: 12 AM gives 0, 12 PM gives 12 and 1 PM gives 13.
    if (hour < 1 || hour > 12) return false;
    if (hour == 12) hour = 0;
    if (ampm == 1) hour += 12;
  }
  SkipBlanks(s, pos);
  return TryEncodeTime(hour, minute, second, 0, time);
}

// Reads two or three numbers in ShortDateOrder from a copy of the text. In that copy, month names
// become numbers and the first two blanks, dashes, dots or slashes become the date separator. Any
// text after the date must be a valid time, but it is not consumed.
bool ScanDateText(const QString& text, int& pos, double& date) {
  const FormatSettings& f = Formats();
  const DateOrder order = ShortDateOrder();
  QString s = text;

  // Month names become their numbers.
  qsizetype at = f.ShortDateFormat.toUpper().indexOf(u"MMM");
  // The month word is looked for at one index only: where "MMM" lies in the short date format,
  // else 0 for month-first order and 3 otherwise, as in "12-Jan-2020".
  qsizetype monthPos = at >= 0 ? at : (order == DateOrder::MDY ? 0 : 3);
  if (monthPos + 3 <= s.size()) {
    const QString word = s.mid(monthPos, 3).toUpper();
    for (int m = 0; m < 12 && m < f.ShortMonthNames.size(); ++m) {
      // Only three-letter month names take part: "Jan" becomes "1".
      if (f.ShortMonthNames[m].size() == 3 && f.ShortMonthNames[m].toUpper() == word) {
        s.replace(monthPos, 3, QString::number(m + 1));
        break;
      }
    }
  }
  // Blanks, dashes, dots and slashes act as the date separator, up to the second.
  if (s.size() > 4) {
    int found = 0;
    for (qsizetype i = 0; i < s.size() && found < 2; ++i) {
      QChar c = s[i];
      // Scanning stops at the first letter. The limit of two replacements keeps the blank before a
      // time: "1 2 2020 10:00" becomes "1/2/2020 10:00" when the separator is '/'.
      if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) break;
      if (c == f.DateSeparator) { ++found; continue; }
      if (c == u' ' || c == u'-' || c == u'.' || c == u'/') { s[i] = f.DateSeparator; ++found; }
    }
  }

  int p = pos, n1, n2, n3;
  if (!ScanNumber(s, p, n1) || !ScanChar(s, p, f.DateSeparator) || !ScanNumber(s, p, n2)) return false;
  int year = 0, month = 0, day = 0;
  if (ScanChar(s, p, f.DateSeparator)) {
    if (!ScanNumber(s, p, n3)) return false;
    switch (order) {
      case DateOrder::MDY: month = n1; day = n2; year = n3; break;
      case DateOrder::DMY: day = n1; month = n2; year = n3; break;
      case DateOrder::YMD: year = n1; month = n2; day = n3; break;
    }
    // A two-digit year takes the current century. With Century w, a year at or below w moves up a
    // hundred and one above w+100 moves down. With w=1950 in 2024, "49" gives 2049 and "51" gives
    // 1951.
    if (year < 100) {
      year += CurrentYear() / 100 * 100;
      const int w = f.Century;
      if (w != 0) {
        if (year <= w) year += 100;
        else if (year > w + 100) year -= 100;
      }
    }
  } else {
    // With two numbers the year is the current one; DMY reads day then month, and both other
    // orders read month then day.
    year = CurrentYear();
    if (order == DateOrder::DMY) { day = n1; month = n2; }
    else { month = n1; day = n2; }
  }
  SkipBlanks(s, p);
  // The rest must parse as a time, checked with a scratch position and result, so the caller's pos
  // stays just before the time.
  if (p <= s.size()) {
    int tp = p;
    double ignored;
    if (!ScanTimeText(s, tp, ignored)) return false;
  }
  double d;
  if (!TryEncodeDate(year, month, day, d)) return false;
  date = d;
  // pos advances only once the date has encoded successfully.
  pos = p;
  return true;
}

// Reads from the first character and throws EConvertError when no date can be read.
double TextToDate(const QString& s) {
  int pos = 1;
  double d;
  if (!ScanDateText(s, pos, d)) throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(s));
  return d;
}

double TextToTime(const QString& s) {
  QString t = s;
  // Text shorter than five characters is padded with '0' to five, and its first four are split as
  // hh and mm: "0930" becomes "09:30" and "12" becomes "12:00".
  if (t.size() < 5) {
    while (t.size() < 5) t += u'0';
    t = t.left(2) + Formats().TimeSeparator + t.mid(2, 2);
  }
  int pos = 1;
  double v;
  if (!ScanTimeText(t, pos, v)) throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(s));
  return v;
}

namespace {
bool ScanDateTime(const QString& s, double& value) {
  int pos = 1;
  double d, t;
  if (!ScanDateText(s, pos, d) || !ScanTimeText(s, pos, t)) return false;
  // On a negative date the time is subtracted, so the fraction still runs away from zero: day -1
  // at 06:00 (0.25) gives -1.25.
  value = d < 0 ? d - t : d + t;
  return true;
}
}  // namespace

double TextToDateTime(const QString& s) {
  double v;
  if (!ScanDateTime(s, v)) throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(s));
  return v;
}

bool IsDateTimeText(const QString& s) {
  double v;
  return ScanDateTime(s, v);
}

// Walks the picture, matching letters in any case. Each letter run becomes a part of dt, quoted
// text is copied without its quotes, '/' and ':' become the settings' separators, and anything
// else is copied as it stands.
QString FormatDateTime(const QString& picture, double dt) {
  const FormatSettings& f = Formats();
  int y, mo, d, h, mi, se, ms;
  DecodeDate(dt, y, mo, d);
  DecodeTime(dt, h, mi, se, ms);
  // Is there an am/pm marker anywhere? Then hours are 12-hour.
  const QString up = picture.toUpper();
  // One marker anywhere switches every hour in the picture to the 12-hour clock.
  const bool twelve = up.contains(u"AM/PM") || up.contains(u"A/P") || up.contains(u"AMPM");
  auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
  QString out;
  bool lastWasHour = false;
  for (qsizetype i = 0; i < picture.size();) {
    QChar c = picture[i];
    QChar cu = c.toUpper();
    auto run = [&](QChar ch) {
      qsizetype j = i;
      while (j < picture.size() && picture[j].toUpper() == ch) ++j;
      return int(j - i);
    };
    if (c == u'"' || c == u'\'') {
      qsizetype j = picture.indexOf(c, i + 1);
      if (j < 0) j = picture.size();
      out += picture.mid(i + 1, j - i - 1);
      i = j + 1;
      continue;
    }
    if (cu == u'Y') {
      int n = run(u'Y');
      // One or two 'y' give two digits and three or more give four: 2024 gives "24" or "2024".
      out += n <= 2 ? two(y % 100) : QString::number(y).rightJustified(4, u'0');
      i += n;
      continue;
    }
    if (cu == u'M') {
      int n = run(u'M');
      if (lastWasHour && n <= 2) out += n == 1 ? QString::number(mi) : two(mi);  // minutes after an hour
      else if (n == 1) out += QString::number(mo);
      else if (n == 2) out += two(mo);
      else if (n == 3) out += f.ShortMonthNames.value(mo - 1);
      else out += f.LongMonthNames.value(mo - 1);
      lastWasHour = false;
      i += n;
      continue;
    }
    if (cu == u'D') {
      int n = run(u'D');
      // DayOfWeek's value less one indexes the day-name lists; value() gives an empty string for
      // an index out of range.
      int dow = DayOfWeek(dt) - 1;
      if (n == 1) out += QString::number(d);
      else if (n == 2) out += two(d);
      else if (n == 3) out += f.ShortDayNames.value(dow);
      else if (n == 4) out += f.LongDayNames.value(dow);
      else if (n == 5) out += FormatDateTime(f.ShortDateFormat, dt);
      else out += FormatDateTime(f.LongDateFormat, dt);
      i += n;
      continue;
    }
    if (cu == u'H') {
      int n = run(u'H');
      int hh = h;
      // On the 12-hour clock both hour 0 and hour 12 show as 12.
      if (twelve) { hh = h % 12; if (hh == 0) hh = 12; }
      out += n == 1 ? QString::number(hh) : two(hh);
      lastWasHour = true;
      i += n;
      continue;
    }
    if (cu == u'N') {
      int n = run(u'N');
      out += n == 1 ? QString::number(mi) : two(mi);
      i += n;
      continue;
    }
    if (cu == u'S') {
      int n = run(u'S');
      out += n == 1 ? QString::number(se) : two(se);
      i += n;
      continue;
    }
    if (cu == u'Z') {
      int n = run(u'Z');
      // One or two 'z' give milliseconds unpadded; three or more pad to three digits.
      out += n >= 3 ? QString::number(ms).rightJustified(3, u'0') : QString::number(ms);
      i += n;
      continue;
    }
    if (cu == u'T') {
      int n = run(u'T');
      out += FormatDateTime(n == 1 ? f.ShortTimeFormat : f.LongTimeFormat, dt);
      i += n;
      continue;
    }
    if (cu == u'C') {
      // 'c' gives DateTimeToText, which adds the time only when it is not midnight.
      out += DateTimeToText(dt);
      ++i;
      continue;
    }
    if (cu == u'A') {
      QStringView rest = QStringView(picture).mid(i);
      if (rest.startsWith(u"AM/PM", Qt::CaseInsensitive)) {
        QString w = h < 12 ? QStringLiteral("am") : QStringLiteral("pm");
        // "AM/PM" written in upper case gives "AM" or "PM", "am/pm" gives "am" or "pm", and any
        // mixed case gives upper case.
        out += rest.startsWith(u"AM/PM") ? w.toUpper() : (rest.startsWith(u"am/pm") ? w : w.toUpper());
        i += 5;
        continue;
      }
      if (rest.startsWith(u"A/P", Qt::CaseInsensitive)) {
        QString w = h < 12 ? QStringLiteral("a") : QStringLiteral("p");
        // Exactly "a/p" gives lower case; any other casing gives upper case.
        out += rest.startsWith(u"a/p") ? w : w.toUpper();
        i += 3;
        continue;
      }
      if (rest.startsWith(u"AMPM", Qt::CaseInsensitive)) {
        // "ampm" uses the settings' AM and PM strings as they stand.
        out += h < 12 ? f.TimeAMString : f.TimePMString;
        i += 4;
        continue;
      }
    }
    // An 'A' that starts no marker falls through to here and is copied literally.
    if (c == u'/') { out += f.DateSeparator; ++i; continue; }
    if (c == u':') { out += f.TimeSeparator; ++i; continue; }
    out += c;
    ++i;
  }
  return out;
}

QString DateToText(double date) { return FormatDateTime(Formats().ShortDateFormat, date); }
QString TimeToText(double time) { return FormatDateTime(Formats().LongTimeFormat, time); }
// Midnight values show the date alone; any nonzero time part adds a blank and the long time.
QString DateTimeToText(double dt) {
  int h, m, s, ms;
  DecodeTime(dt, h, m, s, ms);
  QString out = DateToText(dt);
  if (h || m || s || ms) out += u' ' + TimeToText(dt);
  return out;
}
