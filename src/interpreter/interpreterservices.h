// What the interpreter hands the layers below it at start: the state the
// system variables read (current files, error texts, printer, keys) and the
// test of ";ASK" that decides whether a running program may be asked.
#pragma once

// Installs both; the interpreter's reset installs them again.
void InstallInterpreterServices();
// The interpreter's start-up: its services, and its reset (the per-command and
// kept settings, the programs and the call stack, the services again). Once.
void InstallInterpreter();
