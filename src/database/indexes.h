// Indexes and key search on the current data table.
//
// Every record command works in the index ";KEY" names (SelectCurrentIndex),
// "*DEF" being the table's default index: the first whose name begins "DEF_",
// else its primary index. GET with a key finds a record by the values of an
// index's fields, given as text separated by ","; a single text key is a
// prefix search unless ";PARTIAL" is off, and ";TO" limits the table to a
// range of keys (";ALL" lifts it). A failed search leaves the table on the
// record it stood on (found again by its bookmark, not by its key, which need
// not be unique).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/database/fielddefs.h"

class TTable;

// Puts the current table into the index ";KEY" names; false with ErrorCode 60
// when there is no such index.
bool SelectCurrentIndex();
// The index Name designates ("*DEF", a name, a primary index's fields,
// "_RECNO", or a name without its "DEF_"), or none.
std::optional<TIndexDef> FindIndexDef(TTable& table, const QString& name);
std::optional<TIndexDef> FindDefaultIndex(TTable& table);
// The fields of the first primary index; "" when there is none.
QString PrimaryIndexFields(TTable& table);
// GET with a key: value is the key text, indexName an index or "" for the
// table's current order. ErrorCode 1 not found, 7 or 33 a part that does not
// convert, 60 no such index.
void FindByKey(const QString& value, const QString& indexName);
// Limits the current table to the keys from start to end (key texts, an empty
// part an open bound); a text end bound takes in every value that begins with
// it. ErrorCode 7 or 33 when a part does not convert; then no range is set.
void SetKeyRange(const QString& start, const QString& end);
// The ";TO" limit of DELETE, CLEAR and SEARCH, on the current index (else the
// default index): ValidateLimit checks that each part converts for its key
// field (ErrorCode 7 or 33); PastLimit is true when every compared key field
// of the current record lies beyond its part.
bool ValidateLimit(const QString& value, TTable& table);
// The fields of the limit index (the current index, else the default one).
QStringList LimitIndexFields(TTable& table);
bool PastLimit(const QString& value, TTable& table);
