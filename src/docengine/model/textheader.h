// The document header: what applies to a whole document.
//
// TTextHeader holds the page (a default set and the current set, with the
// orientation), the header and footer distances, the font table that character
// attributes index, the 16-colour palette, the table of tab stops that
// paragraphs select from by bit, unit and tab-rounding preferences, document
// information, the reader and writer options, and device-unit copies of the page
// geometry for the current output resolution. Measures are twips.
#pragma once

#include <QChar>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "docengine/model/pagesize.h"

using TColor = int32_t;  // B*65536 + G*256 + R, or a system colour (top bit)

enum TWPUnit { UnitCm, UnitIn, UnitPt, UnitPix };

enum TOneStoreOption {
  soNoColorTableInRTF, soNoPageFormatInRTF, soHardLineBreaks, soNoNULLChar,
  soNoNumberCompatibilityText, soOnlyNumberCompatibilityText, soNoOutlineStyleTable,
  soNoHeaderText, soNoFooterText, soWordwrapInformation, soNewParInTableCell,
  soNoShadingInformation, soOnlyHTMLBody, soIgnoreHTMLFont
};
enum TOneLoadOption {
  loIgnoreDefaultTabstop, loIgnorePageSize, loIgnoreHeaderFooter, loIgnorePageMargins,
  loIgnoreOutlineStyles, loIgnoreFonts, loIgnoreFontSize, soIgnoreWordwrapInformation
};
// Sets of the options above: bit (1 << value).
using TStoreOptions = uint32_t;
using TLoadOptions = uint32_t;
constexpr uint32_t OptionBit(int option) { return 1u << option; }

// Tab kinds.
enum TTabKind : uint8_t { tkLeft = 0, tkRight = 1, tkCenter = 2, tkDecimal = 3, tkAny = 4 };

class TTextHeader {
 public:
  static constexpr int FontSlots = 100;
  static constexpr int UsableFontSlots = 99;  // AddFont answers 99 when these are full
  static constexpr int FontNameMax = 31;
  static constexpr int TabSlots = 64;
  static constexpr int PaletteSize = 16;
  static constexpr int MinHeaderFooterDistance = 254;
  static constexpr int FreeTabSortKey = 16777215;

  struct FontSlot {
    QString Name;                // empty = free
    int32_t PitchAndFamily = 0;  // family in the high nibble of the low byte
    int32_t Charset = -1;        // -1 default, 2 symbol
  };
  struct TabSlot {
    int32_t Pos = 0;        // twips; 0 = free
    int32_t DevicePos = 0;  // device units
    uint8_t Kind = tkLeft;
  };
  // The page geometry in device units.
  struct DeviceMetrics {
    int PageWidth = 0, PageHeight = 0;
    int LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;
    int MarginHeader = 0, MarginFooter = 0;
    int TextWidth = 0, TextHeight = 0;
    int DefaultTab = 0;
  };

  TTextHeader();
  ~TTextHeader();
  TTextHeader(const TTextHeader&) = delete;
  TTextHeader& operator=(const TTextHeader&) = delete;

  void Reset();
  void Assign(const TTextHeader& source);
  void AssignPageLayout(const TTextHeader& source);

  // ---- Published values without behaviour ----
  TStoreOptions StoreOptions = 0;
  TLoadOptions LoadOptions = 0;
  QString Title, Subject, Comment;
  QString InitCode, DataFiles;  // the document's initialisation code and data-file list
  TWPUnit UsedUnit = UnitCm;
  bool RoundTabs = true;
  int RoundTabsDivForInch = 90;
  int RoundTabsDivForCm = 144;
  QChar DecimalTabChar;
  bool PrintHeaderFooterInPageMargins = true;
  int32_t DefaultPageWidth = 12240, DefaultPageHeight = 15840;
  int32_t DefaultTopMargin = 1440, DefaultBottomMargin = 1440;
  int32_t DefaultLeftMargin = 1880, DefaultRightMargin = 1880;
  int32_t DefaultMarginHeader = 720, DefaultMarginFooter = 720;
  bool DefaultLandscape = false;
  bool RichText = true;  // the engine's memory format, kept here for the readers

  // ---- Page properties ----
  // Width and height answer in portrait terms: while Landscape is set they read
  // and write the stored current height and width crosswise.
  int32_t PageWidth() const { return landscape_ ? height_ : width_; }
  int32_t PageHeight() const { return landscape_ ? width_ : height_; }
  void SetPageWidth(int32_t value);
  void SetPageHeight(int32_t value);
  // Width and height in the current orientation, as stored.
  int32_t CurrentWidth() const { return width_; }
  int32_t CurrentHeight() const { return height_; }
  int32_t LeftMargin() const { return left_; }
  int32_t RightMargin() const { return right_; }
  int32_t TopMargin() const { return top_; }
  int32_t BottomMargin() const { return bottom_; }
  void SetLeftMargin(int32_t value);
  void SetRightMargin(int32_t value);
  void SetTopMargin(int32_t value);
  void SetBottomMargin(int32_t value);
  int32_t MarginHeader() const { return marginHeader_; }
  int32_t MarginFooter() const { return marginFooter_; }
  void SetMarginHeader(int32_t value) { marginHeader_ = value; }
  void SetMarginFooter(int32_t value) { marginFooter_ = value; }
  bool Landscape() const { return landscape_; }
  void SetLandscape(bool value);
  TWPPageSettings PageSize() const { return pageSize_; }
  void SetPageSize(TWPPageSettings value);
  TWPPageSettings DefaultPageSize() const { return defaultPageSize_; }
  void SetDefaultPageSize(TWPPageSettings value);
  int DefaultTabstop() const { return defaultTab_; }
  void SetDefaultTabstop(int value);

  // ---- Change notification ----
  void BeginUpdate() { updateLock_ = true; }
  void EndUpdate();
  void Changed();
  std::function<void(bool)> OnChange;
  std::function<void(TTextHeader&)> OnTabTableFull;

  // ---- Device resolution and metrics ----
  int XPixelsPerInch = 0;
  int YPixelsPerInch = 0;
  int LayoutDistance = 282;  // twips between pages in the page-layout modes
  DeviceMetrics Device;
  void UpdateDeviceMetrics();
  void UpdateTabAndTextMetrics();

  // ---- Fonts ----
  std::array<FontSlot, FontSlots> Fonts;
  // Slot of the name (case-insensitive), added in the first free slot when
  // missing; 99 when the table is full.
  int AddFont(const QString& name);
  QString FontName(int slot) const;
  void ClearFonts();

  // ---- Palette ----
  std::array<TColor, PaletteSize> Palette{};
  std::array<bool, PaletteSize> PaletteInUse{};
  bool PaletteLocked = false;
  // Index of a colour: an exact entry, else a free entry that takes it (true);
  // else the nearest entry in use, or -1 (false).
  bool ColorToIndex(TColor colour, int& index);
  static TColor DefaultPaletteColor(int index);

  // ---- Tabs ----
  std::array<TabSlot, TabSlots> Tabs;
  std::array<uint8_t, TabSlots> TabOrder{};  // slots by position, free slots last
  uint64_t CurrentTabSet = 0;
  uint8_t DefaultTabKind = tkLeft;
  bool ExactTabPositions = false;  // one shot: the next AddTabStop does not round
  int AddTabStop(int position, int kind);
  int FindTab(int& position, int kind) const;
  int FindTabInSet(int position, int kind, uint64_t tabSet) const;
  int RoundTabPosition(int position) const;
  void ClearTabs();
  void SortTabs();
  uint32_t SelectAllTabs();

 private:
  int FindTabExact(int position, int kind, uint64_t tabSet) const;
  int FreeTabSlot() const;
  void SwapOrientation();

  int32_t width_ = 0, height_ = 0;
  int32_t left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
  int32_t marginHeader_ = 0, marginFooter_ = 0;
  bool landscape_ = false;
  TWPPageSettings pageSize_ = wp_Custom;
  TWPPageSettings defaultPageSize_ = wp_Custom;
  int defaultTab_ = 0;
  bool updateLock_ = false;
};

// Bit of tab slot i in a paragraph's tab set.
constexpr uint64_t TabBit(int slot) { return uint64_t(1) << slot; }
