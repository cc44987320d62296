// The window kind of screens ("SCR"): how the openers and the verbs make,
// load, show and release screen windows, and the stages a screen runs after
// its file is loaded (its before-open program, its data connections and
// tables, its data links, its open program).
#pragma once

#include "runtime/windowlists.h"
#include "screens/browseform.h"

class ScreenKind : public WindowKind {
 public:
  ScreenKind() : WindowKind(QStringLiteral("SCR")) {}
  static TSysDBBrowseForm* Of(QWidget* w) { return qobject_cast<TSysDBBrowseForm*>(w); }

  WindowEditFlags* Flags(QWidget* w) const override { return Of(w) ? &Of(w)->Flags : nullptr; }
  QString FileName(QWidget* w) const override { return Of(w) ? Of(w)->FileName : QString(); }
  QWidget* Create(QWidget* owner) override;
  void Open(QWidget* w, const QString& name) override { Of(w)->SysDBBrowseOpen(name, QString(), 0); }
  bool BeingDestroyed(QWidget* w) const override { return Of(w) && Of(w)->Closing; }
  void Activate(QWidget* w) override { Of(w)->FormActivate(nullptr); }
  bool ReleaseForRoom(QWidget* w, const QString& name) override;

  int ShowStage(QWidget* w) const override { return Of(w) ? Of(w)->ScreenShowStage : 0; }
  bool OpenAction(QWidget* w, bool before, QString& program, QString& label) const override;
  void SetOpenedState(QWidget* w, bool childWasMaximised) override;
  void RunVOCode(QWidget* w, const QString& program, const QString& label) override;
  void ValidateDataConnections(QWidget* w) override;
  bool ActivateTables(QWidget* w) override;
  void SortOutDataLinks(QWidget* w) override { Of(w)->SortOutDataLinks(); }
  void ApplyTextVars(QWidget* w) override { Of(w)->ApplyTextVars(); }
  void ApplyConditions(QWidget* w) override { Of(w)->ApplyConditions(); }
  void TidyUp(QWidget* w) override;
  int NestedEdits(QWidget* w) const override { return Of(w) ? Of(w)->NestedEdits : 0; }
  void CloseFlushed(QWidget* w) override;
};
