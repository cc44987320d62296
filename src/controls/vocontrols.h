// The control classes of screens and toolbars whose events the shell and the
// screens wire: each keeps, per standard event, an assignable handler
// (VOControlEvents) and the program and label it runs (published properties).
//
// Calling the handlers from the widgets' own signals, data links and drawing
// come with the control set; the tree view's named nodes, the lookup combo's
// close-up and the memos' text operations (their editor) work now.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <functional>

#include "controls/controlevents.h"
#include "docengine/editor/wprichtext.h"

class TVOButton : public QPushButton, public VOControlEvents, public VOEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
 public:
  explicit TVOButton(QWidget* parent = nullptr) : QPushButton(parent) {}
};

class TVONewButton : public QPushButton, public VOControlEvents, public VOEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
 public:
  explicit TVONewButton(QWidget* parent = nullptr) : QPushButton(parent) {}
};

class TVOPlainButton : public QPushButton, public VOControlEvents, public VOEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
 public:
  explicit TVOPlainButton(QWidget* parent = nullptr) : QPushButton(parent) {}
};

class TVOCheckBox : public QCheckBox, public VOControlEvents, public VOEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
 public:
  explicit TVOCheckBox(QWidget* parent = nullptr) : QCheckBox(parent) {}
};

class TVODBCheckBox : public QCheckBox, public VOControlEvents, public VOEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
 public:
  explicit TVODBCheckBox(QWidget* parent = nullptr) : QCheckBox(parent) {}
};

class TVORadioButton : public QRadioButton, public VOControlEvents, public VOEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
 public:
  explicit TVORadioButton(QWidget* parent = nullptr) : QRadioButton(parent) {}
};

class TVODBRadioGroup : public QGroupBox, public VOControlEvents, public VOEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
 public:
  explicit TVODBRadioGroup(QWidget* parent = nullptr) : QGroupBox(parent) {}
};

class TVOComboBox : public QComboBox, public VOControlEvents, public VOEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
 public:
  explicit TVOComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}
};

class TVODBComboBox : public QComboBox, public VOControlEvents, public VOEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
 public:
  explicit TVODBComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}
};

class TVODBListBox : public QListWidget, public VOControlEvents, public VOEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
 public:
  explicit TVODBListBox(QWidget* parent = nullptr) : QListWidget(parent) {}
};

class TVODBLookupCombo : public QComboBox, public VOControlEvents, public VOEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
 public:
  explicit TVODBLookupCombo(QWidget* parent = nullptr) : QComboBox(parent) {}
  bool ListVisible = false;
  // Closes the drop-down list: true accepts the highlighted entry, false cancels.
  void CloseUp(bool accept);
  int Highlighted = -1;  // the entry under the cursor in the open list
};

class TVODBLookupList : public QListWidget, public VOControlEvents, public VOEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
 public:
  explicit TVODBLookupList(QWidget* parent = nullptr) : QListWidget(parent) {}
};

class TVOTabSet : public QTabBar, public VOControlEvents, public VOEventPrograms, public VOTabEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
  Q_PROPERTY(QString OnAfterChangeProg MEMBER OnAfterChangeProg)
  Q_PROPERTY(QString OnAfterChangeLabel MEMBER OnAfterChangeLabel)
  Q_PROPERTY(QString OnBeforeChangeProg MEMBER OnBeforeChangeProg)
  Q_PROPERTY(QString OnBeforeChangeLabel MEMBER OnBeforeChangeLabel)
  Q_PROPERTY(bool AllowChange MEMBER AllowChange)
 public:
  explicit TVOTabSet(QWidget* parent = nullptr) : QTabBar(parent) {}
};

class TVOTabSet32 : public QTabBar, public VOControlEvents, public VOEventPrograms, public VOTabEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
  Q_PROPERTY(QString OnAfterChangeProg MEMBER OnAfterChangeProg)
  Q_PROPERTY(QString OnAfterChangeLabel MEMBER OnAfterChangeLabel)
  Q_PROPERTY(QString OnBeforeChangeProg MEMBER OnBeforeChangeProg)
  Q_PROPERTY(QString OnBeforeChangeLabel MEMBER OnBeforeChangeLabel)
  Q_PROPERTY(bool AllowChange MEMBER AllowChange)
 public:
  explicit TVOTabSet32(QWidget* parent = nullptr) : QTabBar(parent) {}
};

class TVOPageControl : public QTabWidget, public VOControlEvents, public VOEventPrograms, public VOTabEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
  Q_PROPERTY(QString OnAfterChangeProg MEMBER OnAfterChangeProg)
  Q_PROPERTY(QString OnAfterChangeLabel MEMBER OnAfterChangeLabel)
  Q_PROPERTY(QString OnBeforeChangeProg MEMBER OnBeforeChangeProg)
  Q_PROPERTY(QString OnBeforeChangeLabel MEMBER OnBeforeChangeLabel)
  Q_PROPERTY(bool AllowChange MEMBER AllowChange)
 public:
  explicit TVOPageControl(QWidget* parent = nullptr) : QTabWidget(parent) {}
};

class TVODBGrid : public QTableView, public VOControlEvents, public VOEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
 public:
  explicit TVODBGrid(QWidget* parent = nullptr) : QTableView(parent) {}
};

class TVOImage : public QLabel, public VOControlEvents, public VOEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
 public:
  explicit TVOImage(QWidget* parent = nullptr) : QLabel(parent) {}
};

class TVODBImage : public QLabel, public VOControlEvents, public VOEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
 public:
  explicit TVODBImage(QWidget* parent = nullptr) : QLabel(parent) {}
};

class TVOEdit : public QLineEdit, public VOControlEvents, public VOEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
 public:
  explicit TVOEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
};

class TVODBEdit : public QLineEdit, public VOControlEvents, public VOEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
 public:
  explicit TVODBEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
};

class TVOMemo : public TWPCustomRichText, public VOControlEvents, public VOEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
 public:
  explicit TVOMemo(QWidget* parent = nullptr) : TWPCustomRichText(parent) {}
  std::function<void(QObject* memo, const QString& target)> OnHyperlinkClick;
  std::function<void(QObject* memo)> OnTextChange;
};

class TVODBMemo : public TWPCustomRichText, public VOControlEvents, public VOEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
 public:
  explicit TVODBMemo(QWidget* parent = nullptr) : TWPCustomRichText(parent) {}
  std::function<void(QObject* memo, const QString& target)> OnHyperlinkClick;
  std::function<void(QObject* memo)> OnTextChange;
};

class TVOTreeView : public QTreeWidget, public VOControlEvents, public VOEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
  Q_PROPERTY(QString OnChangeProg MEMBER OnChangeProg)
  Q_PROPERTY(QString OnChangeLabel MEMBER OnChangeLabel)
 public:
  explicit TVOTreeView(QWidget* parent = nullptr) : QTreeWidget(parent) {}
  QString OnChangeProg, OnChangeLabel;
  // Adds a node named Name (upper-cased) under the node named Parent ("ROOT" =
  // top level) with Text and ImageIndex as every image index; nothing when the
  // name is taken or no node has the parent's name.
  void AddNamedNode(const QString& parent, const QString& name, int imageIndex, const QString& text);
  void ClearNodes();
  QTreeWidgetItem* NodeByName(const QString& name) const { return nodes_.value(name.toUpper()); }
  int ImageIndex(const QTreeWidgetItem* node) const;

 private:
  QHash<QString, QTreeWidgetItem*> nodes_;
};

class TVOScrollPanel : public QScrollArea, public VOControlEvents, public VOEventPrograms {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(QString OnDblClickProg MEMBER OnDblClickProg)
  Q_PROPERTY(QString OnDblClickLabel MEMBER OnDblClickLabel)
  Q_PROPERTY(QString OnEnterProg MEMBER OnEnterProg)
  Q_PROPERTY(QString OnEnterLabel MEMBER OnEnterLabel)
  Q_PROPERTY(QString OnExitProg MEMBER OnExitProg)
  Q_PROPERTY(QString OnExitLabel MEMBER OnExitLabel)
  Q_PROPERTY(QString OnKeyProg MEMBER OnKeyProg)
  Q_PROPERTY(QString OnKeyLabel MEMBER OnKeyLabel)
 public:
  explicit TVOScrollPanel(QWidget* parent = nullptr) : QScrollArea(parent) {}
};
