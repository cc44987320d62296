// Paper sizes and the unit conversions of page measures.
//
// Pages are measured in twips. The named paper sizes carry the Windows paper
// code that device modes use; PageSizeLookup recognises a page size given in
// twips, within the tolerance that rounding from centimetres leaves.
#pragma once

#include <QString>

enum TWPPageSettings {
  wp_Custom, wp_Letter, wp_Legal, wp_Executive, wp_DinA3, wp_DinA4, wp_DinA5, wp_DinA6
};
constexpr int PageSettingsCount = wp_DinA6 + 1;

struct TWPPageSize {
  int Paper;        // Windows paper size code
  bool Inches;      // else centimetres
  float Width;      // in its unit
  float Height;
  const char* Name;
};

const TWPPageSize& PageSizeRow(TWPPageSettings size);
// The row's width and height in twips.
int PageSizeWidthTwips(TWPPageSettings size);
int PageSizeHeightTwips(TWPPageSettings size);

// The paper code of the named size whose width and height both lie within 29
// twips of the given ones (index := that size), else -1 with index wp_Custom.
int PageSizeLookup(int width, int height, TWPPageSettings& index);

// Nearest whole twips, ties to even.
int CmToTwips(double cm);
int InchToTwips(double inch);
double TwipsToCm(int twips);
double TwipsToInch(int twips);

constexpr double TwipsPerCm = 566.929;
constexpr int TwipsPerInch = 1440;
