// The screen window's data grids: wiring a loaded grid to the window, its
// popup menus and edit buttons, and the layouts the screen keeps in the
// registry (see browseform.h).
//
// A grid shows the data source the screen file names for it; that data
// source is the object the window relinks to the shared table later, so the
// grid follows the relink without being bound again.
#include <QMenu>

#include "controls/controls.h"
#include "runtime/filenames.h"
#include "runtime/runtime.h"
#include "runtime/webfetch.h"
#include "screens/browseform.h"
#include "screens/screendata.h"

using namespace ControlTypes;

namespace {

QList<TVODBGrid*> GridsOf(const TSysDBBrowseForm* form) {
  QList<TVODBGrid*> out;
  for (QObject* c : form->Components())
    if (auto* g = qobject_cast<TVODBGrid*>(c)) out << g;
  return out;
}

// The top-level items of a grid's popup menu.
QList<TVOMenuItem*> PopupItems(QMenu* menu) {
  QList<TVOMenuItem*> out;
  if (!menu) return out;
  for (QAction* a : menu->actions())
    if (auto* item = qobject_cast<TVOMenuItem*>(a)) out << item;
  return out;
}

}  // namespace

void TSysDBBrowseForm::SetUpGrid(TVODBGrid* grid) {
  if (grid->GetScrollBars() != ControlTypes::ssNone) grid->SetScrollBars(ControlTypes::ssBoth);
  TVODBGridOptions options = grid->GetOptions();
  if (grid->GetReadOnly()) options &= ~TVODBGridOptions(dgEditing);
  else options |= dgEditing;
  grid->SetOptions(options);
  QPointer<TSysDBBrowseForm> self(this);
  connect(grid, &TVODBGrid::EditButtonClicked, this, [self](TVODBGrid* g) {
    if (self) self->ComponentEditButtonClick(g);
  });
  SetDBGridPopUpMenuEvents(grid);
  for (QMenu* menu : {static_cast<QMenu*>(grid->CommandMenu()), qobject_cast<QMenu*>(grid->GetPopupMenu())}) {
    if (!menu || menu->property("VelmoraPopUpBound").toBool()) continue;
    menu->setProperty("VelmoraPopUpBound", true);
    QPointer<QMenu> guard(menu);
    connect(menu, &QMenu::aboutToShow, this, [self, guard] {
      if (self && guard) self->DBGridOnPopUp(guard);
    });
  }
  if (grid->DataSource.isEmpty() || grid->DataLink()) return;
  for (QObject* c : Components())
    if (auto* s = qobject_cast<TScreenSorcerer*>(c); s && s->objectName().compare(grid->DataSource, Qt::CaseInsensitive) == 0) {
      grid->SetDataLink(s);
      break;
    }
}

void TSysDBBrowseForm::SetDBGridPopUpMenuEvents(TVODBGrid* grid) {
  QPointer<TSysDBBrowseForm> self(this);
  for (TVOMenuItem* item : PopupItems(grid->ActivePopup())) {
    if (VoParam(item->VoParams, QStringLiteral("CLICK PROG")).isEmpty() &&
        VoParam(item->VoParams, QStringLiteral("CLICK LABEL")).isEmpty())
      continue;
    item->OnClick = [self](TVOMenuItem* clicked) {
      if (self) self->ComponentClick(clicked);
    };
  }
}

void TSysDBBrowseForm::DBGridOnPopUp(QMenu* menu) {
  TVODBGrid* grid = nullptr;
  for (TVODBGrid* g : GridsOf(this))
    if (g->ActivePopup() == menu) grid = g;
  QPointer<QMenu> guard(menu);
  const VOEventPair pair = EventPairOf(menu, QStringLiteral("PopUp"));
  if (!pair.Prog.isEmpty() || !pair.Label.isEmpty()) {
    RunVOCode(pair.Prog, pair.Label);
  } else if (grid) {
    ApplyGridPopupTexts(grid);
    ApplyGridPopupConditions(grid);
  }
  if (auto* command = qobject_cast<TVODBGridPopupMenu*>(guard.data())) command->TidySeparators();
}

void TSysDBBrowseForm::ComponentEditButtonClick(QObject* grid) {
  const VOEventPair pair = EventPairOf(grid, QStringLiteral("EditButtonClick"));
  if (!pair.Prog.isEmpty() || !pair.Label.isEmpty()) RunVOCode(pair.Prog, pair.Label);
}

QString TSysDBBrowseForm::GridLayoutKey(const TVODBGrid* grid) const {
  if (!IsSafeLayoutKeyPart(RegistryKey)) return {};
  return QStringLiteral("Software\\Velmora Vivede Software\\Velmora Vivede\\") + RegistryKey +
         QStringLiteral("\\Form LayOut\\") + ExtractFileName(CacheNameToUrl(FileName)) + u'\\' + grid->objectName();
}

// A key or section that could reach outside the screen's own layouts is refused.
void TSysDBBrowseForm::RestoreGridLayouts() {
  if (!IsSafeLayoutKeyPart(RegistryKey) || !IsSafeLayoutKeyPart(RegistrySection)) {
    Rt().ErrorCode = ErrInvalidArgument;
    return;
  }
  for (TVODBGrid* grid : GridsOf(this)) {
    if (!(grid->GetOptions() & dgSaveLayout)) continue;
    grid->RegistryKey = GridLayoutKey(grid);
    grid->RegistrySection = RegistrySection.isEmpty() ? QStringLiteral("DEFAULT") : RegistrySection;
    grid->RestoreLayout(true);
  }
}

void TSysDBBrowseForm::SaveGridLayouts() {
  if (!IsSafeLayoutKeyPart(RegistryKey)) {
    Rt().ErrorCode = ErrInvalidArgument;
    return;
  }
  for (TVODBGrid* grid : GridsOf(this)) {
    if (!(grid->GetOptions() & dgSaveLayout)) continue;
    if (!IsSafeLayoutKeyPart(grid->RegistrySection)) {
      Rt().ErrorCode = ErrInvalidArgument;
      continue;
    }
    grid->RegistryKey = GridLayoutKey(grid);
    if (grid->RegistrySection.isEmpty()) grid->RegistrySection = QStringLiteral("DEFAULT");
    grid->SaveLayout(true);
  }
}
