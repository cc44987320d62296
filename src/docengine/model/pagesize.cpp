// Paper-size table and unit conversions.
#include "docengine/model/pagesize.h"

#include <array>
#include <cstdlib>

#include "core/numeric.h"

namespace {

// Rows are indexed by TWPPageSettings, so their order must match the enum; the custom row has
// paper code -1.
const std::array<TWPPageSize, PageSettingsCount> kPageSizes = {{
    {-1, false, 21.0f, 29.0f, "Custom"},
    {1, true, 8.5f, 11.0f, "Letter 8 1/2 x 11 in"},
    {5, true, 8.5f, 14.0f, "Legal 8 1/2 x 14 in"},
    {7, true, 7.25f, 10.5f, "Executive 7.25 x 10.5 in"},
    {8, false, 29.7f, 42.0f, "DIN A3 297 x 420 mm"},
    {9, false, 21.0f, 29.7f, "DIN A4 210 x 297 mm"},
    {11, false, 14.8f, 21.0f, "DIN A5 148 x 210 mm"},
    {1000, false, 10.5f, 14.8f, "DIN A6 105 x 148 mm"},
}};

int ToTwips(const TWPPageSize& row, float value) {
  return row.Inches ? InchToTwips(value) : CmToTwips(value);
}

}  // namespace

const TWPPageSize& PageSizeRow(TWPPageSettings size) { return kPageSizes[size_t(size)]; }

int PageSizeWidthTwips(TWPPageSettings size) {
  return ToTwips(PageSizeRow(size), PageSizeRow(size).Width);
}
int PageSizeHeightTwips(TWPPageSettings size) {
  return ToTwips(PageSizeRow(size), PageSizeRow(size).Height);
}

int PageSizeLookup(int width, int height, TWPPageSettings& index) {
  constexpr int tolerance = 29;
  // Searches from A6 down to Letter and takes the first size within tolerance; the custom row is
  // never compared.
  for (int s = wp_DinA6; s >= wp_Letter; --s) {
    auto size = TWPPageSettings(s);
    // A4 is 21.0 by 29.7 cm, that is 11906 by 16838 twips, so a page of 11900 by 16840 twips is
    // taken as A4, paper code 9.
    if (std::abs(PageSizeWidthTwips(size) - width) <= tolerance &&
        std::abs(PageSizeHeightTwips(size) - height) <= tolerance) {
      index = size;
      return PageSizeRow(size).Paper;
    }
  }
  // Without a match the size is custom and the paper code is -1.
  index = wp_Custom;
  return PageSizeRow(wp_Custom).Paper;
}

int CmToTwips(double cm) { return int(RoundHalfEven(cm * TwipsPerCm)); }
int InchToTwips(double inch) { return int(RoundHalfEven(inch * TwipsPerInch)); }
double TwipsToCm(int twips) { return twips / TwipsPerCm; }
double TwipsToInch(int twips) { return double(twips) / TwipsPerInch; }
