// Memory-file windows: the window of each open memory file (TSysMemEditor)
// with its grid, the variable store the language reaches memory variables
// through, and the printing of a memory file.
//
// Read this first. The variables of a memory file are rows of a MemGrid
// (language/memfilegrid.h) held by its window; the language sees them only
// through the VariableStore (language/varstore.h) that this folder installs
// (memfilestore.h). The window kind "MEM" lets the openers and the verbs make,
// open, find and close these windows.
//
//   memeditor.h     TSysMemEditor, the window of one memory file, and its finders.
//   memfilestore.h  MemoryFileStore, the variable store over the windows.
//   memfileprint.h  printing a memory file through a print device.
//
// Calls the language, the interpreter's state and the run time.
#pragma once

#include "memfiles/memeditor.h"
#include "memfiles/memfileprint.h"
#include "memfiles/memfilestore.h"

// Installs the variable store over the memory-file windows and the window kind
// "MEM"; the reset closes every memory-file window and installs both again.
// Once.
void InstallMemoryFiles();
// The object kind of memory files, for the object verbs.
void RegisterMemoryFileObjectKind();
