// The ";" options: the dispatcher, the word-taking routine and the handlers.
//
// The executor cuts each option piece off the line (executor.h) and routes
// ";IF", ";OR", ";AS" and ";TO" itself; every other piece goes to
// DispatchExtension, which picks the handler by the piece's first four
// characters (OptionTable, options.cpp). Every handler follows one protocol:
// take the word (longest first), trim, evaluate unless plain, test, and apply
// only when both status words are 0 and syntax-check mode is off. A code not in
// the table is StateCode 5 "Syntax Error"; a bad argument StateCode 33 "Invalid
// Argument" unless the option names another code.
//
// The handlers live by family: options_conditions.cpp (conditions and
// per-command modifiers), options_errors.cpp (error handlers, timers, break),
// options_locks.cpp (locks and display), options_ascii.cpp (text-mode printer,
// number display, entry fields), options_printer.cpp (printer, page, PDF),
// options_mainwindow.cpp (main window, frames, environment),
// options_internet.cpp (mail, POP3, FTP, HTTP), options_database.cpp,
// options_fonts.cpp (fonts, paragraph borders, styles).
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// Runs the handler of code on piece; a code not in the table sets StateCode 5.
void DispatchExtension(uint32_t code, const QString& piece);
// True when code is one of the table's codes.
bool IsOptionCode(uint32_t code);
// Every code of the table, in table order.
const uint32_t* OptionCodes(int& count);

// When piece begins with word (upper case, with its ";"), removes the word's
// length from the start of piece and returns true; else sets StateCode 5.
bool TakeExtensionWord(const QString& word, QString& piece);

// Handlers the executor routes to itself.
void OptionIF(const QString& piece);
void OptionOR(const QString& piece);
// The same for a piece whose word has been taken off already: condition is
// the text after ";IF" or ";OR".
void OptionIFCondition(const QString& condition);
void OptionORCondition(const QString& condition);
void OptionAS(const QString& piece);
void OptionTO(const QString& piece);

// What the display lock (";LOK 23", ";LOK S") suspends belongs to the windows
// and tables that have it: each feature folder sets its part under its object
// kind (setting again replaces; nullptr removes). suspend false resumes.
using DisplayLockHook = std::function<void(bool suspend)>;
void SetDisplayLockHook(int kind, DisplayLockHook hook);

// Handlers other parts of the system call directly with a piece such as ";DEC 2".
void ExtLOK(const QString& piece);
void ExtACC(const QString& piece);
void ExtDEC(const QString& piece);
void ExtDIG(const QString& piece);
void ExtOFF(const QString& piece);
void ExtPIT(const QString& piece);
void ExtDVC(const QString& piece);
void ExtTYP(const QString& piece);
void ExtSPC(const QString& piece);
void ExtLFD(const QString& piece);
