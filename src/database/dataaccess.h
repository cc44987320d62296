// Opening, linking, applying and closing data files and data selects, and the
// screens that show data tables.
//
// Data files open, commit and deactivate on the engine's tables;
// OpenScreenForDataFile shows a table in the screen window the screens install
// (SetDataFileScreenOpener), and without them opens the table without a
// window and makes it current. Data selects and the screen side still
// report their failure code (ErrorCode 2 for a data select file that does not
// exist, 30 for one that cannot be opened, 998 "Operation not supported"
// where there is no other) and answer false.
#pragma once

#include <QString>

class QObject;
class QWidget;
class TDataSorcerer;

bool OpenDataSelect(const QString& name, bool byGet);
void LinkDataSelect(QObject* query, TDataSorcerer* sorcerer);
void AttachQueryFieldValidators(QObject* dataSet);
bool OpenScreenForDataFile(const QString& name);
// The screens' opener of a table's window; nullptr: none (the table opens bare).
void SetDataFileScreenOpener(bool (*opener)(const QString& name));
void OpenTableWithScreen();
void ValidateDataConnections(QWidget* form);
void ShowDataFileState();
bool ApplyDataFileUpdates(const QString& alias, const QString& table);
bool ApplyDataSelectUpdates(const QString& name);
bool DeactivateDataFile(const QString& alias, const QString& table);
bool DeactivateDataSelect(const QString& name);
// EX of an open data select: its pending edit posted, its query closed, linked
// and opened again; false when that fails.
bool RerunDataSelect(const QString& name);
void RebuildFromFormatFile(const QString& name);
