// What the built-ins of files, dialogs and windows need from the layers above
// the language, and the argument split they share.
//
// The language may not call the shell, the word processor or the interpreter,
// nor use widgets; the built-ins that act on windows, documents, the navigation
// history, the project's folder checks or the HTTP client reach them through
// these hooks, which the upper layers install at start-up. A hook left empty
// means the service is not in this system: the built-in then gives StateCode 54
// "Function not Supported" (or the failure code its row names).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

struct BuiltinServices {
  // Downloads an "HTTP:" name; false (with the reason in error) on failure.
  std::function<bool(const QString& url, QByteArray& data, QString& error)> HttpDownload;
  // Checks a default folder as the project settings do, creating it and asking
  // as they would; keyName is "DefPrgDir", "DefWpDir"... True when accepted.
  std::function<bool(const QString& keyName, QString& folder)> CheckDefaultDirectory;
  // Writes the system report into file and/or a memory file.
  std::function<void(const QString& file, const QString& memoryFile)> WriteSystemInfo;
  // 0 cascade, 1 tile, 2 arrange the icons of the main window's windows.
  std::function<void(int how)> ArrangeWindows;
  std::function<void()> PrintSetup;
  // One step back or forward in the web viewer or the navigation history.
  std::function<void(bool back)> Navigate;
  // The text a document variable took in the current document.
  std::function<QString(const QString& variable, int occurrence)> Extract;
  // Turns start token + name + end token into insert points in target.
  std::function<void(const QString& target, const QString& startToken, const QString& endToken)> ReplaceTokens;
  // Changes one of the window metrics ("CAPTION", "MENU"... or "*"); amount as
  // written (sign and "%" included). False when the element is unknown.
  std::function<bool(const QString& element, const QString& amount)> Zoom;
  // The default message beep.
  std::function<void()> Beep;
};

BuiltinServices& BuiltinHooks();

namespace args {
// Splits at every comma outside quotes and parentheses; each part trimmed.
// An empty text gives no parts.
QStringList SplitAll(const QString& text);
}  // namespace args
