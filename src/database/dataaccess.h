// Opening, linking, applying and closing data files and data selects, and the
// screens that show data tables.
//
// Data files open, commit and deactivate on the engine's tables;
// OpenScreenForDataFile shows a table in the screen window the screens install
// (SetDataFileScreenOpener), and without them opens the table without a
// window and makes it current. The screen side still reports its failure code
// (998 "Operation not supported" where there is no other). Data selects are
// dataselects.h. VE's index rebuild lives here too.
#pragma once

#include <QString>

#include "database/dataselects.h"  // the data-select side

class QObject;
class QWidget;
class TDataSorcerer;
class TTable;

bool OpenScreenForDataFile(const QString& name);
// The screens' opener of a table's window; nullptr: none (the table opens bare).
void SetDataFileScreenOpener(bool (*opener)(const QString& name));
void OpenTableWithScreen();
void ValidateDataConnections(QWidget* form);
void ShowDataFileState();
bool ApplyDataFileUpdates(const QString& alias, const QString& table);
bool DeactivateDataFile(const QString& alias, const QString& table);
// VE: the table's indexes made again from the index list of its table-format
// file (".FOR" beside it), else by the engine from the stored definitions; the
// open copies of the table are closed for the time. ErrorCode 2 when there is
// no such table, 30 when the engine refuses.
void RebuildFromFormatFile(const QString& name);
void RegenerateIndexes(const QString& name);
// Adds one index, making the table exclusive for the time (30 and a message
// unless silent when it cannot, or when the index is refused).
void AddIndexToTable(TTable& table, const QString& name, const QString& fields, int options);
