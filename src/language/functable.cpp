// The built-in function table; see functable.h.
#include "language/functable.h"

#include <map>

namespace {
std::map<int, BuiltinKeyEntry>& Table() {
  // A function-local static, built on its first use and shared by every caller.
  static std::map<int, BuiltinKeyEntry> table;
  return table;
}
}  // namespace

int MakeFunctionKey(const QString& upperName) {
  // Example: "X" gives 88 * 256 + 32. "ABS" gives 'B' * 256 + 'S' and ignores the first letter, so
  // "OBS" shares its key. A two-letter name gives key 0.
  if (upperName.size() == 1) return upperName[0].unicode() * 256 + 32;
  if (upperName.size() < 3) return 0;
  return upperName[1].unicode() * 256 + upperName[2].unicode();
}

const BuiltinKeyEntry* FindFunctionKey(int key) {
  auto it = Table().find(key);
  return it == Table().end() ? nullptr : &it->second;
}

// Replaces the whole entry of the key, with all its candidates.
void RegisterFunctionKey(BuiltinKeyEntry entry) { Table()[entry.Key] = std::move(entry); }

void ClearFunctionTable() { Table().clear(); }

const BuiltinCandidate* MatchCandidate(const BuiltinKeyEntry& entry, const QString& upperName) {
  // The first candidate that matches wins. An Any candidate ends the search, so no candidate
  // listed after it is ever reached.
  for (const BuiltinCandidate& c : entry.Candidates) {
    switch (c.Compare) {
      case NameCompare::Any: return &c;
      case NameCompare::Full: if (upperName == c.Text) return &c; break;
      case NameCompare::Prefix: if (upperName.startsWith(c.Text)) return &c; break;
    }
  }
  return nullptr;
}
