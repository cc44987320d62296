// Built-in functions on numbers: ABS, SGN, INT, VAL, MAX, MIN, FACT, LOG, SIN,
// TAN, ATAN and RANDOM (COS reaches ATAN through its key).
//
// Arguments are evaluated as nested expressions and read in the configured
// number notation; a value that is no number, and any maths failure (a
// logarithm of 0 or less, an overflow), is StateCode 15 "Illegal Maths".
// Results are the shortest general number text. MAX and MIN give back the
// winning argument's own text, so leading zeros survive.
#pragma once

#include <QString>
#include <cstdint>

void BuiltinAbs(const QString& args, QString& result);
void BuiltinSgn(const QString& args, QString& result);
void BuiltinInt(const QString& args, QString& result);
void BuiltinVal(const QString& args, QString& result);
void BuiltinMax(const QString& args, QString& result);
void BuiltinMin(const QString& args, QString& result);
void BuiltinFact(const QString& args, QString& result);
void BuiltinLog(const QString& args, QString& result);
void BuiltinSin(const QString& args, QString& result);
void BuiltinTan(const QString& args, QString& result);
void BuiltinAtan(const QString& args, QString& result);
void BuiltinRandom(const QString& args, QString& result);

// Seeds the generator behind RANDOM; start-up seeds it once from the clock.
void SeedRandom(uint64_t seed);
