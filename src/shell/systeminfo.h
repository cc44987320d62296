// The system-information memory file (INFOSYS and Utilities > Generate System
// Information): facts about the machine, and about a file or table when one
// is named, written as memory variables into a memory file.
#pragma once

#include <QString>

// The name of a field data type (its low 7 bits).
QString FieldTypeName(int type);

// Sets the INFOSYS variables in the memory file (default "INFOSYS.MEM", the
// extension always ".MEM"): its open window, else a new hidden one that leaves
// the current window and memory file as they were. ErrorCode 2 when the file
// is not found, 30 when it (or its table) cannot be read, 37 when the memory
// file's folder does not exist; variables set before a failure stay.
void WriteSystemInfo(const QString& fileName, const QString& memFile);
