// The built-in functions that are in the key table (functable.h), and the one
// routine that enters them.
//
// RegisterBuiltins puts every built-in that exists into the table, under its
// key with the name comparisons of that key. A name that shares a key with
// one of them but belongs to a function still to come is listed in its place
// and refused with StateCode 54 "Function not Supported", exactly as a name
// whose key the table does not hold.
#pragma once

#include "language/builtins_dates.h"    // DATE, PERIOD, LONGDATE
#include "language/builtins_dialogs.h"  // OPENDLG, SAVEDLG, MESSAGE, BEEP, INKEY, EVAL, EXPR, windows
#include "language/builtins_files.h"    // FILE..., DIR, GETFOLDER, GETENV, UploadStream
#include "language/builtins_numbers.h"  // ABS, SGN, INT, VAL, MAX, MIN, FACT, LOG, SIN, TAN, ATAN, RANDOM
#include "language/builtins_ports.h"    // WRITEPORT, READPORT, SETPORT, ENCRYPT, DECRYPT
#include "language/builtins_system.h"   // REGAPP, REGPROJECT, REGREAD, REGWRITE, SYSVAR, INFOSYS
#include "language/builtins_text.h"     // MID, LEFT, RIGHT, DELETE, LEN, IN$, REPLACE, TRIM, UPPER, LOWER, PROPER, QUOTE

// Enters the built-ins into the function table; running it again puts the
// same entries back.
void RegisterBuiltins();

// The FTP client's settings, the port map and the port wait back to their
// start (part of the language's reset).
void ResetBuiltinState();
