// The multi-statement update object.
#include "platform/database/updateobject.h"

#include "platform/database/dberrors.h"
#include "platform/database/query.h"

TUpdateSQL::TUpdateSQL(QObject* owner) : TDataSetUpdateObject(owner) {}

// Clears the query's update object only while it still points here, so a query since given another
// update object keeps that one.
TUpdateSQL::~TUpdateSQL() {
  if (auto* query = qobject_cast<TQuery*>(dataSet_.data()); query && query->UpdateObject() == this)
    query->SetUpdateObject(nullptr);
}

// A query already made takes the new text at once with its old parameters cleared; a kind whose
// query is not yet made takes lines_ when Query first builds it.
void TUpdateSQL::SetLines(TUpdateKind kind, const QStringList& lines) {
  lines_[kind] = lines;
  if (TQuery* query = queries_[kind]) {
    query->Params.Clear();
    query->SetSQL(lines);
  }
}

void TUpdateSQL::SetTerminator(const QString& terminator) {
  if (!terminator.isEmpty()) terminator_ = terminator;
}

QString TUpdateSQL::EffectiveDatabaseName() const {
  if (!databaseName_.isEmpty()) return databaseName_;
  if (auto* query = qobject_cast<TQuery*>(dataSet_.data())) return query->DatabaseName;
  return QString();
}

// Each built query is closed and unprepared before its database name changes, so nothing stays
// prepared against the old database.
void TUpdateSQL::SetDatabaseName(const QString& name) {
  databaseName_ = name;
  for (TQuery* query : queries_)
    if (query) {
      query->Close();
      query->UnPrepare();
      query->DatabaseName = EffectiveDatabaseName();
    }
}

void TUpdateSQL::SetSessionName(const QString& name) {
  sessionName_ = name;
  for (TQuery* query : queries_)
    if (query) query->SessionName = name;
}

TQuery* TUpdateSQL::Query(TUpdateKind kind) {
  if (!queries_[kind]) {
    auto* query = new TQuery(this);
    query->DatabaseName = EffectiveDatabaseName();
    query->SessionName = sessionName_;
    query->SetSQL(lines_[kind]);
    queries_[kind] = query;
  }
  return queries_[kind];
}

// Trailing white space is cut before the terminator test; a line ending in the terminator closes a
// statement without it, other lines are joined with CRLF, and the last line closes whatever is
// open. With ";", the lines "UPDATE t" and "SET a = :a;" give "UPDATE t\r\nSET a = :a".
QStringList TUpdateSQL::SplitStatements(TUpdateKind kind) const {
  QStringList statements;
  QString current;
  const QStringList& lines = lines_[kind];
  for (int i = 0; i < lines.size(); ++i) {
    QString trimmed = lines[i];
    while (!trimmed.isEmpty() && trimmed.back().isSpace()) trimmed.chop(1);
    if (!trimmed.isEmpty() && trimmed.endsWith(terminator_)) {
      current += trimmed.left(trimmed.size() - terminator_.size());
      statements << current;
      current.clear();
      continue;
    }
    current += lines[i] + QStringLiteral("\r\n");
    if (i == lines.size() - 1) statements << current;
  }
  return statements;
}

// A new value that is not valid, as for a field the change left alone, falls back to the old one;
// parameters that name no field keep whatever value they had.
void TUpdateSQL::SetParams(TQuery* query) const {
  if (!dataSet_) return;
  for (TParam& param : query->Params) {
    QString name = param.Name;
    bool old = name.startsWith(QStringLiteral("OLD_"), Qt::CaseInsensitive);
    if (old) name = name.mid(4);
    TField* field = dataSet_->FindField(name);
    if (!field) continue;
    QVariant value;
    if (old) {
      value = field->OldValue();
    } else {
      value = field->NewValue();
      if (!value.isValid()) value = field->OldValue();
    }
    param.DataType = field->DataType();
    param.SetValue(value);
  }
}

void TUpdateSQL::Apply(TUpdateKind kind) {
  TQuery* query = Query(kind);
  statements_ = SplitStatements(kind);
  const QStringList statements = statements_;
  for (int i = 0; i < statements.size(); ++i) {
    query->Params.Clear();
    query->SetSQLText(statements[i]);
    if (OnBeforeExecute) OnBeforeExecute(this, i, statements[i]);
    SetParams(query);
    query->Prepare();
    query->ExecSQL();
    // With three statements and craLastStatementOnly only index 2 must touch exactly one row;
    // craNever checks none.
    bool check = CheckRowsAffected == craAlways || (CheckRowsAffected == craLastStatementOnly && i == statements.size() - 1);
    if (check && query->RowsAffected() != 1) DatabaseError(dbtext::UpdateFailed, this);
    if (OnAfterExecute) OnAfterExecute(this, i, statements[i]);
  }
  statements_.clear();
}
