// The engine's tables as data sets.
#include "platform/database/table.h"

#include <QFile>
#include <QFileInfo>

#include "platform/database/dberrors.h"
#include "platform/database/session.h"
#include "platform/database/tablefile.h"
#include "platform/database/tablepath.h"

TTable::TTable(QObject* owner) : TDataSet(owner) {}

TTable::~TTable() {
  Destroying();
  try {
    Close();
  } catch (...) {
    // a destructor swallows what closing raises
  }
}

QString TTable::Folder() const {
  if (DatabaseName.isEmpty()) return QString();
  if (TDatabase* db = Session().FindDatabase(DatabaseName)) return db->Directory();
  if (Session().IsAlias(DatabaseName)) {
    QString path = ParamValue(Session().GetAliasParams(DatabaseName), QStringLiteral("PATH"));
    path.replace(u'\\', u'/');
    return path;
  }
  return DatabaseName;  // a folder named directly
}

QString TTable::TableFilePath() const {
  if (TableName.trimmed().isEmpty()) Error(dbtext::NoTableName);
  return ResolveTablePath(Folder(), TableName);
}

bool TTable::Exists() const { return QFileInfo(TableFilePath()).isFile(); }

void TTable::CheckTableType() const {
  QString extension = QFileInfo(TableName).suffix().toUpper();
  TTableType type = TableType;
  if (type == ttDefault) {
    if (extension == u"DBF") type = ttDBase;
    else if (extension == u"TXT" || extension == u"ASC" || extension == u"CSV") type = ttASCII;
  }
  if (type == ttDBase || type == ttASCII || type == ttFoxPro)
    EngineError(QString(dbtext::DriverNotAvailable).arg(type == ttASCII ? "ASCIIDRV" : "DBASE"), this);
}

void TTable::UpdateFieldDefs() {
  if (file_) {
    FieldDefs = file_->FieldDefs();
    return;
  }
  CheckTableType();
  FieldDefs = TableFile::Open(TableFilePath(), true)->FieldDefs();
}

void TTable::UpdateIndexDefs() {
  if (file_) {
    IndexDefs = file_->IndexDefs();
    return;
  }
  CheckTableType();
  IndexDefs = TableFile::Open(TableFilePath(), true)->IndexDefs();
}

void TTable::CreateTable() {
  CheckInactive();
  CheckTableType();
  TableFile::Create(TableFilePath(), FieldDefs, IndexDefs);
}

void TTable::DeleteTable() {
  CheckInactive();
  QString path = TableFilePath();
  TableFile::Open(path, true);  // refuses anything that is not one of our tables
  for (const QString& extra : {QStringLiteral("-wal"), QStringLiteral("-shm")}) QFile::remove(path + extra);
  if (!QFile::remove(path)) EngineError(QStringLiteral("Cannot delete the table.\nFile: %1").arg(path), this);
}

void TTable::OpenCursor() {
  CheckTableType();
  // Exclusive use comes with the table locks; until then it is refused rather
  // than silently shared.
  if (Exclusive) EngineError(QStringLiteral("Exclusive use of a table is not available yet"), this);
  if (!DatabaseName.isEmpty() && (Session().IsAlias(DatabaseName) || Session().FindDatabase(DatabaseName))) {
    database_ = Session().OpenDatabase(DatabaseName);
    database_->RegisterDataSet(this);
  }
  file_ = TableFile::Open(TableFilePath(), ReadOnly);
  FieldDefs = file_->FieldDefs();
  IndexDefs = file_->IndexDefs();
}

void TTable::CloseCursor() {
  file_.reset();
  if (database_) {
    TDatabase* db = database_;
    database_ = nullptr;
    db->UnregisterDataSet(this);
    if (db->Session()) db->Session()->CloseDatabase(db);
  }
}

void TTable::FlushBuffers() {
  CheckActive();
  file_->Flush();
}

std::vector<qint64> TTable::FetchKeyset() {
  file_->DropReadAhead();
  return file_->RowIds();
}

bool TTable::FetchRow(qint64 id, std::vector<QVariant>& columns) { return file_->ReadRow(id, columns); }

qint64 TTable::InsertRow(std::vector<QVariant>& columns) { return file_->InsertRow(columns); }

bool TTable::UpdateRow(qint64 id, const std::vector<QVariant>& columns) { return file_->UpdateRow(id, columns); }

bool TTable::DeleteRow(qint64 id) { return file_->DeleteRow(id); }

bool TTable::CursorCanModify() const { return file_ && !file_->ReadOnly(); }

std::optional<std::vector<qint64>> TTable::FindRows(const std::vector<int>& columns,
                                                    const std::vector<QVariant>& values) {
  SqlStatement rows = file_->SelectMatching(columns, values, {});
  std::vector<qint64> ids;
  while (rows.Step()) ids.push_back(rows.ColumnInt(0));
  return ids;
}
