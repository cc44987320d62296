// What the interpreter hands the layers below it at start: the state the
// system variables read (current files, error texts, printer, keys) and the
// test of ";ASK" that decides whether a running program may be asked.
#pragma once

// Installs both; the application calls it once, tests after each reset.
void InstallInterpreterServices();
