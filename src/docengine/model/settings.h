// Process-wide settings and tables of the document engine, and its start-up.
//
// The engine keeps a few values every engine object reads: the default reader
// and writer class names, the message hook, the decimal character, the size of
// new font caches, the default font size, the bullet, the word-delimiter table
// and the hexadecimal digit tables. InitDocEngine() runs the engine units'
// initialisations in their start-up order (shared settings, the class registry
// entries each format adds, the reference printer) before any window exists;
// ResetEngineSettings() puts everything back for tests.
#pragma once

#include <QChar>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "docengine/model/pagesize.h"

// The six class names through which every choice of a reader or writer goes.
struct TDefaultReaderWriter {
  QString TextWriter = "TWPTextWriter";
  QString RTFWriter = "TWPRTFWriter";
  QString HTMLWriter = "TWPHTMLWriter";
  QString TextReader = "TWPTextReader";
  QString RTFReader = "TWPRTFReader";
  QString HTMLReader = "TWPHTMLReader";
};

struct TWPEngineSettings {
  TWPEngineSettings();

  std::function<int(int, int, TWPPageSettings&)> PageSizeLookupHook;
  TDefaultReaderWriter DefaultReaderWriter;
  QChar DecimalChar = '.';
  std::function<QString(int)> MessageHook;
  // The audible warning of a refused key (a cell that takes no text); the
  // editor control installs the platform's beep, a model alone stays silent.
  std::function<void()> BeepHook;
  int MessageLanguageOffset = 0;
  bool CaretAllowed = false;   // the engine units have started: carets may be shown
  int FontCacheSize = 50;      // entries of a new engine's font-metrics cache
  int DefaultFontSize = 10;    // points
  // 1 for codes 0-64 except the digits; 0 for digits and codes 65-255.
  std::array<uint8_t, 256> WordDelimiter{};
  char16_t BulletChar = 108;
  QString BulletFont = "WingDings";
  // Hexadecimal digits: valid ('0'-'9', 'A'-'F', 'a'-'f') and value (0-15).
  std::array<uint8_t, 256> HexValid{};
  std::array<uint8_t, 256> HexValue{};
};

TWPEngineSettings& EngineSettings();

// A word-delimiter test that carries the table over to Unicode: characters
// beyond code 255 are word characters, as all codes above 64 are.
inline bool IsWordDelimiter(char16_t ch) {
  return ch < 256 && EngineSettings().WordDelimiter[ch] != 0;
}

// Unit initialisations, in start-up order.
void WPDefsInitialization();    // shared settings and tables, reference printer
void WPRtfTxtInitialization();  // hexadecimal digit tables
// The model's own units. The layers above run it first and then their units
// through RunEngineUnit (docengine/formats: InitDocFormats; docengine/editor:
// InitDocEngine, what the program calls once at start-up).
void InitEngineModel();
// Runs an upper layer's unit initialisation and keeps it, so that a reset runs
// it again.
void RunEngineUnit(void (*unit)());
// Releases what the initialisations hold (the reference printer).
void FinalizeDocEngine();
// Tests: fresh settings, an empty class registry filled again by the model's
// initialisations and the units run so far, no reference printer, the empty
// printer directory.
void ResetEngineSettings();
