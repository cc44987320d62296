// Opening, linking, applying and closing data files and data selects, and the
// screens that show data tables.
//
// Data files open, commit and deactivate on the engine's tables;
// OpenScreenForDataFile shows a table in the screen window the screens install
// (SetDataFileScreenOpener), and without them opens the table without a
// window and makes it current. The screen side still reports its failure code
// (998 "Operation not supported" where there is no other). Data selects are
// dataselects.h.
#pragma once

#include <QString>

#include "database/dataselects.h"  // the data-select side

class QObject;
class QWidget;
class TDataSorcerer;

bool OpenScreenForDataFile(const QString& name);
// The screens' opener of a table's window; nullptr: none (the table opens bare).
void SetDataFileScreenOpener(bool (*opener)(const QString& name));
void OpenTableWithScreen();
void ValidateDataConnections(QWidget* form);
void ShowDataFileState();
bool ApplyDataFileUpdates(const QString& alias, const QString& table);
bool DeactivateDataFile(const QString& alias, const QString& table);
void RebuildFromFormatFile(const QString& name);
