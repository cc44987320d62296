// File names of tables, found the way programs name them.
//
// Programs write table names the Windows way: "\" or "/" between folders and any
// letter case. An existing file is found with the exact name first and then
// without regard to case in its folder; a new file keeps the name as written.
#pragma once

#include <QString>

// The path of table name in folder (folder empty: name is a path of its own).
QString ResolveTablePath(const QString& folder, const QString& name);
// True when the file starts with the SQLite header (the engine's own tables).
bool IsEngineTableFile(const QString& path);
