// Opening, linking, applying and closing data files and data selects, and the
// screens that show data tables.
//
// Data files open, commit and deactivate on the engine's tables; until the
// screens install a window for them, OpenScreenForDataFile opens the table
// without one and makes it current. The screen side still reports its
// failure code (998 "Operation not supported" where there is no other).
#pragma once

#include <QString>

#include "database/dataselects.h"  // the data-select side

class QObject;
class QWidget;
class TDataSorcerer;

bool OpenScreenForDataFile(const QString& name);
void OpenTableWithScreen();
void ValidateDataConnections(QWidget* form);
void ShowDataFileState();
bool ApplyDataFileUpdates(const QString& alias, const QString& table);
bool DeactivateDataFile(const QString& alias, const QString& table);
void RebuildFromFormatFile(const QString& name);
