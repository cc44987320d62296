// The style records of style sheets (Styles().StyleTable, capacity 3276): find,
// add and change a style, and the style lines of style-sheet files.
//
// A style's Elements is a set: 1 font, 2 colour, 4 font size. AddStyle takes
// the element as its number (0 font, 1 colour, 2 font size).
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <functional>

#include "core/fixedtable.h"


// Entry of StyleTable. Elements: 1 font, 2 colour, 4 font size.
struct TVOStyleInfo {
  QString StyleSheet;
  QString StyleName;
  QFont Font;
  int FontColor = 0;  // the font's colour (a colour value)
  int Value = 0;
  int Elements = 0;
};

constexpr int StyleInfoSize = 20;
struct StyleState {
  FixedTable<TVOStyleInfo> StyleTable{StyleInfoSize};
};
StyleState& Styles();
void ResetStyles();


// 1-based index of the pair, names compared without regard to case; 0 when absent.
int FindStyle(const QString& sheet, const QString& style);
// Appends a style with a copy of font; at capacity shows "Too many styles
// defined!" and adds nothing. True when added.
bool AddStyle(const QString& sheet, const QString& style, const QFont& font, int element, int value);

constexpr int StyleElementFont = 1, StyleElementColour = 2, StyleElementSize = 4;

// The five options a style line may hold, in the order a style-sheet file
// writes them: ";STYLEFONTNAME", ";STYLEFONTSTYLE", ";STYLEFONTCOLOR",
// ";STYLEFONTSIZE", ";STYLECOLOR".
enum StyleOption { soFontName, soFontStyle, soFontColor, soFontSize, soColor };
const char* StyleOptionWord(StyleOption option);

// 0 when value suits the option, else the StateCode it gives: 47 for a size
// that is not a positive whole number, 33 for an empty text or a bad colour.
int CheckStyleOption(StyleOption option, const QString& value);
// Sets one attribute of the style (sheet, style), adding the style when it is
// not there (at capacity: the "Too many styles defined!" warning and false).
// A style that exists without a font takes no font change. The value must have
// passed CheckStyleOption.
bool SetStyleOption(const QString& sheet, const QString& style, StyleOption option, const QString& value);
// Appends a whole record, with AddStyle's capacity check and warning.
bool AddStyleInfo(TVOStyleInfo info);

// The value a style-sheet file keeps for a style: one piece per option, each a
// blank, the option word, a blank and the value in double quotes. Font names
// are written whole, however long.
QString StyleOptionLine(const TVOStyleInfo& style);
struct StyleLinePiece {
  StyleOption Option;
  QString Value;
};
// Reads a style line back. Only the five options are accepted, each with a
// quoted value taken as it stands (never evaluated); the font name may also
// come in the old cut form, whose closing quote is missing. False when any
// piece is something else.
bool ParseStyleOptionLine(const QString& line, QList<StyleLinePiece>& pieces);

// What the style functions need from the layers above, installed at start-up.
struct StyleServices {
  // Shows the style dialog for a sheet (style empty: all its styles).
  std::function<void(const QString& sheet, const QString& style)> EditStyles;
  // Styles every open screen and the main toolbar's sub-panels again.
  std::function<void()> ApplyAllStyles;
};
StyleServices& StyleHooks();
