// What the interpreter hands the layers below it at start: the state the
// system variables read (current files, error texts, printer, keys) and the
// test of ";ASK" that decides whether a running program may be asked.
#pragma once

#include <functional>

// Installs both; the interpreter's reset installs them again.
void InstallInterpreterServices();
// The interpreter's start-up: its services, and its reset (the per-command and
// kept settings, the programs and the call stack, the services again). Once.
void InstallInterpreter();

// The record number (RECNO) and the document and program page numbers
// (DOCPAGE, PRGPAGE) are kept by the folders above; each registers its source
// at start-up. Without one the number reads 0.
void SetRecordNumberSource(std::function<int()> source);
void SetDocumentPageSource(std::function<int()> source);
void SetProgramPageSource(std::function<int()> source);
