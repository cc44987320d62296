// Key comparison shared by the SQLite collation and the cursor.
#include "platform/database/keyorder.h"

#include <sqlite3.h>

namespace {

// UTF-16 code units compared so that the result is code-point order.
inline int Fixup(char16_t c) {
  // Maps UTF-16 code units so that unit order is code-point order: surrogates (0xD800 and up, code
  // points of 0x10000 and above) move to 0xF800 and up, and 0xE000–0xFFFF move down to
  // 0xD800–0xF7FF. U+FFFD gives 0xF7FD and the lead unit 0xD83D gives 0xF83D, so the character
  // above U+FFFF sorts after.
  if (c >= 0xE000) return c - 0x800;
  if (c >= 0xD800) return c + 0x2000;
  return c;
}

int CodePointCompare(QStringView a, QStringView b) {
  qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x != y) return Fixup(x) < Fixup(y) ? -1 : 1;
  }
  // With equal units up to the shorter length the shorter text sorts first: "ab" before "abc".
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool IsAscii(const char* s, int n) {
  for (int i = 0; i < n; ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  return true;
}

// The code point at s[i] of UTF-8 text, i moved past it; a stray byte stands for itself.
char32_t NextCodePoint(const char* s, int n, int& i) {
  auto byte = [&](int k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  // The lead byte gives the number of continuation bytes; an ASCII or continuation byte (below
  // 0xC0) counts alone.
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  // A sequence running past the end of the text is not decoded; its lead byte stands for itself.
  if (extra == 0 || i + extra >= n) {
    ++i;
    return c;
  }
  // Keeps the lead byte's payload bits: 0xC3 0xA9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9, "é".
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char t = byte(i + k);
    // A byte that is not a continuation byte ends decoding; only the lead byte is consumed.
    if ((t & 0xC0) != 0x80) {
      ++i;
      return c;
    }
    cp = (cp << 6) | (t & 0x3F);
  }
  i += extra + 1;
  return cp;
}

// Folds only A to Z, which case folding does too for ASCII.
inline unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

int NoCaseCollate(void*, int n1, const void* p1, int n2, const void* p2) {
  auto a = static_cast<const char*>(p1);
  auto b = static_cast<const char*>(p2);
  // Pure ASCII on both sides takes a byte loop with no decoding.
  if (IsAscii(a, n1) && IsAscii(b, n2)) {
    int n = std::min(n1, n2);
    for (int i = 0; i < n; ++i) {
      unsigned char x = Lower(static_cast<unsigned char>(a[i])), y = Lower(static_cast<unsigned char>(b[i]));
      if (x != y) return x < y ? -1 : 1;
    }
    return n1 < n2 ? -1 : n1 > n2 ? 1 : 0;
  }
  // Code point by code point, each folded, without making strings: the same
  // order as CompareKeyText, which folds whole strings the same way.
  int i = 0, j = 0;
  while (i < n1 && j < n2) {
    char32_t x = NextCodePoint(a, n1, i), y = NextCodePoint(b, n2, j);
    x = x < 0x80 ? Lower(static_cast<unsigned char>(x)) : QChar::toCaseFolded(x);
    y = y < 0x80 ? Lower(static_cast<unsigned char>(y)) : QChar::toCaseFolded(y);
    if (x != y) return x < y ? -1 : 1;
  }
  // The side with bytes left is the longer one and sorts after.
  return i < n1 ? 1 : j < n2 ? -1 : 0;
}

QString TextArg(sqlite3_value* v) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// velmora_startswith(text, prefix, nocase): a range's text end bound.
void StartsWithFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // A non-text value never matches a text bound.
  if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
    sqlite3_result_int(ctx, 0);
    return;
  }
  sqlite3_result_int(ctx, KeyTextStartsWith(TextArg(argv[0]), TextArg(argv[1]), sqlite3_value_int(argv[2]) != 0));
}

// velmora_locate(text, wanted, options): Locate's text test (1: without
// regard to case, 2: the text begins with what is wanted).
void LocateFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // NULL never matches; bit 1 of options selects case folding, bit 2 a prefix test.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_int(ctx, 0);
    return;
  }
  int options = sqlite3_value_int(argv[2]);
  Qt::CaseSensitivity cs = options & 1 ? Qt::CaseInsensitive : Qt::CaseSensitive;
  QString have = TextArg(argv[0]), want = TextArg(argv[1]);
  sqlite3_result_int(ctx, options & 2 ? have.startsWith(want, cs) : have.compare(want, cs) == 0);
}

}  // namespace

// Must run on each connection before it reads or writes an index that names the collation or a
// statement that calls these functions.
void RegisterKeyCollations(sqlite3* db) {
  sqlite3_create_collation_v2(db, NoCaseCollation, SQLITE_UTF8, nullptr, NoCaseCollate, nullptr);
  sqlite3_create_function_v2(db, "velmora_startswith", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                             StartsWithFunction, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "velmora_locate", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, LocateFunction,
                             nullptr, nullptr, nullptr);
}

int CompareKeyText(const QString& a, const QString& b, bool noCase) {
  if (!noCase) return CodePointCompare(a, b);
  // Folds whole strings, then compares by code point, the same order as NoCaseCollate gives byte
  // by byte.
  return CodePointCompare(a.toCaseFolded(), b.toCaseFolded());
}

bool KeyTextStartsWith(const QString& text, const QString& prefix, bool noCase) {
  if (!noCase) return text.startsWith(prefix);
  return text.toCaseFolded().startsWith(prefix.toCaseFolded());
}

namespace {

// SQLite's classes of stored values, in its order.
int ValueClass(const QVariant& v) {
  // Class 0 NULL, 1 numbers (bool too), 2 text and any other type, 3 bytes, in SQLite's order.
  if (!v.isValid() || v.isNull()) return 0;
  switch (v.typeId()) {
    case QMetaType::Bool: case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::Double:
      return 1;
    case QMetaType::QByteArray: return 3;
    default: return 2;
  }
}

}  // namespace

int CompareKeyValue(const QVariant& a, const QVariant& b, bool noCase) {
  int ca = ValueClass(a), cb = ValueClass(b);
  if (ca != cb) return ca < cb ? -1 : 1;
  switch (ca) {
    case 0: return 0;
    case 1: {
      // Integers are compared as qint64 so that values past double precision stay apart; a double
      // on either side compares both as doubles: 3 against 2.5 gives 1.
      if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double) {
        qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : x > y ? 1 : 0;
      }
      double x = a.toDouble(), y = b.toDouble();
      return x < y ? -1 : x > y ? 1 : 0;
    }
    case 2: return CompareKeyText(a.toString(), b.toString(), noCase);
    // Bytes compare as unsigned bytes, a shorter prefix first.
    default: {
      QByteArray x = a.toByteArray(), y = b.toByteArray();
      return x < y ? -1 : x > y ? 1 : 0;
    }
  }
}

int CompareRowToKey(const std::vector<QVariant>& row, const std::vector<KeyPart>& key, const KeyOrder& order) {
  // Only as many parts as both row and key have are compared, so a shorter key equals every row it
  // is a prefix of.
  for (size_t i = 0; i < key.size() && i < row.size(); ++i) {
    const KeyPart& part = key[i];
    bool noCase = i < order.noCase.size() && order.noCase[i];
    int c;
    switch (part.bound) {
      // Open bounds stand before or after every row in the index's own order.
      case KeyBound::Lowest: return 1;
      case KeyBound::Highest: return -1;
      case KeyBound::Prefix:
        // A Prefix part that the row's text begins with is equal; anything else is compared whole:
        // "Bz" against "Ba" gives 1, "B" against "Ba" gives -1.
        if (ValueClass(row[i]) == 2 && KeyTextStartsWith(row[i].toString(), part.value.toString(), noCase)) {
          c = 0;
          break;
        }
        [[fallthrough]];
      default: c = CompareKeyValue(row[i], part.value, noCase);
    }
    if (c != 0) return order.descending ? -c : c;
  }
  return 0;
}
