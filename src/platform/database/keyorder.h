// Key order: how index keys compare, in SQLite and in the cursor alike.
//
// An index orders its rows by its fields, each ascending or descending, text
// either by code point or without regard to case. The case-insensitive order
// is a collation registered on every connection ("VELMORA_NOCASE"): Unicode
// case folding, so "É" and "é" are one key. The cursor's key search, ranges
// and the place of a posted row compare keys with the same functions, so what
// SQLite sorts and what the cursor searches always agree. A bound may be open
// (lower or higher than every value) and a text end bound may be a prefix.
#pragma once

#include <QString>
#include <QVariant>
#include <vector>

struct sqlite3;

inline constexpr const char* NoCaseCollation = "VELMORA_NOCASE";

// Registers the case-insensitive collation on a connection.
void RegisterKeyCollations(sqlite3* db);

// Code-point order of two texts; case folded first when noCase.
int CompareKeyText(const QString& a, const QString& b, bool noCase);
// True when text begins with prefix (case folded when noCase).
bool KeyTextStartsWith(const QString& text, const QString& prefix, bool noCase);

// The order of one index: the columns (positions in the field definitions) and
// per column whether it is text compared without case; descending for all.
struct KeyOrder {
  std::vector<int> columns;
  std::vector<bool> noCase;
  bool descending = false;
  bool unique = false;  // no two rows share a key without a blank part
  bool Indexed() const { return !columns.empty(); }
};

// One component of a key to compare against: a value, or an open bound that
// stands before (Lowest) or after (Highest) every row in the index's order.
enum class KeyBound { Value, Lowest, Highest, Prefix };
struct KeyPart {
  QVariant value;  // invalid = NULL (with KeyBound::Value)
  KeyBound bound = KeyBound::Value;
};

// Compares two stored values in SQLite's order (NULL, numbers, text, bytes).
int CompareKeyValue(const QVariant& a, const QVariant& b, bool noCase);
// Compares a row's key columns with the first key.size() parts of a key, in the
// index's order (descending reverses). A Prefix part equals every text that
// begins with it.
int CompareRowToKey(const std::vector<QVariant>& row, const std::vector<KeyPart>& key, const KeyOrder& order);
