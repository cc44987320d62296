// Names and look-ups of open data files and data selects (see datafiles.h).
#include "database/datafiles.h"

#include "core/errors.h"
#include "database/dataaccess.h"
#include "database/dataevents.h"
#include "database/fieldvalidators.h"
#include "database/datasorcerer.h"
#include "database/records.h"
#include "interpreter/interpstate.h"
#include "platform/database/table.h"
#include "runtime/errorcodes.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"

namespace {

// "SysDBTable" + the first number no object of the owner has.
QString UniqueName(const QObject& owner, const QString& stem) {
  // Checks only direct children. With SysDBTable1 and SysDBTable3 present this gives SysDBTable2,
  // so gaps are reused.
  for (int n = 1;; ++n) {
    const QString name = stem + QString::number(n);
    if (!owner.findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return name;
  }
}

// Upper case matches the form in which names are stored in OpenDataFileNames.
QString UpperDataFileName(const QString& alias, const QString& table) {
  QString name;
  MakeDataFileName(alias, table, name);
  return name.toUpper();
}

// The data source goes before its table, so it never points at a freed one.
void FreeTableObjects(QObject* sorcerer, QObject* table) {
  // A null pointer for either object is allowed, since deleting null does nothing.
  delete sorcerer;
  delete table;
}

}  // namespace

// Under the display lock a new data set's controls wait until the lock is
// lifted, which enables them again. A lock of one command (";SHOW N") is
// lifted by nobody, so it leaves them as they are.
bool DisplayLockHoldsControls() { return Interp().Cmd.DisplayLock && Interp().DisplayLockDefault; }

namespace {

void RemoveDataFileEntry(int i) {
  DataFileState& st = DataFiles();
  auto& files = st.OpenDataFileTable;
  const TSysDataFileInfo& e = files.At(i);
  const QString name = UpperDataFileName(e.Alias, e.TableName);
  st.OpenDataFileNames.removeOne(name);
  RunTimeState& rt = Rt();
  // The current data file becomes the most recently opened file that remains, and CurrentFileName
  // follows it if it named the removed file.
  rt.CurrentDataFileName = st.OpenDataFileNames.isEmpty() ? QString() : st.OpenDataFileNames.last();
  if (rt.CurrentFileName.compare(name, Qt::CaseInsensitive) == 0) rt.CurrentFileName = rt.CurrentDataFileName;
  // The table is 1-based. The last entry is moved into the gap before the last slot is removed, so
  // the order is not kept and another entry's index can change.
  if (i != files.Count()) files.At(i) = files.At(files.Count());
  files.Remove(files.Count());
}

}  // namespace

DataFileState& DataFiles() {
  static DataFileState state;
  return state;
}

DataFileSettings& DataFileSettingHooks() {
  static DataFileSettings hooks;
  return hooks;
}

void ResetDataFiles() {
  DataFileState& st = DataFiles();
  // Only what the layer made itself; others own the objects they entered.
  auto own = [&](QObject* o) { return o && o->parent() == st.Owner.get() ? o : nullptr; };
  for (TSysDataFileInfo& e : st.OpenDataFileTable) FreeTableObjects(own(e.Sorcerer.data()), own(e.Table.data()));
  for (TSysDSFileInfo& e : st.OpenDataSelectTable) FreeTableObjects(own(e.Sorcerer.data()), own(e.Query.data()));
  st = DataFileState();
}

QString UniqueOwnedName(const QString& stem) { return UniqueName(*DataFiles().Owner, stem); }

// Returns a 1-based index, or 0 when the file is not open; alias and table are compared without
// case.
int FindDataFile(const QString& alias, const QString& table) {
  const auto& files = DataFiles().OpenDataFileTable;
  for (int i = 1; i <= files.Count(); ++i) {
    const TSysDataFileInfo& e = files.At(i);
    if (e.Alias.compare(alias, Qt::CaseInsensitive) == 0 &&
        e.TableName.compare(table, Qt::CaseInsensitive) == 0)
      return i;
  }
  return 0;
}

// Returns a 1-based index, or 0 when the data select is not open.
int FindDataSelect(const QString& name) {
  const auto& selects = DataFiles().OpenDataSelectTable;
  for (int i = 1; i <= selects.Count(); ++i)
    if (selects.At(i).FileName.compare(name, Qt::CaseInsensitive) == 0) return i;
  return 0;
}

QObject* GetDataFileTable(const QString& alias, const QString& table) {
  const int i = FindDataFile(alias, table);
  return i ? DataFiles().OpenDataFileTable.At(i).Table.data() : nullptr;
}

TDataSorcerer* GetDataFileSorcerer(const QString& alias, const QString& table) {
  const int i = FindDataFile(alias, table);
  return i ? qobject_cast<TDataSorcerer*>(DataFiles().OpenDataFileTable.At(i).Sorcerer.data()) : nullptr;
}

QString GetDataFileSorcererName(const QString& alias, const QString& table) {
  TDataSorcerer* s = GetDataFileSorcerer(alias, table);
  return s ? s->objectName() : QString();
}

// Uses a temporary TTable; gives false when the table does not exist or the engine throws.
bool DeleteTableFile(const QString& alias, const QString& table) {
  TTable t;
  t.DatabaseName = alias;
  t.TableName = table;
  try {
    if (!t.Exists()) return false;
    t.DeleteTable();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

TDataSorcerer* GetDataSelectSorcerer(const QString& name) {
  const int i = FindDataSelect(name);
  return i ? qobject_cast<TDataSorcerer*>(DataFiles().OpenDataSelectTable.At(i).Sorcerer.data()) : nullptr;
}

QObject* FindDataFileField(const QString& fieldName, const QString& dataFileName) {
  // ErrorCode is cleared first and set to ErrLabelNotFound when the table is not open, not active
  // or lacks the field.
  Rt().ErrorCode = 0;
  QString alias, table;
  SplitDataFileName(dataFileName, alias, table);
  auto* t = qobject_cast<TDataSet*>(GetDataFileTable(alias, table));
  TField* field = t && t->Active() ? t->FindField(fieldName) : nullptr;
  if (!field) Rt().ErrorCode = ErrLabelNotFound;
  return field;
}

namespace {

// The engine's reason for a table that does not open, naming the table.
void NoteDataFileOpenFailure(const QString& table, const std::exception& failure) {
  QString reason = QString::fromUtf8(failure.what());
  // The table name is added only when the engine's text does not already contain it, so "Table not
  // opened" for CUST becomes "CUST: Table not opened".
  if (!reason.contains(table, Qt::CaseInsensitive)) reason = table + QStringLiteral(": ") + reason;
  ErrorInfo().LastErrorDescription = reason;
}

}  // namespace

bool OpenDataFile(const QString& alias, const QString& table, bool exclusive) {
  DataFileState& st = DataFiles();
  // For an already open file the table is opened again and its fields get their checks. An
  // exclusive open only marks the entry exclusive; any other open adds one to UseCount.
  if (const int i = FindDataFile(alias, table)) {
    TSysDataFileInfo& e = st.OpenDataFileTable.At(i);
    try {
      auto* t = qobject_cast<TTable*>(e.Table.data());
      if (!t) throw EDatabaseError(QStringLiteral("Table is missing"));
      t->Open();
      AttachFieldValidators(t);
    } catch (const std::exception& failure) {
      Rt().ErrorCode = ErrPermissionDenied;
      NoteDataFileOpenFailure(table, failure);
      return false;
    }
    if (exclusive) e.Exclusive = true;
    else ++e.UseCount;
    ShowDataFileState();
    return true;
  }
  auto* t = new TTable(st.Owner.get());
  t->setObjectName(UniqueName(*st.Owner, QStringLiteral("SysDBTable")));
  t->DatabaseName = alias;
  t->TableName = table;
  const QString ext = table.section(u'.', -1).toUpper();
  // A table name without a dot is excluded, because section() would then return the whole name,
  // and a table named CSV would otherwise be taken as ASCII.
  if (table.contains(u'.') && (ext == QLatin1String("ASC") || ext == QLatin1String("CSV"))) t->TableType = ttASCII;
  // Fields are made again on every open (LOCK FILE, an exclusive reopen, a
  // rebuild), and each time they take the checks.
  t->AfterOpen = [](TDataSet* ds) { AttachFieldValidators(ds); };
  try {
    t->Open();
    // An Open that returns without activating the table is treated as a failure.
    if (!t->Active()) throw EDatabaseError(QStringLiteral("Table not opened"));
  } catch (const std::exception& failure) {
    delete t;
    Rt().ErrorCode = ErrPermissionDenied;
    NoteDataFileOpenFailure(table, failure);
    return false;
  }
  if (DisplayLockHoldsControls()) t->DisableControls();
  auto* sorcerer = new TDataSorcerer(st.Owner.get());
  sorcerer->setObjectName(UniqueName(*st.Owner, QStringLiteral("SysDBSorc")));
  sorcerer->SetDataSet(t);
  const auto& autoEdit = DataFileSettingHooks().AutoEdit;
  // AutoEdit is false when no hook is installed.
  sorcerer->AutoEdit = autoEdit && autoEdit();
  // Set before RouteDataEvents, which chains its own handler after this display refresh.
  sorcerer->OnStateChange = [](TDataSource*) { ShowDataFileState(); };
  RouteDataEvents(sorcerer);
  TSysDataFileInfo entry;
  entry.Alias = alias;
  entry.TableName = table;
  // An exclusive open starts with a use count of 0 and is kept open by the Exclusive flag instead.
  entry.UseCount = exclusive ? 0 : 1;
  entry.Exclusive = exclusive;
  entry.Table = t;
  entry.Sorcerer = sorcerer;
  // The capacity is checked only after the table has been opened, so both new objects must be
  // freed here.
  if (st.OpenDataFileTable.Full()) {
    Prompts().MessageBox(QStringLiteral("Warning"), QStringLiteral("Too many data files open!"), mtWarning, mbOK, mbOK);
    FreeTableObjects(sorcerer, t);
    ShowDataFileState();
    return false;
  }
  st.OpenDataFileTable.Add(entry);
  st.OpenDataFileNames << UpperDataFileName(alias, table);
  // The new table stands on a blank new record in the order ";KEY" names,
  // its default index when none is named. The command keeps its own ";KEY"
  // for what it does next.
  QPointer<TDataSorcerer> previous = st.CurrentDataSource;
  st.CurrentDataSource = sorcerer;
  // GotoRecordNumber works on the current data source and reads ";KEY", so both are set for the
  // new table and restored afterwards. Any error it raises is dropped and the earlier code
  // restored, except ErrIndexNotFound, which is left for the caller.
  const int savedError = Rt().ErrorCode;
  QString& key = Interp().Cmd.OptKeyIndex;
  const QString givenKey = key;
  if (key.isEmpty()) key = QStringLiteral("*DEF");
  GotoRecordNumber(0);
  key = givenKey;
  if (Rt().ErrorCode != ErrIndexNotFound) Rt().ErrorCode = savedError;
  st.CurrentDataSource = previous;
  ShowDataFileState();
  return true;
}

void ReleaseDataFile(int i) {
  DataFileState& st = DataFiles();
  TSysDataFileInfo& e = st.OpenDataFileTable.At(i);
  RunTimeState& rt = Rt();
  if (e.Sorcerer && e.Sorcerer == st.CurrentDataSource) {
    st.CurrentDataSource = nullptr;
    if (rt.CurrentFileName == rt.CurrentDataFileName) rt.CurrentFileName.clear();
    rt.CurrentDataFileName.clear();
  }
  // Guarded copies are taken before RemoveDataFileEntry, because that call moves another entry
  // into this slot and e no longer refers to this file.
  QPointer<QObject> sorcerer = e.Sorcerer, table = e.Table;
  if (auto* t = qobject_cast<TDataSet*>(table.data())) {
    try {
      // A pending edit or insert is cancelled before the table is freed; any error from the cancel
      // is ignored.
      if (t->State() == dsEdit || t->State() == dsInsert) t->Cancel();
    } catch (const std::exception&) {
    }
  }
  RemoveDataFileEntry(i);
  FreeTableObjects(sorcerer.data(), table.data());
}

bool CloseDataFile(const QString& alias, const QString& table) {
  int i = FindDataFile(alias, table);
  // Returns false only when the file is not open; otherwise the use count drops by one and the
  // updates are applied.
  if (!i) return false;
  --DataFiles().OpenDataFileTable.At(i).UseCount;
  ApplyDataFileUpdates(alias, table);
  i = FindDataFile(alias, table);  // the commit may run other events
  if (i) {
    const TSysDataFileInfo& e = DataFiles().OpenDataFileTable.At(i);
    // The file is released only when no uses remain and it was not opened exclusively; an
    // exclusive file stays open here.
    if (e.UseCount < 1 && !e.Exclusive) ReleaseDataFile(i);
  }
  ShowDataFileState();
  return true;
}

bool SelectCurrentDataFile(const QString& alias, const QString& table) {
  const int i = FindDataFile(alias, table);
  if (!i) return false;
  // Makes the file current for the record commands and sets both the current data file name and
  // the current file name.
  DataFiles().CurrentDataSource = qobject_cast<TDataSorcerer*>(DataFiles().OpenDataFileTable.At(i).Sorcerer.data());
  MakeDataFileName(alias, table, Rt().CurrentDataFileName);
  Rt().CurrentFileName = Rt().CurrentDataFileName;
  return true;
}

bool SetDataFileForm(const QString& alias, const QString& table, QWidget* form) {
  const int i = FindDataFile(alias, table);
  if (!i) return false;
  DataFiles().OpenDataFileTable.At(i).Form = form;
  return true;
}

TSysDataFileInfo* CurrentDataFileEntry() {
  DataFileState& st = DataFiles();
  if (!st.CurrentDataSource) return nullptr;
  for (TSysDataFileInfo& e : st.OpenDataFileTable)
    if (e.Sorcerer == st.CurrentDataSource) return &e;
  return nullptr;
}

void UpdateCurrentRecNo() {
  DataFileState& st = DataFiles();
  TDataSet* ds = st.CurrentDataSource ? st.CurrentDataSource->DataSet() : nullptr;
  if (!st.CurrentDataSource) return;
  // A data set tagged 1 that is inactive or inserting reports record number 0.
  if (ds && ds->Tag == 1 && (!ds->Active() || ds->State() == dsInsert)) {
    st.CurrentRecNo = 0;
    return;
  }
  TField* f = ds && ds->Active() ? ds->FindField(QStringLiteral("_RecNo")) : nullptr;
  // The number comes from the "_RecNo" field, or is -1 when the data set is not active or has no
  // such field.
  st.CurrentRecNo = f ? int(f->AsInteger()) : -1;
}
