// The key table's entries for the built-ins that exist; see builtins.h.
//
// Keys are written as their two letters. Under a key the names are compared
// in the order given and the first match wins; a key with one candidate of
// NameCompare::Any calls it for every name with those letters.
#include "language/builtins.h"

#include "language/evalstate.h"
#include "language/functable.h"
#include "runtime/runtime.h"

namespace {

int Key(const char letters[3]) { return letters[0] * 256 + letters[1]; }

// A name of a function that is still to come, listed so that it does not
// fall through to its neighbour under the same key.
void NotYetBuilt(const QString&, QString&) { Rt().StateCode = ErrFunctionNotSupported; }

BuiltinCandidate Any(BuiltinFunction f, int type = rtOther) { return {QString(), NameCompare::Any, std::move(f), type}; }

BuiltinCandidate Full(const char* name, BuiltinFunction f, int type = rtOther) {
  return {QString::fromLatin1(name), NameCompare::Full, std::move(f), type};
}

BuiltinCandidate Prefix(const char* name, BuiltinFunction f, int type = rtOther) {
  return {QString::fromLatin1(name), NameCompare::Prefix, std::move(f), type};
}

void Single(const char letters[3], BuiltinFunction f, int type = rtOther) {
  RegisterFunctionKey({Key(letters), {Any(std::move(f), type)}});
}

}  // namespace

void RegisterBuiltins() {
  // Text.
  Single("ID", BuiltinMid, rtText);
  Single("EF", BuiltinLeft, rtText);
  Single("IG", BuiltinRight, rtText);
  Single("EL", BuiltinDelete, rtText);
  Single("EN", BuiltinLen, rtNumber);
  Single("N$", BuiltinInStr, rtNumber);
  Single("EP", BuiltinReplace, rtText);
  Single("PP", BuiltinUpper);
  Single("OW", BuiltinLower);
  Single("RO", BuiltinProper);
  RegisterFunctionKey({Key("RI"),
                       {Prefix("PRISET", NotYetBuilt), Prefix("TRIM", BuiltinTrim),
                        Prefix("WRITEPORT", NotYetBuilt)}});
  RegisterFunctionKey({Key("UO"), {Full("QUOTE", BuiltinQuote)}});

  // Numbers.
  Single("BS", BuiltinAbs, rtNumber);
  Single("GN", BuiltinSgn);
  Single("NT", BuiltinInt, rtNumber);
  Single("AL", BuiltinVal, rtNumber);
  Single("AX", BuiltinMax, rtNumber);
  RegisterFunctionKey({Key("IN"),
                       {Full("MIN", BuiltinMin, rtNumber), Full("SIN", BuiltinSin, rtNumber),
                        Full("FIND", NotYetBuilt)},
                       false,
                       NoMatch::SyntaxError});
  RegisterFunctionKey({Key("AC"), {Full("BACK", NotYetBuilt), Any(BuiltinFact, rtNumber)}});
  Single("OG", BuiltinLog, rtNumber);
  RegisterFunctionKey({Key("AN"),
                       {Full("TAN", BuiltinTan, rtNumber), Full("HANGUP", NotYetBuilt),
                        Full("RANDOM", BuiltinRandom, rtNumber)}});
  Single("TA", BuiltinAtan, rtNumber);
  // The key of COS: the function its name says.
  Single("OS", BuiltinCos, rtNumber);

  // Dates.
  Single("AT", BuiltinDate);
  Single("ER", BuiltinPeriod, rtNumber);
  Single("ON", BuiltinLongDate);
}
