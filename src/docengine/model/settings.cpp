// Engine-wide settings and the start-up of the engine units.
#include "docengine/model/settings.h"

#include "docengine/model/classregistry.h"
#include "docengine/model/messages.h"
#include "docengine/model/refprinter.h"
#include "docengine/model/wpobject.h"
#include "docengine/model/wpole.h"
#include "core/formatsettings.h"

#include <algorithm>
#include <vector>

namespace {

// Each code from 0 to 64 gets 1 unless it is a digit; the value-initialised array leaves 0 for
// codes 65 to 255. For example, space (32) and ',' (44) get 1, '7' gets 0, and 'A' (65) gets 0.
std::array<uint8_t, 256> BuildWordDelimiters() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c <= 64; ++c) t[size_t(c)] = (c >= '0' && c <= '9') ? 0 : 1;
  return t;
}

// Both tables are zeroed first, so calling this again on filled tables gives the same result. Each
// hex digit gets valid 1 and its value; for example, 'c' gets value 12 and 'G' stays invalid.
void BuildHexTables(std::array<uint8_t, 256>& valid, std::array<uint8_t, 256>& value) {
  valid.fill(0);
  value.fill(0);
  for (int c = 0; c < 256; ++c) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    if (v >= 0) {
      valid[size_t(c)] = 1;
      value[size_t(c)] = uint8_t(v);
    }
  }
}

}  // namespace

// The hooks and tables are filled here, so a default-constructed value, as assigned in
// ResetEngineSettings, is already usable.
TWPEngineSettings::TWPEngineSettings()
    : PageSizeLookupHook(PageSizeLookup),
      MessageHook(LoadEngineMessage),
      WordDelimiter(BuildWordDelimiters()) {
  BuildHexTables(HexValid, HexValue);
}

// A function-local static, created on the first call and shared by every caller in the process.
TWPEngineSettings& EngineSettings() {
  static TWPEngineSettings settings;
  return settings;
}

// Puts the shared values back to their defaults and replaces the reference printer with a new
// default one.
void WPDefsInitialization() {
  TWPEngineSettings& s = EngineSettings();
  s.PageSizeLookupHook = PageSizeLookup;
  s.DefaultReaderWriter = TDefaultReaderWriter();
  s.DecimalChar = Formats().DecimalSeparator;
  s.MessageHook = LoadEngineMessage;
  s.MessageLanguageOffset = 0;
  s.FontCacheSize = 50;
  s.DefaultFontSize = 10;
  s.WordDelimiter = BuildWordDelimiters();
  s.BulletChar = 108;
  s.BulletFont = QStringLiteral("WingDings");
  ReferencePrinter() = TWPReferencePrinter();
}

void WPRtfTxtInitialization() {
  TWPEngineSettings& s = EngineSettings();
  BuildHexTables(s.HexValid, s.HexValue);
}

namespace {

std::vector<void (*)()>& EngineUnits() {
  static std::vector<void (*)()> units;
  return units;
}

}  // namespace

void InitEngineModel() {
  WPDefsInitialization();
  WPRtfTxtInitialization();
  WPObjInitialization();
  WPEmObjInit();
  WPOleObjInit();
  // Set last: TCaret::SetShown does nothing until this flag is true.
  EngineSettings().CaretAllowed = true;
}

void RunEngineUnit(void (*unit)()) {
  auto& units = EngineUnits();
  // A unit pointer is kept once even if passed again, but it is run on every call.
  if (std::find(units.begin(), units.end(), unit) == units.end()) units.push_back(unit);
  unit();
}

void FinalizeDocEngine() { ReleaseReferencePrinter(); }

// Order matters: the fresh settings turn CaretAllowed off, the registry is emptied, and then
// InitEngineModel refills it and turns CaretAllowed on. Only after that are the kept units run
// again, in the order they were first registered.
void ResetEngineSettings() {
  FinalizeDocEngine();
  EngineSettings() = TWPEngineSettings();
  ClearWPClassRegistry();
  SetPrinterDirectory(nullptr);
  InitEngineModel();
  for (void (*unit)() : EngineUnits()) unit();
}
