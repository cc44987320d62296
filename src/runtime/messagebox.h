// The message box: every message and question the system shows.
//
// ShowMessageBox gives the caption and icon from the message kind and shows the
// six common button sets as the system box, any other set as the library's
// message dialog; both go through the prompt service (prompts.h) inside the
// modal state (modal.h), so tests answer them. Whether a running program should
// be asked at all is the caller's decision: ProgramRunsSilently() is the one test.
#pragma once

#include <QString>
#include <functional>

// Captions by kind: 0 "Warning", 1 "Error", 3 "Confirm", anything else
// "Information", so no message goes without a caption.
QString MessageCaption(int kind);
// The system box style (MB_OK 0, MB_OKCANCEL 1, MB_ABORTRETRYIGNORE 2,
// MB_YESNOCANCEL 3, MB_YESNO 4, MB_RETRYCANCEL 5) of a button set, or -1 when
// the set is shown with the library's dialog.
int SystemBoxStyle(int buttons);
// The buttons of a system box style (OK for an unknown one).
int ButtonsOfStyle(int style);

// Shows text; the result is the number of the button pressed: 1 OK, 2 Cancel,
// 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No (8 All, 9 No to all, 10 Yes to all).
// There is no help file here, so helpContext is not used.
int ShowMessageBox(const QString& text, int kind, int buttons, int helpContext = 0);
// The system box: iconIndex 0 information, 1 question, 2 exclamation, 3 error; an
// empty caption takes the default one of the icon.
int ShowNativeMessageBox(const QString& text, const QString& caption, int iconIndex, int style);

// "Sorry, this feature is still under development." for menu items of features
// this system does not have.
void ShowUnderDevelopment();

// True while a program runs without ";ASK" on its command: designers and windows
// it drives then ask nothing and leave only the error number.
bool ProgramRunsSilently();
// The interpreter installs the test for a ";ASK" on the current command.
void SetAskOptionTest(std::function<bool()> askGiven);
