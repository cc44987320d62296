// System folders, environment values, command-line tokens and names.
//
// On Linux the shell folders come from QStandardPaths, or from under the folder
// named by VELMORA_HOME when it is set (tests always set it), so every per-user
// file can be moved as one. Both "\" and "/" count as path delimiters; the
// delimiter these helpers add is "/".
#pragma once

#include <QString>
#include <QStringList>

#include "platform/userfolder.h"  // VelmoraHome

constexpr QChar PathDelim = u'/';
inline bool IsPathDelimiter(QChar c) { return c == u'\\' || c == u'/'; }

QString WithoutPathDelimiter(const QString& path);
QString WithPathDelimiter(const QString& path);  // "" stays ""
QString FullPathName(const QString& path);
bool IsFolder(const QString& path);
inline bool HResultOK(int code) { return code >= 0; }
inline bool HResultFailed(int code) { return code < 0; }

// A shell folder by its CSIDL number; "" when Linux has no such folder.
QString ShellFolderPath(int csidl);
QString SysWow64Folder();  // always "": there is no 32-bit system folder here
QString TempFolder();      // always ends with the delimiter
bool IsWindowsNT();        // true: the NT rules of the callers apply

// The special-folder table of folder macros: per-user row, then common row.
// The path is looked up once per entry and cached for the run. "" when the name
// is not in the table.
QString SpecialFolderPath(const QString& name);
// Replaces the first "{name}" macro of path with its folder (trailing delimiter;
// blanks and delimiters right after the macro are dropped). A name the table does
// not hold expands to the project folder, never to the file-system root.
QString ExpandFolderMacros(const QString& path);
void ClearSpecialFolderCache();

QString EnvironmentValue(const QString& name);

// The command line as the platform would give it: the program and its arguments,
// quoted where they hold blanks. Start-up sets it from argv.
void SetCommandLine(const QStringList& arguments);
QString ParamAt(int n);
QString CommandLineAfterProgram();

QString ComputerName();
QString LoggedOnUserName();

// The folder picker and the open and save prompts, through the prompt service.
// True when confirmed (folder, fileName and filterIndex then hold the choice);
// on Cancel they are unchanged. Filter is "Description|pattern|...".
bool PickFolder(const QString& prompt, QString& folder, bool newFolderButton);
bool PromptOpenFileName(const QString& title, QString& fileName, const QString& initialDir, int& filterIndex,
                        const QString& filter, const QString& defaultExt);
bool PromptSaveFileName(const QString& title, QString& fileName, const QString& initialDir, int& filterIndex,
                        const QString& filter, const QString& defaultExt);

// True when the platform style draws the controls (there is no classic look).
bool ThemesInUse();
