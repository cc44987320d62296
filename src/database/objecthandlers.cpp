// The object kinds of the database layer: data tables and data selects, as
// the object verbs see them.
#include <QPointer>
#include <QVariantList>
#include <QWidget>

#include <QFile>
#include <QFileInfo>

#include <cmath>

#include "core/codec.h"
#include "core/convert.h"
#include "core/errors.h"
#include "platform/database/query.h"
#include "runtime/folders.h"
#include "database/database.h"
#include "database/tabletransfer.h"
#include "interpreter/interpstate.h"
#include "interpreter/objectkinds.h"
#include "interpreter/objectref.h"
#include "interpreter/objectverbs.h"
#include "interpreter/options.h"
#include "runtime/errorcodes.h"
#include "runtime/fileresolve.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"

namespace {

// The data source of an open data file or data select whose data set is ds.
TDataSorcerer* SorcererOfDataSet(TDataSet* ds) {
  // Tables are searched before data selects. qobject_cast yields null when the stored object is
  // not a TDataSorcerer.
  for (const TSysDataFileInfo& e : DataFiles().OpenDataFileTable)
    if (e.Table == ds) return qobject_cast<TDataSorcerer*>(e.Sorcerer.data());
  for (const TSysDSFileInfo& e : DataFiles().OpenDataSelectTable)
    if (e.Query == ds) return qobject_cast<TDataSorcerer*>(e.Sorcerer.data());
  return nullptr;
}

// A blob, memo or graphic field takes the contents of the file named by the
// value; an empty value clears it, a name that is no file gives 2.
void LoadFieldFromFile(TField& field, const QString& name) {
  if (name.isEmpty()) {
    field.Clear();
    return;
  }
  const QString path = FullPathName(name);
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
    FailState(ErrFileNotFound);
    return;
  }
  const QByteArray bytes = file.readAll();
  // Memo kinds take the file as ANSI text; other blob kinds take its raw bytes.
  if (field.DataType() == ftMemo || field.DataType() == ftFmtMemo) field.SetValue(codec::fromAnsi(bytes));
  else field.SetAsBytes(bytes);
}

// Numbers come out of expressions with the display's decimals ("22.00"); an
// integer field takes such a value when it is whole.
QString WholeNumberText(const TField& field, const QString& text) {
  switch (field.DataType()) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: break;
    default: return text;
  }
  int64_t n = 0;
  double d = 0;
  // "22" is returned as it is, because it already reads as an integer; so is text that is no
  // number.
  if (TryStrToInt(text.trimmed(), n) || !TryStrToFloat(text.trimmed(), d)) return text;
  // "22.00" becomes "22", while "22.5" is kept. The 9.2e18 bound keeps the value inside qint64.
  if (d != std::floor(d) || std::fabs(d) > 9.2e18) return text;
  return QString::number(qint64(d));
}

void NoReloadUnlessGiven() {
  CommandOptions& cmd = Interp().Cmd;
  // Reload stays on only when the option was given explicitly.
  if (!cmd.OptReloadGiven) cmd.OptReload = false;
}

TSysDataFileInfo* DataFileEntry(const QString& fileName) {
  QString alias, table;
  SplitDataFileName(fileName, alias, table);
  const int at = FindDataFile(alias, table);
  // Only a position above 0 is taken as an open entry.
  return at > 0 ? &DataFiles().OpenDataFileTable.At(at) : nullptr;
}

// The key values of a locate on several fields: the i-th ";" piece for each
// field, and the rest of the text for every field the pieces do not reach.
QVariantList LocateValues(QString values, int fieldCount) {
  // With three fields, "a;b" gives [a, b, b]. A single field takes the whole text, semicolons
  // included.
  QVariantList out;
  if (fieldCount <= 1) {
    out << values;
    return out;
  }
  for (int i = 0; i < fieldCount; ++i) {
    const qsizetype semi = values.indexOf(u';');
    if (semi < 0) {
      out << values;
      continue;
    }
    out << values.left(semi);
    values.remove(0, semi + 1);
  }
  return out;
}

void LocateInSelect(TDataSorcerer& source, const QString& recordPart) {
  CommandOptions& cmd = Interp().Cmd;
  cmd.OptLocateValues = QString(recordPart).replace(u',', u';');
  // The field count is taken from the commas before they become ";". For example, ;KEY "Name,City"
  // with "Smith,Rome" locates Name=Smith and City=Rome.
  const int fieldCount = int(cmd.OptKeyIndex.count(u',')) + 1;
  cmd.OptKeyIndex.replace(u',', u';');
  try {
    // Not found sets StateCode to ErrRecordNotFound; an engine exception sets ErrSyntax.
    if (!source.Locate(cmd.OptKeyIndex, LocateValues(cmd.OptLocateValues, fieldCount), cmd.OptPartial))
      Rt().StateCode = ErrRecordNotFound;
  } catch (const std::exception&) {
    Rt().StateCode = ErrSyntax;
  }
}

// Writes a value into a field as EVALUATE does (see TableHandler::EvaluateInto).
void EvaluateIntoField(const Assignment& a) {
  auto* field = qobject_cast<TField*>(a.Field);
  TDataSet* ds = field ? field->DataSet() : nullptr;
  // A target that is not an engine field is judged active through its object's "Active" property.
  // Inactivity is reported before lack of support.
  const bool active = ds ? ds->Active() : a.Object && a.Object->property("Active").toBool();
  if (!active) {
    Rt().ErrorCode = ErrLostConnection;
    return;
  }
  if (!field) {
    ReportNotSupported();  // not a field of the engine's
    return;
  }
  // While calculated fields are being computed, the value is written without entering edit state.
  const bool calculating = ds->State() == dsCalcFields;
  if (!calculating) {
    if (qobject_cast<TQuery*>(ds)) {
      try {
        if (!ds->CanModify()) throw EDatabaseError(QStringLiteral("Read only"));
        if (ds->State() != dsEdit && ds->State() != dsInsert) EditDataSet(ds);
      } catch (const std::exception&) {
        Rt().ErrorCode = ErrReadOnlyFile;
        return;
      }
    } else {
      DataFileState& st = DataFiles();
      // The field's data source becomes current only for EditRecord and is restored even if
      // EditRecord throws. Any status it set then ends the assignment.
      QPointer<TDataSorcerer> previous = st.CurrentDataSource;
      auto* source = qobject_cast<TDataSorcerer*>(a.Object);
      if (!source) source = SorcererOfDataSet(ds);
      if (source) st.CurrentDataSource = source;
      try {
        EditRecord();
      } catch (const std::exception&) {
      }
      st.CurrentDataSource = previous;
    }
    if (StatusSet()) return;
  }
  try {
    auto* from = qobject_cast<TField*>(a.ValueField);
    // A blob source field copies its value as it is. A blob target given text loads the file that
    // text names.
    if (from && IsBlobType(from->DataType())) {
      field->SetValue(from->Value());
      return;
    }
    if (!from && IsBlobType(field->DataType())) {
      LoadFieldFromFile(*field, a.Text);
      return;
    }
    try {
      field->SetText(WholeNumberText(*field, a.Text));
    } catch (const std::exception&) {
      // Text that the field refuses is retried as the source field's raw value; without a source
      // field, the error becomes ErrInvalidFieldValue.
      if (!from) throw;
      field->SetValue(from->Value());
    }
  } catch (const std::exception&) {
    FailState(ErrInvalidFieldValue);
  }
}

class TableHandler final : public ObjectKindHandler {
 public:
  bool Get(const GetRequest& req) override {
    QString full;
    // False means the request is not handled as a table. A failed open still returns true.
    if (!ResolveGetFile(req, "DAT", full)) return false;
    ClearReloadUnlessGiven();
    if (!CallOpener(req, [&] { return OpenScreenForDataFile(full); })) return true;
    if (req.RecordPart.isEmpty()) return true;
    if (req.ByNumber) {
      int n = 0;
      // A record number that does not read gives StateCode ErrInvalidArgument.
      if (!ReferenceNumber(req.RecordPart, n)) Rt().StateCode = ErrInvalidArgument;
      else GotoRecordNumber(n);
    } else {
      FindByKey(req.RecordPart, Interp().Cmd.OptKeyIndex);
    }
    return true;
  }

  void Store(ObjectTarget& t, const QString&) override {
    if (!FindOpenOfKind(t)) return;
    try {
      if (!OpenScreenForDataFile(t.FileName)) return;
      StoreRecord();
    } catch (const Exception&) {
      FailState(ErrInvalidArgument);
    }
  }

  void Flush(ObjectTarget& t) override {
    if (!FindOpenOfKind(t)) return;
    try {
      if (!OpenKeepingTop(OpenScreenForDataFile, t.FileName)) return;
      QString alias, table;
      SplitDataFileName(t.FileName, alias, table);
      // A true result from applying pending updates ends FLUSH there, as do nested edit blocks.
      if (ApplyDataFileUpdates(alias, table)) return;
      if (NestedEditBlocks()) return;
      TSysDataFileInfo* entry = DataFileEntry(t.FileName);
      QWidget* screen = entry ? entry->Form.data() : nullptr;
      // A screen of a known window kind is closed through that kind.
      if (WindowKind* kind = WindowKindOf(screen)) {
        kind->CloseFlushed(screen);
        return;
      }
      // Without a screen the opener's use is the one FLUSH gives back.
      if (!screen && FindDataFile(alias, table) && DataFiles().OpenDataFileTable.At(FindDataFile(alias, table)).UseCount > 0) {
        CloseDataFile(alias, table);
        return;
      }
      // When deactivation fails without a status already set, the table counts as already
      // inactive.
      if (!DeactivateDataFile(alias, table) && !StatusSet()) {
        ErrorInfo().LastErrorDescription = QStringLiteral("File Already Inactive");
        FailState(ErrFileNotFound);
      }
    } catch (const Exception&) {
      FailState(ErrInvalidArgument);
    }
  }

  void Hide(ObjectTarget& t) override {
    if (!FindOpenOfKind(t)) return;
    try {
      if (!OpenKeepingTop(OpenScreenForDataFile, t.FileName)) return;
      if (NestedEditBlocks()) return;
      TSysDataFileInfo* entry = DataFileEntry(t.FileName);
      if (QWidget* screen = entry ? entry->Form.data() : nullptr) HideWindow(screen);
      else FailState(ErrHideDatabaseFile);
    } catch (const Exception&) {
      FailState(ErrInvalidArgument);
    }
  }

  void Nudge(ObjectTarget& t) override {
    if (!FindOpenOfKind(t)) return;
    // Reload is switched off unless given, before the record moves.
    NoReloadUnlessGiven();
    try {
      if (!OpenScreenForDataFile(t.FileName)) return;
      MoveRecord();
    } catch (const Exception&) {
      FailState(ErrEndOfFile);
    }
  }

  // A new record, on the screen that shows the table; false when the program
  // is not to wait (a failure, or the screen is already being edited).
  bool Create(ObjectTarget& t) override {
    try {
      if (!OpenScreenForDataFile(t.FileName)) return false;
      CreateRecord();
      if (StatusSet()) return false;
      QWidget* screen = Windows().CurrentWindow.data();
      WindowKind* kind = WindowKindOf(screen);
      // Only "SCR" screens are marked for a new edit; any other window returns true with nothing
      // more done.
      if (!kind || kind->Kind() != QLatin1String("SCR")) return true;
      WindowEditFlags* flags = kind->Flags(screen);
      flags->NewEdit = true;
      if (!flags->Free || kind->NestedEdits(screen) > 0) return false;
      // Reached only when the screen is free and has no nested edits.
      HandToUser(screen);
      return true;
    } catch (const Exception&) {
      return FailState(ErrInvalidArgument);
    }
  }

  void Delete() override { DeleteRecordOrFile(); }
  void Clear() override { ClearRecordsRange(); }
  void ReadTransfer(QWidget*, TransferList& list) override { ReadTableTransfer(list.Source, list); }
  void WriteTransfer(QWidget*, const TransferList& list) override { WriteTableTransfer(list); }
  void Sort(const QString& keys, const QString& target) override { SortDataFile(Rt().CurrentDataFileName, target, keys); }
  // Locking enters edit state on the record; unlocking cancels it.
  void LockRecord(bool lock) override { lock ? EditRecord() : CancelRecord(); }
  void LockFile(const ObjectTarget& t, bool lock) override { LockTableFile(t.FileName, lock); }
  void UnlockAll() override { UnlockAllTables(); }
  void Format(const ObjectTarget& t) override { FormatDataFile(t.FileName); }
  void Rebuild(const QString& fileName) override { RebuildFromFormatFile(fileName); }
  void Link(const QString& keys, const QString& master) override { LinkMasterDetail(keys, master); }

  // A field of a data set: an inactive or missing data set is the lost
  // connection; a table's record goes into edit state first (through the
  // field's data source as the current one), a query must already accept it.
  void EvaluateInto(const Assignment& a) override { EvaluateIntoField(a); }
};

class DataSelectHandler final : public ObjectKindHandler {
 public:
  bool Get(const GetRequest& req) override {
    QString full;
    if (!ResolveGetFile(req, "DS", full)) return false;
    const CommandOptions& cmd = Interp().Cmd;
    try {
      // A data select that is not open is opened; if it still cannot be found, GET ends quietly.
      if (FindDataSelect(full) == 0) {
        OpenDataSelect(full, true);
        if (FindDataSelect(full) == 0) return true;
      }
      Rt().CurrentDataSelectName = full;
      TDataSorcerer* source = GetDataSelectSorcerer(full);
      if (!source) return true;
      // ";FIRST" wins over ";LAST", which wins over a record part. Every engine error in GET is
      // swallowed.
      if (cmd.OptFirst) source->First();
      else if (cmd.OptLast) source->Last();
      else if (!req.RecordPart.isEmpty()) LocateInSelect(*source, req.RecordPart);
      if (cmd.OptRefresh) {
        try {
          // ";REFRESH" finishes any edit and then reloads, ignoring failures.
          source->FinishEdit();
          source->Refresh();
        } catch (const std::exception&) {
        }
      }
    } catch (const std::exception&) {
    }
    return true;
  }

  void Store(ObjectTarget& t, const QString&) override {
    if (!FindOpenOfKind(t)) return;
    TDataSorcerer* source = GetDataSelectSorcerer(t.FileName);
    if (!source) return;
    try {
      // Only a pending edit or insert is posted.
      if (source->State() == dsEdit || source->State() == dsInsert) source->Post();
    } catch (const Exception&) {
      FailState(ErrPermissionDenied);
    }
  }

  void Flush(ObjectTarget& t) override {
    if (!FindOpenOfKind(t)) return;
    try {
      // Without the cache the select is deactivated directly. With it, deactivation follows only
      // if applying updates returned false and left no error.
      if (!Rt().DBCache) {
        DeactivateDataSelect(t.FileName);
        return;
      }
      if (!ApplyDataSelectUpdates(t.FileName) && Rt().ErrorCode == 0) DeactivateDataSelect(t.FileName);
    } catch (const Exception&) {
      FailState(ErrInvalidArgument);
    }
  }

  void Nudge(ObjectTarget& t) override {
    if (!FindOpenOfKind(t)) return;
    TDataSorcerer* source = GetDataSelectSorcerer(t.FileName);
    if (!source) {
      FailState(ErrEndOfFile);
      return;
    }
    try {
      try {
        // A pending edit is finished first, and its failures are ignored.
        source->FinishEdit();
      } catch (const Exception&) {
      }
      if (Interp().Cmd.OptReverse) source->Prior();
      else source->Next();
      // Landing at either end sets ErrEndOfFile.
      if (source->Bof() || source->Eof()) FailState(ErrEndOfFile);
    } catch (const Exception&) {
      FailState(ErrEndOfFile);
    }
  }

  // A new row; the program does not wait.
  bool Create(ObjectTarget& t) override {
    QString full, word = QStringLiteral("DS");
    FindOpenFile(t.FileName, full, word);
    if (full.isEmpty()) return FailState(ErrFileNotFound);
    TDataSorcerer* source = GetDataSelectSorcerer(full);
    if (!source) {
      Rt().ErrorCode = ErrFileNotOpen;
      return false;
    }
    try {
      try {
        source->FinishEdit();
      } catch (const Exception&) {
      }
      // A select that cannot be modified is refused before the engine raises.
      if (source->CanModify()) source->Append();
      // Reaching insert state is success. Every path returns false, so the program never waits.
      if (source->State() == dsInsert) return false;
      // When no row was added: an inactive select is not open, a modifiable one is locked, and
      // anything else is read-only.
      if (!source->Active()) Rt().ErrorCode = ErrFileNotOpen;
      else FailState(source->CanModify() ? ErrRecordLocked : ErrReadOnlyFile);
    } catch (const Exception&) {
      FailState(ErrPermissionDenied);
    }
    return false;
  }

  void Delete() override {
    // Acts on the current data select, not on a named target. A missing source raises here so it
    // is reported as ErrPermissionDenied.
    TDataSorcerer* source = GetDataSelectSorcerer(Rt().CurrentDataSelectName);
    try {
      if (!source) throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
      source->Delete();
    } catch (const Exception&) {
      FailState(ErrPermissionDenied);
    }
  }

  // EX of a data select runs its query again.
  void Execute(const ObjectTarget& t, const QString&) override {
    if (!RerunDataSelect(t.FileName)) Rt().StateCode = ErrPermissionDenied;
  }
};

}  // namespace

void RegisterDatabaseObjectKinds() {
  RegisterObjectKind(okTable, std::make_unique<TableHandler>());
  RegisterObjectKind(okDataSelect, std::make_unique<DataSelectHandler>());
  // Only tables get the display-lock hook.
  SetDisplayLockHook(okTable, SuspendTableUpdates);
}
