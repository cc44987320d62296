// The window kind of screens; see screenkind.h.
#include "screens/screenkind.h"

#include "core/errors.h"
#include "database/dataaccess.h"
#include "database/datasorcerer.h"
#include "platform/database/table.h"
#include "runtime/windowlists.h"
#include "screens/dataconnections.h"

QWidget* ScreenKind::Create(QWidget* owner) {
  auto* form = new TSysDBBrowseForm(owner);
  form->hide();
  return form;
}

// A widget that is not a screen can always be released; a screen with actions still running
// refuses, and any other screen drops its keep-open mark and has its close marked as the system's.
bool ScreenKind::ReleaseForRoom(QWidget* w, const QString&) {
  TSysDBBrowseForm* screen = Of(w);
  if (!screen) return true;
  if (screen->ActionsRunning > 0) return false;
  screen->KeepOpen = false;
  screen->SystemClose = true;
  return true;
}

bool ScreenKind::OpenAction(QWidget* w, bool before, QString& program, QString& label) const {
  const TSysDBBrowseForm* screen = Of(w);
  if (!screen) return false;
  // The before-open pair or the open pair is chosen by before; the result is true when either its
  // program or its label is set.
  program = before ? screen->BeforeOpenProg : screen->OpenProg;
  label = before ? screen->BeforeOpenLabel : screen->OpenLabel;
  return !(program.isEmpty() && label.isEmpty());
}

void ScreenKind::SetOpenedState(QWidget* w, bool childWasMaximised) {
  TSysDBBrowseForm* screen = Of(w);
  if (!screen) return;
  Qt::WindowStates state = Qt::WindowNoState;
  // Only a screen without a frame name changes state; with the coordinate panel present its stored
  // state picks the state (1 minimised, 2 maximised, any other value normal), and without it the
  // screen maximises when the previous child was maximised.
  if (screen->Flags.FrameName.isEmpty() && FindComponent(screen, QStringLiteral("VODummyCoordinatePanel"))) {
    if (screen->CoordinatePanelWindowState == 1) state = Qt::WindowMinimized;
    if (screen->CoordinatePanelWindowState == 2) state = Qt::WindowMaximized;
  } else if (screen->Flags.FrameName.isEmpty() && childWasMaximised) {
    state = Qt::WindowMaximized;
  }
  screen->setWindowState(state);
}

void ScreenKind::RunVOCode(QWidget* w, const QString& program, const QString& label) {
  Of(w)->RunVOCode(program, label);
}

void ScreenKind::ValidateDataConnections(QWidget* w) { ValidateScreenDataConnections(Of(w)); }

bool ScreenKind::ActivateTables(QWidget* w) {
  // The screen's data sources marked 2 open their tables now; a table that
  // cannot open fails the stage (the opener reports 70).
  for (auto* source : w->findChildren<TDataSorcerer*>()) {
    auto* table = qobject_cast<TTable*>(source->DataSet());
    if (source->Tag != 2 || !table) continue;
    try {
      table->Open();
    } catch (const Exception&) {
      return false;
    }
  }
  return true;
}

void ScreenKind::TidyUp(QWidget* w) {
  if (TSysDBBrowseForm* screen = Of(w)) {
    screen->SystemClose = true;
    screen->TidyUp();
  }
}

// FLUSH's marks, then the close (later when nested edits are open).
void ScreenKind::CloseFlushed(QWidget* w) {
  TSysDBBrowseForm* screen = Of(w);
  // A widget that is not a screen gets the base kind's close.
  if (!screen) return WindowKind::CloseFlushed(w);
  screen->Flushed = true;
  screen->Flags.CloseResumes = false;
  if (screen->NestedEdits > 0) screen->CloseLater = true;
  Close(screen);
}
