// The verbs of the command language and DispatchVerb, the switch over them.
//
// A verb word counts by its first two letters only (GE, GET and GEORGE are all
// GET). DispatchVerb runs the verb of the code with the argument text the
// executor cut; a code no verb holds sets StateCode 5 "Syntax Error". Verbs
// report failure only in the status words. CONTINUE, EC, QUIT and the block
// braces run inline; FLUSH and STORE are wrapped (verbs.cpp). Verbs whose
// subsystem is still to come fail in verbs_pending.cpp with the code of an object
// that cannot be opened (StateCode 2), so nothing pretends to succeed.
#pragma once

#include <QString>

void DispatchVerb(int code, const QString& argument);
// The function DispatchVerb runs for code; nullptr when no verb holds it. A
// command cut once looks its verb up once.
using VerbFunction = void (*)(const QString& args);
VerbFunction VerbFunctionOf(int code);

// Verb functions, one per verb; each takes the argument text of its line.
void VerbAccept(const QString& args);                        // AC
void VerbCA(const QString& args);                            // CA: call a label
void VerbCD(const QString& args);                            // CD: change folder
void VerbClear(const QString& args);                         // CL
void VerbContinue(const QString& args);                      // CO
void VerbCreate(const QString& args);                        // CR
void VerbDelete(const QString& args);                        // DE
void VerbDI(const QString& args);                            // DI: pick a file and GET it
void VerbDR(const QString& args);                            // DR: text grid
void VerbEC(const QString& args);                            // EC: trace flags
void VerbEdit(const QString& args);                          // ED
void VerbEnter(const QString& args);                         // EN
void VerbEvaluate(const QString& args);                      // EV (verb_evaluate.cpp)
// Set by ENTER around its call of EVALUATE: the whole argument is one
// statement and its value is stored as it stands.
bool& EnterAssignActive();
void VerbExecute(const QString& args, bool asCall, bool fromEvent);  // EX
void VerbFill(const QString& args);                          // FI
void VerbFlush(const QString& args);                         // FL
void VerbFormat(const QString& args);                        // FO
void VerbGet(int& kind, const QString& args);                // GE
void VerbHelp(const QString& args);                          // HE
void VerbHide(const QString& args);                          // HI
void VerbLink(const QString& args);                          // LI
void VerbLock(const QString& args);                          // LO
void VerbMD(const QString& args);                            // MD: make folder
void VerbMerge(const QString& args);                         // ME
void VerbNudge(const QString& args);                         // NU
void VerbPrint(const QString& args);                         // PR
void VerbQuit(const QString& args);                          // QU
void VerbRD(const QString& args);                            // RD: remove folder
void VerbRE(const QString& args);                            // RE: return from a call
void VerbSearch(const QString& args);                        // SE
void VerbShow(const QString& args);                          // SH: configuration editor
void VerbSort(const QString& args);                          // SO
void VerbStore(const QString& args);                         // ST
void VerbUnlock(const QString& args);                        // UN
void VerbVE(const QString& args);                            // VE: rebuild a table

// The verb words the system shows, by code ("" for verbs shown by code only).
QString VerbWord(int code);
// Every code DispatchVerb knows.
const int* VerbCodes(int& count);
