// The user preferences in the registry store.
//
// Each user keeps personal preferences under one key of the registry store:
// regional dates, word-processor flags, HTTP and e-mail settings, the placement
// of the main and command windows, the zoom of each screen resolution, and the
// command and address histories. LoadPreferences reads them once after the
// project file, so a stored value overrides the project's; SavePreferences
// writes the preference sections; SaveWindowState writes what the main window
// keeps at close. Passwords are written only in the protected form.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

// The key of the preferences, relative to the current user's root.
inline const QString PreferencesKey = QStringLiteral("Software\\Velmora Vivede Software\\Velmora Vivede\\Rezivud");
constexpr int MaxHistoryEntries = 20;

// The screen the preferences are read and written for.
struct ScreenInfo {
  int Width = 1024, Height = 768;
  int PixelsPerInch = 96;
};

void LoadPreferences(const ScreenInfo& screen);
void SavePreferences();

// What the main window keeps at close, beyond the environment fields.
struct WindowState {
  int CommandWinTop = 0, CommandWinLeft = 0, CommandWinWidth = 0, CommandWinHeight = 0;
  int CommandWinState = 0;
  int CommandPanelHeight = 0;
  bool CommandSingleEdit = true, CommandAddressBar = false;
  QStringList AddressHistory, CommandHistory;  // first line first
  int MainWinTop = 0, MainWinLeft = 0, MainWinWidth = 0, MainWinHeight = 0, MainWinState = 0;
  int MainWinPixelsPerInch = 96;
};
// Writes the state in the order the close gives; a failure ends the writing
// silently. True when everything was written.
bool SaveWindowState(const WindowState& state, const ScreenInfo& screen);

// The histories stored, at most MaxHistoryEntries each, in their saved order.
struct Histories {
  QStringList Commands, Addresses;
};
Histories LoadHistories();

// The main window's placement from the preferences: sizes scaled from the stored
// pixels per inch to the screen's, then held on the screen.
QRect RestoredPlacement(const ScreenInfo& screen);
// A rectangle pulled back onto a screen of the given size.
QRect KeptOnScreen(QRect r, QSize screen);
// The automatic zoom of a client area of that height: 100 + MulDiv(h - 600,
// 100, h), at least 100.
int AutomaticZoom(int clientHeight);
