// The window controls of embedded objects: a QLineEdit for the edit field, a
// QComboBox, a QCheckBox and a QPlainTextEdit for the memo, each shown at its
// object's place while the document is in an editor.
//
// The model's objects hold the state; a control takes it when shown and hands
// every change back (typing, a selection, a click), and leaving the control
// ends the object's editing. WPEmObjEditorInit installs the factory through
// which the model's objects get their controls.
#pragma once

#include <QPointer>
#include <QWidget>

#include "docengine/model/wpobject.h"

class TWPEmbeddedControl : public QObject, public TWPWindowControl {
  Q_OBJECT
 public:
  TWPEmbeddedControl(TWPObject* object, QWidget* widget);
  ~TWPEmbeddedControl() override;

  bool IsVisible() const override;
  void SetVisible(bool on) override;
  QRect Bounds() const override;
  void SetBounds(const QRect& r) override;
  QObject* ParentControl() const override;
  void SetParentControl(QObject* parent) override;
  void Update() override;
  void SyncFromObject() override;
  int PreferredHeight() const override;
  void TakeMouseEvents(bool down, bool move, bool up, bool click, bool dblClick) override;

  QWidget* Widget() const { return widget_; }
  TWPObject* Object() const { return object_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TakeFromWidget();
  QPointer<TWPObject> object_;
  QPointer<QWidget> widget_;
  bool visible_ = false;
  bool syncing_ = false;
  bool mouse_[5] = {false, false, false, false, false};
};

// The factory for the model's control objects; null for other objects.
std::unique_ptr<TWPWindowControl> MakeEmbeddedControl(TWPObjectBase* object);
void WPEmObjEditorInit();
