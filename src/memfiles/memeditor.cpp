// The memory-file window; see memeditor.h.
#include "memfiles/memeditor.h"
#include "core/convert.h"

#include <QAbstractTableModel>
#include <algorithm>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QTableView>
#include <QVBoxLayout>

#include "runtime/errorcodes.h"
#include "interpreter/interpstate.h"
#include "memfiles/memfileprint.h"
#include "platform/safefile.h"
#include "core/clock.h"
#include "runtime/filenames.h"
#include "runtime/folders.h"
#include "runtime/mainwindow.h"
#include <QMainWindow>
#include "runtime/messagebox.h"
#include "runtime/windowlists.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"

// The grid's model: a narrow fixed column, the names and the values.
class MemGridModel : public QAbstractTableModel {
 public:
  // The editor is the model's QObject parent, so the model lives as long as the window.
  explicit MemGridModel(TSysMemEditor* editor) : QAbstractTableModel(editor), editor_(editor) {}
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : editor_->Grid().RowCount();
  }
  // Column 0 is a narrow marker column with empty text that cannot be edited; column 1 holds names
  // and column 2 values.
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }
  QVariant data(const QModelIndex& index, int role) const override {
    // Other roles and rows outside the grid give an empty QVariant, which the view shows as
    // nothing.
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !editor_->Grid().ValidRow(index.row())) return {};
    const MemVar& v = editor_->Grid().Row(index.row());
    return index.column() == 1 ? v.Name : index.column() == 2 ? v.Value : QString();
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || index.column() == 0 || !editor_->Grid().ValidRow(index.row())) return false;
    const MemVar& row = editor_->Grid().Row(index.row());
    // Writing back unchanged text reports success without marking the window changed, so opening a
    // cell editor and leaving it does not set UserChanged.
    if ((index.column() == 1 ? row.Name : row.Value) == value.toString()) return true;  // nothing changed
    // UserChanged is set only here and in key handling, because only edits made in the grid count
    // as the user's and make closing ask about saving.
    editor_->SetCell(index.row(), index.column(), value.toString());
    editor_->UserChanged = true;
    return true;
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() == 0 ? f : f | Qt::ItemIsEditable;
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (role != Qt::DisplayRole || o != Qt::Horizontal) return {};
    return section == 1 ? QStringLiteral("Variables") : section == 2 ? QStringLiteral("Value") : QString();
  }
  // Used whenever rows are loaded, removed or moved: the view drops all it knows and asks the grid
  // again.
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  void RowChanged(int row) { emit dataChanged(index(row, 0), index(row, 2)); }
  void RowsChanged(int first, int last) { emit dataChanged(index(first, 0), index(last, 2)); }
  // Brackets one appended row at index row, so the view inserts it without a full reset.
  void BeginAppend(int row) { beginInsertRows(QModelIndex(), row, row); }
  void EndAppend() { endInsertRows(); }

 private:
  TSysMemEditor* editor_;
};

namespace {

// The editor whose file SetMemVars last made current; a QPointer, so it reads null once that
// window is deleted.
QPointer<TSysMemEditor> g_current;
// Every editor built, kept so DestroyAllMemoryEditors can reach them.
QList<QPointer<TSysMemEditor>> g_editors;

const QString CaptionPrefix = QStringLiteral("Memory Variables - ");
// The largest memory file read or written: far past what programs keep, short
// of what a whole file held as text several times over can cost.
constexpr qint64 MaxMemoryFileBytes = 256LL * 1024 * 1024;
const QString OldFileMark = QStringLiteral("  (Old .MEM File)");


QString WithoutFolder(const QString& name) {
  // Both separators count. "C:\DATA/X.MEM" has its cut at 7 and gives "X.MEM"; with no separator
  // the cut is -1 and the whole name is kept.
  qsizetype cut = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
  return name.mid(cut + 1);
}

QString FolderOf(const QString& name) {
  qsizetype cut = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
  // The trailing separator is kept, so "C:\DATA\X.MEM" gives "C:\DATA\" and a bare name can be
  // appended to it; empty means the name has no folder.
  return cut < 0 ? QString() : name.left(cut + 1);
}

// The prefixes compare without regard to case, so "ftp:" and "Http:" count too.
bool IsFtpName(const QString& n) { return n.startsWith(QLatin1String("FTP:"), Qt::CaseInsensitive); }
bool IsHttpName(const QString& n) { return n.startsWith(QLatin1String("HTTP:"), Qt::CaseInsensitive); }

// The file on this machine that a name of the language stands for.
QString LocalPath(const QString& name) { return LocalFileName(name); }

bool ReadOnlyMemory() { return Interp().Kept.ReadOnlyMemory; }

void SetError(int code) { Rt().ErrorCode = code; }

}  // namespace

TSysMemEditor* CurrentMemoryEditor() { return g_current.data(); }

// Open memory files are listed under upper-case names, so this look-up ignores case; an entry that
// is not an editor gives null.
TSysMemEditor* FindMemoryEditor(const QString& displayName) {
  return qobject_cast<TSysMemEditor*>(Windows().OpenMemoryFileList.Find(displayName.toUpper()));
}

TSysMemEditor* CreateMemoryEditor() {
  auto* editor = new TSysMemEditor(MainWindow());
  AdoptChildWindow(editor);
  return editor;
}

// The list is copied and cleared before anything is deleted, because each destructor removes
// itself from g_editors. Entries already deleted are null, and deleting null does nothing.
void DestroyAllMemoryEditors() {
  const auto editors = g_editors;
  g_editors.clear();
  for (const QPointer<TSysMemEditor>& e : editors) delete e.data();
  g_current = nullptr;
}

// Qt::Window makes a top-level window owned by owner; with WA_DeleteOnClose a closed window
// deletes itself.
TSysMemEditor::TSysMemEditor(QWidget* owner) : QWidget(owner, Qt::Window) {
  g_editors.append(this);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Memory Editor"));
  // Starts hidden; showEvent clears the mark.
  Flags.Hidden = true;
  model_ = new MemGridModel(this);
  view_ = new QTableView(this);
  view_->setObjectName(QStringLiteral("StringGrid1"));
  view_->setModel(model_);
  view_->setColumnWidth(0, 16);
  view_->setColumnWidth(1, 226);
  view_->setColumnWidth(2, 256);
  view_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  // Rows can be dragged by their header; the sectionMoved handler below moves the data instead.
  view_->verticalHeader()->setSectionsMovable(true);
  view_->horizontalHeader()->setStretchLastSection(true);
  view_->installEventFilter(this);
  // A click restarts the in-cell search at the first character; a click on column 0 counts as
  // column 1, so the current cell is always a name or a value.
  connect(view_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    SearchPosition = 1;
    CurrentRow = index.row();
    CurrentCol = std::max(1, index.column());
  });
  connect(view_->verticalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
    // Rows move in the data; the header goes back to its plain order.
    QHeaderView* header = view_->verticalHeader();
    // The signal is blocked while the section is moved back, so the handler does not run again.
    // The header keeps its plain order, the row moves in grid_, and the view is rebuilt.
    QSignalBlocker block(header);
    header->moveSection(to, from);
    grid_.MoveRow(from, to);
    Modified = true;
    GridChanged();
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);

  RunTimeState& rt = Rt();
  // Picks the lowest free NONAMEn.MEM: with NONAME1.MEM and NONAME2.MEM open, n stops at 3.
  for (int n = 1;; ++n) {
    DefaultName = QStringLiteral("NONAME%1.MEM").arg(n);
    if (Windows().OpenMemoryFileList.IndexOf(DefaultName.toUpper()) < 0) break;
  }
  FileName = DefaultName;
  // The new window's file becomes the current memory file and is registered before any call
  // parameter is added.
  SetMemVars();
  SetCaption();
  Register(DefaultName);
  // Each call parameter "name=value" becomes a variable with the value's first and last characters
  // dropped: X="abc" gives X = abc. A value shorter than two characters gives empty text, and
  // entries without '=' are skipped.
  for (const QString& entry : rt.CallParameters) {
    const qsizetype eq = entry.indexOf(u'=');
    if (eq < 0) continue;
    const QString value = entry.mid(eq + 1);
    MakeVar(entry.left(eq), value.size() >= 2 ? value.mid(1, value.size() - 2) : QString());
  }
}

TSysMemEditor::~TSysMemEditor() {
  g_editors.removeAll(this);
  // closeEvent has already unregistered a window that is closing; any other window is taken off
  // the open list here, so the list keeps no pointer to it.
  if (!Closing) Unregister();
}

void TSysMemEditor::Register(const QString& name) { Windows().OpenMemoryFileList.Add(name.toUpper(), this); }

void TSysMemEditor::Unregister() {
  NamedList<QWidget>& list = Windows().OpenMemoryFileList;
  // The entry is found by object, not by name, so it is found whatever name it was registered
  // under; when it is not there nothing happens.
  const int at = list.IndexOfObject(this);
  if (at >= 0) list.Delete(at);
}

void TSysMemEditor::SetCaption() {
  // For example "Memory Variables - X.MEM  (Old .MEM File)  (Locked for Read)".
  QString caption = CaptionPrefix + WithoutFolder(FileName);
  if (OldFormat) caption += OldFileMark;
  setWindowTitle(caption + lockCaption_);
}

// A hidden window only marks its view stale, and showEvent rebuilds it once; a program changing
// many rows of a hidden file costs no view work.
void TSysMemEditor::GridChanged() {
  if (isVisible()) {
    model_->Reset();
    ShowCurrentCell();
  } else {
    viewStale_ = true;
  }
}

void TSysMemEditor::ShowCurrentCell() {
  if (!isVisible()) return;
  view_->setCurrentIndex(model_->index(CurrentRow, CurrentCol));
}

// A pending rebuild is done before the base show, so the first paint shows the current rows.
void TSysMemEditor::showEvent(QShowEvent* event) {
  Flags.Hidden = false;
  if (viewStale_) {
    viewStale_ = false;
    model_->Reset();
  }
  QWidget::showEvent(event);
  ShowCurrentCell();
}

void TSysMemEditor::changeEvent(QEvent* event) {
  // FormActivate: the activated window's file becomes the current memory file.
  if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow()) SetMemVars();
  QWidget::changeEvent(event);
}

// The current memory file and the current file name both follow this window, and DisplayName is
// brought back to FileName.
void TSysMemEditor::SetMemVars() {
  g_current = this;
  DisplayName = FileName;
  Rt().CurrentMemoryFile = FileName;
  Rt().CurrentFileName = FileName;
}

int TSysMemEditor::MakeVar(const QString& name, const QString& value) {
  // A shown grid is told of the one row that changes or is added, so that a
  // program setting many variables does not rebuild the view each time.
  const bool shown = isVisible() && !viewStale_;
  // Whether the name is new must be known before the grid grows, because the view's begin notice
  // needs the new row's index: the row count before the append.
  const int found = grid_.Find(name);
  const bool appends = found < 0;
  if (shown && appends) model_->BeginAppend(grid_.RowCount());
  const int row = appends ? grid_.Append(name, value) : grid_.MakeVar(name, value);
  SearchPosition = 1;
  Modified = true;
  // A hidden or already stale view is rebuilt whole later instead of row by row.
  if (!shown) viewStale_ = true;
  else if (appends) model_->EndAppend();
  else model_->RowChanged(row);
  return row;
}

void TSysMemEditor::SetVarValue(int row, const QString& value) {
  // Invalid rows are ignored. A program's write does not set UserChanged, so closing never asks
  // about it.
  if (!grid_.ValidRow(row)) return;
  grid_.SetValue(row, value);
  Modified = true;
  if (!isVisible()) {
    viewStale_ = true;
    return;
  }
  // A program assigns far faster than anyone can read: the grid is told of the
  // rows changed once, when the program next lets events through.
  if (changedFirst_ < 0) {
    changedFirst_ = changedLast_ = row;
    QMetaObject::invokeMethod(this, &TSysMemEditor::ShowChangedRows, Qt::QueuedConnection);
  } else {
    changedFirst_ = std::min(changedFirst_, row);
    changedLast_ = std::max(changedLast_, row);
  }
}

void TSysMemEditor::ShowChangedRows() {
  // The range is reset first so the next change queues a new call. last is clipped to rows that
  // still exist, because rows may be removed before the queued call runs.
  const int first = changedFirst_, last = std::min(changedLast_, grid_.RowCount() - 1);
  changedFirst_ = changedLast_ = -1;
  if (first < 0 || first > last || !isVisible()) return;
  model_->RowsChanged(first, last);
}

void TSysMemEditor::SetCell(int row, int col, const QString& text) {
  // Only columns 1 and 2 are written; an invalid row or another column changes nothing and marks
  // nothing.
  if (!grid_.ValidRow(row)) return;
  if (col == 1) grid_.SetName(row, text);
  else if (col == 2) grid_.SetValue(row, text);
  else return;
  Modified = true;
  SearchPosition = 1;
  if (isVisible()) model_->RowChanged(row);
  else viewStale_ = true;
}

void TSysMemEditor::SysMemEditorOpen(const QString& fileName) {
  RunTimeState& rt = Rt();
  // The code is cleared first; each failing step sets its own code and returns before the window's
  // name, rows or flags change.
  rt.ErrorCode = 0;
  const QString path = LocalPath(fileName);
  if (!QFileInfo(path).isFile()) {
    SetError(ErrFileNotFound);
    return;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    SetError(ErrPermissionDenied);
    return;
  }
  // The form is judged from the first MemHeadBytes bytes and the file name before the whole file
  // is read.
  const QByteArray head = file.read(MemHeadBytes);
  const MemFileForm form = DetectMemFileForm(head, fileName);
  if (form == MemFileForm::Invalid) {
    SetError(ErrInvalidFormat);
    return;
  }
  file.close();
  // A file past any memory file this system writes is refused before it is
  // read, as INI, registry and screen files are.
  QByteArray bytes;
  if (!ReadFileBounded(path, MaxMemoryFileBytes, bytes)) {
    SetError(ErrInvalidFormat);
    return;
  }
  // The size is checked again on what was read, so a file over the limit is reported as memory
  // full with its size and is not parsed.
  if (bytes.size() > MaxMemoryFileBytes) {
    SetError(ErrMemoryFull);
    ErrorInfo().LastErrorDescription = QStringLiteral("The memory file %1 is too large (%2 bytes; at most %3); it was not read")
                                           .arg(path)
                                           .arg(QFileInfo(path).size())
                                           .arg(MaxMemoryFileBytes);
    return;
  }
  MemVarList vars;
  bool whole = true;
  // The New form reports through whole whether it was complete; the TextMode form checks its head
  // for a cut; any other valid form goes through the component reader, whose failure is an invalid
  // format.
  switch (form) {
    case MemFileForm::New: vars = ReadNewMemoryFile(bytes, &whole); break;
    case MemFileForm::TextMode:
      whole = !IsCutMemoryFileHead(bytes);
      vars = LoadOldMemoryFile(bytes);
      break;
    default:
      if (!ReadComponentMemoryFile(bytes, vars)) {
        SetError(ErrInvalidFormat);
        return;
      }
  }
  // A cut file is not taken as whole: a later save would make the loss final.
  if (!whole) {
    SetError(ErrInvalidFormat);
    ErrorInfo().LastErrorDescription =
        QStringLiteral("The memory file %1 is cut short (damaged); it was not read and is left as it is").arg(path);
    return;
  }
  // The window changes only from here on: it leaves the open list under its old name and joins it
  // under the new one, so a failed open keeps the previous file and its rows.
  Unregister();
  FileName = fileName;
  // An old-format file is marked so its first save goes through SaveMEMAs.
  OldFormat = form == MemFileForm::TextMode;
  grid_.Assign(std::move(vars));
  SetMemVars();
  Register(FileName);
  SetCaption();
  Named = true;
  Modified = false;
  CurrentRow = 0;
  CurrentCol = 1;
  SearchPosition = 1;
  GridChanged();
}

void TSysMemEditor::NewOne(const QString& name) {
  // The window becomes unnamed, so its next save asks for a file name. The second SetMemVars,
  // after FileName changes, makes the new name the current memory file.
  Named = false;
  SetMemVars();
  Unregister();
  Register(name);
  FileName = name;
  SetMemVars();
  SetCaption();
}

void TSysMemEditor::GetVarFromMem(const QString& name) {
  // A missing name sets StateCode rather than ErrorCode, and the current row stays where it was.
  const int row = grid_.Find(name);
  if (row < 0) {
    Rt().StateCode = ErrLabelNotFound;
    return;
  }
  CurrentRow = row;
  ShowCurrentCell();
}

void TSysMemEditor::SysMemClearAll() {
  // CurrentRow goes to 0 even when the grid is left empty.
  grid_.ClearAll();
  CurrentRow = 0;
  Modified = true;
  GridChanged();
}

void TSysMemEditor::ClearAllStartingWith(const QString& prefix) {
  // When nothing matched, the window is left unmarked. Otherwise CurrentRow is clamped to the new
  // last row, which is -1 when the grid is empty.
  if (grid_.ClearAllStartingWith(prefix) == 0) return;
  CurrentRow = std::min(CurrentRow, grid_.RowCount() - 1);
  Modified = true;
  GridChanged();
}

// Without ALL, rows are removed from the current one through a last row: the current row alone,
// the last row for TO END, or for TO name the first row at or below the current one with that name
// (any case). Example: current row 2 and a row 4 named B, so TO B removes rows 2 to 4. An unknown
// name removes nothing.
void TSysMemEditor::Delete() {
  CommandOptions& cmd = Interp().Cmd;
  if (!cmd.OptAll) {
    int last = CurrentRow;
    if (SameText(cmd.OptToValue, QStringLiteral("END"))) {
      last = grid_.RowCount() - 1;
    } else if (!cmd.OptToValue.isEmpty()) {
      last = -1;
      for (int r = CurrentRow; r < grid_.RowCount() && last < 0; ++r)
        if (SameText(grid_.Row(r).Name, cmd.OptToValue)) last = r;
      if (last < 0) {
        SetError(ErrLabelNotFound);
        return;
      }
    }
    grid_.RemoveRows(CurrentRow, last);
    CurrentRow = std::min(CurrentRow, grid_.RowCount() - 1);
    Modified = true;
    GridChanged();
    return;
  }
  // With ALL, the file on disk is deleted, only for a named window and after a confirmation unless
  // the program runs silently, and the window is then closed.
  if (!Named) return;
  if (!ProgramRunsSilently() &&
      ShowMessageBox(QStringLiteral("Delete file %1?").arg(DisplayName), mtConfirmation, mbOK | mbCancel) != mrOk)
    return;
  // The window's lock is released before removal; a failed removal leaves the window open with
  // permission denied.
  if (lock_.Locked()) lock_.Unlock();
  if (!QFile::remove(LocalPath(FileName))) {
    SetError(ErrPermissionDenied);
    return;
  }
  close();
}

void TSysMemEditor::Clear() {
  // CLEAR ALL empties the grid; a plain CLEAR removes rows as Delete does.
  if (Interp().Cmd.OptAll) SysMemClearAll();
  else Delete();
}

// Refuses, before anything is touched, a memory file the file form cannot
// carry, naming the variable and the limit.
bool TSysMemEditor::AllVariablesFit() {
  // -1 means every variable fits; the name in the message is cut to 40 characters.
  const int row = FirstOversizedRow(grid_.Rows());
  if (row < 0) return true;
  SetError(ErrRecordTooSmall);
  ErrorInfo().LastErrorDescription =
      QStringLiteral("Variable %1 is longer than the %2 bytes a memory file can hold")
          .arg(grid_.Row(row).Name.left(40))
          .arg(MaxMemItemBytes);
  return false;
}

// Writes the rows to fileName (after the optional time-stamped backup) through
// a temporary file renamed over the old one; false with the code set.
bool TSysMemEditor::WriteTo(const QString& fileName) {
  // FTP and HTTP targets are refused as not supported.
  if (IsFtpName(fileName) || IsHttpName(fileName)) {
    // Uploads and the web cache are not part of this build.
    ReportNotSupported();
    return false;
  }
  QByteArray bytes;
  // The whole file is built in memory first, so the size limit is checked before the disk is
  // touched.
  if (!AllVariablesFit() || !WriteNewMemoryFile(grid_.Rows(), bytes)) return false;
  if (bytes.size() > MaxMemoryFileBytes) {
    // What could not be read again is not written.
    SetError(ErrMemoryFull);
    ErrorInfo().LastErrorDescription = QStringLiteral("The memory file %1 would be larger than the %2 bytes a memory file may have")
                                           .arg(fileName)
                                           .arg(MaxMemoryFileBytes);
    return false;
  }
  const QString path = LocalPath(fileName);
  // A backup is made only when auto-backup is on, the file exists and a backup folder is set. An
  // older backup of that name is removed first, since QFile::copy does not overwrite.
  if (Rt().AutoBackupFile && QFileInfo(path).isFile() && !Rt().DefBackupDir.isEmpty()) {
    const QString backup = LocalPath(WithPathDelimiter(Rt().DefBackupDir) + MemBackupName(fileName, Clock().Now()));
    QFile::remove(backup);
    QFile::copy(path, backup);  // a failing copy only means there is no backup
  }
  // A lock held on the file being overwritten is released, and the lock mark leaves the caption at
  // the next SetCaption.
  if (lock_.Locked() && SameText(fileName, FileName)) {
    lock_.Unlock();
    lockCaption_.clear();
  }
  // The old file stays whole until the new one is complete and renamed over it.
  switch (WriteFileAtomically(path, bytes)) {
    case SafeWriteResult::Ok: return true;
    case SafeWriteResult::CannotCreate: SetError(ErrPermissionDenied); return false;
    case SafeWriteResult::WriteFailed: break;
  }
  SetError(ErrDiskFull);
  return false;
}

void TSysMemEditor::SaveMEM() {
  CommitCellEdit();
  RunTimeState& rt = Rt();
  // Read-only memory refuses every save.
  if (ReadOnlyMemory()) {
    SetError(ErrReadOnlyFile);
    return;
  }
  rt.ErrorCode = 0;
  // A default name, an unnamed window or an old-format file goes through SaveMEMAs, which asks for
  // a name and then calls SaveMEM again with that name set, Named true and OldFormat false.
  if (FileName == DefaultName || !Named || OldFormat) {
    SaveMEMAs();
    return;
  }
  // On failure WriteTo has set the code, and the flags stay as they were, so the window still
  // counts as changed.
  if (!WriteTo(FileName)) return;
  OldFormat = false;
  Modified = false;
  UserChanged = false;
  SetCaption();
  SetMemVars();
}

// The window takes a new file name; when it was the current memory file, the
// current memory file follows it.
void TSysMemEditor::Rename(const QString& name) {
  // Checked before the name changes, because the comparison is with the old display name.
  const bool wasCurrent = SameText(Rt().CurrentMemoryFile, DisplayName);
  Unregister();
  Register(name);
  FileName = name;
  DisplayName = name;
  Named = true;
  SetCaption();
  if (wasCurrent) SetMemVars();
}

void TSysMemEditor::MemStore(const QString& nameIn) {
  if (ReadOnlyMemory()) {
    SetError(ErrReadOnlyFile);
    return;
  }
  QString name = nameIn;
  // A name with a separator or colon already has a folder. Otherwise it goes beside the window's
  // file: with "C:\DATA\A.MEM" open, STORE B.MEM writes C:\DATA\B.MEM. An FTP file keeps its URL's
  // folder; an HTTP file or one without a folder uses the default memory folder. An explicit HTTP
  // target is refused.
  const bool hasFolder = name.contains(u'\\') || name.contains(u'/') || name.contains(u':');
  if (!hasFolder) {
    if (IsHttpName(FileName)) name = WithPathDelimiter(Rt().DefMemDir) + name;
    else if (IsFtpName(FileName)) name = FileName.left(FileName.lastIndexOf(u'/') + 1) + name;
    else if (!FolderOf(FileName).isEmpty()) name = FolderOf(FileName) + name;
    else name = WithPathDelimiter(Rt().DefMemDir) + name;
  } else if (IsHttpName(name)) {
    SetError(ErrPermissionDenied);
    return;
  } else if (!IsFtpName(name)) {
    name = ExpandFileName(name);
  }
  // A local target's folder must already exist.
  if (!IsFtpName(name) && !IsHttpName(name) && !QFileInfo(LocalPath(FolderOf(name))).isDir()) {
    SetError(ErrFileNotFound);
    return;
  }
  // The window keeps its name, and the file is not touched, until the new
  // file is written whole.
  if (!AllVariablesFit()) return;
  // Rename leaves OldFormat set, so the SaveMEM that follows goes on to SaveMEMAs, offering the
  // new name.
  if (OldFormat) {
    Rename(name);
    SaveMEM();  // asks for the name, as every first save of an old file does
    return;
  }
  Rt().ErrorCode = 0;
  // The rename comes only after the new file is written, so a failed write leaves the window under
  // its old name.
  if (!WriteTo(name)) return;
  Rename(name);
  Modified = false;
  UserChanged = false;
  SetMemVars();
}

void TSysMemEditor::SaveMEMAs() {
  if (ReadOnlyMemory()) {
    SetError(ErrReadOnlyFile);
    return;
  }
  FileDialogRequest request;
  request.Title = QStringLiteral("Save Memory");
  request.Filter = QStringLiteral("Memory Files (*.MEM)|*.MEM");
  const bool web = IsFtpName(FileName) || IsHttpName(FileName);
  // Web names and names without a folder start the dialog in the default memory folder; the
  // suggested name is the last part of the current name.
  request.InitialDir = web || FolderOf(FileName).isEmpty() ? Rt().DefMemDir : FolderOf(FileName);
  request.FileName = web ? FileName.mid(FileName.lastIndexOf(u'/') + 1) : WithoutFolder(FileName);
  if (!Prompts().SaveFileName(request) || request.FileName.isEmpty()) return;
  QString chosen = request.FileName;
  // Any extension becomes .MEM, but a dot before the last separator belongs to a folder: "X.TXT"
  // gives "X.MEM", and "C:\A.B\X" gives "C:\A.B\X.MEM".
  const qsizetype dot = chosen.lastIndexOf(u'.');
  if (dot > std::max(chosen.lastIndexOf(u'/'), chosen.lastIndexOf(u'\\'))) chosen.truncate(dot);
  chosen += QStringLiteral(".MEM");
  // Overwriting is asked about only when not silent, the target is another file and it exists.
  if (!ProgramRunsSilently() && !SameText(LocalPath(chosen), LocalPath(FileName)) && QFileInfo(LocalPath(chosen)).exists() &&
      ShowMessageBox(QStringLiteral("Overwrite %1?").arg(chosen.toUpper()), mtConfirmation, mbOK | mbCancel) != mrOk)
    return;
  Unregister();
  Register(chosen);
  FileName = chosen;
  DisplayName = chosen;
  OldFormat = false;
  SetCaption();
  Named = true;
  // The lock belonged to the old file; the window now names another one.
  if (lock_.Locked()) {
    lock_.Unlock();
    lockCaption_.clear();
  }
  // With the chosen name set, Named true and OldFormat false, this SaveMEM writes the file.
  SaveMEM();
}

// The file must exist and no lock may be held. The caption mark follows the mode letter in any
// case: R for read, W for write, anything else a plain lock.
void TSysMemEditor::LockFile(QChar mode) {
  const QString path = LocalPath(FileName);
  if (!QFileInfo(path).isFile()) {
    SetError(ErrFileNotFound);
    return;
  }
  if (lock_.Locked()) {
    SetError(ErrAlreadyLocked);
    return;
  }
  lock_.Lock(path, mode);
  if (!lock_.Locked()) return;  // Lock has set the code
  const QChar m = mode.toUpper();
  lockCaption_ = m == u'R' ? QStringLiteral("  (Locked for Read)")
                 : m == u'W' ? QStringLiteral("  (Locked for Write)")
                             : QStringLiteral("  (Locked)");
  SetCaption();
}

void TSysMemEditor::UnlockFile() {
  if (!lock_.Locked()) {
    SetError(ErrNoLockPresent);
    return;
  }
  lock_.Unlock();
  lockCaption_.clear();
  SetCaption();
}

void TSysMemEditor::PrintForm() {
  // A non-zero code from printing becomes the error code; zero leaves the code as it was.
  const int code = PrintMemoryFile(FileName, grid_.Rows(), Interp().Kept.PrinterName);
  if (code) SetError(code);
}

void TSysMemEditor::StringGrid1KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  SearchPosition = 1;
  // Every key restarts the in-cell search. Shift alone, with or without the keypad mark, does
  // nothing else; of the other keys only Insert, which adds a row at the current one, and Delete,
  // which removes the current row, change the grid and count as the user's edit.
  if ((modifiers & ~Qt::KeypadModifier) == Qt::ShiftModifier) return;
  if (key == Qt::Key_Insert) {
    grid_.InsertRow(CurrentRow);
  } else if (key == Qt::Key_Delete) {
    grid_.RemoveRows(CurrentRow, CurrentRow);
    CurrentRow = std::min(CurrentRow, grid_.RowCount() - 1);
  } else {
    return;
  }
  Modified = true;
  UserChanged = true;
  GridChanged();
}

bool TSysMemEditor::eventFilter(QObject* watched, QEvent* event) {
  // The current cell is read from the view before the key is handled, with column 0 taken as 1.
  if (watched == view_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const QModelIndex at = view_->currentIndex();
    if (at.isValid()) {
      CurrentRow = at.row();
      CurrentCol = std::max(1, at.column());
    }
    StringGrid1KeyDown(key->key(), key->modifiers());
    // Insert and Delete are consumed here, so the view does not get them.
    if (key->key() == Qt::Key_Insert || key->key() == Qt::Key_Delete) return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Looks for upperText from SearchPosition in the current cell, then on through
// the cells (names and values, row by row). On a match the current cell is the
// match's and SearchPosition the position just past it.
bool TSysMemEditor::SearchNextInGrid(const QString& upperText) {
  // SearchPosition is 1-based, and each pass looks at 256 characters from it. Example: cell
  // "ABCABC", text "BC" and position 1 match at 1, so the position becomes 4; the next call
  // matches again and gives 7. Empty text never matches, so the walk reaches the last value and
  // returns false.
  for (;;) {
    const MemVar& v = grid_.Row(CurrentRow);
    const QString cell = (CurrentCol == 1 ? v.Name : v.Value).toUpper();
    const QString window = cell.mid(SearchPosition - 1, 256);
    const qsizetype at = upperText.isEmpty() ? -1 : window.indexOf(upperText);
    if (at >= 0) {
      SearchPosition += int(at) + int(upperText.size());
      return true;
    }
    SearchPosition = 1;
    if (CurrentCol == 1) {
      CurrentCol = 2;
    } else if (CurrentRow + 1 < grid_.RowCount()) {
      ++CurrentRow;
      CurrentCol = 1;
    } else {
      return false;
    }
  }
}

// start is the match's 0-based start. Example: "ABCABC" with "BC" matched and SearchPosition 4
// gives start 1; replacing with "X" gives "AXABC" and SearchPosition 3, just past the replacement,
// so the replacement is not searched again.
void TSysMemEditor::ReplaceAtSearchPosition(int matchLength, const QString& replacement) {
  const MemVar& v = grid_.Row(CurrentRow);
  QString cell = CurrentCol == 1 ? v.Name : v.Value;
  const int start = SearchPosition - 1 - matchLength;
  const QString after = cell.mid(start + matchLength).left(255);
  cell = cell.left(start) + replacement + after;
  SetCell(CurrentRow, CurrentCol, cell);
  SearchPosition = start + int(replacement.size()) + 1;
}

void TSysMemEditor::Search(const QString& text, const QString& replacement) {
  RunTimeState& rt = Rt();
  CommandOptions& cmd = Interp().Cmd;
  rt.ErrorCode = 0;
  const bool replacing = !replacement.isEmpty();
  // ALL, or TO with a value other than END, restarts from the first name. An empty replacement
  // means search only.
  const bool fromStart = cmd.OptAll || (!cmd.OptToValue.isEmpty() && !SameText(cmd.OptToValue, QStringLiteral("END")));
  if (fromStart) {
    CurrentRow = 0;
    CurrentCol = 1;
    SearchPosition = 1;
  }
  // A question runs the event loop: a timer's program or a pending close may
  // delete this window before the answer comes back.
  const QPointer<TSysMemEditor> self(this);
  // Once the window is gone every answer reads as cancel, which ends the loop before any member is
  // touched.
  const auto ask = [&self](const QString& question, int buttons) {
    const int answer = ShowMessageBox(question, mtConfirmation, buttons);
    return self ? answer : int(mrCancel);
  };
  const QString upper = text.toUpper();
  const bool asking = !ProgramRunsSilently();
  bool askMore = true;
  bool found = false;
  while (SearchNextInGrid(upper)) {
    found = true;
    ShowCurrentCell();
    // A silent run stops at the first match, replacing it when there is a replacement.
    if (!asking) {
      if (replacing) ReplaceAtSearchPosition(int(text.size()), replacement);
      break;
    }
    if (!askMore) {
      ReplaceAtSearchPosition(int(text.size()), replacement);
      continue;
    }
    if (!replacing) {
      if (ask(QStringLiteral("Continue?"), mbYes | mbNo) != mrYes) break;
      continue;
    }
    const int answer = ask(QStringLiteral("Replace?"), mbYes | mbNo | mbAll);
    if (!self) break;
    // All replaces this match and every later one without asking; No asks whether to go on.
    if (answer == mrYes || answer == mrAll) {
      ReplaceAtSearchPosition(int(text.size()), replacement);
      if (answer == mrAll) askMore = false;
      continue;
    }
    if (ask(QStringLiteral("Continue?"), mbYes | mbNo) != mrYes) break;
  }
  if (!found) SetError(ErrNotFound);
  // The options are cleared so they do not carry over to the next command.
  cmd.OptAll = false;
  cmd.OptToValue.clear();
}

// What is being typed into a cell counts as typed: the window keeps it before
// it saves, finishes or closes (Escape goes to the main window, not the cell).
void TSysMemEditor::CommitCellEdit() {
  QWidget* editor = QApplication::focusWidget();
  // Only a cell editor inside this grid's viewport is committed; commitData and closeEditor are
  // protected slots of QAbstractItemView, so they are invoked by name.
  if (!editor || !view_->viewport()->isAncestorOf(editor)) return;
  QMetaObject::invokeMethod(view_, "commitData", Q_ARG(QWidget*, editor));
  QMetaObject::invokeMethod(view_, "closeEditor", Q_ARG(QWidget*, editor),
                            Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

bool TSysMemEditor::CloseQuery() {
  CommitCellEdit();
  // Only what the user typed into the grid is asked about: programs keep their
  // variables with STORE, and a program's close asks nothing.
  if (!UserChanged || SystemClose || ProgramRunsSilently()) return true;
  const int answer = ShowMessageBox(QStringLiteral("Save changes to %1?").arg(DisplayName), mtConfirmation,
                                    mbYes | mbNo | mbCancel);
  if (answer == mrCancel) return false;
  if (answer == mrNo) return true;
  SaveMEM();
  // A save that failed or was cancelled keeps the window and its changes.
  return !UserChanged && Rt().ErrorCode == 0;
}

void TSysMemEditor::closeEvent(QCloseEvent* event) {
  // Closing means the question was already passed; a refused close leaves the window open and
  // unchanged.
  if (!Closing && !CloseQuery()) {
    event->ignore();
    return;
  }
  // The lock is released and the window is taken off the open list before a successor is chosen,
  // so this window cannot be picked.
  if (lock_.Locked()) lock_.Unlock();
  Closing = true;
  Unregister();
  const NamedList<QWidget>& list = Windows().OpenMemoryFileList;
  const bool wasCurrent = SameText(Rt().CurrentMemoryFile, DisplayName);
  if (wasCurrent) {
    // The last-listed open memory file becomes current; with none left, the current name is empty.
    auto* last = list.Count() ? qobject_cast<TSysMemEditor*>(list[list.Count() - 1].Object.data()) : nullptr;
    Rt().CurrentMemoryFile = last ? last->DisplayName : QString();
  }
  // The current file name follows only if it was this window's.
  if (SameText(Rt().CurrentFileName, DisplayName)) Rt().CurrentFileName = Rt().CurrentMemoryFile;
  // An edited window whose close resumes hands over to ResumeAfterEditedWindowClosed, tagged when
  // it was the current memory window; other edited windows and windows that are not free pop the
  // window stack.
  if (Flags.EditMode && Flags.CloseResumes) {
    if (g_current == this) setProperty("Tag", ClosedCurrentWindowTag);
    ResumeAfterEditedWindowClosed(this);
  } else if (Flags.EditMode || !Flags.Free) {
    PopWindow();
  }
  // The global references are dropped, so nothing still points at this window, which deletes
  // itself on close.
  if (g_current == this) g_current = nullptr;
  if (Windows().CurrentWindow == this) Windows().CurrentWindow = nullptr;
  Flags.FrameName.clear();
  event->accept();
}
