// The built-in function table, as the evaluator sees it.
//
// A call is picked by its FunctionKey, made from the second and third letters
// of the upper-case name (second * 256 + third; a one-character name gives its
// code * 256 + 32). Under one key the candidates are compared with the name in
// the order listed; a key with one candidate that compares with any name calls
// it for every name with those two letters.
//
// The contract of a built-in: it receives the unevaluated text between the
// parentheses, evaluates its own arguments, writes one result text, and
// reports failure only in the status words. RegisterBuiltins (builtins.h)
// enters the built-ins that exist; a key nothing entered gives StateCode 54.
#pragma once

#include <QString>
#include <functional>
#include <vector>

using BuiltinFunction = std::function<void(const QString& args, QString& result)>;

enum class NameCompare {
  Any,     // no comparison
  Full,    // the upper-case name equals Text
  Prefix,  // the name begins with Text
};

struct BuiltinCandidate {
  QString Text;
  NameCompare Compare = NameCompare::Any;
  BuiltinFunction Function;
  int ResultType = 0;        // LastResultType after a successful call; 0 leaves the built-in's
  bool NoArguments = false;  // acts at once; the rest of the expression is not read
};

// What a name with a known key that matches none of its candidates gives:
// StateCode 54 or StateCode 5.
enum class NoMatch { Unsupported, SyntaxError };

struct BuiltinKeyEntry {
  int Key = 0;
  std::vector<BuiltinCandidate> Candidates;
  bool CompareBeforeArguments = false;  // a mismatch fails before the argument group is taken
  NoMatch OnNoMatch = NoMatch::Unsupported;
};

int MakeFunctionKey(const QString& upperName);

// The registered entry of a key, or nullptr.
const BuiltinKeyEntry* FindFunctionKey(int key);
// Adds or replaces the entry of entry.Key.
void RegisterFunctionKey(BuiltinKeyEntry entry);
// Empties the table (tests).
void ClearFunctionTable();
// The candidate of entry that name matches, or nullptr.
const BuiltinCandidate* MatchCandidate(const BuiltinKeyEntry& entry, const QString& upperName);
