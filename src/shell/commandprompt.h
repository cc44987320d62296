// The command prompt: ends the editing of the window a program handed to the
// user (the one on top of the window stack) and resumes the waiting program
// from the message loop, or, with no program running, gives the user the
// command window and the typed lines still pending. The main window's menu
// item and Escape run it; so does closing the window the program waits on.
#pragma once

class QWidget;

// mainWindow: the window that counts as current when no document window is.
void RunCommandPrompt(QWidget* mainWindow);
