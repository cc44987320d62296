// ReportError: how a failure is shown to the user.
//
// The issuers of commands (run loop, command window, user actions, menu items,
// screens) decide when to report; this decides how: nothing for the shutdown
// signal StateCode 99, an information box for QUIT (50), the update offer for a
// file made by a newer version (27), the error dialog with the failing line or
// screen as context for everything else. A report ends the input lock and the
// mouse lock of a running program. In a headless run (no user to read the
// dialog) the report goes to standard error, the program stops and the system
// ends with exit status 1.
#pragma once

#include <QString>
#include <functional>

// The contexts that are not a program name.
inline const QString ObjectActionContext = QStringLiteral("for Object Action");
inline const QString MenuOptionContext = QStringLiteral("for Menu Option");

// Context with the extension of its file name replaced by ".PRG" (appended when
// the file name has none).
QString WithProgramExtension(const QString& context);
// The text the report shows for code, message and context with ErrorInfo().ErrorLine.
QString ComposeErrorReport(int code, const QString& message, const QString& context);
// The text of the update offer and the page it opens.
QString UpdateOfferText();
QString UpdatePageAddress();

void ReportError(int code, const QString& message, const QString& context);

// The maker's web server of the update offer; a setting ("https://www.velmora.example/").
QString UpdateServer();
void SetUpdateServer(const QString& address);
// Opens a web page for the update offer; tests install their own (nullptr puts
// back the desktop's).
void SetWebPageOpener(std::function<void(const QString&)> opener);
