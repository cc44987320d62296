// The program editor window: its program files, the loaded program it keeps,
// naming, saving, locks, activation and closing (see progeditform.h).
#include "wordproc/progeditform.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include "controls/gauge.h"
#include "core/convert.h"
#include "interpreter/interpstate.h"
#include "interpreter/programstore.h"
#include "interpreter/programtext.h"
#include "interpreter/runloop.h"
#include "platform/safefile.h"
#include "runtime/errorcodes.h"
#include "runtime/filedialogs.h"
#include "runtime/filenames.h"
#include "runtime/fileresolve.h"
#include "runtime/folders.h"
#include "runtime/messagebox.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "runtime/webfetch.h"
#include "runtime/windowlists.h"
#include "wordproc/progconvert.h"
#include "wordproc/progfile.h"

// A QPointer turns null when the toolbar widget is destroyed; the constructor copies it into
// Toolbar.
QPointer<QWidget> ProgramEditorToolbar;
// The 1-based page of the caret, set by UpdateStatus even while the status panels are off.
int CurrentPrgPage = 0;

namespace {

const QString CaptionPrefix = QStringLiteral("Program Editor - ");
// No program file of ours comes near this; a bigger file is not a program.
constexpr qint64 MaxProgramFileSize = qint64(1) << 30;

// The prefix test ignores case, so "https:" also matches.
bool IsHttpName(const QString& name) {
  return name.startsWith(QLatin1String("HTTP:"), Qt::CaseInsensitive) ||
         name.startsWith(QLatin1String("HTTPS:"), Qt::CaseInsensitive);
}
bool IsFtpName(const QString& name) { return name.startsWith(QLatin1String("FTP:"), Qt::CaseInsensitive); }
bool IsWebProgramName(const QString& name) { return IsHttpName(name) || IsFtpName(name); }

// The program's name in the program store.
QString PanelName(const QString& fileName) {
  // The name is upper-cased, so names that differ only in case find the same loaded program.
  return ChangeFileExt(CacheNameToUrl(fileName), QStringLiteral(".PRX")).toUpper();
}

// A program that runs or waits on the call stack keeps its loaded copy.
bool ProgramInUse(const TProgramPanel* panel) {
  // A program counts as in use if it is the current program of a run, is held by the run loop, or
  // is at some call-stack level. Levels stop below CallStackLevels, so the array index stays in
  // range.
  if (!panel) return false;
  const ProgramState& programs = Programs();
  if (Rt().ProgramRunning && programs.CurrentProgram == panel) return true;
  if (ProgramHeldByLoop(panel)) return true;
  for (int level = 1; level <= programs.CallDepth && level < CallStackLevels; ++level)
    if (programs.CallStack[size_t(level)].Program == panel) return true;
  return false;
}

}  // namespace

TSysProgEditForm::TSysProgEditForm(QWidget* owner)
    : QWidget(owner),
      Editor(new TWPRichText(this)),
      SysProgTempRTF(new TWPRichText(this)),
      Toolbar(ProgramEditorToolbar),
      PosPanel(new QLabel(this)),
      CmdLinePanel(new QLabel(this)) {
  setObjectName(QStringLiteral("SysProgEditForm"));
  Editor->setObjectName(QStringLiteral("SysProgEditor"));
  SysProgTempRTF->setObjectName(QStringLiteral("SysProgTempRTF"));
  SysProgTempRTF->hide();
  LabelSeparator = ProgramLabelSeparator();
  // Picks the first NONAME<n>.PRG that no open program editor is registered under.
  for (int n = 1;; ++n) {
    UntitledName = QStringLiteral("NONAME%1.PRG").arg(n);
    if (Windows().OpenProgramEditors.IndexOf(UntitledName) < 0) break;
  }
  FileName = UntitledName;

  BuildMenus();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(SysProgMainMenu);
  layout->addWidget(Editor, 1);
  auto* status = new QHBoxLayout();
  status->setContentsMargins(4, 0, 4, 0);
  status->addWidget(PosPanel);
  status->addWidget(CmdLinePanel);
  status->addStretch(1);
  layout->addLayout(status);

  // Locking undo keeps the font and page setup out of the undo history, and Modified is reset
  // afterwards.
  Editor->LockUndo(true);
  Editor->setFont(QFont(QStringLiteral("Courier New"), 10));
  ApplyPageLayout();
  Editor->LockUndo(false);
  Editor->Modified = false;
  // Any edit marks the loaded program as stale; UpdateProgramPanel rebuilds it on deactivation or
  // save.
  Editor->OnChange = [this](TWPCustomRtfEdit*) { PanelOutOfDate = true; };
  Editor->OnPosition = [this](TWPCustomRtfEdit*) { UpdateStatus(); };
  Editor->GetEngine()->OnNewParCreated = [this](QObject*) { newParagraph_ = true; };
  Editor->installEventFilter(this);
  Editor->setContextMenuPolicy(Qt::CustomContextMenu);
  // The label item's caption and enabled state are worked out each time the menu opens.
  connect(Editor, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    bool enabled = false;
    labelItem_->setText(GotoLabelItemCaption(enabled));
    labelItem_->setEnabled(enabled);
    SysWPEditItemClick();
    SysProgPopupMenu->popup(Editor->mapToGlobal(at));
  });
  SetCaption();
}

TSysProgEditForm::~TSysProgEditForm() {
  // FormClose sets Closing, so the idle program is unloaded here only for a window that was never
  // closed through FormClose.
  if (!Closing) {
    Closing = true;
    UnloadIdleProgram();
  }
  Unregister();
}

TSysProgEditForm* TSysProgEditForm::OpenNew(const QString& fileName, QWidget* owner) {
  auto* form = new TSysProgEditForm(owner);
  // Failures of Open show only in Rt().ErrorCode; the form is returned either way.
  if (!fileName.isEmpty()) form->Open(fileName);
  return form;
}

void TSysProgEditForm::Register(const QString& name) {
  // Dropping the old entry first keeps each window to at most one entry in the list.
  Unregister();
  Windows().OpenProgramEditors.Add(name.toUpper(), this);
  registered_ = true;
}

// Only the entry this window made: a list the window never joined is not
// touched (the entry may have gone already with a purge).
void TSysProgEditForm::Unregister() {
  if (!registered_) return;
  registered_ = false;
  NamedList<QWidget>& list = Windows().OpenProgramEditors;
  const int at = list.IndexOfObject(this);
  if (at >= 0) list.Delete(at);
}

void TSysProgEditForm::SetCaption(const QString& suffix) {
  QString name = FileName;
  // Only the part after the last '/' or '\' is shown; with neither, lastIndexOf gives -1 and the
  // whole name stays.
  const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
  if (slash >= 0) name = name.mid(slash + 1);
  setWindowTitle(CaptionPrefix + name + suffix + (lock_.Locked() ? LockedCaptionSuffix() : QString()));
  setWindowFilePath(FileName);
}

// Called after every load, so loaded text always ends up with the program page settings.
void TSysProgEditForm::ApplyPageLayout() {
  TTextHeader& h = Editor->GetHeader();
  h.SetPageWidth(ProgramPageWidth);
  h.SetPageHeight(ProgramPageHeight);
  h.SetLeftMargin(ProgramMargin);
  h.SetRightMargin(ProgramMargin);
  h.SetTopMargin(ProgramMargin);
  h.SetBottomMargin(ProgramMargin);
  h.SetDefaultTabstop(ProgramTabStop);
}

void TSysProgEditForm::UnloadIdleProgram() {
  TProgramPanel* panel = FindLoadedProgram(PanelName(FileName));
  // A program that is running or waiting on the call stack keeps its loaded copy.
  if (panel && !ProgramInUse(panel)) UnloadProgram(panel->Caption);
}

// ---- Text ----

QStringList TSysProgEditForm::ProgramLines() const {
  // An empty editor gives no lines at all.
  if (Editor->IsEmpty()) return {};
  return ProgramSaveLines(Editor->GetLines());
}

void TSysProgEditForm::SetProgramLines(const QStringList& lines) {
  TWPRTFTextInput* engine = Editor->GetEngine();
  Editor->LockUndo(true);
  Editor->Clear();
  if (!lines.isEmpty()) {
    // Read as plain text whatever the first line looks like.
    QByteArray bytes = lines.join(QLatin1String("\r\n")).toUtf8();
    // NUL bytes become blanks before loading.
    bytes.replace('\0', ' ');
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The load format is put back on both the normal path and the exception path, and undo is
    // unlocked before the exception is rethrown.
    const QString saved = engine->TextLoadFormat;
    engine->TextLoadFormat = QStringLiteral("ANSI");
    try {
      engine->LoadFromStream(&buffer);
    } catch (...) {
      engine->TextLoadFormat = saved;
      Editor->LockUndo(false);
      throw;
    }
    engine->TextLoadFormat = saved;
  }
  ApplyPageLayout();
  engine->SetCursorPosition(0);
  Editor->Refresh();
  Editor->LockUndo(false);
  // Clearing undo means the loaded text cannot be undone back to an empty editor.
  Editor->ClearUndo();
}

// The pages are walked one by one. With three pages starting at 0, 100 and 250, a caret at 120
// stops at page 2.
int TSysProgEditForm::CursorPage() const {
  // The engine counts from 0 or from 1 as the first line begins a page or
  // not; the start of page 2 tells which page the cursor is on.
  const int pages = PageCount();
  const int at = Editor->GetCursorPosition();
  int page = 1;
  while (page < pages && PageStart(page + 1) <= at) ++page;
  return page;
}

int TSysProgEditForm::PageCount() const { return std::max(1, Editor->GetPageCount()); }

int TSysProgEditForm::PageStart(int page) const {
  if (page <= 1) return 0;
  // A page past the end starts at the text length, so the caret never counts as having reached it.
  if (page > PageCount()) return Editor->GetTextLen();
  TParagraph* par = nullptr;
  TLine* line = nullptr;
  int offset = 0;
  // The engine takes a 0-based page index. If no paragraph is found, the text length is used, so
  // that page is never counted as started.
  Editor->GetEngine()->FindPageStart(page - 1, par, offset, line);
  return par ? offset : Editor->GetTextLen();
}

// ---- Opening and naming ----

void TSysProgEditForm::Open(const QString& name) {
  RunTimeState& rt = Rt();
  // Each failure leaves its own error code; only success resets it to 0 at the end.
  rt.ErrorCode = 0;
  QString path, kind = QStringLiteral("PRG");
  ResolveFileName(name, path, kind);
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    rt.ErrorCode = ErrFileNotFound;
    return;
  }
  // Drops the idle loaded copy that belongs to the current FileName before the name changes.
  UnloadIdleProgram();
  QByteArray bytes;
  if (!ReadFileBounded(path, MaxProgramFileSize, bytes)) {
    rt.ErrorCode = ErrPermissionDenied;
    return;
  }
  if (bytes.size() > MaxProgramFileSize) {
    rt.ErrorCode = ErrMemoryFull;
    return;
  }
  // Old-format files go through LoadOldFile, which reads the file again and converts it.
  if (IsOldProgramBytes(bytes)) {
    LoadOldFile(path);
    return;
  }
  if (IsPlainProgramBytes(bytes)) {
    SetProgramLines(PlainProgramLines(bytes));
  } else {
    Editor->LockUndo(true);
    const bool loaded = Editor->LoadFromFile(path);
    Editor->LockUndo(false);
    if (!loaded) {
      rt.ErrorCode = ErrPermissionDenied;
      return;
    }
    ApplyPageLayout();
    Editor->Refresh();
  }
  Editor->HideSelection();
  Editor->Modified = false;
  // The second SetSysVars publishes the new FileName; the first only makes this window current.
  SetSysVars();
  FileOnDisk = true;
  FileName = CacheNameToUrl(path);
  Register(FileName);
  SetSysVars();
  SetCaption();
  // Forces UpdateProgramPanel to rebuild the loaded program from the new text.
  PanelOutOfDate = true;
  UpdateProgramPanel();
  rt.ErrorCode = 0;
}

// Nothing is read: the window takes the name and is marked as not on disk, and the loaded program
// is built from the editor's current text.
void TSysProgEditForm::CreateandOpen(const QString& name) {
  Rt().ErrorCode = 0;
  FileOnDisk = false;
  FileName = name;
  Register(name);
  SetSysVars();
  SetCaption();
  PanelOutOfDate = true;
  UpdateProgramPanel();
}

void TSysProgEditForm::LoadOldFile(const QString& name) {
  RunTimeState& rt = Rt();
  const QString path = FindExistingFile(name);
  if (path.isEmpty()) {
    rt.ErrorCode = ErrFileNotFound;
    return;
  }
  QByteArray bytes;
  if (!ReadFileBounded(path, MaxProgramFileSize, bytes) || bytes.size() > MaxProgramFileSize) {
    ShowMessageBox(QStringLiteral("Cannot open file!"), mtError, mbOK);
    rt.ErrorCode = ErrPermissionDenied;
    return;
  }
  if (!IsOldProgramBytes(bytes)) {
    ShowMessageBox(QStringLiteral("Protected file or wrong file format!"), mtError, mbOK);
    rt.ErrorCode = ErrInvalidFormat;
    return;
  }
  // Reading fills the first tenth of the bar, the conversion the rest.
  if (!gauge_) {
    gauge_ = new TVOGauge(this);
    gauge_->setObjectName(QStringLiteral("OldFileGauge"));
    gauge_->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: red; }"));
  }
  // The maximum is the byte count (capped at INT_MAX), and positions are at/10, so reading fills
  // the first tenth.
  gauge_->SetMaximum(int(std::min<qint64>(bytes.size(), INT_MAX)));
  gauge_->SetPosition(0);
  gauge_->setGeometry(width() / 4, height() / 2, width() / 2, 16);
  gauge_->setVisible(isVisible());
  QStringList lines;
  ReadOldProgramBytes(bytes, LabelSeparator, lines, [this](qint64 at) { gauge_->SetPosition(int(at / 10)); });
  ::OldToNewSyntax(lines, LabelSeparator, AskReplacements(), [this](int done, int count) {
    // count + count/9 leaves about a tenth for reading. For count 90, the maximum is 100, the bar
    // starts at 10 and reaches 100 when done is 90.
    const int maximum = count + count / 9;
    if (gauge_->Maximum() != maximum) gauge_->SetMaximum(maximum);
    gauge_->SetPosition(maximum / 10 + done);
  });
  gauge_->SetPosition(gauge_->Maximum());
  gauge_->hide();
  SetProgramLines(lines);
  Editor->SetCursorPosition(0);
  Editor->Modified = false;
  SetSysVars();
  // The converted text is marked as not on disk, and the caption says it was converted.
  FileOnDisk = false;
  FileName = name;
  Register(name);
  SetSysVars();
  SetCaption(QStringLiteral(" (Converted from DOS .PRG file)"));
  PanelOutOfDate = true;
  UpdateProgramPanel();
  rt.ErrorCode = 0;
}

// ---- The loaded program ----

TProgramPanel* TSysProgEditForm::LoadedProgram() const { return FindLoadedProgram(PanelName(FileName)); }

void TSysProgEditForm::UpdateProgramPanel() {
  // Nothing happens unless the program is stale, and nothing happens while the window closes.
  if (!PanelOutOfDate || Closing) return;
  PanelOutOfDate = false;
  // StatusOn stays false while the panel is rebuilt, so UpdateStatus leaves the status panels
  // alone until the end.
  StatusOn = false;
  const QString name = PanelName(FileName);
  TProgramPanel* panel = FindLoadedProgram(name);
  if (!panel) {
    auto fresh = std::make_unique<TProgramPanel>();
    fresh->Caption = name;
    // A new panel is named "Prx" followed by the number of loaded programs plus one.
    fresh->setObjectName(QStringLiteral("Prx") + QString::number(Programs().LoadedPrograms.size() + 1));
    panel = fresh.get();
    Programs().LoadedPrograms.push_back(std::move(fresh));
  }
  BuildProgramPanel(*panel, ProgramLines(), LabelSeparator);
  panel->Tag = 0;
  StatusOn = true;
  // A running program stays the current program; only otherwise does this panel become current.
  if (!Rt().ProgramRunning) Programs().CurrentProgram = panel;
}

void TSysProgEditForm::SetSysVars() {
  Windows().CurrentWindow = this;
  Rt().CurrentProgramFile = FileName;
  Rt().CurrentFileName = FileName;
}

// ---- Saving ----

bool TSysProgEditForm::SysWPSave() {
  RunTimeState& rt = Rt();
  // An untitled program is given a name first.
  if (!FileOnDisk && FileName == UntitledName) return SysWPSaveAs();
  // Web names cannot be written to, so saving them fails with ErrPermissionDenied.
  if (FileName.isEmpty() || IsWebProgramName(FileName)) {
    rt.ErrorCode = ErrPermissionDenied;
    return false;
  }
  const QString path = LocalFileName(FileName);
  if (path.isEmpty() || !IsFolder(QFileInfo(path).absolutePath())) {
    rt.ErrorCode = ErrFileNotFound;
    return false;
  }
  // Rebuilding first keeps the loaded program the same as the saved text.
  UpdateProgramPanel();
  // On failure, Modified and FileOnDisk keep their old values.
  if (!WriteProgramFile(path, ProgramLines())) return false;
  Editor->Modified = false;
  FileOnDisk = true;
  return true;
}

bool TSysProgEditForm::SysWPSaveAs() {
  if (Interp().Kept.ReadOnlyPrograms) {
    Rt().ErrorCode = ErrReadOnlyFile;
    return false;
  }
  TVOFileDialogParams params;
  params.DefaultExt = QStringLiteral("PRG");
  params.FilterIndex = 1;
  const QString folder = ExtractFilePath(FileName);
  // Web names and names without a folder start the dialog in the default program folder; a web
  // name offers the part after its last '/'.
  params.InitialDir = folder.isEmpty() || IsWebProgramName(FileName) ? Rt().DefProgramDir : folder;
  params.FileName = ExtractFileName(FileName);
  if (IsWebProgramName(FileName)) params.FileName = FileName.mid(FileName.lastIndexOf(u'/') + 1);
  if (!ShowSaveDialog(params, this)) return false;
  QString chosen = params.FileName;
  if (ExtractFileExt(chosen).isEmpty()) chosen += QStringLiteral(".PRG");
  // The loaded program is renamed so it keeps matching PanelName(FileName).
  if (TProgramPanel* panel = LoadedProgram()) panel->Caption = PanelName(chosen);
  FileName = chosen;
  Register(chosen);
  SetCaption();
  // With FileOnDisk set, SysWPSave cannot go back to this dialog, even if the chosen name equals
  // UntitledName.
  FileOnDisk = true;
  SetSysVars();
  // The lock belongs to the old name and is released.
  if (lock_.Locked()) UnlockFile();
  SetCaption();
  return SysWPSave();
}

void TSysProgEditForm::SysWPStore(const QString& target) {
  RunTimeState& rt = Rt();
  rt.ErrorCode = 0;
  QString name = target.trimmed();
  if (name.isEmpty()) {
    rt.ErrorCode = ErrFileNotFound;
    return;
  }
  // A name with a folder or a web prefix is used as given; HTTP and FTP targets are refused.
  const bool hasFolder = HasFolderPart(name) || IsWebProgramName(name);
  if (hasFolder) {
    if (IsHttpName(name)) {
      rt.ErrorCode = ErrPermissionDenied;
      return;
    }
    if (IsFtpName(name)) {
      rt.ErrorCode = ErrPermissionDenied;  // no transfer of programs to a server here
      return;
    }
    name = ExpandFileName(name);
  } else if (IsHttpName(FileName)) {
    name = WithPathDelimiter(Rt().DefProgramDir) + name;
  } else if (IsFtpName(FileName)) {
    rt.ErrorCode = ErrPermissionDenied;
    return;
  } else {
    const QString folder = ExtractFilePath(FileName);
    name = (folder.isEmpty() ? WithPathDelimiter(Rt().DefProgramDir) : folder) + name;
  }
  const QString folder = ExtractFilePath(name);
  // The target folder must already exist.
  if (name.isEmpty() || (!folder.isEmpty() && !IsFolder(LocalFileName(folder)))) {
    rt.ErrorCode = ErrFileNotFound;
    return;
  }
  if (TProgramPanel* panel = LoadedProgram()) panel->Caption = PanelName(name);
  FileName = name;
  Register(name);
  FileOnDisk = true;
  SetSysVars();
  if (lock_.Locked()) UnlockFile();
  SetCaption();
  SysWPSave();
}

// ---- Locks ----

void TSysProgEditForm::LockFile(QChar mode) { LockWindowFile(this, lock_, FileName, mode); }
void TSysProgEditForm::UnlockFile() { UnlockWindowFile(this, lock_); }

// ---- Activation and closing ----

void TSysProgEditForm::UpdateEditor() {
  setEnabled(true);
  Editor->hide();
  Editor->show();
  Editor->MoveCaretToEnd();
  Editor->setFocus();
  update();
}

void TSysProgEditForm::FormActivate(QObject*) {
  SetSysVars();
  ModeText = QStringLiteral("Insert");
  UpdateStatus();
}

void TSysProgEditForm::FormDeactivate() {
  UpdateProgramPanel();
  ModeText.clear();
}

bool TSysProgEditForm::FormCloseQuery() {
  if (Closing) return true;
  // There is no question when programs are read-only, when a program runs silently, or when
  // nothing changed.
  const bool ask = !Interp().Kept.ReadOnlyPrograms && !ProgramRunsSilently() && Editor->Modified;
  if (!ask) return true;
  const int answer = ShowMessageBox(QStringLiteral("Save changes to %1?").arg(FileName), mtConfirmation,
                                    mbYes | mbNo | mbCancel);
  if (answer == mrNo) return true;
  // Any answer other than Yes or No, such as Cancel, keeps the window open.
  if (answer != mrYes) return false;
  const int before = Rt().ErrorCode;
  Rt().ErrorCode = 0;
  if (!SysWPSave()) return false;  // a failed save keeps the window and its text
  // A successful save restores the error code that was there before asking.
  Rt().ErrorCode = before;
  return true;
}

void TSysProgEditForm::FormClose() {
  // Closing makes this run only once, whether it is reached through closeEvent or more than once.
  if (Closing) return;
  Closing = true;
  if (lock_.Locked()) UnlockFile();
  UnloadIdleProgram();
  const QString closed = FileName;
  Unregister();
  RunTimeState& rt = Rt();
  if (SameText(rt.CurrentProgramFile, closed)) {
    const NamedList<QWidget>& list = Windows().OpenProgramEditors;
    // The current program file falls to the file of the most recently listed remaining editor, or
    // empty when there is none.
    rt.CurrentProgramFile = list.Count() > 0 ? WindowFilePath(list[list.Count() - 1].Object.data()) : QString();
  }
  if (SameText(rt.CurrentFileName, closed)) rt.CurrentFileName = rt.CurrentProgramFile;
  // A window a waiting program handed to the user lets the program go on.
  if (Flags.EditMode && Flags.CloseResumes) {
    // The tag marks that the closed window was the current one before the waiting program resumes.
    if (Windows().CurrentWindow == this) setProperty("Tag", ClosedCurrentWindowTag);
    ResumeAfterEditedWindowClosed(this);
  } else if (Flags.EditMode || !Flags.Free) {
    PopWindow();
  }
  if (Windows().CurrentWindow == this) Windows().CurrentWindow = nullptr;
  Flags.FrameName.clear();
}

void TSysProgEditForm::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

void TSysProgEditForm::UpdateStatus() {
  CurrentPrgPage = CursorPage();
  // The page is updated even while the status panels are off.
  if (!StatusOn) return;
  int position = 0, line = 0, character = 0, paragraph = 0;
  Editor->GetCursorLocation(position, line, character, paragraph);
  // Both the column and the command line are shown counting from 1.
  PosPanel->setText(QStringLiteral("Pos:%1").arg(character + 1));
  CmdLinePanel->setText(QStringLiteral("Cmd Line:%1").arg(Editor->CaretParagraph() + 1));
}

// The print commands only report that printing is not supported.
void TSysProgEditForm::SysProgFilePrintItemClick1() { ReportNotSupported(); }
void TSysProgEditForm::SysWPFilePrintPreviewItemClick() { ReportNotSupported(); }
void TSysProgEditForm::SysProgPrint() { ReportNotSupported(); }
