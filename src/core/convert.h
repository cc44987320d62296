// Text and value conversion helpers.
//
// Every value of the command language is text, so numbers, dates, times, logical
// values, font styles and colours convert from and to text here. The helpers keep
// no state: they read the format settings (formatsettings.h, which also hold the
// project's own colour names) and the clock (for the current year). Positions
// are 1-based.
#pragma once

#include <QString>
#include <cstdint>

// ---- Text operations ----
// Equal without regard to letter case.
inline bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
QString TrimSpaces(const QString& s);  // blanks (32) only
int PosOfNth(const QString& sub, const QString& s, int n);
QString RemoveAllOf(const QString& sub, QString s);
QString WithTrailingBackslash(const QString& s);
int PosOutsideQuotes(const QString& sub, const QString& s);
QString QuoteWith(const QString& s, QChar q);
QString KeepDigits(const QString& s);
QString BoolToYN(bool b);

// ---- Numbers ----
// The platform's integer reading: leading blanks, a sign, decimal digits or
// hexadecimal after "$", nothing after. errorPos (1-based) is the first character
// rejected, 0 on success.
bool TryStrToInt(const QString& s, int64_t& value, int* errorPos = nullptr);
bool TryStrToInt(const QString& s, int& value);
// The platform's float reading: blanks around, sign, digits with the decimal
// separator, optional exponent.
bool TryStrToFloat(const QString& s, double& value);
// Tells the reading above that text reads as value, so that reading it back
// costs nothing; only for a text that reads exactly so (a whole number written
// with a number picture).
void NoteNumberText(const QString& text, double value);
bool IsFloatText(const QString& s);
bool IsNumberText(const QString& s);
QString RoundNumberText(const QString& s);
// Shortest general number text: up to 15 significant digits, exponent form
// ("1E20", "1.5E-6") for very large or small values.
QString FloatToText(double value);
// Formats with a number picture ("0.00", "#,##0", "0.###E+00", sections split
// by ";"); halves round away from zero.
QString FormatFloat(const QString& picture, double value);
// True for a picture of zeros with an optional point and zeros after it, as
// the number display builds them: its texts read back as the numbers written.
bool IsSimpleNumberPicture(const QString& picture);

// ---- Font styles: Bold bit 0, Italic bit 1, Underline bit 2, Strikeout bit 3 ----
enum FontStyleFlag { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
QString FontStylesToText(int styles);
int TextToFontStyles(const QString& s);

// ---- Colours: B*65536 + G*256 + R, or a system colour (0xFF000000 | index) ----
constexpr int32_t SystemColourBase = int32_t(0xFF000000u);
constexpr int32_t SystemColour(int index) { return SystemColourBase | index; }
constexpr bool IsSystemColour(int32_t colour) { return colour < 0; }
constexpr int32_t RGBValue(int r, int g, int b) { return r | (g << 8) | (b << 16); }
// The present RGB of a colour; a system colour is looked up in the palette.
int32_t ColourToRGB(int32_t colour);
// Raises EConvertError for an "RGB" part outside 0..255 and for a user colour
// whose value text is no integer.
int32_t ColourNameToValue(const QString& s);
QString ColourValueToName(int32_t colour);

// ---- Dates and times (day numbers, see datetime.h) ----
// Raise EConvertError with "'S' is not a valid date" / "... date and time".
double TextToDate(const QString& s);
double TextToTime(const QString& s);
double TextToDateTime(const QString& s);
bool IsDateTimeText(const QString& s);
// The scans under them; pos is 1-based and advances over what was read.
bool ScanDateText(const QString& s, int& pos, double& date);
bool ScanTimeText(const QString& s, int& pos, double& time);
// Formats a day number with a date/time picture (d, dd, ddd, dddd, ddddd, m, mm,
// mmm, mmmm, yy, yyyy, h, hh, n, nn, s, ss, z, zzz, am/pm, a/p, ampm, c, t, tt,
// "/" and ":" for the separators, quoted literals).
QString FormatDateTime(const QString& picture, double dateTime);
QString DateToText(double date);          // short date format
QString TimeToText(double time);          // long time format
QString DateTimeToText(double dateTime);  // short date, and long time when not midnight
