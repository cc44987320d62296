// The file browser of the command window: which files each of its pages lists,
// the captions of its buttons, the name a selected entry goes into a command
// under, the commands its buttons write, and the folder places and default
// folders it shows and sets.
//
// These are plain functions over the run-time environment so that the window
// (commanddialog.h) stays a thin layer over them and tests need no widgets.
// Every file name reaches a command through QuotedCommandName, so no name can
// add commands of its own.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

struct RunTimeState;

// One page of the browser's page control.
struct BrowserPage {
  const char* Caption;
  const char* Mask;           // the file list's mask
  const char* OpenCaption;    // "Get" or "Load"
  const char* EditCaption;    // "Execute", "Format", or nullptr when hidden
  const char* CreateCommand;  // what "Create" runs; nullptr: nothing
  bool CreateShown;           // "All" has no Create button
  // The page's default folder: names in it are written without their folder,
  // and "Current Project" is this folder.
  QString RunTimeState::*DefaultFolder;
  // What "Set Folder as Default for File Type Shown" sets.
  QString RunTimeState::*SettingFolder;
  // The main-window handler "Show Editor" calls; "" focuses the main window.
  const char* EditorHandler;
  // A command "Show Editor" runs instead of a handler ("SHOW"), or nullptr.
  const char* EditorCommand;
};

// The eleven pages in their order ("Data Selects" ... "All").
const std::vector<BrowserPage>& BrowserPages();
// The page of that caption; nullptr when there is none.
const BrowserPage* FindBrowserPage(const QString& caption);
// The page's default folder from the environment ("" when not set).
QString PageDefaultFolder(const BrowserPage& page);

// True when both name the same folder: delimiters of either kind, a trailing
// delimiter or not, compared in upper case. An empty folder matches nothing.
bool SameFolder(const QString& a, const QString& b);
// The name a selected file goes into a command under: without its folder when
// that folder is the page's default folder or DefLibDir, else in full.
QString BrowserEntryName(const QString& path, const BrowserPage& page);
// The name of a table of a database alias: "//ALIAS:TABLE".
QString AliasTableName(const QString& alias, const QString& table);

// What "Get"/"Load" writes for a name of that kind (FileKind words; "" or
// "FAILED" when the kind cannot be told). An outside document (kind "WP" or
// unknown, extension other than .VOT/.RTF/.TXT/.BAT) opens with its own
// program; menus, toolbars and INI files load as options; anything else is
// a GET. Command is empty when the name cannot be carried safely (see
// QuotedCommandName). In address-bar mode the bar loads Address, the name
// itself, when it is set; otherwise the bar gives way to the single box.
// A name the bar would not read as one file name (";", quotes, brackets ...)
// is never put there.
struct BrowserCommand {
  QString Command;
  QString Address;
};
BrowserCommand BrowserOpenCommand(const QString& name, const QString& kind);
// "Execute"/"Format": the caption upper-cased, then the quoted name: EXECUTE [X.PRG].
QString BrowserEditCommand(const QString& caption, const QString& name);
// "Create" on a page; "" when the page creates nothing.
QString BrowserCreateCommand(const BrowserPage& page);
// The command for an outside document: ex win '"NAME"'. Empty when the name
// holds a double quote (the program starter could not tell where it ends) or
// cannot be carried at all.
QString OutsideDocumentCommand(const QString& name);

// The folder places of PlacesCombo, in their order.
const QStringList& FolderPlaces();
// The place a folder is ("Custom" when none of the others).
QString PlaceOfFolder(const QString& folder, const BrowserPage& page);
// The folder of a place; "" for "Custom" and for places that are not set.
QString FolderOfPlace(const QString& place, const BrowserPage& page);

// The folder settings of the folder list's popup menu.
enum class FolderSetting { PageDefault, AllTypes, Library, Publish };
void SetDefaultFolders(FolderSetting setting, const QString& folder, const BrowserPage& page);
