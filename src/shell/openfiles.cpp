// The openers of the file windows (see openfiles.h).
#include "shell/openfiles.h"
#include "core/convert.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>
#include <QWidget>

#include "interpreter/interpstate.h"
#include "screens/browseform.h"
#include "screens/framesets.h"
#include "shell/fileresolve.h"
#include "shell/mainform.h"
#include "shell/runtime.h"
#include "shell/webfetch.h"
#include "shell/windowlists.h"
#include "wordproc/progeditform.h"

namespace {


void ShowStatus(const QString& text) {
  if (TSysIntMainForm* main = SysIntMainForm()) main->statusBar()->showMessage(text);
}

// The window is shown without taking activation from the window the user is in.
void ShowWithoutActivating(QWidget* form) {
  form->setAttribute(Qt::WA_ShowWithoutActivating);
  form->show();
}

// ";INTO" or ";TARGET" on a window: "NOFRAME" takes it out of its frame, any
// other frame name moves it into that frame.
void ApplyFrame(WindowKind& kind, QWidget* form, const QString& frame) {
  WindowEditFlags* flags = kind.Flags(form);
  // With an empty frame name neither branch runs and the window stays where it is.
  if (SameText(frame, QStringLiteral("NOFRAME"))) {
    if (!flags->FrameName.isEmpty()) RemoveFromFrame(form);
    flags->FrameSetName.clear();
  } else if (!frame.isEmpty()) {
    // A window already in a frame leaves it before going into the new one.
    if (!flags->FrameName.isEmpty()) RemoveFromFrame(form);
    PlaceInFrame(frame, form);
  }
}

// Closes a window whose file could not be loaded; it asks nothing.
void Discard(WindowKind& kind, QWidget* form) {
  // The window leaves its kind's list first, so a later Find by file name cannot return a window
  // that is closing; deleteLater frees it only once the event loop runs.
  const int at = kind.List().IndexOfObject(form);
  if (at >= 0) kind.List().Delete(at);
  form->close();
  form->deleteLater();
}

// Brings a window forward unless the opening is quiet.
void BringForward(QWidget* form) {
  // A minimised window is first sized to fill the client area, then raised.
  if (form->isMinimized()) MaximiseInClient(form);
  form->raise();
}

void SetScreenState(TSysDBBrowseForm* screen, bool childWasMaximised) {
  if (!screen) return;
  Qt::WindowStates state = Qt::WindowNoState;
  // An unframed screen with a coordinate panel takes its state from CoordinatePanelWindowState (1
  // minimised, 2 maximised, anything else normal). Another unframed screen is maximised if the
  // active child was maximised when the opening began. A framed screen gets the normal state.
  if (screen->Flags.FrameName.isEmpty() && FindComponent(screen, QStringLiteral("VODummyCoordinatePanel"))) {
    if (screen->CoordinatePanelWindowState == 1) state = Qt::WindowMinimized;
    if (screen->CoordinatePanelWindowState == 2) state = Qt::WindowMaximized;
  } else if (screen->Flags.FrameName.isEmpty() && childWasMaximised) {
    state = Qt::WindowMaximized;
  }
  screen->setWindowState(state);
}

// A screen whose data cannot be set up is released and closed.
bool FailScreen(WindowKind& kind, QWidget* form) {
  // SystemClose is set before TidyUp and the close.
  if (auto* screen = qobject_cast<TSysDBBrowseForm*>(form)) screen->SystemClose = true;
  kind.TidyUp(form);
  Discard(kind, form);
  // Lets queued close and deletion events run before the status text is cleared.
  QCoreApplication::processEvents();
  ShowStatus(QString());
  return false;
}

// The data stages of a new or reloaded screen. False when the screen failed
// and was closed; Closed tells that its own before-open program closed it.
bool RunScreenStages(WindowKind& kind, QPointer<QWidget> form, bool quiet, bool& closed) {
  RunTimeState& rt = Rt();
  auto* screen = qobject_cast<TSysDBBrowseForm*>(form.data());
  // A screen is shown at the stage equal to its ScreenShowStage: 2 after the data links are set
  // up, 3 after its open program. Stages of 1 or less were already shown by the opener.
  auto showAt = [&](int stage) {
    if (screen && screen->ScreenShowStage == stage && !quiet) ShowWithoutActivating(form);
  };
  ShowStatus(QStringLiteral("Validating Data Script Connections."));
  if (screen && !(screen->BeforeOpenProg.isEmpty() && screen->BeforeOpenLabel.isEmpty())) {
    ShowStatus(QStringLiteral("Initialising Form."));
    QCoreApplication::processEvents();
    kind.RunVOCode(form, screen->BeforeOpenProg, screen->BeforeOpenLabel);
    // The before-open program can delete the form, which nulls the QPointer, or can start closing
    // it. Either way the opening counts as a success that stops here.
    if (!form || qobject_cast<TSysDBBrowseForm*>(form.data())->Closing) {
      ShowStatus(QString());
      closed = true;
      return true;
    }
  }
  ShowStatus(QStringLiteral("Validating Data Connections."));
  kind.ValidateDataConnections(form);
  if (rt.ErrorCode != 0) {
    rt.StateCode = rt.ErrorCode;
    return FailScreen(kind, form);
  }
  ShowStatus(QStringLiteral("Activating Tables."));
  // Here StateCode gets the earlier ErrorCode and ErrorCode becomes 70, one of the two codes the
  // opener also tidies up for.
  if (!kind.ActivateTables(form)) {
    rt.StateCode = rt.ErrorCode;
    rt.ErrorCode = 70;
    return FailScreen(kind, form);
  }
  ShowStatus(QStringLiteral("Establishing Data."));
  kind.SortOutDataLinks(form);
  showAt(2);
  if (screen && !(screen->OpenProg.isEmpty() && screen->OpenLabel.isEmpty())) {
    ShowStatus(QStringLiteral("Initialising Form."));
    QCoreApplication::processEvents();
    kind.RunVOCode(form, screen->OpenProg, screen->OpenLabel);
  }
  ShowStatus(QString());
  // The open program may have deleted the form.
  if (form) showAt(3);
  return true;
}

// Resolves the name, then either reuses the window already open on that file or gets a window from
// MakeRoomForWindow or a new one. It loads the file, places the window, runs the data stages of a
// screen and records the current file. On false, the reason is in rt.ErrorCode.
bool OpenFileWindow(const QString& kindName, const QString& name) {
  WindowKind* kindPtr = WindowKindFor(kindName);
  if (!kindPtr) return false;
  WindowKind& kind = *kindPtr;
  RunTimeState& rt = Rt();
  InterpreterState& in = Interp();
  const bool isDocument = kindName == QLatin1String("WP");
  const bool isProgram = kindName == QLatin1String("PRG");
  const bool isMemory = kindName == QLatin1String("MEM");
  const bool isScreen = kindName == QLatin1String("SCR");
  TSysIntMainForm* main = SysIntMainForm();

  if (isProgram) ProgramEditorToolbar = main ? main->findChild<QWidget*>(QStringLiteral("SysWPToolBar")) : nullptr;
  const bool displayLock = in.Cmd.DisplayLock;
  const QString into = in.Cmd.OptIntoFrame;
  // An INTO frame wins. Otherwise the kept target frame is used, unless the display is locked.
  const QString frame = !into.isEmpty() ? into : displayLock ? QString() : in.Kept.OptTargetFrame;
  const bool background = rt.OpenInBackground;
  // OpenInBackground applies to one opening only.
  rt.OpenInBackground = false;
  const bool quiet = displayLock || background;

  bool childWasMaximised = false;
  // The maximised active child is sized to fill the client area, and SetScreenState later
  // maximises the new screen in its place.
  if (isScreen && !displayLock && ActiveChildMaximised()) {
    childWasMaximised = true;
    MaximiseInClient(ActiveChild());
  }

  QString fullName;
  QString kindFound = kindName;
  if (isDocument && Env().WebPageMode) {
    fullName = name;  // a page for the web viewer, not a file to look for
  } else {
    ResolveOpenOrFile(name, fullName, kindFound);
    // A name that resolves to another kind of file counts as not found, with error 2.
    if (kindFound != kindName) fullName.clear();
  }
  if (fullName.isEmpty()) {
    rt.ErrorCode = 2;
    return false;
  }

  QPointer<QWidget> form = kind.List().Find(fullName);
  bool stages = false;
  if (form) {
    WindowEditFlags* flags = kind.Flags(form);
    if (isMemory && in.Cmd.OptReload && flags->Reload) {
      rt.ErrorCode = 0;
      kind.Open(form, kind.FileName(form));  // an error here leaves the opening good
      if (!form) return false;
    }
    ApplyFrame(kind, form, into);
    if (isScreen && !into.isEmpty()) rt.CurrentWindow = nullptr;
    kind.Activate(form);
    rt.CurrentWindow = form;
    if (!quiet) {
      ShowWithoutActivating(form);
      flags->Hidden = false;
      BringForward(form);
    }
    // On reload, screens always reload; other kinds reload only when their window's Reload flag is
    // set. Memory windows were reloaded above.
    if (in.Cmd.OptReload && !isMemory && (isScreen || flags->Reload)) {
      rt.ErrorCode = 0;
      if (isScreen) rt.StateCode = 0;
      kind.Open(form, kind.FileName(form));
      if (!form || rt.ErrorCode != 0 || (isScreen && rt.StateCode != 0)) {
        // A screen that fails with only a StateCode reports it as the ErrorCode.
        if (isScreen && rt.ErrorCode == 0) rt.ErrorCode = rt.StateCode;
        return false;
      }
      if (isDocument) kind.ResetEvalCursor(form);
      stages = isScreen;
    } else if (isScreen && in.Cmd.OptRefresh) {
      kind.ApplyTextVars(form);
      kind.ApplyConditions(form);
    }
  } else {
    QWidget* reused = nullptr;
    // MakeRoomForWindow can hand back a window to reuse through reused; false ends the opening.
    if (!MakeRoomForWindow(kindName, true, reused)) return false;
    QWidget* child = ActiveChild();
    if (child && quiet && ActiveChildMaximised()) {
      MaximiseInClient(child);
      if (IsWindowHidden(child)) child->hide();
    }
    form = reused;
    const bool fresh = !form;
    if (fresh) {
      // The main window does not repaint while the form is built.
      if (main) main->setUpdatesEnabled(false);
      form = kind.Create(main);
      if (main) main->setUpdatesEnabled(true);
      if (!form) return false;
    }
    auto* screen = qobject_cast<TSysDBBrowseForm*>(form.data());
    if (screen && fresh) screen->ActionsRunning = 0;
    kind.Open(form, fullName);
    if (!form) return false;
    WindowEditFlags* flags = kind.Flags(form);
    // A screen with ScreenShowStage above 1 stays hidden until RunScreenStages shows it.
    const bool showNow = !quiet && !(screen && screen->ScreenShowStage > 1);
    if (quiet || !showNow) {
      form->hide();
      flags->Hidden = true;
      // A background window stays disabled until the opening succeeds.
      if (background) form->setEnabled(false);
    } else {
      ShowWithoutActivating(form);
      flags->Hidden = false;
    }
    const bool failed = rt.ErrorCode != 0 || ((isMemory || isScreen) && rt.StateCode != 0);
    if (failed) {
      if (isScreen) {
        if (rt.ErrorCode == 0) rt.ErrorCode = rt.StateCode;
        // For error 17 or 70, the screen's data is tidied up before it is discarded.
        if (rt.ErrorCode == 17 || rt.ErrorCode == 70) {
          if (screen) screen->SystemClose = true;
          kind.TidyUp(form);
        }
      }
      Discard(kind, form);
      if (isProgram) QCoreApplication::processEvents();
      return false;
    }
    rt.CurrentWindow = form;
    ApplyFrame(kind, form, frame);
    // A fresh program window fills the client area unless the active child is maximised.
    if (isProgram && fresh && !ActiveChildMaximised()) MaximiseInClient(form);
    if (!quiet) BringForward(form);
    stages = isScreen;
  }

  if (stages) {
    bool closed = false;
    if (!RunScreenStages(kind, form, quiet, closed)) return false;
    // A screen closed by its own before-open program still counts as opened.
    if (closed || !form) return true;
  }
  if (isScreen && !quiet) SetScreenState(qobject_cast<TSysDBBrowseForm*>(form.data()), childWasMaximised);

  if (!displayLock && !Env().NavigatingHistory && in.Kept.NavigationOn) AddToNavigationHistory(kind.FileName(form));
  // Re-enables a window disabled for a background opening. It takes focus only in a normal
  // opening.
  if (!form->isEnabled()) {
    form->setEnabled(true);
    if (!quiet && form->focusPolicy() != Qt::NoFocus) form->setFocus();
  }
  const QString current = CacheNameToUrl(fullName);
  kind.CurrentFile() = current;
  Env().CurrentFileName = current;
  if (isMemory) {
    // For example, entry NAME='Bob' makes variable NAME with value Bob, and entry FLAG makes FLAG
    // with an empty value.
    for (const QString& entry : rt.CallParameters) {
      const qsizetype eq = entry.indexOf(u'=');
      kind.MakeVar(form, eq < 0 ? entry : entry.left(eq), CallParameterValue(entry));
    }
  }
  return true;
}

}  // namespace

bool OpenDocumentWindow(const QString& name) { return OpenFileWindow(QStringLiteral("WP"), name); }
bool OpenProgramWindow(const QString& name) { return OpenFileWindow(QStringLiteral("PRG"), name); }
bool OpenMemoryWindow(const QString& name) { return OpenFileWindow(QStringLiteral("MEM"), name); }
bool OpenScreenWindow(const QString& name) { return OpenFileWindow(QStringLiteral("SCR"), name); }

// This is the active QMdiSubWindow, not the form inside it. It is null when the central widget is
// not an MDI area.
QWidget* ActiveChild() {
  TSysIntMainForm* main = SysIntMainForm();
  auto* area = main ? qobject_cast<QMdiArea*>(main->centralWidget()) : nullptr;
  QMdiSubWindow* sub = area ? area->activeSubWindow() : nullptr;
  return sub;
}

bool ActiveChildMaximised() {
  QWidget* child = ActiveChild();
  return child && child->isMaximized();
}

// Not a true maximise: the window is set to normal state and given the client area's size, less
// the heights of any visible Panel1 and MainToolbar. For example, a 600-pixel client with a
// visible 40-pixel toolbar gives 560.
void MaximiseInClient(QWidget* form) {
  TSysIntMainForm* main = SysIntMainForm();
  if (!form || !main) return;
  form->setWindowState(Qt::WindowNoState);
  const QWidget* client = main->centralWidget() ? main->centralWidget() : main;
  int height = client->height();
  for (const char* name : {"Panel1", "MainToolbar"}) {
    const auto* panel = main->findChild<QWidget*>(QString::fromLatin1(name));
    if (panel && panel->isVisible()) height -= panel->height();
  }
  form->setGeometry(0, 0, client->width(), qMax(0, height));
}

QString CallParameterValue(const QString& entry) {
  const qsizetype eq = entry.indexOf(u'=');
  const QString value = eq < 0 ? QString() : entry.mid(eq + 1);
  // Matching quotes are stripped: A="x y" gives x y. A lone quote (A=") or mismatched quotes ('x")
  // stay as they are, and an entry without '=' gives an empty value.
  const bool quoted = value.size() >= 2 && value.front() == value.back() &&
                      (value.front() == u'"' || value.front() == u'\'');
  return quoted ? value.mid(1, value.size() - 2) : value;
}
