// The open data selects (see dataselects.h).
#include "database/dataselects.h"

#include <QElapsedTimer>
#include <QSet>

#include "core/errors.h"
#include "database/dataevents.h"
#include "database/datafiles.h"
#include "database/datasorcerer.h"
#include "database/dsfile.h"
#include "database/fieldvalidators.h"
#include "database/tabletools.h"
#include "interpreter/interpstate.h"
#include "platform/database/dberrors.h"
#include "platform/database/session.h"
#include "runtime/errorcodes.h"
#include "runtime/fileresolve.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"

namespace {

// Entry(0) is nullptr, so a FindDataSelect miss gives no entry. The pointer is valid only until
// the next removal moves entries.
TSysDSFileInfo* Entry(int i) { return i ? &DataFiles().OpenDataSelectTable.At(i) : nullptr; }

// Linear search by data-source pointer; a null sorcerer never matches and gives 0. Used to find an
// entry again after code that may have moved or removed it.
int EntryOfSorcerer(const QObject* sorcerer) {
  const auto& selects = DataFiles().OpenDataSelectTable;
  for (int i = 1; i <= selects.Count(); ++i)
    if (sorcerer && selects.At(i).Sorcerer == sorcerer) return i;
  return 0;
}

// Only objects parented by DataFiles().Owner count as this layer's. A screen's objects have other
// parents and are never deleted here.
bool OwnedByMainWindow(const QObject* o) { return o && o->parent() == DataFiles().Owner.get(); }

// The objects of a select: data source first, then the update object the
// query holds, then the query; only what this layer made (an entry another
// owner made keeps its objects).
void FreeSelectObjects(QObject* sorcerer, QObject* query) {
  if (OwnedByMainWindow(sorcerer)) delete sorcerer;
  if (!OwnedByMainWindow(query)) return;
  if (auto* q = qobject_cast<TQuery*>(query)) {
    // The update object is detached from the query before it is deleted, so the query never holds
    // a pointer to a freed object.
    QObject* update = q->UpdateObject();
    q->SetUpdateObject(nullptr);
    if (OwnedByMainWindow(update)) delete update;
  }
  delete query;
}

void RemoveDataSelectEntry(int i) {
  DataFileState& st = DataFiles();
  auto& selects = st.OpenDataSelectTable;
  // Upper-cased because OpenDataSelectNames stores names in upper case.
  const QString name = selects.At(i).FileName.toUpper();
  st.OpenDataSelectNames.removeOne(name);
  RunTimeState& rt = Rt();
  // The most recently opened select left becomes current, in its own spelling.
  rt.CurrentDataSelectName.clear();
  if (!st.OpenDataSelectNames.isEmpty()) {
    const QString last = st.OpenDataSelectNames.last();
    for (int j = 1; j <= selects.Count(); ++j)
      if (j != i && selects.At(j).FileName.compare(last, Qt::CaseInsensitive) == 0) rt.CurrentDataSelectName = selects.At(j).FileName;
  }
  // A CurrentFileName that named the removed select follows the new current select, or becomes
  // empty when none is left.
  if (rt.CurrentFileName.compare(name, Qt::CaseInsensitive) == 0) rt.CurrentFileName = rt.CurrentDataSelectName;
  // Removal by swap: the last entry moves into slot i, so that entry's index changes and earlier
  // indexes are stale.
  if (i != selects.Count()) selects.At(i) = selects.At(selects.Count());
  selects.Remove(selects.Count());
}

// Frees the objects of entry i and removes it.
void DropEntry(int i) {
  TSysDSFileInfo& e = DataFiles().OpenDataSelectTable.At(i);
  // The pointers are copied first because removing the entry overwrites slot i, and the objects
  // are freed only after the entry is gone.
  QPointer<QObject> sorcerer = e.Sorcerer, query = e.Query;
  RemoveDataSelectEntry(i);
  FreeSelectObjects(sorcerer.data(), query.data());
}

// Entries are added at the end and only a release moves them, so the ones a
// failed open added are those past the count it began with.
void DropEntriesAfter(int count) {
  auto& selects = DataFiles().OpenDataSelectTable;
  // Always drops the last entry, so nothing is moved during this loop. An edit still in progress
  // is cancelled before the objects are freed.
  while (selects.Count() > count) {
    TSysDSFileInfo& e = selects.At(selects.Count());
    if (auto* q = qobject_cast<TDataSet*>(e.Query.data())) {
      try {
        if (q->State() == dsEdit || q->State() == dsInsert) q->Cancel();
      } catch (const std::exception&) {
      }
    }
    DropEntry(selects.Count());
  }
}

void CancelEdits(TDataSet* ds) {
  try {
    if (ds && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Cancel();
  } catch (const std::exception&) {
  }
}

// Files being opened right now: a select whose calculated field looks up in
// itself (directly or round a circle) would otherwise open without end.
QSet<QString>& FilesBeingOpened() {
  // Keys are upper-case full file names; the set lives across calls and is cleared per key by
  // OpenDataSelect's guard.
  static QSet<QString> files;
  return files;
}

// Writes a query's cached changes and commits them to the query; 30 on failure.
bool ApplyAndCommit(TQuery* q) {
  // With nothing pending it returns true and leaves ErrorCode untouched.
  if (!q->UpdatesPending()) return true;
  try {
    q->ApplyUpdates();
    q->CommitUpdates();
  } catch (const std::exception&) {
    Rt().ErrorCode = ErrPermissionDenied;
    return false;
  }
  // Changes still pending after a commit with no exception also count as failure.
  if (!q->UpdatesPending()) return true;
  Rt().ErrorCode = ErrPermissionDenied;
  return false;
}

// After a commit the update object's own database goes, unless the select
// asks to keep it; the session keeps one that a data set still uses.
void ReleaseUpdateDatabase(TQuery* q) {
  auto* update = qobject_cast<TUpdateSQL*>(q->UpdateObject());
  // Nothing is closed for an update object of another class, one that asks to keep its connection,
  // or one without its own database name.
  if (!update || update->KeepDBConnection || update->DatabaseName().isEmpty()) return;
  try {
    // The object's statements hold the database while they stay prepared.
    for (TUpdateKind kind : {ukModify, ukInsert, ukDelete}) update->Query(kind)->UnPrepare();
    Session().CloseDatabase(Session().FindDatabase(update->DatabaseName()));
  } catch (const std::exception&) {
  }
}

void SetTag(TDataSelectQuery* q) { q->Tag = q->RequestLive ? TagLiveOpen : TagReadOnlyOpen; }

// For a non-GET use it sets the tag, then links, and opens directly if linking left the query
// closed. On an exception ErrorCode becomes 30, nullptr is returned and the use count is
// unchanged.
TDataSorcerer* ReuseDataSelect(int i, bool byGet) {
  QPointer<QObject> sorcererRef = Entry(i)->Sorcerer;
  auto* q = qobject_cast<TQuery*>(Entry(i)->Query.data());
  auto* s = qobject_cast<TDataSorcerer*>(sorcererRef.data());
  try {
    if (!q || !s) throw EDatabaseError(QStringLiteral("Data select has no query"));
    if (!byGet)
      if (auto* own = qobject_cast<TDataSelectQuery*>(q)) SetTag(own);
    LinkDataSelect(q, s);
    if (!q->Active()) {
      q->Open();
      AttachQueryFieldValidators(q);
    }
  } catch (const std::exception&) {
    Rt().ErrorCode = ErrPermissionDenied;
    return nullptr;
  }
  // Linking may have opened other selects; the entry is found again.
  const int at = EntryOfSorcerer(sorcererRef.data());
  // The entry may have been freed while linking; then nullptr is returned with ErrorCode as
  // linking left it.
  if (!at) return nullptr;
  // GET holds the entry without counting a use.
  if (!byGet) ++Entry(at)->UseCount;
  return s;
}

}  // namespace

TDataSorcerer* OpenDataSelect(const QString& name, bool byGet) {
  if (const int i = FindDataSelect(name)) return ReuseDataSelect(i, byGet);
  RunTimeState& rt = Rt();
  rt.ErrorCode = 0;
  rt.StateCode = 0;
  QString full, kind = QStringLiteral("DS");
  ResolveOpenOrFile(name, full, kind);
  // When resolving fails, an error it set is kept; otherwise ErrorCode becomes ErrFileNotFound.
  if (full.isEmpty() || rt.ErrorCode != 0 || rt.StateCode != 0) {
    if (rt.ErrorCode == 0) rt.ErrorCode = ErrFileNotFound;
    return nullptr;
  }
  if (const int i = FindDataSelect(full)) return ReuseDataSelect(i, byGet);

  const QString key = full.toUpper();
  // A file already being opened further up the call chain (a lookup that leads back to it) fails
  // with 30 instead of recursing.
  if (FilesBeingOpened().contains(key)) {
    rt.ErrorCode = ErrPermissionDenied;
    return nullptr;
  }
  FilesBeingOpened().insert(key);
  // The guard removes the key on every exit path, including exceptions.
  struct Done {
    QString key;
    ~Done() { FilesBeingOpened().remove(key); }
  } done{key};

  DataFileState& st = DataFiles();
  // Lookup sources this open opens go again when it fails.
  const int entriesBefore = st.OpenDataSelectTable.Count();
  QPointer<TDataSelectQuery> q = new TDataSelectQuery(st.Owner.get());
  q->setObjectName(UniqueOwnedName(QStringLiteral("SysDSQuery")));
  QPointer<TDataSorcerer> s;
  // Code 0 keeps an error already set, or uses 30 when none is set. The code is saved and restored
  // so the caller sees the open's error after cleanup.
  auto fail = [&](int code) -> TDataSorcerer* {
    if (code) rt.ErrorCode = code;
    else if (rt.ErrorCode == 0) rt.ErrorCode = ErrPermissionDenied;
    const int error = rt.ErrorCode;
    FreeSelectObjects(s.data(), q.data());
    // Also drops the entries of lookup selects that LoadDataSelectSource opened for this file.
    DropEntriesAfter(entriesBefore);
    rt.ErrorCode = error;
    return nullptr;
  };
  try {
    if (!LoadDataSelectQuery(full, q)) return fail(0);
    s = new TDataSorcerer(st.Owner.get());
    s->setObjectName(UniqueOwnedName(QStringLiteral("SysDSSorc")));
    s->SetDataSet(q);
    // Loading the source may open lookup selects recursively, with the same byGet.
    if (!LoadDataSelectSource(full, s, byGet)) return fail(ErrPermissionDenied);
  } catch (const std::exception&) {
    return fail(ErrPermissionDenied);
  }
  if (!q || !s) return fail(ErrPermissionDenied);  // freed by an event of a lookup's open
  if (DisplayLockHoldsControls() && !q->ControlsDisabled()) q->DisableControls();
  // Checked after loading, so lookup selects opened meanwhile already count towards the capacity.
  if (st.OpenDataSelectTable.Full()) {
    Prompts().MessageBox(QStringLiteral("Warning"), QStringLiteral("Too many data files open!"), mtWarning, mbOK, mbOK);
    return fail(ErrPermissionDenied);
  }
  TSysDSFileInfo entry;
  entry.FileName = full;
  // GET entries start at 0 uses and are marked, so CloseDataSelect never releases them.
  entry.UseCount = byGet ? 0 : 1;
  entry.OpenedByGet = byGet;
  entry.Query = q.data();
  entry.Sorcerer = s.data();
  st.OpenDataSelectTable.Add(entry);
  // Appended in open order; RemoveDataSelectEntry picks the last name as the next current select.
  st.OpenDataSelectNames << key;
  rt.CurrentDataSelectName = full;
  // Events are routed before linking, so the open done by linking already fires them.
  RouteDataEvents(s);
  if (!byGet) SetTag(q);
  // Cleared so that only the linking step decides between success and cleanup.
  rt.ErrorCode = 0;
  try {
    LinkDataSelect(q, s);
  } catch (const std::exception&) {
    if (rt.ErrorCode == 0) rt.ErrorCode = ErrPermissionDenied;
  }
  // The data source can be freed by events during linking; a null s is treated as failure.
  if (rt.ErrorCode == 0 && s) return s;
  // A select that did not link leaves nothing behind: no entry whose use
  // nobody holds, and no use count that grows with every retry.
  const int error = rt.ErrorCode ? rt.ErrorCode : ErrPermissionDenied;
  CancelEdits(q);
  // The count before this open is below the new entry's index, so the entry itself goes as well as
  // any lookups it opened.
  DropEntriesAfter(entriesBefore);
  rt.ErrorCode = error;
  return nullptr;
}

bool CloseDataSelect(const QString& name) {
  int i = FindDataSelect(name);
  if (!i) return false;
  const QString fileName = Entry(i)->FileName;
  // Decremented before committing. The commit can run events that move or remove entries, so the
  // entry is found again by file name.
  --Entry(i)->UseCount;
  ApplyDataSelectUpdates(fileName);
  i = FindDataSelect(fileName);  // the commit may run other events
  // An entry opened by GET stays even at zero uses.
  if (i && Entry(i)->UseCount < 1 && !Entry(i)->OpenedByGet) ReleaseDataSelect(i);
  return true;
}

bool DeactivateDataSelect(const QString& name) {
  int i = FindDataSelect(name);
  if (!i) return false;
  const QString fileName = Entry(i)->FileName;
  ApplyDataSelectUpdates(fileName);
  i = FindDataSelect(fileName);
  if (!i) return true;
  TSysDSFileInfo& e = *Entry(i);
  // A used entry keeps its slot and objects and only closes its query. An unused one has an older
  // deferral mark cleared, then goes through ReleaseDataSelect, which may defer it again.
  if (e.UseCount > 0) {
    if (auto* q = qobject_cast<TDataSet*>(e.Query.data())) {
      CancelEdits(q);
      try {
        q->Close();
      } catch (const std::exception&) {
      }
    }
  } else {
    e.ReleaseDeferred = false;
    ReleaseDataSelect(i);
  }
  return true;
}

bool ApplyDataSelectUpdates(const QString& name) {
  const int i = FindDataSelect(name);
  auto* q = i ? qobject_cast<TQuery*>(Entry(i)->Query.data()) : nullptr;
  // False for a missing or inactive query, or without the DBAPPLY option; true with nothing to do
  // when updates are not cached.
  if (!q || !q->Active()) return false;
  if (!Interp().Cmd.OptDbApply) return false;
  if (!q->CachedUpdates()) return true;
  // A pending edit is cancelled, not posted, before the cached changes are written.
  CancelEdits(q);
  const bool done = ApplyAndCommit(q);
  // The update database is released even when the commit failed.
  ReleaseUpdateDatabase(q);
  return done;
}

void ReleaseDataSelect(int i) {
  DataFileState& st = DataFiles();
  TSysDSFileInfo& e = st.OpenDataSelectTable.At(i);
  RunTimeState& rt = Rt();
  // Releasing the current select clears the current data source. CurrentFileName is cleared only
  // when it names this select.
  if (e.Sorcerer && e.Sorcerer == st.CurrentDataSource) {
    st.CurrentDataSource = nullptr;
    if (rt.CurrentFileName == rt.CurrentDataSelectName) rt.CurrentFileName.clear();
    rt.CurrentDataSelectName.clear();
  }
  auto* q = qobject_cast<TQuery*>(e.Query.data());
  auto* s = qobject_cast<TDataSorcerer*>(e.Sorcerer.data());
  if (q) {
    CancelEdits(q);
    // The calculated-fields handler is detached before the close.
    q->OnCalcFields = nullptr;
    try {
      q->Close();
    } catch (const std::exception&) {
    }
  }
  // Another select that takes its parameters or a lookup from this one
  // keeps it until FreeDeferredDataSelects.
  for (int j = 1; s && j <= st.OpenDataSelectTable.Count(); ++j) {
    if (j == i) continue;
    const TSysDSFileInfo& other = st.OpenDataSelectTable.At(j);
    auto* oq = qobject_cast<TQuery*>(other.Query.data());
    auto* os = qobject_cast<TDataSorcerer*>(other.Sorcerer.data());
    bool depends = oq && oq->DataSource() == s;
    if (os)
      for (const TVOCalcField& c : os->VOCalcFields) depends = depends || c.LookupSource == s;
    if (depends) e.ReleaseDeferred = true;
  }
  // A deferred entry stays in the table with its query closed.
  if (!e.ReleaseDeferred) DropEntry(i);
}

void FreeDeferredDataSelects() {
  // Rescans from the start after each drop, because DropEntry moves the last entry into the freed
  // slot.
  for (;;) {
    const auto& selects = DataFiles().OpenDataSelectTable;
    int found = 0;
    for (int i = 1; i <= selects.Count() && !found; ++i)
      if (selects.At(i).ReleaseDeferred) found = i;
    if (!found) return;
    DropEntry(found);
  }
}

bool LoadDataSelectQuery(const QString& fileName, TDataSelectQuery* query) {
  if (fileName.isEmpty() || !query) return false;
  if (query->Active()) query->Close();
  DataSelectFile f;
  if (!ReadDataSelectFile(fileName, f)) return false;
  query->Tag = f.Tag;
  query->DatabaseName = f.DatabaseName;
  query->SessionName = f.SessionName;
  query->SetCachedUpdates(f.CachedUpdates);
  query->RequestLive = f.RequestLive;
  query->DSFileName = fileName;
  // SQL is replaced only when the file has some; with none, the text already in the query is
  // checked instead.
  if (f.SQLCount > 0) query->SetSQL(f.SQL);
  // A file without SQL text is no query: nothing could ever open it.
  if (query->SQLText().trimmed().isEmpty()) return false;
  query->UniDirectional = f.Unidirectional;
  // File modes 1..3 map to enum values 0..2; for example, 2 becomes TUpdateMode(1). Other values
  // keep the query's mode.
  if (f.UpdateMode >= 1 && f.UpdateMode <= 3) query->UpdateMode = TUpdateMode(f.UpdateMode - 1);
  query->AsSelect = f.AsSelect;
  TMultiUpdateSQL* update = nullptr;
  if (f.UpdateObject) {
    // Given the query's parent, so the update object counts as owned exactly when the query does.
    update = new TMultiUpdateSQL(query->parent());
    update->setObjectName(UniqueOwnedName(QStringLiteral("SysDSUpdate")));
    update->SetDatabaseName(f.Update.DatabaseName);
    update->KeepDBConnection = f.Update.KeepDBConnection;
    update->KeyFields = f.Update.KeyFields;
    update->TableName = f.Update.TableName;
    update->SetInsertSQL(f.Update.InsertSQL);
    update->SetModifySQL(f.Update.ModifySQL);
    update->SetDeleteSQL(f.Update.DeleteSQL);
    query->SetUpdateObject(update);
  }
  query->LinkedDSFileName = f.LinkedDSFileName;
  // A master is only resolved for owned queries. If it is not open, the update object is detached
  // and deleted, and loading fails.
  if (!f.LinkedDSFileName.isEmpty() && OwnedByMainWindow(query)) {
    QString full, kind = QStringLiteral("DS");
    FindOpenFile(f.LinkedDSFileName, full, kind);
    TDataSorcerer* master = full.isEmpty() ? nullptr : GetDataSelectSorcerer(full);
    if (!master) {
      query->SetUpdateObject(nullptr);
      delete update;
      return false;
    }
    query->SetDataSource(master);
  }
  return true;
}

bool LoadDataSelectSource(const QString& fileName, TDataSorcerer* sorcerer, bool byGet) {
  DataSelectFile f;
  if (!sorcerer || !ReadDataSelectFile(fileName, f)) return false;
  sorcerer->OnStateChangedProg = f.OnStateChangedProg;
  sorcerer->OnStateChangedLabel = f.OnStateChangedLabel;
  sorcerer->OnCalcFieldsProg = f.OnCalcFieldsProg;
  sorcerer->OnCalcFieldsLabel = f.OnCalcFieldsLabel;
  QPointer<TDataSorcerer> self = sorcerer;
  for (const DSCalcFieldSpec& spec : f.CalcFields) {
    TVOCalcField c;
    c.CalcFieldName = spec.Name;
    // Spec kind 1 is a lookup; any other value is a calculated field.
    c.Kind = spec.Kind == 1 ? ckLookup : ckCalc;
    // Every spec needs a lookup file name, even a plain calculated one, and the data source must
    // be owned; otherwise ErrorCode is 30.
    if (spec.LookupDSFileName.isEmpty() || !OwnedByMainWindow(sorcerer)) {
      Rt().ErrorCode = ErrPermissionDenied;
      return false;
    }
    QString full, kind = QStringLiteral("DS");
    FindOpenFile(spec.LookupDSFileName, full, kind);
    TDataSorcerer* lookup = full.isEmpty() ? nullptr : GetDataSelectSorcerer(full);
    // Opening a lookup recurses into OpenDataSelect. self is checked because that open's events
    // can free this data source.
    if (!lookup) lookup = OpenDataSelect(spec.LookupDSFileName, byGet);
    if (!lookup || !self) {
      Rt().ErrorCode = ErrPermissionDenied;
      return false;
    }
    c.LookupSource = lookup;
    c.LookupDSFileName = spec.LookupDSFileName;
    c.LookupKeyFields = spec.LookupKeyFields;
    c.LookupResultField = spec.LookupResultField;
    c.KeyFields = spec.KeyFields;
    c.CalcFieldCommand = spec.CalcFieldCommand;
    static const TFieldType types[] = {ftString, ftInteger, ftFloat, ftCurrency, ftDate};
    // Types 0..4 index the table; for example, 3 gives ftCurrency. Other values keep the field's
    // default type.
    if (spec.CalcFieldDataType >= 0 && spec.CalcFieldDataType <= 4) c.CalcFieldDataType = types[spec.CalcFieldDataType];
    c.CalcFieldSize = spec.CalcFieldSize;
    sorcerer->VOCalcFields.push_back(c);
  }
  return true;
}

void LinkDataSelect(QObject* object, TDataSorcerer* sorcerer) {
  auto* q = qobject_cast<TQuery*>(object);
  if (!q) {
    // A screen's query from a data select file waits for the shared select;
    // anything else is nothing this layer can open.
    if (!object || object->property("DSFileName").toString().isEmpty()) Rt().ErrorCode = ErrPermissionDenied;
    return;
  }
  auto* own = qobject_cast<TDataSelectQuery*>(q);
  const bool mine = OwnedByMainWindow(q);
  // A data select query that this layer does not own is left alone.
  if (own && !own->DSFileName.isEmpty() && !mine) return;
  // A query with an update object but no cached updates is switched to cached updates, and each
  // post or delete then applies and commits at once.
  if (q->UpdateObject() && !q->CachedUpdates() && !q->Active()) {
    q->SetCachedUpdates(true);
    auto apply = [](TDataSet* ds) {
      auto* query = qobject_cast<TQuery*>(ds);
      if (!query || !query->CachedUpdates()) return;
      ApplyAndCommit(query);
      ReleaseUpdateDatabase(query);
    };
    q->AfterPost = apply;
    q->AfterDelete = apply;
  }
  // Only for tags from the file (below 10) on a closed query: cached updates come from DBCache, or
  // stay on when there is an update object.
  if (q->Tag < 10 && !q->Active()) q->SetCachedUpdates(Rt().DBCache || (q->UpdateObject() && q->CachedUpdates()));
  if (q->CachedUpdates()) q->OnUpdateError = TableUpdateError;
  switch (q->Tag) {
    case 3: case 13: q->Tag = TagLiveOpen; q->RequestLive = true; break;
    case 2: case 12: q->Tag = TagReadOnlyOpen; break;
    case 1: case 11: q->Tag = TagLiveClosed; q->RequestLive = true; break;
    default: break;
  }
  if (q->Tag != TagReadOnlyOpen && q->Tag != TagLiveOpen) return;
  // The master first, so that the parameters have values.
  if (auto* master = qobject_cast<TDataSorcerer*>(q->DataSource())) {
    auto* mq = qobject_cast<TQuery*>(master->DataSet());
    // The mq != q check keeps a query that is its own master from linking itself.
    if (mq && !mq->Active() && mq != q) {
      LinkDataSelect(mq, master);
      if (!mq->Active()) OpenDataSelectQuery(mq);
    }
  }
  if (!q->Active()) q->Prepare();
  if (sorcerer) {
    // Copied so that the loop walks a fixed list while the nested links run.
    const std::vector<TVOCalcField> items = sorcerer->VOCalcFields;
    for (const TVOCalcField& c : items) {
      if (c.Kind != ckLookup || !c.LookupSource) continue;
      auto* lq = qobject_cast<TQuery*>(c.LookupSource->DataSet());
      if (!lq || lq->Active() || lq == q) continue;
      LinkDataSelect(lq, c.LookupSource);
      if (!lq->Active()) OpenDataSelectQuery(lq);
    }
  }
  // The query opens only when no earlier step set an error.
  if (Rt().ErrorCode == 0 && !q->Active()) {
    if (sorcerer && !sorcerer->VOCalcFields.empty()) PrepareQueryFields(sorcerer);
    OpenDataSelectQuery(q);
  }
}

void OpenDataSelectQuery(TQuery* query) {
  if (!query) return;
  RunTimeState& rt = Rt();
  InterpreterState& in = Interp();
  // The part after "SQLQuery" for a screen's query object.
  const QString traceName = query->objectName().mid(8);
  rt.ErrorCode = 0;
  // There is at least one attempt even when the option is 0 or negative.
  const int attempts = std::max(1, in.Kept.OptSqlRetry);
  for (int attempt = 1;; ++attempt) {
    // Cleared on each attempt, so a later success leaves 0.
    rt.ErrorCode = 0;
    if (query->Active()) break;
    try {
      QElapsedTimer timer;
      timer.start();
      query->SetFilterOptions(foCaseInsensitive);
      query->Open();
      if (in.TraceSql) {
        const qint64 ms = timer.elapsed();
        in.SqlLog << traceName + QStringLiteral(" SELECT time:") + QString::number(ms) + QStringLiteral("ms");
        in.SqlLogCount += int(ms);  // the total time of the logged queries
      }
      break;
    } catch (const EDBEngineError& e) {
      const int first = e.ErrorCount() > 0 ? e.Errors(0).ErrorCode : 0;
      // Two engine codes count as a lost connection. A live cached query without an update-record
      // handler gets SkipUpdateRecord and returns closed, with ErrorCode 0 and no validators
      // attached.
      if (first == 0x2401 || first == 0x2601) {
        rt.ErrorCode = ErrLostConnection;
      } else if (query->Live() && query->CachedUpdates() && !query->OnUpdateRecord) {
        query->OnUpdateRecord = SkipUpdateRecord;
        return;
      } else {
        ErrorInfo().LastErrorDescription = e.Message();
        rt.ErrorCode = ErrPermissionDenied;
      }
      // Earlier failures retry the loop; the last one rethrows to the caller.
      if (attempt >= attempts) throw;
    } catch (const std::exception&) {
      rt.ErrorCode = ErrPermissionDenied;
      if (attempt >= attempts) throw;
    }
  }
  AttachQueryFieldValidators(query);
}

void PrepareQueryFields(TDataSorcerer* sorcerer) {
  Rt().ErrorCode = 0;
  if (!sorcerer) return;
  // A query knows its columns only once it has run: the calculated fields
  // join the columns, so they are learnt first.
  if (auto* q = qobject_cast<TQuery*>(sorcerer->DataSet()); q && !q->Active() && q->FieldDefs.Count() == 0) {
    q->Open();
    q->Close();
  }
  sorcerer->CreateCalcFields();
  AttachQueryFieldValidators(sorcerer->DataSet());
}

void TableUpdateError(TDataSet*, EDatabaseError& error, TUpdateKind kind, TUpdateAction& action) {
  // With ";ASK N" the record fails without a prompt.
  if (Interp().Cmd.OptAsk.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0) {
    action = uaFail;
    return;
  }
  const QString head = kind == ukInsert   ? QStringLiteral("Record Create Conflict")
                       : kind == ukDelete ? QStringLiteral("Record Delete Conflict")
                                          : QStringLiteral("Record Update Conflict");
  // Abort is the default: a box nobody answers must not retry for ever.
  switch (Prompts().MessageBox(QStringLiteral("Warning"), head + u'\r' + error.Message(), mtWarning,
                               mbAbort | mbRetry | mbIgnore, mbAbort)) {
    case mrRetry: action = uaRetry; break;
    case mrIgnore: action = uaSkip; break;
    default: action = uaAbort; break;
  }
}

void SkipUpdateRecord(TDataSet*, TUpdateKind, TUpdateAction& action) { action = uaSkip; }

bool RerunDataSelect(const QString& name) {
  const int i = FindDataSelect(name);
  if (!i) return false;
  QPointer<QObject> sorcererRef = Entry(i)->Sorcerer;
  auto* q = qobject_cast<TQuery*>(Entry(i)->Query.data());
  auto* s = qobject_cast<TDataSorcerer*>(sorcererRef.data());
  if (!q || !s) return false;
  try {
    CancelEdits(q);
    q->Close();
    // Reset to an open tag so that the link step opens the query again.
    q->Tag = q->RequestLive ? TagLiveOpen : TagReadOnlyOpen;
    Rt().ErrorCode = 0;
    LinkDataSelect(q, s);
  } catch (const std::exception&) {
    if (Rt().ErrorCode == 0) Rt().ErrorCode = ErrPermissionDenied;
    return false;
  }
  // Succeeds only when the query ended active.
  return q->Active();
}
