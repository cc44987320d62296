// User menus of the main window: a menu file (.MNU) read into a menu panel,
// its items running their programs through the user-menu action.
//
// A menu file is a component resource: the kind tag at the start of its name,
// then a component image of a TMainMenu (the name's 22nd character "2") or of
// a TMenuPanel that owns one. The items are TVOMenuItem with their caption,
// short cut, hint and the program, label and new-window flag they run; nested
// items become sub-menus. Only menu classes are read: anything else in the
// file is refused as a damaged stream.
#pragma once

#include <QByteArray>
#include <QMenuBar>
#include <QString>

class TMenuPanel;
struct StreamObject;

// The user's main menu. Its Tag counts its actions in progress.
class TMainMenu : public QMenuBar {
  Q_OBJECT
 public:
  explicit TMainMenu(QWidget* parent = nullptr) : QMenuBar(parent) {}
};

// Reads the menu file's bytes into panel: a new TMainMenu under the panel, the
// last one the file holds; nullptr when the file holds no main menu. Raises
// EInvalidImage or EReadError on a damaged file.
TMainMenu* ReadMenuFile(const QByteArray& bytes, TMenuPanel* panel);

// The Windows short-cut code of a menu item (virtual key, 0x2000 Shift, 0x4000
// Ctrl, 0x8000 Alt) as a key sequence; empty for 0 or a key without one.
QKeySequence ShortCutToKeySequence(int code);
