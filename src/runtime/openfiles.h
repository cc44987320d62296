// Opening files into their windows.
//
// One opener per kind of file window: documents, program editors, memory
// files and screens. Each resolves the name (an open file first), reuses the
// window that shows the file already or makes room under the kind's limit and
// loads the file into a new window, places it in a frame, shows it or keeps it
// hidden (display lock, background opening), and records the file as the
// current file of its kind and in the navigation history. Screens then run
// their data stages. Windows reach the openers through windowlists.h, so a
// kind whose window is not built yet fails with its own error code.
#pragma once

#include <QString>
#include <functional>

class QWidget;

// The command's settings an opener follows; the interpreter installs where they
// come from (the ";" options of the running command).
struct OpenOptions {
  bool DisplayLock = false;  // open hidden, no frame, no navigation entry
  QString IntoFrame;         // ";INTO": this frame, or "NOFRAME"
  QString TargetFrame;       // the frame new windows go to
  bool Reload = false;       // an open window loads its file again
  bool Refresh = false;      // an open screen applies its text variables and conditions again
  bool NavigationOn = true;  // opened names enter the navigation history
  QString AsFormat;          // ";AS": the format a name is to be taken in
};
void SetOpenOptionsSource(std::function<OpenOptions()> source);
OpenOptions CurrentOpenOptions();

bool OpenDocumentWindow(const QString& name);
bool OpenProgramWindow(const QString& name);
bool OpenMemoryWindow(const QString& name);
bool OpenScreenWindow(const QString& name);

// The main window's active child window; nullptr when it has none.
QWidget* ActiveChild();
// The active child exists and is maximised; false on any failure.
bool ActiveChildMaximised();
// Normal state, then placed at 0,0 over the main window's client area less the
// heights of its visible "Panel1" and "MainToolbar".
void MaximiseInClient(QWidget* form);

// The value of a call parameter NAME=value without its quotes when it is
// quoted ('...' or "..."), else as it stands.
QString CallParameterValue(const QString& entry);
