// Built-in functions on text: MID, LEFT, RIGHT, DELETE, LEN, IN$, REPLACE,
// TRIM, UPPER, LOWER, PROPER and QUOTE.
//
// Each takes the raw argument text and writes one result text (the built-in
// contract of functable.h). Counts and positions are 1-based whole numbers,
// rounded with halves away from zero, and parts are clamped to the text, so a
// start or count outside it gives a shorter or empty part rather than a
// failure. With the project setting StripAndPadVars on, MID and LEFT pad their
// result with blanks to the length asked for.
#pragma once

#include <QString>

void BuiltinMid(const QString& args, QString& result);
void BuiltinLeft(const QString& args, QString& result);
void BuiltinRight(const QString& args, QString& result);
void BuiltinDelete(const QString& args, QString& result);
void BuiltinLen(const QString& args, QString& result);
void BuiltinInStr(const QString& args, QString& result);  // IN$
void BuiltinReplace(const QString& args, QString& result);
void BuiltinTrim(const QString& args, QString& result);
void BuiltinUpper(const QString& args, QString& result);
void BuiltinLower(const QString& args, QString& result);
void BuiltinProper(const QString& args, QString& result);
void BuiltinQuote(const QString& args, QString& result);

// Every occurrence of sought in text replaced, ignoring case; each search
// starts again at the front of the text, but text a replacement has put in is
// never searched again, so the loop always ends. An empty sought text
// replaces nothing.
QString ReplaceIgnoringCase(const QString& text, const QString& sought, const QString& replacement);

// Longest result MID and LEFT pad to; a longer length is code 15.
constexpr qsizetype MaxPaddedLength = qsizetype(1) << 24;
