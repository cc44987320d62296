// SQL queries as data sets: parameters, live results and cached updates.
#include "platform/database/query.h"

#include <QDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>

#include "platform/database/datasource.h"
#include "platform/database/dberrors.h"
#include "platform/database/odbc.h"
#include "platform/database/session.h"
#include "platform/database/sqlconnection.h"
#include "platform/database/sqltext.h"
#include "platform/database/updateobject.h"

namespace {

// Names the savepoint that ApplyUpdates sets around one apply, so a failure undoes only that apply
// inside an outer transaction.
const QString ApplySavepoint = QStringLiteral("velmora_apply");

// sqlite3 returns null pointers for unknown names; those become a null QString.
QString ColumnText(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

void AssignValue(QVariant& to, const QVariant& from) {
  // The three common value types are tried in place first; anything else is assigned whole.
  if (AssignInPlace<QString>(to, from) || AssignInPlace<qint64>(to, from) || AssignInPlace<double>(to, from)) return;
  to = from;
}

// A null that a change writes, told apart from "left alone" (invalid).
QVariant AssignedNull() { return QVariant::fromValue(nullptr); }

}  // namespace

TQuery::TQuery(QObject* owner) : TDataSet(owner) {}

TQuery::~TQuery() {
  Destroying();
  try {
    // Close and UnPrepare can raise, but the destructor must not, so their errors are dropped. The
    // master link is removed in any case.
    Close();
    UnPrepare();
  } catch (...) {
    // a destructor swallows what closing raises
  }
  if (master_) master_->RemoveDataLink(this);
}

void TQuery::SetSQL(const QStringList& lines) {
  // The old statement was prepared for the old text, so the cursor and the preparation end first.
  Close();
  UnPrepare();
  sql_ = lines;
  // Parameters follow the new text's ":name" list, and names that remain keep their values.
  Params.Rebuild(SqlParamNames(SQLText()));
}

TDataSource* TQuery::DataSource() const { return master_; }

void TQuery::SetDataSource(TDataSource* source) {
  if (master_ == source) return;
  // A data source that shows this query would feed the query's own parameters, so it is refused.
  if (source && source->DataSet() == this) Error(dbtext::CircularLink);
  if (master_) master_->RemoveDataLink(this);
  master_ = source;
  // The link callback holds this; the destructor and any later change of source remove it.
  if (source) source->AddDataLink(this, [this](TDataEvent event) { MasterChanged(event); });
}

void TQuery::SetCachedUpdates(bool cached) {
  if (cached == cachedUpdates_) return;
  CheckInactive();
  // CheckInactive runs first, so switching modes while the query is open is refused.
  cachedUpdates_ = cached;
}

void TQuery::SetUpdateObject(TDataSetUpdateObject* object) {
  if (updateObject_ == object) return;
  // The old object is detached only while it still points at this query, so one already moved to
  // another data set is left alone.
  if (updateObject_ && updateObject_->DataSet() == this) updateObject_->SetDataSet(nullptr);
  updateObject_ = object;
  if (object) object->SetDataSet(this);
}

// ---- The database and the statement ----

void TQuery::OpenDatabase() {
  if (database_) return;
  TSession& session = Session();
  // A database already open under the name is used first, then an alias opened through the
  // session; any other name is taken as a folder.
  TDatabase* db = session.FindDatabase(DatabaseName);
  if (!db && session.IsAlias(DatabaseName)) {
    db = session.OpenDatabase(DatabaseName);
  } else if (!db) {
    // A folder named directly: a temporary database on it, shared by every
    // query that names the same folder, so that they share transactions.
    db = new TDatabase(&session, &session);
    db->DatabaseName = DatabaseName;
    db->DriverName = QStringLiteral("STANDARD");
    // A blank name means the current directory.
    db->Params << QStringLiteral("PATH=") + (DatabaseName.trimmed().isEmpty() ? QDir::currentPath() : DatabaseName);
    db->Temporary = true;
    db->KeepConnection = false;
  }
  try {
    db->Open();
    // A server database runs its text through ODBC; only a local one has a connection for the
    // statement path.
    onServer_ = db->IsSQLBased();
    if (!onServer_) connection_ = &db->Connection();
  } catch (...) {
    // A temporary database that failed to open and serves no data set is deleted, so it does not
    // remain in the session.
    if (db->Temporary && db->DataSets().empty()) delete db;
    throw;
  }
  database_ = db;
  db->RegisterDataSet(this);
  // Counts this query as a user of the connection; CloseDatabase takes it back.
  if (connection_) connection_->AddUser();
}

void TQuery::CloseDatabase() {
  // The statement belongs to the connection, so it is dropped before anything else is let go.
  statement_ = SqlStatement();
  if (!database_) return;
  TDatabase* db = database_;
  SqlConnection* connection = connection_;
  database_ = nullptr;
  connection_ = nullptr;
  onServer_ = false;
  db->UnregisterDataSet(this);
  // A database the session frees now takes its connection and the tables
  // attached to it along: nothing to let go of one by one first.
  const bool freed = db->Session() && db->Temporary && db->DataSets().empty() && !db->InTransaction();
  // When the session frees the database, the user count is left untouched, because it goes along
  // with the connection.
  if (connection && !freed) connection->RemoveUser();
  if (db->Session()) db->Session()->CloseDatabase(db);
}

void TQuery::DatabaseFreed(TDatabase* database) {
  // Called when the database goes away on its own. The pointers are cleared first so that Close
  // does not reach the freed database.
  if (database != database_) return;
  database_ = nullptr;
  connection_ = nullptr;
  statement_ = SqlStatement();
  prepared_ = false;
  Close();
}

void TQuery::CheckSingleStatement() const {
  // A ";" at the top level ends the statement, and any later token other than space or a comment
  // raises. "SELECT 1; -- done" passes, "SELECT 1; SELECT 2" does not, and a ";" inside
  // parentheses does not count.
  bool ended = false;
  int depth = 0;
  for (const SqlToken& t : TokenizeSql(SQLText())) {
    if (t.Kind == SqlTokenKind::Space || t.Kind == SqlTokenKind::Comment) continue;
    if (ended) Error(dbtext::OneStatementOnly);
    if (t.Kind != SqlTokenKind::Symbol) continue;
    if (t.Text == u"(") ++depth;
    if (t.Text == u")") --depth;
    if (t.Text == u";" && depth == 0) ended = true;
  }
}

void TQuery::Prepare() {
  if (prepared_) return;
  // Empty or whitespace-only text raises before any database is opened.
  if (SQLText().trimmed().isEmpty()) Error(dbtext::NoSQLStatement);
  CheckSingleStatement();
  OpenDatabase();
  if (onServer_) {
    // The server runs the text as written, each ":name" a bound "?".
    serverText_.clear();
    serverParams_.clear();
    const QString text = SQLText();
    int at = 0;
    for (const SqlToken& t : TokenizeSql(text)) {
      if (t.Kind != SqlTokenKind::Param) continue;
      // Each parameter token is cut out and replaced by "?", and its text is kept in order. "a =
      // :x OR b = :x" becomes "a = ? OR b = ?" with x listed twice, so ServerParams binds the same
      // value to both.
      serverText_ += text.mid(at, t.Start - at) + u'?';
      serverParams_ << t.Text;
      at = t.Start + t.Length;
    }
    serverText_ += text.mid(at);
    // preparedLive_ records the RequestLive this preparation was made with, so OpenCursor can tell
    // when it has changed.
    preparedLive_ = RequestLive;
    prepared_ = true;
    return;
  }
  try {
    QString text = SQLText();
    tableNames_ = SqlTableNames(text);
    // The tables named in the text are made reachable on the connection before the statement is
    // compiled against them.
    connection_->ReachNames(tableNames_);
    rowIdColumn_ = false;
    liveTable_.clear();
    // Only a single-table SELECT over a table the connection knows is made live.
    if (RequestLive && SqlIsSelect(text)) {
      SqlSingleTable one = AnalyseSingleTableSelect(text);
      if (one.Live && connection_->TableByName(one.Table)) {
        // The row id rides along as the first column; the fields never show it.
        text = text.left(one.SelectEnd) + u' ' + QuoteIdentifier(one.Reference) + u'.' +
               QuoteIdentifier(QString::fromLatin1(SqlRowIdColumn)) + u',' + text.mid(one.SelectEnd);
        rowIdColumn_ = true;
        liveTable_ = one.Table;
      }
    }
    statement_ = connection_->Prepare(BindableSql(text, Params.Names()));
    preparedLive_ = RequestLive;
  } catch (...) {
    // On any failure the database opened above is closed again, so a failed Prepare leaves nothing
    // open.
    CloseDatabase();
    throw;
  }
  prepared_ = true;
}

void TQuery::UnPrepare() {
  if (Active()) Close();
  prepared_ = false;
  preparedByOpen_ = false;
  CloseDatabase();
}

bool TQuery::FillFromMaster() {
  // Without an active master nothing is filled, and false tells the caller nothing changed.
  if (!master_ || !master_->DataSet() || !master_->DataSet()->Active()) return false;
  TDataSet* master = master_->DataSet();
  QVariantList values;
  for (TParam& p : Params) {
    // Parameters the program set itself are left alone.
    if (p.Bound()) continue;
    if (TField* f = master->FindField(p.Name)) {
      p.AssignFromMaster(f);
      values << p.Value();
    }
  }
  // A change is reported only when the master-filled values differ from the last call's, so a
  // master scroll that keeps the same values causes no reopen.
  bool changed = values != masterValues_;
  masterValues_ = values;
  return changed;
}

void TQuery::MasterChanged(TDataEvent event) {
  if (!Active() || !master_ || !master_->DataSet()) return;
  // Only data set, scroll and record changes of a master in browse state reopen the query, and
  // only when its values changed.
  if (event != deDataSetChange && event != deDataSetScroll && event != deRecordChange) return;
  if (master_->DataSet()->State() != dsBrowse) return;
  if (!FillFromMaster()) return;
  Close();
  Open();
}

std::vector<QVariant> TQuery::ServerParams() const {
  std::vector<QVariant> values;
  // Walks the placeholders in text order, so a name used twice is bound twice.
  for (const QString& name : serverParams_) {
    const TParam* p = nullptr;
    for (int i = 0; i < Params.Count(); ++i)
      if (Params.Items(i).Name.compare(name, Qt::CaseInsensitive) == 0) p = &Params.Items(i);
    if (!p) Error(QString(dbtext::ParamNotFound).arg(name));
    // A parameter that was never set and has no type raises. A master-filled one passes because
    // AssignFromMaster gives it a type.
    if (!p->Bound() && p->DataType == ftUnknown) Error(QString(dbtext::NoParamValue).arg(p->Name));
    values.push_back(p->BindValue());
  }
  return values;
}

void TQuery::ReadServerRows() {
  OdbcConnection::Result r = database_->Server().Run(serverText_, ServerParams());
  // A statement without result columns cannot be opened as a data set.
  if (r.Columns.empty()) Error(dbtext::NoResultSet);
  FieldDefs.Clear();
  for (const OdbcConnection::Column& c : r.Columns) {
    QString unique = c.Name.isEmpty() ? QStringLiteral("COLUMN%1").arg(FieldDefs.Count() + 1) : c.Name;
    // Blank names become COLUMNn and repeated ones get a suffix: two "id" columns become id and
    // id_1.
    for (int n = 1; FieldDefs.IndexOf(unique) >= 0; ++n) unique = c.Name + QStringLiteral("_%1").arg(n);
    // String fields get a size of at least 1.
    FieldDefs.Add(unique, c.Type, c.Type == ftString ? std::max(1, c.Size) : 0);
  }
  rows_.clear();
  for (auto& values : r.Rows) {
    Row row;
    // Each value is converted to its field's form with StoredToValue.
    for (size_t i = 0; i < values.size(); ++i) values[i] = StoredToValue(values[i], r.Columns[i].Type);
    row.values = std::move(values);
    rows_.push_back(std::move(row));
  }
}

void TQuery::BindParams(bool reach) {
  // Reset ends any earlier run so the statement can be bound again.
  statement_.Reset();
  // A table let go for others since the statement was prepared is reached
  // again; the statement recompiles itself against the new view.
  if (reach) connection_->ReachNames(tableNames_);
  for (int i = 0; i < Params.Count(); ++i) {
    const TParam& p = Params.Items(i);
    if (!p.Bound() && p.DataType == ftUnknown) Error(QString(dbtext::NoParamValue).arg(p.Name));
    // Parameters bind by position, counted from 1, in the order of the Params list.
    statement_.Bind(i + 1, p.BindValue());
  }
}

void TQuery::ExecSQL() {
  // own records whether this call prepared the statement, so it undoes only its own preparation,
  // on success and failure alike.
  bool own = !prepared_;
  Prepare();
  if (onServer_) {
    try {
      FillFromMaster();
      rowsAffected_ = int(database_->Server().Execute(serverText_, ServerParams()));
    } catch (...) {
      if (own) UnPrepare();
      throw;
    }
    if (own) UnPrepare();
    return;
  }
  try {
    FillFromMaster();
    BindParams();
    rowsAffected_ = connection_->Execute(statement_);
    // Reset ends the run on both paths, before the preparation this call made is undone.
    statement_.Reset();
  } catch (...) {
    statement_.Reset();
    if (own) UnPrepare();
    throw;
  }
  if (own) UnPrepare();
}

// ---- Reading the result ----

void TQuery::OpenCursor() {
  // RequestLive shapes the statement text through the row-id column, so a change since Prepare
  // means preparing again. Whether Open owns the preparation carries over.
  if (prepared_ && RequestLive != preparedLive_) {
    // The live request shapes the statement: it is prepared again.
    const bool byOpen = preparedByOpen_;
    UnPrepare();
    Prepare();
    preparedByOpen_ = byOpen;
  }
  if (!prepared_) {
    Prepare();
    // A preparation made here is undone by CloseCursor.
    preparedByOpen_ = true;
  }
  if (onServer_) {
    FillFromMaster();
    ReadServerRows();
    // Server rows have already been read in full; fetched_ false makes the first FetchKeyset use
    // them without reading again.
    fetched_ = false;
    live_ = false;
    rowsAffected_ = -1;
    return;
  }
  // Checked before binding: a statement with no result columns cannot be opened.
  if (sqlite3_column_count(statement_.Handle()) == 0) Error(dbtext::NoResultSet);
  FillFromMaster();
  BindParams();
  rows_.clear();
  fetched_ = false;
  live_ = false;
  DescribeColumns();
  rowsAffected_ = -1;
}

void TQuery::CloseCursor() {
  rows_.clear();
  baseColumn_.clear();
  live_ = false;
  applying_ = -1;
  if (statement_) statement_.Reset();
  // Only a preparation made by Open ends with the cursor; one made by an explicit Prepare stays
  // for the next Open.
  if (preparedByOpen_) {
    preparedByOpen_ = false;
    prepared_ = false;
    CloseDatabase();
  }
}

void TQuery::DescribeColumns() {
  sqlite3_stmt* h = statement_.Handle();
  const int count = sqlite3_column_count(h);
  SqlConnection::AttachedTable* target = liveTable_.isEmpty() ? nullptr : connection_->TableByName(liveTable_);
  // The engine's row-id column must come from the live table's own row id.
  live_ = rowIdColumn_ && target && ColumnText(sqlite3_column_origin_name(h, 0)) == u"rid" &&
          connection_->TableBySchema(ColumnText(sqlite3_column_database_name(h, 0))) == target;
  baseColumn_.clear();
  FieldDefs.Clear();
  visible_.clear();
  // Column 0 is the row id when one was added, and it is skipped. visible_ keeps, for each field,
  // the statement column it reads from.
  for (int c = rowIdColumn_ ? 1 : 0; c < count; ++c) {
    const QString name = ColumnText(sqlite3_column_name(h, c));
    if (name.compare(QString::fromLatin1(SqlRowIdColumn), Qt::CaseInsensitive) == 0) continue;
    SqlConnection::AttachedTable* table = nullptr;
    // Only columns read straight from an attached table's "records" table map to a stored field.
    if (ColumnText(sqlite3_column_table_name(h, c)) == u"records")
      table = connection_->TableBySchema(ColumnText(sqlite3_column_database_name(h, c)));
    int field = -1;
    if (table) {
      const QString origin = ColumnText(sqlite3_column_origin_name(h, c));
      // "rid" maps to the table's auto-increment field and "fN" to field N-1, so "f3" is field
      // index 2.
      if (origin == u"rid")
        field = table->AutoIncColumn;
      else if (origin.startsWith(u'f'))
        field = origin.mid(1).toInt() - 1;
    }
    QString unique = name.isEmpty() ? QStringLiteral("COLUMN%1").arg(c + 1) : name;
    for (int n = 1; FieldDefs.IndexOf(unique) >= 0; ++n) unique = name + QStringLiteral("_%1").arg(n);
    // A mapped field takes the stored field's type and size; an expression or a column of unknown
    // origin stays ftUnknown until its values are seen.
    if (field >= 0 && field < table->Fields.Count())
      FieldDefs.Add(unique, table->Fields[field].DataType, table->Fields[field].Size);
    else
      FieldDefs.Add(unique, ftUnknown);
    // baseColumn_ gives the live table's field a column writes to, or -1 for a column that cannot
    // be written.
    baseColumn_.push_back(live_ && table == target ? field : -1);
    visible_.push_back(c);
  }
  // The rows are read before the remaining types are settled, because those types come from the
  // values.
  ReadRows();
  // Expressions take their type from what they hold.
  for (int i = 0; i < FieldDefs.Count(); ++i) {
    TFieldDef& def = FieldDefs[i];
    if (def.DataType != ftUnknown) continue;
    bool text = false, real = false, blob = false;
    int longest = 1;
    for (const Row& row : rows_) {
      const QVariant& v = row.values[size_t(i)];
      switch (v.typeId()) {
        case QMetaType::QString: text = true; longest = std::max(longest, int(v.toString().size())); break;
        case QMetaType::Double: real = true; break;
        case QMetaType::QByteArray: blob = true; break;
        default: break;
      }
    }
    // Blob beats text, text beats real, and real beats integer. A column holding "abc" and 1.5
    // becomes ftString of size 3, text over 255 characters becomes ftMemo, and a column with only
    // nulls, or with no rows, becomes ftString.
    if (blob) def.DataType = ftBlob;
    else if (text) def.DataType = longest > 255 ? ftMemo : ftString;
    else if (real) def.DataType = ftFloat;
    else if (!rows_.empty() && std::any_of(rows_.begin(), rows_.end(), [&](const Row& r) { return r.values[size_t(i)].isValid(); }))
      def.DataType = ftInteger;
    else def.DataType = ftString;
    if (def.DataType == ftString) def.Size = longest;
    // The values already read are converted to the type just chosen.
    for (Row& row : rows_) row.values[size_t(i)] = StoredToValue(row.values[size_t(i)], def.DataType);
  }
}

void TQuery::ReadRows() {
  // Server results are read in full by ReadServerRows instead.
  if (onServer_) return ReadServerRows();
  rows_.clear();
  // Each column read straight into its field's form where the stored type is
  // that form already; anything else goes the general way.
  enum Read : unsigned char { AsIs, AsInteger, AsBool, AsReal, AsText, Convert };
  std::vector<Read> reads;
  std::vector<TFieldType> types;
  for (size_t i = 0; i < visible_.size(); ++i) {
    const TFieldType type = FieldDefs[int(i)].DataType;
    types.push_back(type);
    // Untyped columns, whose types are still being worked out, take the value as stored.
    if (type == ftUnknown) reads.push_back(AsIs);
    else switch (StorageOf(type)) {
        case FieldStorage::Integer: reads.push_back(type == ftBoolean ? AsBool : AsInteger); break;
        case FieldStorage::Real: reads.push_back(AsReal); break;
        case FieldStorage::Text: reads.push_back(AsText); break;
        default: reads.push_back(Convert);
      }
  }
  sqlite3_stmt* h = statement_.Handle();
  auto read = [&](size_t i) -> QVariant {
    const int c = visible_[i];
    const int stored = sqlite3_column_type(h, c);
    switch (reads[i]) {
      case AsInteger:
        if (stored == SQLITE_INTEGER) return qint64(sqlite3_column_int64(h, c));
        break;
      case AsBool:
        // Any non-zero integer reads as true.
        if (stored == SQLITE_INTEGER) return sqlite3_column_int64(h, c) != 0;
        break;
      case AsReal:
        // Real fields also accept integer storage, read as a double.
        if (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER) return sqlite3_column_double(h, c);
        break;
      case AsText:
        if (stored == SQLITE_TEXT)
          return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(h, c)), sqlite3_column_bytes(h, c));
        break;
      case AsIs: return statement_.Column(c);
      default: break;
    }
    // A stored type that misses the fast path goes through StoredToValue, and null stays null.
    if (stored == SQLITE_NULL) return QVariant();
    return StoredToValue(statement_.Column(c), types[i]);
  };
  while (connection_->Step(statement_)) {
    Row& row = rows_.emplace_back();
    row.values.reserve(visible_.size());
    for (size_t i = 0; i < visible_.size(); ++i) row.values.push_back(read(i));
    // The row id from column 0 identifies the row for later writes.
    if (rowIdColumn_) row.rowId = statement_.ColumnInt(0);
  }
  statement_.Reset();
  BindParams(false);  // Reset dropped the values; a refresh runs with them again
}

void TQuery::FieldsBound() {
  // An expression in a live result has no column to write to.
  for (TField* f : FieldList()) {
    if (f->FieldKind != fkData) continue;
    int column = FieldDefs.IndexOf(f->FieldName);
    // In a live result, a data field whose column has no base field is read-only.
    if (live_ && column >= 0 && baseColumn_[size_t(column)] < 0) f->ReadOnly = true;
  }
}

std::vector<qint64> TQuery::FetchKeyset() {
  // A change is any cached status, or an applied change not yet committed.
  bool changes = std::any_of(rows_.begin(), rows_.end(),
                             [](const Row& r) { return r.status != usUnmodified || r.applied; });
  // A refresh reads the rows again, unless that would lose cached changes.
  if (fetched_ && !changes && !UniDirectional) ReadRows();
  // The first fetch uses the rows the open has already read.
  fetched_ = true;
  std::vector<qint64> ids;
  ids.reserve(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i)
    if (!rows_[i].gone && rows_[i].status != usDeleted) ids.push_back(qint64(i) + 1);
  return ids;
}

bool TQuery::FetchRow(qint64 id, std::vector<QVariant>& columns) {
  if (id < 1 || id > qint64(rows_.size()) || rows_[size_t(id - 1)].gone) return false;
  const std::vector<QVariant>& values = rows_[size_t(id - 1)].values;
  // A row of a different width is copied whole.
  if (columns.size() != values.size()) {
    columns = values;
    return true;
  }
  // Every move of the cursor copies a row: values of the type the storage
  // already holds are assigned in place (text shares its string).
  for (size_t i = 0; i < values.size(); ++i) AssignValue(columns[i], values[i]);
  return true;
}

TQuery::Row* TQuery::CurrentRow() {
  TBookmark mark = GetBookmark();
  qint64 id = 0;
  // A bookmark holds the 8-byte id; any other size means there is no current row.
  if (mark.size() != sizeof id) return nullptr;
  std::memcpy(&id, mark.constData(), sizeof id);
  return id >= 1 && id <= qint64(rows_.size()) ? &rows_[size_t(id - 1)] : nullptr;
}

const TQuery::Row* TQuery::ShownRow() const {
  // While a cached change is being applied, the row being applied is the one shown, wherever the
  // cursor is.
  if (applying_ >= 0) return &rows_[size_t(applying_)];
  return const_cast<TQuery*>(this)->CurrentRow();
}

// ---- Writing ----

qint64 TQuery::InsertRow(std::vector<QVariant>& columns) {
  Row row;
  row.values = columns;
  // In cached mode the row waits with a change number, which fixes its place in the apply order.
  if (cachedUpdates_) {
    row.status = usInserted;
    row.changeNo = ++changeCounter_;
  } else {
    WriteRow(ukInsert, row);
    // The written row can come back changed, for example with a new auto-increment value, so the
    // caller's columns receive it.
    columns = row.values;
  }
  rows_.push_back(std::move(row));
  // The new id is the row's 1-based position at the end.
  return qint64(rows_.size());
}

bool TQuery::UpdateRow(qint64 id, const std::vector<QVariant>&, const std::vector<QVariant>& columns) {
  if (id < 1 || id > qint64(rows_.size())) return false;
  Row& row = rows_[size_t(id - 1)];
  if (cachedUpdates_) {
    // The original values are kept only on the first change, so later edits are compared with the
    // values as read.
    if (row.status == usUnmodified) {
      row.original = row.values;
      row.status = usModified;
    }
    row.values = columns;
    row.changeNo = ++changeCounter_;
    return true;
  }
  Row change = row;
  // A written change carries its original values for the WHERE checks and for the changed test.
  change.original = OriginalOf(row);
  change.values = columns;
  WriteRow(ukModify, change);
  row.values = columns;
  row.original.clear();
  return true;
}

bool TQuery::DeleteRow(qint64 id) {
  if (id < 1 || id > qint64(rows_.size())) return false;
  Row& row = rows_[size_t(id - 1)];
  if (cachedUpdates_) {
    // An inserted row that was never applied simply vanishes; nothing is written to the file.
    if (row.status == usInserted) {
      row.gone = true;
      row.status = usUnmodified;
      return true;
    }
    // A deleted row keeps its read values as the original, unless it already holds one from an
    // earlier edit.
    if (row.status == usUnmodified) row.original = row.values;
    row.status = usDeleted;
    row.changeNo = ++changeCounter_;
    return true;
  }
  WriteRow(ukDelete, row);
  // The row is marked gone instead of erased, so the ids of later rows stay valid.
  row.gone = true;
  return true;
}

void TQuery::WriteRow(TUpdateKind kind, Row& row) {
  // Writing needs a live result.
  if (!live_ || !connection_) Error(dbtext::DataSetReadOnly);
  // Tables let go since opening are reached again before writing.
  connection_->ReachNames(tableNames_);
  SqlConnection::AttachedTable* table = connection_->TableByName(liveTable_);
  if (!table) EngineError(QString(dbtext::TableNotFound).arg(liveTable_), this);
  // Writes go to the attached schema's "records" table.
  const QString records = QuoteIdentifier(table->Schema()) + QStringLiteral(".\"records\"");
  auto column = [&](int field) {
    // The auto-increment field lives in the "rid" column; field index 2 goes to column "f3".
    return field == table->AutoIncColumn ? QStringLiteral("\"rid\"") : QuoteIdentifier(QStringLiteral("f%1").arg(field + 1));
  };
  const std::vector<QVariant>& old = OriginalOf(row);
  // Only a modify compares values; inserts and deletes treat nothing as changed.
  auto changed = [&](size_t c) { return kind == ukModify && row.values[c] != old[c]; };
  QVariantList binds;
  // The row is found by its row id; the update mode adds the columns whose
  // values must still be as they were read.
  auto where = [&]() {
    QString text = QStringLiteral("\"rid\" = ?");
    binds << row.rowId;
    // upWhereKeyOnly matches on the row id alone. upWhereChanged adds only the modified columns,
    // and any other mode adds every mapped non-blob column.
    if (UpdateMode == upWhereKeyOnly) return text;
    for (size_t c = 0; c < baseColumn_.size(); ++c) {
      int field = baseColumn_[c];
      if (field < 0 || IsBlobType(FieldDefs[int(c)].DataType)) continue;
      if (UpdateMode == upWhereChanged && !changed(c)) continue;
      // IS is used, not =, so a null read value still matches a null in the file.
      text += QStringLiteral(" AND ") + column(field) + QStringLiteral(" IS ?");
      binds << old[c];
    }
    return text;
  };
  QString sql;
  if (kind == ukModify) {
    QStringList sets;
    for (size_t c = 0; c < baseColumn_.size(); ++c) {
      int field = baseColumn_[c];
      // The auto-increment column is never set, and unchanged columns are left out.
      if (field < 0 || field == table->AutoIncColumn || !changed(c)) continue;
      sets << column(field) + QStringLiteral(" = ?");
      binds << row.values[c];
    }
    // A modify that changed nothing writes nothing, so it cannot fail the changed-by-other test.
    if (sets.isEmpty()) return;
    // where() runs after the SET values are collected, so the binds follow the placeholders'
    // order: the SET values first, then the row id and the checked old values.
    sql = QStringLiteral("UPDATE %1 SET %2 WHERE ").arg(records, sets.join(u',')) + where();
  } else if (kind == ukDelete) {
    sql = QStringLiteral("DELETE FROM %1 WHERE ").arg(records) + where();
  } else {
    QStringList names, marks;
    for (size_t c = 0; c < baseColumn_.size(); ++c) {
      int field = baseColumn_[c];
      // An auto-increment field with no value is left out so that the table assigns one.
      if (field < 0 || (field == table->AutoIncColumn && !row.values[c].isValid())) continue;
      names << column(field);
      marks << QStringLiteral("?");
      binds << row.values[c];
    }
    // A row with no mapped values inserts defaults only.
    sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(records)
                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(records, names.join(u','), marks.join(u','));
  }
  SqlStatement statement = connection_->Prepare(sql);
  for (int i = 0; i < binds.size(); ++i) statement.Bind(i + 1, binds[i]);
  int changes = connection_->Execute(statement);
  if (kind == ukInsert) {
    // The new row id is stored and copied into any column that shows the auto-increment field.
    row.rowId = sqlite3_last_insert_rowid(connection_->Handle());
    for (size_t c = 0; c < baseColumn_.size(); ++c)
      if (baseColumn_[c] >= 0 && baseColumn_[c] == table->AutoIncColumn) row.values[c] = row.rowId;
  } else if (changes != 1) {
    EngineError(dbtext::RecordChangedByOther, this, dbcode::RecordChanged);
  }
}

// ---- Cached updates ----

bool TQuery::UpdatesPending() const {
  if (!cachedUpdates_) return false;
  // Rows that vanished, are unchanged, or are applied but not yet committed do not count.
  return std::any_of(rows_.begin(), rows_.end(),
                     [](const Row& r) { return !r.gone && r.status != usUnmodified && !r.applied; });
}

TUpdateStatus TQuery::UpdateStatus() const {
  if (!cachedUpdates_) return usUnmodified;
  // A record being inserted counts as inserted before it is posted.
  if (State() == dsInsert) return usInserted;
  const Row* row = ShownRow();
  return row ? row->status : usUnmodified;
}

QVariant TQuery::GetOldFieldValue(const TField* field) const {
  if (!cachedUpdates_) Error(dbtext::NotCachedUpdates);
  // A record being inserted has no old values.
  if (applying_ < 0 && State() == dsInsert) return QVariant();
  int column = FieldDefs.IndexOf(field->FieldName);
  const Row* row = ShownRow();
  // Lookup fields, unknown columns and a missing row give the field's own value, or null while
  // applying.
  if (field->FieldKind != fkData || column < 0 || !row) return applying_ >= 0 ? QVariant() : field->Value();
  // An inserted row has no old values, except while it is being edited before the apply.
  if (row->status == usInserted && (applying_ >= 0 || State() != dsEdit)) return QVariant();
  return OriginalOf(*row)[size_t(column)];
}

QVariant TQuery::GetNewFieldValue(const TField* field) const {
  if (!cachedUpdates_) Error(dbtext::NotCachedUpdates);
  int column = FieldDefs.IndexOf(field->FieldName);
  const Row* row = ShownRow();
  if (field->FieldKind != fkData || column < 0) return field->Value();
  // While editing, the field's current value is the new one; otherwise, including during an apply,
  // the stored row's value is used.
  QVariant now = applying_ < 0 && (State() == dsEdit || State() == dsInsert) ? field->Value()
                 : row ? row->values[size_t(column)] : QVariant();
  // Inserted rows report every value as new. A null becomes AssignedNull, so it reads as a value
  // written rather than as left alone.
  if (!row || row->status == usInserted || State() == dsInsert) return now.isValid() ? now : AssignedNull();
  if (row->status == usDeleted) return QVariant();
  // An unchanged value returns invalid, which tells the update code to leave that column alone.
  if (now == OriginalOf(*row)[size_t(column)]) return QVariant();
  return now.isValid() ? now : AssignedNull();
}

void TQuery::ApplyRow(size_t index) {
  const TUpdateKind kind = rows_[index].status == usInserted ? ukInsert
                           : rows_[index].status == usDeleted ? ukDelete : ukModify;
  // The values are saved so that a rolled-back apply can restore them, since writing an insert can
  // change them.
  rows_[index].beforeApply = rows_[index].values;
  // applying_ points ShownRow and the old and new value getters at this row while it is written.
  applying_ = int(index);
  ShowRowQuietly(rows_[index].values);
  TUpdateAction action = uaFail;
  for (;;) {
    // Each attempt starts as uaFail, so a handler that sets no action fails the row.
    action = uaFail;
    try {
      if (OnUpdateRecord) {
        // A handler takes precedence over an update object, and an update object over the built-in
        // write.
        OnUpdateRecord(this, kind, action);
      } else if (updateObject_) {
        updateObject_->Apply(kind);
        action = uaApplied;
      } else {
        WriteRow(kind, rows_[index]);
        action = uaApplied;
      }
      if (action == uaFail) Error(dbtext::UpdateFailed);
      if (action == uaAbort) Error(dbtext::UpdateAborted);
      // uaRetry runs the same row again, while uaSkip leaves it unapplied without an error.
      if (action == uaRetry) continue;
    } catch (EDatabaseError& e) {
      TUpdateAction response = uaFail;
      if (OnUpdateError) OnUpdateError(this, e, kind, response);
      if (response == uaRetry) continue;
      if (response == uaAbort) Error(dbtext::UpdateAborted);
      // OnUpdateError may retry, abort, skip or declare the row applied; any other response
      // rethrows the original error.
      if (response != uaSkip && response != uaApplied) throw;
      action = response;
    }
    break;
  }
  // Only applied rows are marked, so a skipped row stays pending.
  if (action == uaApplied) rows_[index].applied = true;
}

void TQuery::Unapply(Row& row) {
  row.applied = false;
  // Values changed during the apply are replaced by those saved before it.
  if (!row.beforeApply.empty()) row.values = row.beforeApply;
  // An applied insert drops its row id, because the file no longer holds the row.
  if (row.status == usInserted) row.rowId = 0;
  row.beforeApply.clear();
}

void TQuery::ApplyUpdates() {
  CheckActive();
  if (!cachedUpdates_) Error(dbtext::NotCachedUpdates);
  CheckBrowseMode();
  std::vector<size_t> pending;
  for (size_t i = 0; i < rows_.size(); ++i)
    if (!rows_[i].gone && rows_[i].status != usUnmodified && !rows_[i].applied) pending.push_back(i);
  if (pending.empty()) return;
  // Changes are applied in the order they were made, not in row order: a delete made before an
  // insert runs first.
  std::sort(pending.begin(), pending.end(), [&](size_t a, size_t b) { return rows_[a].changeNo < rows_[b].changeNo; });
  // With no database attached, Prepare opens one.
  if (!database_) Prepare();
  TDatabase* db = database_;
  // An outer transaction is reused; one started here is committed or rolled back here.
  const bool own = !db->InTransaction();
  if (own) db->StartTransaction();
  try {
    // The savepoint lets a failure undo just this apply while keeping the outer transaction's
    // earlier work.
    connection_->Savepoint(ApplySavepoint);
    try {
      for (size_t i : pending) ApplyRow(i);
      connection_->ReleaseSavepoint(ApplySavepoint);
    } catch (...) {
      // Every record of this apply goes back, in the file and in the cache.
      try {
        // A failing rollback to the savepoint is ignored, so the original error is the one raised.
        connection_->RollbackToSavepoint(ApplySavepoint);
      } catch (...) {
      }
      // Rows this apply marked as applied go back to pending with their saved values.
      for (size_t i : pending)
        if (rows_[i].applied) Unapply(rows_[i]);
      throw;
    }
    applying_ = -1;
    ReloadCurrentQuietly();
    // The applied rows become final only through TransactionEnded; until then they stay marked
    // applied.
    if (own) db->Commit();
  } catch (...) {
    applying_ = -1;
    // A transaction begun here is rolled back if it is still open, with its error ignored in
    // favour of the original one.
    if (own && db->InTransaction()) {
      try {
        db->Rollback();
      } catch (...) {
      }
    }
    if (Active()) ReloadCurrentQuietly();
    throw;
  }
}

void TQuery::FinishApplied(bool committed) {
  bool any = false;
  for (Row& row : rows_) {
    if (!row.applied) continue;
    any = true;
    // After a rollback, the applied rows return to pending with their saved values.
    if (!committed) {
      Unapply(row);
      continue;
    }
    row.applied = false;
    // A committed delete becomes gone, and every committed row becomes unchanged.
    if (row.status == usDeleted) row.gone = true;
    row.status = usUnmodified;
    row.original.clear();
    row.beforeApply.clear();
  }
  // The current record is reloaded only when browsing outside an apply, so an edit in progress is
  // not overwritten.
  if (any && Active() && applying_ < 0 && State() == dsBrowse) ReloadCurrentQuietly();
}

void TQuery::TransactionEnded(bool committed) { FinishApplied(committed); }

void TQuery::CommitUpdates() {
  if (!cachedUpdates_) Error(dbtext::NotCachedUpdates);
  // Nothing to clear: applied changes left with their commit, and pending
  // ones stay until they are applied or cancelled.
}

void TQuery::CancelUpdates() {
  if (!cachedUpdates_) Error(dbtext::NotCachedUpdates);
  if (!Active()) return;
  // A pending edit or insert is cancelled first, so it is not left on top of the restored rows.
  Cancel();
  for (Row& row : rows_) {
    // Applied rows wait for their transaction to decide them, so cancelling leaves them alone.
    if (row.gone || row.applied || row.status == usUnmodified) continue;
    // Cached inserts vanish, and edits and deletes get their read values back.
    if (row.status == usInserted) row.gone = true;
    else row.values = row.original;
    row.status = usUnmodified;
    row.original.clear();
  }
  Reorder();
}
