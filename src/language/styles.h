// The style records of style sheets (Styles().StyleTable, capacity 3276): find and
// add a style, and apply the styles of a toolbar sub-panel.
//
// A style's Elements is a set: 1 font, 2 colour, 4 font size. AddStyle takes
// the element as its number (0 font, 1 colour, 2 font size).
#pragma once

#include <QFont>
#include <QString>

#include "core/fixedtable.h"

class QWidget;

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
// Applies the sub-panel's own style and its children's; needs the control
// property setters, so until they are in it sets ErrorCode 998.
void ApplySubPanelStyles(QWidget* subPanel);
