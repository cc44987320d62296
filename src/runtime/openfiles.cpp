// The openers of the file windows (see openfiles.h).
#include "runtime/openfiles.h"
#include "core/convert.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>
#include <QWidget>

#include "runtime/framesets.h"
#include "runtime/fileresolve.h"
#include "runtime/mainwindow.h"
#include <QMainWindow>
#include "runtime/runtime.h"
#include "runtime/webfetch.h"
#include "runtime/windowlists.h"

namespace {


// Does nothing without a main window, so an opener can still run when there is none.
void ShowStatus(const QString& text) {
  if (QMainWindow* main = MainWindow()) main->statusBar()->showMessage(text);
}

// A function-local static, so the source exists before anyone installs it; it stays empty until
// SetOpenOptionsSource is called.
std::function<OpenOptions()>& OpenOptionsSource() {
  static std::function<OpenOptions()> source;
  return source;
}



// The attribute shows the window without taking activation from the window that has it.
void ShowWithoutActivating(QWidget* form) {
  form->setAttribute(Qt::WA_ShowWithoutActivating);
  form->show();
}

// ";INTO" or ";TARGET" on a window: "NOFRAME" takes it out of its frame, any
// other frame name moves it into that frame.
void ApplyFrame(WindowKind& kind, QWidget* form, const QString& frame) {
  WindowEditFlags* flags = kind.Flags(form);
  if (SameText(frame, QStringLiteral("NOFRAME"))) {
    if (!flags->FrameName.isEmpty()) RemoveFromFrame(form);
    flags->FrameSetName.clear();
  } else if (!frame.isEmpty()) {
    if (!flags->FrameName.isEmpty()) RemoveFromFrame(form);
    PlaceInFrame(frame, form);
  }
}

// Closes a window whose file could not be loaded; it asks nothing.
void Discard(WindowKind& kind, QWidget* form) {
  // Removing the window from its kind's list first means a later lookup by file name cannot find a
  // window that is closing.
  const int at = kind.List().IndexOfObject(form);
  if (at >= 0) kind.List().Delete(at);
  if (kind.Kind() == QLatin1String("WP")) kind.TidyUp(form);
  form->close();
  // Deletion waits for the event loop, since the window may still be in use further up the call
  // stack.
  form->deleteLater();
}

// Brings a window forward unless the opening is quiet.
void BringForward(QWidget* form) {
  // A minimised window is first set to normal and fitted to the client area.
  if (form->isMinimized()) MaximiseInClient(form);
  BringWindowForward(form);
}

// A screen whose data cannot be set up is released and closed.
bool FailScreen(WindowKind& kind, QWidget* form) {
  kind.TidyUp(form);
  Discard(kind, form);
  // Lets the close be processed before the status line is cleared.
  QCoreApplication::processEvents();
  ShowStatus(QString());
  return false;
}

// The data stages of a new or reloaded screen. False when the screen failed
// and was closed; Closed tells that its own before-open program closed it.
bool RunScreenStages(WindowKind& kind, QPointer<QWidget> form, bool quiet, bool& closed) {
  RunTimeState& rt = Rt();
  // ShowStage tells when the kind wants the window shown: 2 after the data links, 3 at the end. A
  // quiet opening never shows it here.
  auto showAt = [&](int stage) {
    if (form && kind.ShowStage(form) == stage && !quiet) ShowWithoutActivating(form);
  };
  QString program, label;
  ShowStatus(QStringLiteral("Validating Data Script Connections."));
  if (kind.OpenAction(form, true, program, label)) {
    ShowStatus(QStringLiteral("Initialising Form."));
    QCoreApplication::processEvents();
    kind.RunVOCode(form, program, label);
    // The guarded pointer turns null if the before-open program deleted the window. That counts as
    // success with closed set, and no later stage runs.
    if (!form || kind.BeingDestroyed(form)) {
      ShowStatus(QString());
      closed = true;
      return true;
    }
  }
  ShowStatus(QStringLiteral("Validating Data Connections."));
  kind.ValidateDataConnections(form);
  // A data-connection error is copied into the state code and the screen is closed; the error code
  // stays as it was.
  if (rt.ErrorCode != 0) {
    rt.StateCode = rt.ErrorCode;
    return FailScreen(kind, form);
  }
  ShowStatus(QStringLiteral("Activating Tables."));
  // When the tables cannot be activated, the current error moves to the state code and
  // ErrOutOfFileHandles takes its place.
  if (!kind.ActivateTables(form)) {
    rt.StateCode = rt.ErrorCode;
    rt.ErrorCode = ErrOutOfFileHandles;
    return FailScreen(kind, form);
  }
  ShowStatus(QStringLiteral("Establishing Data."));
  kind.SortOutDataLinks(form);
  showAt(2);
  // The after-open program runs only if the window is still alive after the data stages.
  if (form && kind.OpenAction(form, false, program, label)) {
    ShowStatus(QStringLiteral("Initialising Form."));
    QCoreApplication::processEvents();
    kind.RunVOCode(form, program, label);
  }
  ShowStatus(QString());
  if (form) showAt(3);
  return true;
}

bool OpenFileWindow(const QString& kindName, const QString& name) {
  WindowKind* kindPtr = WindowKindFor(kindName);
  if (!kindPtr) return false;
  WindowKind& kind = *kindPtr;
  RunTimeState& rt = Rt();
  const OpenOptions in = CurrentOpenOptions();
  const bool isDocument = kindName == QLatin1String("WP");
  const bool isProgram = kindName == QLatin1String("PRG");
  const bool isMemory = kindName == QLatin1String("MEM");
  const bool isScreen = kindName == QLatin1String("SCR");
  QMainWindow* main = MainWindow();

  const bool displayLock = in.DisplayLock;
  const QString into = in.IntoFrame;
  // ";INTO" always wins. Without it, the target frame applies unless there is a display lock,
  // which leaves the window in no frame.
  const QString frame = !into.isEmpty() ? into : displayLock ? QString() : in.TargetFrame;
  const bool background = Windows().OpenInBackground;
  // The background flag is used up by this one opening, so the next opening comes to the front
  // unless the flag is set again.
  Windows().OpenInBackground = false;
  const bool quiet = displayLock || background;

  bool childWasMaximised = false;
  // When a screen opens over a maximised active child, that child is first set back to fill the
  // client area.
  if (isScreen && !displayLock && ActiveChildMaximised()) {
    childWasMaximised = true;
    MaximiseInClient(ActiveChild());
  }

  QString fullName;
  QString kindFound = kindName;
  if (isDocument && Web().WebPageMode) {
    fullName = name;  // a page for the web viewer, not a file to look for
  } else {
    ResolveOpenOrFile(name, fullName, kindFound);
    // A name that resolves to a file of another kind counts as not found.
    if (kindFound != kindName) fullName.clear();
  }
  if (fullName.isEmpty()) {
    rt.ErrorCode = ErrFileNotFound;
    return false;
  }

  // A window already showing this full name is reused instead of loading the file a second time.
  QPointer<QWidget> form = kind.List().Find(fullName);
  bool stages = false;
  if (form) {
    WindowEditFlags* flags = kind.Flags(form);
    // A memory file reloads here, before it is framed and shown; the other kinds reload further
    // down.
    if (isMemory && in.Reload && flags->Reload) {
      rt.ErrorCode = 0;
      // The error code is cleared before the load. A failed load still lets the opening go on,
      // unless the window was deleted.
      kind.Open(form, kind.FileName(form));  // an error here leaves the opening good
      if (!form) return false;
    }
    ApplyFrame(kind, form, into);
    // CurrentWindow is cleared while the screen changes frame and is set again once the window is
    // activated.
    if (isScreen && !into.isEmpty()) Windows().CurrentWindow = nullptr;
    kind.Activate(form);
    Windows().CurrentWindow = form;
    if (!quiet) {
      ShowWithoutActivating(form);
      flags->Hidden = false;
      BringForward(form);
    }
    if (in.Reload && !isMemory && (isScreen || flags->Reload)) {
      rt.ErrorCode = 0;
      if (isScreen) rt.StateCode = 0;
      kind.Open(form, kind.FileName(form));
      // A screen also reports failure through StateCode. A state code without an error code is
      // copied into the error code, so the caller sees it there.
      if (!form || rt.ErrorCode != 0 || (isScreen && rt.StateCode != 0)) {
        if (isScreen && rt.ErrorCode == 0) rt.ErrorCode = rt.StateCode;
        return false;
      }
      if (isDocument) kind.ResetEvalCursor(form);
      // Only a reloaded screen runs its data stages again; a refresh below reapplies text
      // variables and conditions without loading anything.
      stages = isScreen;
    } else if (isScreen && in.Refresh) {
      kind.ApplyTextVars(form);
      kind.ApplyConditions(form);
    }
  } else {
    QWidget* reused = nullptr;
    // Makes room under the kind's window limit. It may hand back a window to reuse, and then no
    // new window is created.
    if (!MakeRoomForWindow(kindName, true, reused)) return false;
    QWidget* child = ActiveChild();
    // A quiet opening sets a maximised active child back to fill the client area, and hides its
    // frame when the child is marked hidden.
    if (child && quiet && ActiveChildMaximised()) {
      MaximiseInClient(child);
      if (IsWindowHidden(child)) WindowFrame(child)->hide();
    }
    form = reused;
    const bool fresh = !form;
    if (fresh) {
      // Painting of the main window is off while the window is built and adopted, and is turned
      // back on before a failed creation returns.
      if (main) main->setUpdatesEnabled(false);
      form = kind.Create(main);
      AdoptChildWindow(form);
      if (main) main->setUpdatesEnabled(true);
      if (!form) return false;
    }
    kind.Open(form, fullName);
    if (!form) return false;
    WindowEditFlags* flags = kind.Flags(form);
    // A window whose kind shows it at a later stage stays hidden until RunScreenStages shows it;
    // at stage 0 or 1 it is shown right after loading.
    const bool showNow = !quiet && kind.ShowStage(form) <= 1;
    if (quiet || !showNow) {
      form->hide();
      flags->Hidden = true;
      // A background window also stays disabled until the enabling step further down, which runs
      // once the opening has succeeded.
      if (background) form->setEnabled(false);
    } else {
      ShowWithoutActivating(form);
      flags->Hidden = false;
    }
    // For memory files and screens, a nonzero StateCode also counts as a failure.
    const bool failed = rt.ErrorCode != 0 || ((isMemory || isScreen) && rt.StateCode != 0);
    if (failed) {
      if (isScreen) {
        if (rt.ErrorCode == 0) rt.ErrorCode = rt.StateCode;
        // Only these two errors get the kind's tidy-up before the window is discarded.
        if (rt.ErrorCode == ErrInvalidFormat || rt.ErrorCode == ErrOutOfFileHandles) kind.TidyUp(form);
      }
      Discard(kind, form);
      if (isProgram) QCoreApplication::processEvents();
      return false;
    }
    Windows().CurrentWindow = form;
    ApplyFrame(kind, form, frame);
    // A newly created program editor fills the client area, unless the active child is already
    // maximised.
    if (isProgram && fresh && !ActiveChildMaximised()) MaximiseInClient(form);
    if (!quiet) BringForward(form);
    stages = isScreen;
  }

  if (stages) {
    bool closed = false;
    if (!RunScreenStages(kind, form, quiet, closed)) return false;
    // A screen closed by its own program still counts as opened, but none of the current-file
    // records below are made.
    if (closed || !form) return true;
  }
  if (!quiet) kind.SetOpenedState(form, childWasMaximised);

  // No history entry is added under a display lock or while the user moves through the history, so
  // going back does not add entries.
  if (!displayLock && !Windows().NavigatingHistory && in.NavigationOn) AddToNavigationHistory(kind.FileName(form));
  // Disabled windows, background openings among them, are enabled here. They get focus only when
  // the opening is not quiet and the window accepts focus.
  if (!form->isEnabled()) {
    form->setEnabled(true);
    if (!quiet && form->focusPolicy() != Qt::NoFocus) form->setFocus();
  }
  const QString current = CacheNameToUrl(fullName);
  kind.CurrentFile() = current;
  Rt().CurrentFileName = current;
  if (isMemory) {
    // Each NAME=value call parameter becomes a variable of the memory file: X="a b" makes X with
    // the value a b. An entry without "=" makes a variable with an empty value.
    for (const QString& entry : rt.CallParameters) {
      const qsizetype eq = entry.indexOf(u'=');
      kind.MakeVar(form, eq < 0 ? entry : entry.left(eq), CallParameterValue(entry));
    }
  }
  return true;
}

}  // namespace

void SetOpenOptionsSource(std::function<OpenOptions()> source) { OpenOptionsSource() = std::move(source); }
// Without an installed source, the defaults of OpenOptions apply.
OpenOptions CurrentOpenOptions() { return OpenOptionsSource() ? OpenOptionsSource()() : OpenOptions(); }

bool OpenDocumentWindow(const QString& name) { return OpenFileWindow(QStringLiteral("WP"), name); }
bool OpenProgramWindow(const QString& name) { return OpenFileWindow(QStringLiteral("PRG"), name); }
bool OpenMemoryWindow(const QString& name) { return OpenFileWindow(QStringLiteral("MEM"), name); }
bool OpenScreenWindow(const QString& name) { return OpenFileWindow(QStringLiteral("SCR"), name); }

QWidget* ActiveChild() {
  QMainWindow* main = MainWindow();
  // Null when the central widget is not a document area.
  auto* area = main ? qobject_cast<QMdiArea*>(main->centralWidget()) : nullptr;
  QMdiSubWindow* sub = area ? area->activeSubWindow() : nullptr;
  return sub ? sub->widget() : nullptr;
}

bool ActiveChildMaximised() {
  // The maximised state is read from the window returned by WindowFrame, not from the child widget
  // itself.
  QWidget* child = WindowFrame(ActiveChild());
  return child && child->isMaximized();
}

void MaximiseInClient(QWidget* form) {
  QMainWindow* main = MainWindow();
  if (!form || !main) return;
  // A window in the document area fills the area.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(WindowFrame(form))) {
    // The normal state is set first, so the new geometry is not overridden by a maximised state.
    sub->setWindowState(Qt::WindowNoState);
    // The geometry comes from the viewport size: a viewport of 800 by 500 gives 0,0,800,500.
    if (QMdiArea* area = sub->mdiArea()) sub->setGeometry(QRect(QPoint(0, 0), area->viewport()->size()));
    return;
  }
  form->setWindowState(Qt::WindowNoState);
  const QWidget* client = main->centralWidget() ? main->centralWidget() : main;
  int height = client->height();
  // Visible panels shrink the height: a client 600 high with a visible toolbar 40 high gives 560,
  // and the result never goes below 0.
  for (const char* name : {"Panel1", "MainToolbar"}) {
    const auto* panel = main->findChild<QWidget*>(QString::fromLatin1(name));
    if (panel && panel->isVisible()) height -= panel->height();
  }
  form->setGeometry(0, 0, client->width(), qMax(0, height));
}

QString CallParameterValue(const QString& entry) {
  const qsizetype eq = entry.indexOf(u'=');
  const QString value = eq < 0 ? QString() : entry.mid(eq + 1);
  // Quotes are stripped only when the value has at least two characters and starts and ends with
  // the same quote: "" gives an empty string, while "a is returned unchanged.
  const bool quoted = value.size() >= 2 && value.front() == value.back() &&
                      (value.front() == u'"' || value.front() == u'\'');
  return quoted ? value.mid(1, value.size() - 2) : value;
}
