// The argument steps every built-in function shares.
//
// A built-in receives the raw text between its parentheses. It trims it,
// splits it at the commas that stand outside quotes and parentheses
// (FindArgComma, evaluator.h), evaluates each part as a nested expression and
// converts the values it needs as numbers. Failures go to the status words
// only: 5 for a missing argument, 15 for a value that is no number, and
// whatever code a nested evaluation set stays as it is.
#pragma once

#include <QString>
#include <cstdint>

// The arguments of one call, split and trimmed.
struct BuiltinArgs {
  QString First, Second, Third;
  bool HasSecond = false, HasThird = false;
};

namespace args {

// True when StateCode or ErrorCode is set.
bool Failed();
// Sets StateCode to code and returns false, so that a step can end with it.
bool Fail(int code);

// Each split starts from an empty BuiltinArgs.
// Splits "first, second": no comma, or a comma at position 1, is code 5.
bool SplitTwo(const QString& text, BuiltinArgs& out);
// Splits "first, second[, third]": as SplitTwo, and in what follows the first
// comma a comma at position 1 is code 5 too. A third part that is empty after
// trimming counts as absent.
bool SplitThree(const QString& text, BuiltinArgs& out);
// Splits "first[, second]": a comma at position 1 is code 5; without a comma
// the whole text is the first part.
bool SplitOptionalSecond(const QString& text, BuiltinArgs& out);

// Evaluates text as a nested expression (rewritten for precedence first) and
// puts LastResultType back to 0; false when a status word is set.
bool Evaluate(const QString& text, QString& value);
// As Evaluate, but plain text (IsPlainText) is taken as it is.
bool EvaluateUnlessPlain(const QString& text, QString& value);
// As EvaluateUnlessPlain, with the value's outer blanks trimmed.
bool ValueUnlessPlain(const QString& text, QString& value);
// True while a program is only checked for its syntax: functions then check
// their arguments and do nothing.
bool Checking();
// Evaluates the parts of a call whose first two parts are required (code 5 when
// either is empty) and whose third, when given, is evaluated too.
bool EvaluateParts(const BuiltinArgs& a, QString& first, QString& second, QString& third);
inline bool EvaluateParts(const BuiltinArgs& a, QString& first, QString& second) {
  QString unused;
  return EvaluateParts(a, first, second, unused);
}

// value as a number in the configured notation; code 15 when it is not one.
bool Number(const QString& value, double& out);
// value as a number rounded to the nearest whole number, halves away from
// zero; code 15 when it is no number or too large for a whole number.
bool WholeNumber(const QString& value, int64_t& out);

// The shortest general text of a number (whole numbers without decimals).
QString NumberText(double value);

// Upper case of the ASCII letters a to z only.
QString AsciiUpper(const QString& s);
QString AsciiLower(const QString& s);

}  // namespace args
