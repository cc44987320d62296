// The screen window of a data table: the commands that name a table (GET,
// STORE, NUDGE, CREATE ...) show it in a screen window of its own. An open
// table whose entry has a window shows that window again; a table not yet open
// gets a new window, which finds the table's screen file or builds a default
// screen, checks its data connections, activates its tables, relinks its data
// sources to the shared open data files (which opens the table) and runs its
// open program. While it is prepared, the window runs no control events.
//
// A window whose load or data checks fail is always released and closed, so
// no hidden window is left behind holding the table. A ".DAT" table of the old
// text-mode system, whose layout file cannot load as a screen, is offered to
// the table-format designer for conversion instead.
#include <QCoreApplication>
#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>

#include "core/convert.h"
#include "core/statuscodes.h"
#include "database/dataaccess.h"
#include "database/datafiles.h"
#include "database/datasorcerer.h"
#include "database/indexes.h"
#include "database/tabletools.h"
#include "interpreter/interpstate.h"
#include "platform/database/dataset.h"
#include "runtime/framesets.h"
#include "runtime/filenames.h"
#include "runtime/mainwindow.h"
#include "runtime/messagebox.h"
#include "runtime/prompts.h"
#include "runtime/openfiles.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "screens/dataconnections.h"
#include "screens/screenkind.h"
#include "screens/screens.h"

namespace {

void ShowStatus(const QString& text) {
  if (QMainWindow* main = MainWindow()) main->statusBar()->showMessage(text);
}

void ApplyFrame(TSysDBBrowseForm* form, const QString& frame) {
  if (SameText(frame, QStringLiteral("NOFRAME"))) {
    if (!form->Flags.FrameName.isEmpty()) RemoveFromFrame(form);
    form->Flags.FrameSetName.clear();
  } else if (!frame.isEmpty()) {
    if (!form->Flags.FrameName.isEmpty()) RemoveFromFrame(form);
    PlaceInFrame(frame, form);
  }
}

// Releases and closes a window the opener could not finish.
bool Discard(TSysDBBrowseForm* form) {
  if (!form) return false;
  form->SystemClose = true;
  form->ActionsRunning = 0;
  form->TidyUp();
  form->close();
  form->deleteLater();
  return false;
}

void ShowOpened(WindowKind& kind, TSysDBBrowseForm* form, bool childWasMaximised, const QString& frame) {
  kind.SetOpenedState(form, childWasMaximised);
  form->setAttribute(Qt::WA_ShowWithoutActivating);
  form->show();
  form->Flags.Hidden = false;
  form->NotShownYet = false;
  ApplyFrame(form, frame);
  BringWindowForward(form);
}

// The data stages of a new window; false when it failed and was closed.
bool OpenWindowData(WindowKind& kind, QPointer<TSysDBBrowseForm> form) {
  RunTimeState& rt = Rt();
  ShowStatus(QStringLiteral("Validating Data Connections."));
  ValidateScreenDataConnections(form);
  if (rt.ErrorCode != 0) {
    rt.StateCode = rt.ErrorCode;
    Discard(form);
    QCoreApplication::processEvents();
    ShowStatus(QString());
    return false;
  }
  ShowStatus(QStringLiteral("Activating Tables."));
  if (!kind.ActivateTables(form)) {
    rt.ErrorCode = rt.StateCode = ErrOutOfFileHandles;
    Discard(form);
    ShowStatus(QString());
    return false;
  }
  ShowStatus(QStringLiteral("Establishing Data."));
  form->SortOutDataLinks();
  if (!form->OpenProg.isEmpty() || !form->OpenLabel.isEmpty()) {
    ShowStatus(QStringLiteral("Initialising Form."));
    // The open program runs although the window still refuses user events.
    const int depth = form->ActionsRunning;
    form->ActionsRunning = 0;
    form->RunVOCode(form->OpenProg, form->OpenLabel);
    if (form) form->ActionsRunning = depth;
  }
  ShowStatus(QStringLiteral("Done."));
  return form != nullptr;
}

// The table's window is open: its table goes into the ";KEY" index (60 and
// false when the table has no such index); then ";REF" drops a record being
// edited or else reads the table again, and ";FIRST" and ";LAST" drop it and
// go to the first or last record.
bool ApplyRecordOptions() {
  TDataSorcerer* source = DataFiles().CurrentDataSource;
  if (source && !SelectCurrentIndex()) {
    Rt().ErrorCode = ErrIndexNotFound;
    return false;
  }
  TDataSet* ds = source ? source->DataSet() : nullptr;
  if (!ds || !ds->Active()) return true;
  const CommandOptions& cmd = Interp().Cmd;
  try {
    const bool editing = ds->State() == dsEdit || ds->State() == dsInsert;
    if (cmd.OptRefresh) {
      if (editing) ds->Cancel();
      else ds->Refresh();
    }
    if (cmd.OptFirst || cmd.OptLast) {
      if (ds->State() == dsEdit || ds->State() == dsInsert) ds->Cancel();
      if (cmd.OptFirst) ds->First();
      else ds->Last();
    }
  } catch (const std::exception&) {
  }
  return true;
}

// A table of the old text-mode system: no alias, the extension ".DAT" as
// written, and its layout file (".SCR") beside it.
bool OldDosDataFile(const QString& alias, const QString& table) {
  return alias.isEmpty() && table.endsWith(QLatin1String(".DAT")) &&
         FileExists(ChangeFileExt(table, QStringLiteral(".SCR")));
}

// Offers to convert an old text-mode table; Yes opens the table-format
// designer on it.
void OfferConversion(const QString& name, const QString& table) {
  const int answer = ShowMessageBox(QStringLiteral("The file ") + table + QStringLiteral("\rappears to be an old DOS-type data file.") +
                                        QStringLiteral("\rDo you want to convert it now?"),
                                    mtWarning, mbYes | mbNo);
  if (answer != mrYes) return;
  RunTimeState& rt = Rt();
  rt.ErrorCode = rt.StateCode = 0;
  QPointer<TSysDBFormat> designer = new TSysDBFormat(MainWindow());
  designer->setObjectName(QStringLiteral("SysDBFormat"));
  designer->SysDBFormat(name);
  if (!designer) return;
  if (rt.ErrorCode != 0) {
    delete designer.data();
    return;
  }
  if (!Interp().Cmd.DisplayLock) designer->show();
}

bool OpenDataFileScreen(const QString& name) {
  RunTimeState& rt = Rt();
  WindowKind* kind = WindowKindFor(QStringLiteral("SCR"));
  if (!kind) return false;
  const OpenOptions in = CurrentOpenOptions();
  const QString frame = !in.IntoFrame.isEmpty() ? in.IntoFrame : in.TargetFrame;
  const bool background = Windows().OpenInBackground;
  Windows().OpenInBackground = false;
  const bool quiet = in.DisplayLock || background;
  bool childWasMaximised = false;
  if (!in.DisplayLock && ActiveChildMaximised()) {
    childWasMaximised = true;
    MaximiseInClient(ActiveChild());
  }

  QString alias, table;
  SplitDataFileName(name, alias, table);
  QPointer<TSysDBBrowseForm> form;
  bool created = false;
  if (const int i = FindDataFile(alias, table)) {
    auto* ds = qobject_cast<TDataSet*>(DataFiles().OpenDataFileTable.At(i).Table.data());
    if (ds && !ds->Active()) {
      try {
        ds->Open();
      } catch (const std::exception&) {
        rt.ErrorCode = ErrPermissionDenied;
        return false;
      }
    }
    SelectCurrentDataFile(alias, table);
    form = qobject_cast<TSysDBBrowseForm*>(DataFiles().OpenDataFileTable.At(i).Form.data());
    if (form) {
      Windows().CurrentWindow = form;
      if (!quiet) {
        form->setAttribute(Qt::WA_ShowWithoutActivating);
        form->show();
        form->NotShownYet = false;
      }
      form->FormActivate(form);
      if (form && form->HasDataFile) SelectCurrentDataFile(form->DataAlias, form->DataTable);
      if (form && !quiet) {
        if (!form->isMaximized()) kind->SetOpenedState(form, childWasMaximised);
        ApplyFrame(form, in.IntoFrame);
        BringWindowForward(form);
      }
    }
  } else {
    QWidget* reused = nullptr;
    if (!MakeRoomForWindow(QStringLiteral("SCR"), true, reused)) return false;
    form = qobject_cast<TSysDBBrowseForm*>(reused);
    if (!form) {
      QMainWindow* main = MainWindow();
      if (main) main->setUpdatesEnabled(false);
      form = qobject_cast<TSysDBBrowseForm*>(kind->Create(main));
      if (form) AdoptChildWindow(form);
      if (main) main->setUpdatesEnabled(true);
      if (!form) return false;
    }
    created = true;
    form->ActionsRunning = 1;
    rt.StateCode = 0;
    form->SysDBBrowseOpen(QString(), name, 1);
    if (!form) return false;
    if (background) form->setEnabled(false);
    form->hide();
    form->Flags.Hidden = true;
    if (rt.ErrorCode == ErrInvalidFormat && OldDosDataFile(alias, table)) {
      Discard(form);
      OfferConversion(name, table);
      return false;
    }
    if (rt.ErrorCode != 0 || rt.StateCode != 0) {
      if (rt.ErrorCode == 0) rt.ErrorCode = rt.StateCode;
      return Discard(form);
    }
    Windows().CurrentWindow = form;
    if (!quiet) ShowOpened(*kind, form, childWasMaximised, frame);
    if (!OpenWindowData(*kind, form)) return false;
  }

  if (form) {
    if (in.DisplayLock && kind->IsModified(form)) form->hide();
    if (!background && !form->isEnabled()) {
      form->setEnabled(true);
      if (!in.DisplayLock && form->focusPolicy() != Qt::NoFocus) form->setFocus();
    }
    if (created && form->ActionsRunning > 0) --form->ActionsRunning;
  }
  const bool indexed = ApplyRecordOptions();
  UpdateCurrentRecNo();
  ShowDataFileState();
  return indexed;
}

}  // namespace

void InstallDataFileScreens() { SetDataFileScreenOpener(OpenDataFileScreen); }
