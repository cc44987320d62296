// Classes of the class library that screen files hold beside the control set:
// a plain panel (TPanel, the designer's position record among others), a bevel
// (TBevel), a plain list box (TListBox, such as a window's event list), and
// the published properties of the library's control bases that our classes
// do not model (TabOrder, TabStop, ParentFont, Color, Cursor, ...): those are
// kept as read and written back unchanged. The tab order and tab stops a
// stream gives are put into effect once a form is read (ApplyStreamTabOrder).
#pragma once

#include <QFrame>
#include <QListWidget>

#include "controls/sizegrip.h"
#include "controls/vocontrol.h"

class TPanel : public TSizeGripPanel, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
 public:
  explicit TPanel(QWidget* parent = nullptr) : TSizeGripPanel(parent), VOControl(this, false) {}
};

class TBevel : public QFrame, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
 public:
  explicit TBevel(QWidget* parent = nullptr);
};

class TListBox : public QListWidget, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QStringList Items READ VoItems WRITE VoSetItems)
 public:
  explicit TListBox(QWidget* parent = nullptr) : QListWidget(parent), VOControl(this, false) {}
  QStringList VoItems() const;
  void VoSetItems(const QStringList& items);
};

// Registers the three classes and the kept properties of the control bases.
void RegisterLibraryClasses();
// The focus chain of root's controls follows their stream TabOrder within each
// parent, and a control streamed with TabStop False is not reached by Tab.
void ApplyStreamTabOrder(QWidget* root);
