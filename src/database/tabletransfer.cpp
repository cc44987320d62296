// The table side of FILL, SORT and the lock verbs (see tabletransfer.h).
#include "database/tabletransfer.h"

#include <QDir>
#include <QMainWindow>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <memory>
#include <vector>

#include "core/errors.h"
#include "database/dataaccess.h"
#include "database/datafiles.h"
#include "database/datasorcerer.h"
#include "database/records.h"
#include "database/tabletools.h"
#include "interpreter/interpstate.h"
#include "interpreter/objectkinds.h"
#include "platform/database/table.h"
#include "runtime/errorcodes.h"
#include "runtime/fileresolve.h"
#include "runtime/mainwindow.h"
#include "runtime/messagebox.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"

namespace {

// Text, memo and formatted memo fields count as text, so WriteTableTransfer always gives them the
// value's string rather than a copied field value.
bool IsTextLikeField(const TField* f) {
  switch (f->DataType()) {
    case ftString: case ftMemo: case ftFmtMemo: return true;
    default: return false;
  }
}

// Null when there is no current data source or its data set is not a TTable.
TTable* TransferCurrentTable() {
  TDataSorcerer* source = DataFiles().CurrentDataSource;
  return source ? qobject_cast<TTable*>(source->DataSet()) : nullptr;
}

// A program running silently gets only the error code, never the message.
void ShowError(const QString& text) {
  if (ProgramRunsSilently()) return;
  Prompts().MessageBox(QStringLiteral("Error"), text, mtError, mbOK, mbOK);
}

// ---- Sorting ----

using Row = std::vector<QVariant>;

// Nulls first; numbers by value, everything else by its text.
int CompareValues(const QVariant& a, const QVariant& b) {
  // An invalid QVariant counts as null, so two nulls compare equal and sort before any value.
  const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  bool aok = false, bok = false;
  const int at = a.typeId(), bt = b.typeId();
  // Values compare as numbers only when neither is a string or bytes and both convert to double.
  // So 9 sorts before 10 as numbers, but "10" before "9" as strings, and a string against a number
  // falls to the text comparison.
  const bool numeric = at != QMetaType::QString && bt != QMetaType::QString && at != QMetaType::QByteArray &&
                       bt != QMetaType::QByteArray;
  if (numeric) {
    const double x = a.toDouble(&aok), y = b.toDouble(&bok);
    if (aok && bok) return x < y ? -1 : (x > y ? 1 : 0);
  }
  return a.toString().compare(b.toString());
}

// A table named as the data files name it: "//ALIAS:TABLE" or a path.
std::unique_ptr<TTable> WorkTable(const QString& dataFileName) {
  QString alias, table;
  SplitDataFileName(dataFileName, alias, table);
  // The table is only named, not opened; callers open, copy or delete it.
  auto t = std::make_unique<TTable>();
  t->DatabaseName = alias;
  t->TableName = table;
  return t;
}

// Closes the open data file's table of that name for the work; reopens it
// when the guard goes.
class ClosedForWork {
 public:
  // Only an active table among the open data files is closed. table_ is set after a successful
  // close, so a close that throws leaves nothing to reopen.
  explicit ClosedForWork(const QString& dataFileName) {
    QString alias, table;
    SplitDataFileName(dataFileName, alias, table);
    auto* t = qobject_cast<TTable*>(GetDataFileTable(alias, table));
    if (!t || !t->Active()) return;
    try {
      t->Close();
      table_ = t;
    } catch (const std::exception&) {
    }
  }
  // Reopen failures are swallowed because this runs in a destructor. A table destroyed meanwhile
  // reads null and is skipped.
  ~ClosedForWork() {
    if (!table_) return;
    try {
      table_->Open();
    } catch (const std::exception&) {
    }
  }
  ClosedForWork(const ClosedForWork&) = delete;
  ClosedForWork& operator=(const ClosedForWork&) = delete;

 private:
  QPointer<TTable> table_;
};

// The output's name: the target, or a work table beside the source.
QString SortOutput(const QString& source, const QString& target) {
  // Example: source "/data/cust.db" with target "out.db" gives "/data/out.db". A target with a
  // slash, a backslash or a leading "//", or any target of an aliased source, is used as written.
  if (!target.isEmpty()) {
    QString alias, table;
    SplitDataFileName(source, alias, table);
    // A bare target name goes into the source's folder.
    if (alias.isEmpty() && !target.contains(u'/') && !target.contains(u'\\') && !target.startsWith(u"//"))
      return QFileInfo(table).dir().filePath(target);
    return target;
  }
  QString alias, table;
  SplitDataFileName(source, alias, table);
  const QFileInfo info(table);
  const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
  // The in-place work table keeps the source's suffix: "/data/cust.db" sorts into
  // "/data/ZZSORTZZ.db", and an aliased source gets that name under its alias.
  const QString work = QStringLiteral("ZZSORTZZ") + suffix;
  if (alias.isEmpty()) return info.dir().filePath(work);
  QString name;
  MakeDataFileName(alias, work, name);
  return name;
}

// Reads every row of the source, sorts them and writes them into output,
// which takes the source's structure. Throws on an engine failure.
void SortRows(TTable& in, const QString& output, const std::vector<int>& keys, bool descending) {
  in.Open();
  std::vector<Row> rows;
  // Every row is held in memory before any writing, so the source can be closed before the output
  // is opened.
  for (in.First(); !in.Eof(); in.Next()) {
    Row row;
    row.reserve(size_t(in.FieldCount()));
    for (int i = 0; i < in.FieldCount(); ++i) row.push_back(in.Fields(i)->Value());
    rows.push_back(std::move(row));
  }
  // Stable, so rows equal on every key keep the source's order, and an empty key list makes this a
  // plain copy. Only the last key is reversed: keys [2, 0] with descending sort by field 2
  // ascending and, on ties, by field 0 descending.
  std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
    for (size_t k = 0; k < keys.size(); ++k) {
      int c = CompareValues(a[size_t(keys[k])], b[size_t(keys[k])]);
      if (descending && k + 1 == keys.size()) c = -c;
      if (c != 0) return c < 0;
    }
    return false;
  });
  // The output is made as a copy of the source's table, which gives it the source's structure
  // before it is emptied and refilled.
  in.CopyTable(WorkTable(output)->TableName, true);
  in.Close();
  std::unique_ptr<TTable> out = WorkTable(output);
  if (out->DatabaseName.isEmpty()) out->DatabaseName = in.DatabaseName;
  out->Exclusive = true;
  out->Open();
  out->EmptyTable();  // the auto-increment field numbers from 1 again
  for (const Row& row : rows) {
    out->Append();
    // Values go by position, matching the copied structure. Auto-increment and read-only fields
    // keep what the table gives them, and a short row leaves its remaining fields unset.
    for (int i = 0; i < out->FieldCount() && size_t(i) < row.size(); ++i) {
      TField* f = out->Fields(i);
      if (f->DataType() != ftAutoInc && !f->ReadOnly) f->SetValue(row[size_t(i)]);
    }
    out->Post();
  }
  out->FlushBuffers();
  out->Close();
}

}  // namespace

void ReadTableTransfer(const QString& dataFileName, TransferList& list) {
  QString alias, table;
  SplitDataFileName(dataFileName, alias, table);
  TDataSorcerer* source = GetDataFileSorcerer(alias, table);
  TDataSet* ds = source ? source->DataSet() : nullptr;
  // A data file that is not open, or whose data set is closed, gives ErrInvalidArgument and leaves
  // the list untouched.
  if (!ds || !ds->Active()) {
    Rt().ErrorCode = ErrInvalidArgument;
    return;
  }
  // Each entry keeps the field beside its text, which lets WriteTableTransfer copy typed values
  // back.
  for (TField* f : ds->FieldList()) list.Add(f->FieldName, f->AsString(), f);
}

void WriteTableTransfer(const TransferList& list) {
  // Any error from entering edit state ends the write before a field is touched.
  EditRecord();
  if (Rt().ErrorCode != 0) return;
  TTable* t = TransferCurrentTable();
  TDataSorcerer* source = DataFiles().CurrentDataSource;
  TDataSet* ds = t ? t : (source ? source->DataSet() : nullptr);
  if (!ds) return;
  ErrorReportState& info = ErrorInfo();
  // Cleared up front so the description and detail lines report only this write's refused values.
  info.LastErrorDescription.clear();
  info.ErrorDetailLines.clear();
  for (int i = 0; i < list.Names.size(); ++i) {
    TField* field = ds->FindField(list.Names[i]);
    if (!field) continue;
    auto* from = qobject_cast<TField*>(list.Fields.value(i));
    try {
      // A different field of the same non-text type is copied by value, with no text round trip. A
      // text field, a differing type, a missing source field or the same field takes the string.
      if (from && from != field && from->DataType() == field->DataType() && !IsTextLikeField(field))
        field->SetValue(from->Value());
      else
        field->SetAsString(list.Values[i]);
    } catch (const std::exception&) {
      // The loop goes on after a refusal, so every bad value adds its own detail line and the last
      // one is the description.
      Rt().ErrorCode = ErrInvalidFieldValue;
      info.LastErrorDescription = list.Values[i] + QStringLiteral(" is not valid for field ") + field->FieldName;
      info.ErrorDetailLines << info.LastErrorDescription;
    }
  }
}

void SortDataFile(const QString& source, const QString& target, const QString& fieldList) {
  CommandOptions& cmd = Interp().Cmd;
  // Read and reset at once, so the reverse option serves this sort only and not a later command.
  const bool descending = cmd.OptReverse;
  cmd.OptReverse = false;
  Rt().ErrorCode = 0;
  QString fields = fieldList;
  // Example: "Name, City ," becomes "Name,City"; spaces go first so the trailing commas can be
  // chopped.
  fields.remove(u' ');
  while (fields.endsWith(u',')) fields.chop(1);
  // With a target, an empty list copies the rows unsorted; without one it is refused.
  if (fields.isEmpty() && target.isEmpty()) {
    Rt().ErrorCode = ErrInvalidArgument;
    return;
  }
  const QString output = SortOutput(source, target);
  // Both guards close any open data file on the source and the output before the work and reopen
  // them on return; the output's guard is destroyed first.
  ClosedForWork sourceClosed(source);
  ClosedForWork targetClosed(output);
  std::unique_ptr<TTable> in = WorkTable(source);
  std::vector<int> keys;
  try {
    // Reading the field definitions is the first engine access to the source, so its failure is
    // reported as a missing file.
    in->UpdateFieldDefs();
  } catch (const std::exception&) {
    Rt().ErrorCode = ErrFileNotFound;
    ShowError(QStringLiteral("File not found!"));
    return;
  }
  if (!fields.isEmpty()) {
    QStringList missing;
    for (const QString& name : fields.split(u',')) {
      // Names match case-insensitively; an empty name, as in "a,,b", is reported missing like any
      // unknown one.
      int at = -1;
      for (int i = 0; i < in->FieldDefs.Count(); ++i)
        if (in->FieldDefs[i].Name.compare(name, Qt::CaseInsensitive) == 0) at = i;
      if (at < 0) missing << name;
      else keys.push_back(at);
    }
    // Each missing name gets its own message, and nothing is sorted while any is missing.
    if (!missing.isEmpty()) {
      Rt().ErrorCode = ErrLabelNotFound;
      for (const QString& name : missing) ShowError(QStringLiteral("Field %1 not found!").arg(name));
      return;
    }
  }
  try {
    SortRows(*in, output, keys, descending);
    // A named target already holds the result, so only the in-place sort copies the work table
    // back.
    if (target.isEmpty()) {
      // Back over the source in one rename; the work table goes.
      std::unique_ptr<TTable> work = WorkTable(output);
      work->CopyTable(in->TableFilePath(), true);
      work->DeleteTable();
    }
  } catch (const std::exception&) {
    // On failure the source is closed if still open, and an in-place sort's leftover work table is
    // deleted; for a named target nothing is removed.
    if (in->Active()) in->Close();
    Rt().ErrorCode = ErrPermissionDenied;
    if (target.isEmpty()) {
      std::unique_ptr<TTable> work = WorkTable(output);
      try {
        if (work->Exists()) work->DeleteTable();
      } catch (const std::exception&) {
      }
    }
    ShowError(QStringLiteral("Sort failed!"));
  }
}

void LockTableFile(const QString& dataFileName, bool lock) {
  try {
    // A false result and a throw are both reported in StateCode, not ErrorCode.
    if (!OpenScreenForDataFile(dataFileName)) {
      Rt().StateCode = ErrFileNotFound;
      return;
    }
  } catch (const std::exception&) {
    Rt().StateCode = ErrInvalidArgument;
    return;
  }
  if (lock) LockDataFile();
  else UnlockDataFile();
}

void UnlockAllTables() {
  DataFileState& st = DataFiles();
  // Entries are 1-based and walked from the last. Each pending edit is finished first, and only
  // tables opened exclusive are reopened, so shared ones stay as they are.
  for (int i = st.OpenDataFileTable.Count(); i >= 1; --i) {
    TSysDataFileInfo& e = st.OpenDataFileTable.At(i);
    if (auto* source = qobject_cast<TDataSorcerer*>(e.Sorcerer.data())) {
      try {
        source->FinishEdit();
      } catch (const std::exception&) {
      }
    }
    if (auto* t = qobject_cast<TTable*>(e.Table.data()); t && t->Exclusive) ReopenTable(*t, false);
  }
}

void FormatDataFile(const QString& dataFileName) {
  // Outside a running program, or with no name, the designer opens; a running program with a name
  // empties the table instead.
  if (!Rt().ProgramRunning || dataFileName.isEmpty()) {
    // The table-format designer on the table ("" a new one).
    FormatDesignerToolbar = nullptr;
    auto* designer = new TSysDBFormat(MainWindow());
    designer->SysDBFormat(dataFileName);
    // SysDBFormat sets a code for any named file, so the designer is deleted before it is ever
    // shown.
    if (Rt().ErrorCode != 0) {
      delete designer;
      return;
    }
    // Under the display lock the designer is made but not shown.
    if (!Interp().Cmd.DisplayLock) designer->show();
    return;
  }
  if (!OpenScreenForDataFile(dataFileName)) {
    Rt().StateCode = ErrFileNotFound;
    return;
  }
  EmptyCurrentDataFile();
}

void SuspendTableUpdates(bool suspend) {
  // The sets of open tables and open data selects are gathered first, then switched. Checking
  // ControlsDisabled means a repeated call leaves a set already in that state alone.
  std::vector<TDataSet*> sets;
  DataFileState& st = DataFiles();
  for (int i = st.OpenDataFileTable.Count(); i >= 1; --i)
    if (auto* ds = qobject_cast<TDataSet*>(st.OpenDataFileTable.At(i).Table.data())) sets.push_back(ds);
  for (int i = st.OpenDataSelectTable.Count(); i >= 1; --i)
    if (auto* ds = qobject_cast<TDataSet*>(st.OpenDataSelectTable.At(i).Query.data())) sets.push_back(ds);
  for (TDataSet* ds : sets) {
    if (suspend && !ds->ControlsDisabled()) ds->DisableControls();
    if (!suspend && ds->ControlsDisabled()) ds->EnableControls();
  }
}
