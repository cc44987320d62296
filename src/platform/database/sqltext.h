// Reading SQL text the way the engine needs it, without parsing SQL.
//
// The text of a query is the user program's own SQL and runs as written; the
// engine only has to find three things in it: the ":name" parameters (which
// become bound placeholders, so values never enter the text), the names in
// table places (after FROM, JOIN, INTO, UPDATE and between the tables of a
// FROM list), so that their files can be reached, and whether a SELECT reads
// one table plainly enough for its rows to be edited through their row key.
// Strings, quoted names and comments are skipped as SQL skips them.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

enum class SqlTokenKind { Space, Comment, String, QuotedName, Word, Number, Param, Symbol };

struct SqlToken {
  SqlTokenKind Kind;
  int Start = 0;
  int Length = 0;
  QString Text;  // a word or quoted name unquoted, a parameter without its ':'
};

std::vector<SqlToken> TokenizeSql(const QString& sql);

// The parameter names in order of first appearance (compared without regard to case).
QStringList SqlParamNames(const QString& sql);

// The statement with each ":name" replaced by "?N", N being the 1-based place
// of the name in names (which must hold every parameter of the text).
QString BindableSql(const QString& sql, const QStringList& names);

// The names written in table places, as written (unquoted).
QStringList SqlTableNames(const QString& sql);

// True when the first word is SELECT (or the text begins with a WITH clause).
bool SqlIsSelect(const QString& sql);

// A SELECT of one table that can be edited row by row: no DISTINCT, grouping,
// aggregate, set operation or join, and one table in its FROM list.
struct SqlSingleTable {
  bool Live = false;
  QString Table;      // the table's name as written
  QString Reference;  // the name its columns are qualified by (its alias, or the table)
  int SelectEnd = 0;  // the text position after SELECT (and ALL), where a column may go
};
SqlSingleTable AnalyseSingleTableSelect(const QString& sql);
