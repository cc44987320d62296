// The control classes of screens and toolbars. Each is a Qt widget that
// publishes, in file order, the common control properties, its VoParams, its
// event program pairs and its own further properties (vocontrol.h). The
// controls run nothing themselves: the screen window and the main window read
// the pairs and VoParams and run the programs.
//
// The rich-text memos are in vomemos.h, the gauge in gauge.h, the panel with
// the size grip in sizegrip.h, menus in menuitem.h.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

#include "controls/sizegrip.h"
#include "controls/vogrid.h"
#include "controls/vocontrol.h"
#include "platform/componentclasses.h"

// ---- Buttons ----

class TVOButton : public QPushButton, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QString Caption READ text WRITE setText)
  VO_PARAMS
  VO_EVENT_PAIR(Click)
 public:
  explicit TVOButton(QWidget* parent = nullptr) : QPushButton(parent), VOControl(this) {}
};

class TVONewButton : public QPushButton, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QString Caption READ text WRITE setText)
  VO_PARAMS
  VO_EVENT_PAIR(Click)
  Q_PROPERTY(MethodName OnMouseDown MEMBER OnMouseDown)
  Q_PROPERTY(MethodName OnMouseUp MEMBER OnMouseUp)
 public:
  explicit TVONewButton(QWidget* parent = nullptr) : QPushButton(parent), VOControl(this) {}
  MethodName OnMouseDown, OnMouseUp;
  // The colours and style a style sheet gives: pressed, and the font when not selected.
  int DownColor = 0, UnselectedFontColor = 0;
  ControlTypes::TFontStyles UnselectedFontStyle;
};

class TVOPlainButton : public QPushButton, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QString Caption READ text WRITE setText)
  Q_PROPERTY(ControlTypes::TAlign Align MEMBER Align)
  VO_PARAMS
  VO_EVENT_PAIR(Click)
 public:
  explicit TVOPlainButton(QWidget* parent = nullptr) : QPushButton(parent), VOControl(this) {}
  ControlTypes::TAlign Align = ControlTypes::alNone;
};

// ---- Check boxes and radio buttons ----

class TVOCheckBox : public QCheckBox, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QString Caption READ text WRITE setText)
  Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)
  VO_PARAMS
  VO_EVENT_PAIR(Click)
 public:
  explicit TVOCheckBox(QWidget* parent = nullptr) : QCheckBox(parent), VOControl(this) {}
};

class TVODBCheckBox : public QCheckBox, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QString Caption READ text WRITE setText)
  Q_PROPERTY(QString DataField MEMBER DataField)
  Q_PROPERTY(QString DataSource MEMBER DataSource)
  VO_PARAMS
  VO_EVENT_PAIR(Click)
 public:
  explicit TVODBCheckBox(QWidget* parent = nullptr) : QCheckBox(parent), VOControl(this) {}
  QString DataField, DataSource;
};

class TVORadioButton : public QRadioButton, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QString Caption READ text WRITE setText)
  Q_PROPERTY(bool Checked READ isChecked WRITE setChecked)
  VO_PARAMS
  VO_EVENT_PAIR(Click)
 public:
  explicit TVORadioButton(QWidget* parent = nullptr) : QRadioButton(parent), VOControl(this) {}
};

class TVODBRadioGroup : public QGroupBox, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QString Caption READ title WRITE setTitle)
  Q_PROPERTY(QString DataField MEMBER DataField)
  Q_PROPERTY(QString DataSource MEMBER DataSource)
  Q_PROPERTY(QStringList Items MEMBER Items)
  VO_PARAMS
  VO_EVENT_PAIR(Click)
  VO_EVENT_PAIR(Enter)
  VO_EVENT_PAIR(Exit)
 public:
  explicit TVODBRadioGroup(QWidget* parent = nullptr) : QGroupBox(parent), VOControl(this) {}
  QString DataField, DataSource;
  QStringList Items;
};

// ---- Edits ----

class TVOEdit : public QLineEdit, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QString Text READ text WRITE setText)
  VO_PARAMS
  VO_EVENT_PAIR(Key)
  VO_EVENT_PAIR(Enter)
  VO_EVENT_PAIR(Exit)
  VO_EVENT_PAIR(DblClick)
  Q_PROPERTY(bool WantReturns MEMBER WantReturns)
  Q_PROPERTY(bool WordWrap MEMBER WordWrap)
 public:
  explicit TVOEdit(QWidget* parent = nullptr) : QLineEdit(parent), VOControl(this) {}
  bool WantReturns = false, WordWrap = false;
};

class TVODBEdit : public QLineEdit, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QString DataField MEMBER DataField)
  Q_PROPERTY(QString DataSource MEMBER DataSource)
  VO_PARAMS
  VO_EVENT_PAIR(Key)
  VO_EVENT_PAIR(Enter)
  VO_EVENT_PAIR(Exit)
  VO_EVENT_PAIR(DblClick)
  Q_PROPERTY(bool HideSelection MEMBER HideSelection)
  Q_PROPERTY(bool Wordwrap MEMBER Wordwrap)
  Q_PROPERTY(bool WantReturns MEMBER WantReturns)
  Q_PROPERTY(bool WantTabs MEMBER WantTabs)
  Q_PROPERTY(ControlTypes::TAlignment Alignment READ GetAlignment WRITE SetAlignment)
 public:
  explicit TVODBEdit(QWidget* parent = nullptr) : QLineEdit(parent), VOControl(this) {}
  QString DataField, DataSource;
  bool HideSelection = true, Wordwrap = false, WantReturns = false, WantTabs = false;
  ControlTypes::TAlignment GetAlignment() const;
  void SetAlignment(ControlTypes::TAlignment a);
};

// ---- Lists and combo boxes ----

// The entries of a list or combo box as the Items property.
#define VO_ITEMS Q_PROPERTY(QStringList Items READ VoItems WRITE VoSetItems)

class TVOComboBox : public QComboBox, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QString Text READ currentText WRITE setEditText)
  VO_ITEMS
  VO_PARAMS
  VO_EVENT_PAIR(Key)
  VO_EVENT_PAIR(Click)
  VO_EVENT_PAIR(Enter)
  VO_EVENT_PAIR(Exit)
  Q_PROPERTY(bool AllowNonListed MEMBER AllowNonListed)
 public:
  explicit TVOComboBox(QWidget* parent = nullptr);
  bool AllowNonListed = false;
  QStringList VoItems() const;
  void VoSetItems(const QStringList& items);
  bool FixedHeight() const override { return true; }
  // Resizing may make the box put a list entry in place of the typed text: it is kept.
  void ScaleTo(int percent) override;
};

class TVODBComboBox : public QComboBox, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QString DataField MEMBER DataField)
  Q_PROPERTY(QString DataSource MEMBER DataSource)
  VO_ITEMS
  VO_PARAMS
  VO_EVENT_PAIR(Click)
  VO_EVENT_PAIR(Enter)
  VO_EVENT_PAIR(Exit)
  Q_PROPERTY(bool AllowNonListed MEMBER AllowNonListed)
 public:
  explicit TVODBComboBox(QWidget* parent = nullptr);
  QString DataField, DataSource;
  bool AllowNonListed = false;
  QStringList VoItems() const;
  void VoSetItems(const QStringList& items);
  bool FixedHeight() const override { return true; }
};

class TVODBLookupCombo : public QComboBox, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QString DataField MEMBER DataField)
  Q_PROPERTY(QString DataSource MEMBER DataSource)
  VO_PARAMS
  VO_EVENT_PAIR(Click)
  VO_EVENT_PAIR(Enter)
  VO_EVENT_PAIR(Exit)
 public:
  explicit TVODBLookupCombo(QWidget* parent = nullptr) : QComboBox(parent), VOControl(this) {}
  QString DataField, DataSource;
  bool FixedHeight() const override { return true; }
  bool ListVisible = false;
  // Closes the drop-down list: true accepts the highlighted entry, false cancels.
  void CloseUp(bool accept);
  int Highlighted = -1;  // the entry under the cursor in the open list
};

class TVODBLookupList : public QListWidget, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QString DataField MEMBER DataField)
  Q_PROPERTY(QString DataSource MEMBER DataSource)
  VO_PARAMS
  VO_EVENT_PAIR(Click)
  VO_EVENT_PAIR(Enter)
  VO_EVENT_PAIR(Exit)
 public:
  explicit TVODBLookupList(QWidget* parent = nullptr) : QListWidget(parent), VOControl(this) {}
  QString DataField, DataSource;
};

// List boxes keep their place and size at every zoom.
class TVOListBox : public QListWidget, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  VO_ITEMS
  VO_PARAMS
  VO_EVENT_PAIR(Key)
  VO_EVENT_PAIR(Click)
  VO_EVENT_PAIR(Enter)
  VO_EVENT_PAIR(Exit)
 public:
  explicit TVOListBox(QWidget* parent = nullptr) : QListWidget(parent), VOControl(this, false) {}
  QStringList VoItems() const;
  void VoSetItems(const QStringList& items);
};

class TVODBListBox : public QListWidget, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QString DataField MEMBER DataField)
  Q_PROPERTY(QString DataSource MEMBER DataSource)
  VO_ITEMS
  VO_PARAMS
  VO_EVENT_PAIR(Click)
  VO_EVENT_PAIR(Enter)
  VO_EVENT_PAIR(Exit)
 public:
  explicit TVODBListBox(QWidget* parent = nullptr) : QListWidget(parent), VOControl(this, false) {}
  QString DataField, DataSource;
  QStringList VoItems() const;
  void VoSetItems(const QStringList& items);
};

// ---- Grid: vogrid.h ----

// ---- Labels and images (drawn on their parent: a zoom moves only themselves) ----

#define VO_LABEL_PROPERTIES                                              \
  Q_PROPERTY(bool AutoSize READ GetAutoSize WRITE SetAutoSize)           \
  Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)              \
  Q_PROPERTY(ControlTypes::TAlignment Alignment READ GetAlignment WRITE SetAlignment) \
  Q_PROPERTY(bool Transparent MEMBER Transparent)                        \
  Q_PROPERTY(int Color MEMBER Color)                                     \
  Q_PROPERTY(ControlTypes::TAlign Align MEMBER Align)

// What every label keeps besides its caption.
class VOLabelBase : public QLabel, public VOControl {
  Q_OBJECT
 public:
  explicit VOLabelBase(QWidget* parent, bool scalable);
  bool AutoSize = true, Transparent = false;
  int Color;
  ControlTypes::TAlign Align = ControlTypes::alNone;
  ControlTypes::TAlignment GetAlignment() const;
  void SetAlignment(ControlTypes::TAlignment a);
  bool GraphicControl() const override { return true; }
  bool GetAutoSize() const { return AutoSize; }
  void SetAutoSize(bool on);
  // The caption; an automatic size follows it.
  void SetCaption(const QString& caption);
  void AdjustBounds();
  // A label read from a stream keeps the bounds the designer sized it to;
  // its size follows the caption from then on.
  bool Streaming = false;
  Q_INVOKABLE void Loaded() { Streaming = false; }
};

// The class library's plain label: toolbar files may hold one, and the toolbar
// puts a TVOLabel in its place.
class TLabel : public VOLabelBase {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QString Caption READ text WRITE SetCaption)
  VO_LABEL_PROPERTIES
 public:
  explicit TLabel(QWidget* parent = nullptr) : VOLabelBase(parent, false) {}
};

class TVOLabel : public VOLabelBase {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QString Caption READ text WRITE SetCaption)
  VO_LABEL_PROPERTIES
  VO_PARAMS
  VO_EVENT_PAIR(Click)
  Q_PROPERTY(bool HoverEffect MEMBER HoverEffect)
  Q_PROPERTY(int HoverFontColor MEMBER HoverFontColor)
  Q_PROPERTY(ControlTypes::TFontStyles HoverFontStyle MEMBER HoverFontStyle)
 public:
  explicit TVOLabel(QWidget* parent = nullptr) : VOLabelBase(parent, true) {}
  bool HoverEffect = true;
  int HoverFontColor = 0;
  ControlTypes::TFontStyles HoverFontStyle;
};

class TVODBLabel : public VOLabelBase {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QString DataField MEMBER DataField)
  Q_PROPERTY(QString DataSource MEMBER DataSource)
  VO_LABEL_PROPERTIES
  VO_PARAMS
  VO_EVENT_PAIR(Click)
  Q_PROPERTY(bool HoverEffect MEMBER HoverEffect)
  Q_PROPERTY(int HoverFontColor MEMBER HoverFontColor)
  Q_PROPERTY(ControlTypes::TFontStyles HoverFontStyle MEMBER HoverFontStyle)
 public:
  explicit TVODBLabel(QWidget* parent = nullptr) : VOLabelBase(parent, true) {}
  QString DataField, DataSource;
  bool HoverEffect = true;
  int HoverFontColor = 0;
  ControlTypes::TFontStyles HoverFontStyle;
};

class TVOImage : public QLabel, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  VO_PARAMS
  VO_EVENT_PAIR(Key)
  VO_EVENT_PAIR(Enter)
  VO_EVENT_PAIR(Exit)
  VO_EVENT_PAIR(DblClick)
  VO_EVENT_PAIR(Click)
 public:
  explicit TVOImage(QWidget* parent = nullptr) : QLabel(parent), VOControl(this) {}
  bool GraphicControl() const override { return true; }
};

class TVODBImage : public QLabel, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QString DataField MEMBER DataField)
  Q_PROPERTY(QString DataSource MEMBER DataSource)
  VO_PARAMS
  VO_EVENT_PAIR(Key)
  VO_EVENT_PAIR(Enter)
  VO_EVENT_PAIR(Exit)
  VO_EVENT_PAIR(DblClick)
 public:
  explicit TVODBImage(QWidget* parent = nullptr) : QLabel(parent), VOControl(this) {}
  QString DataField, DataSource;
};

// ---- Tabs, pages and trees ----

class TVOTabSet : public QTabBar, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QStringList Tabs READ VoTabs WRITE VoSetTabs)
  VO_PARAMS
  VO_EVENT_PAIR(Click)
 public:
  explicit TVOTabSet(QWidget* parent = nullptr) : QTabBar(parent), VOControl(this) {}
  QStringList VoTabs() const;
  void VoSetTabs(const QStringList& tabs);
};

// The tab control and the page control answer a change request with
// AllowChange once the screen has run their BeforeChange pair; a program sets
// it through the object property ALLOWCHANGE.
class TVOTabSet32 : public QTabBar, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QStringList Tabs READ VoTabs WRITE VoSetTabs)
  VO_PARAMS
  VO_EVENT_PAIR(BeforeChange)
  VO_EVENT_PAIR(AfterChange)
 public:
  explicit TVOTabSet32(QWidget* parent = nullptr) : QTabBar(parent), VOControl(this) {}
  bool AllowChange = true;
  QStringList VoTabs() const;
  void VoSetTabs(const QStringList& tabs);
};

class TVOPageControl : public QTabWidget, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  VO_PARAMS
  VO_EVENT_PAIR(BeforeChange)
  VO_EVENT_PAIR(AfterChange)
 public:
  explicit TVOPageControl(QWidget* parent = nullptr) : QTabWidget(parent), VOControl(this) {}
  bool AllowChange = true;
};

class TVONoteBook : public QStackedWidget, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  VO_PARAMS
  VO_EVENT_PAIR(PageChanged)
 public:
  explicit TVONoteBook(QWidget* parent = nullptr) : QStackedWidget(parent), VOControl(this) {}
};

class TVOTreeView : public QTreeWidget, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  VO_PARAMS
  VO_EVENT_PAIR(Key)
  VO_EVENT_PAIR(Enter)
  VO_EVENT_PAIR(Exit)
  VO_EVENT_PAIR(DblClick)
  VO_EVENT_PAIR(Change)
  Q_PROPERTY(QStringList NodeList MEMBER NodeList)
  Q_PROPERTY(QStringList NodeList2 MEMBER NodeList2)
 public:
  explicit TVOTreeView(QWidget* parent = nullptr) : QTreeWidget(parent), VOControl(this) {}
  QStringList NodeList, NodeList2;
  // Adds a node named Name (upper-cased) under the node named Parent ("ROOT" =
  // top level) with Text and ImageIndex as every image index; nothing when the
  // name is taken or no node has the parent's name.
  void AddNamedNode(const QString& parent, const QString& name, int imageIndex, const QString& text);
  void ClearNodes();
  // Once per tree: the names of NodeList meet the nodes at the same positions
  // (each node followed by its descendants); a name bound already keeps its node.
  void BindNodeList();
  bool NamesBound = false;
  QTreeWidgetItem* NodeByName(const QString& name) const { return nodes_.value(name.toUpper()); }
  // The name node is registered under; "" for none.
  QString NodeName(const QTreeWidgetItem* node) const { return node ? nodes_.key(const_cast<QTreeWidgetItem*>(node)) : QString(); }
  int ImageIndex(const QTreeWidgetItem* node) const;

 private:
  QHash<QString, QTreeWidgetItem*> nodes_;
};

// ---- Panels ----

// The screen panel: keeps its unscaled bounds in step with the user's moves
// and resizes, so a later zoom starts from where the user put it.
class TVOPanel : public TSizeGripPanel, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  VO_PARAMS
  VO_EVENT_PAIR(Click)
 public:
  explicit TVOPanel(QWidget* parent = nullptr) : TSizeGripPanel(parent), VOControl(this) {}
  void RememberBounds();
  TOriginalGeometry GetOriginalBounds();
  void EndMoveSize() override;
};

class TVOScrollPanel : public QScrollArea, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  VO_PARAMS
  VO_EVENT_PAIR(Click)
 public:
  explicit TVOScrollPanel(QWidget* parent = nullptr);
};

// ---- Data components ----

class TVOTable : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString DatabaseName MEMBER DatabaseName)
  Q_PROPERTY(QString TableName MEMBER TableName)
  Q_PROPERTY(int Tag MEMBER Tag)
  VO_PARAMS
 public:
  explicit TVOTable(QObject* owner = nullptr) : QObject(owner) {}
  QString DatabaseName, TableName;
  int Tag = 0;
  QStringList VoParams;
};

class TVOQuery : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString DatabaseName MEMBER DatabaseName)
  Q_PROPERTY(QStringList SQL MEMBER SQL)
  Q_PROPERTY(int Tag MEMBER Tag)
  VO_PARAMS
  Q_PROPERTY(bool AsSelect MEMBER AsSelect)
  Q_PROPERTY(QString LinkedDSFileName MEMBER LinkedDSFileName)
  Q_PROPERTY(QString DSFileName MEMBER DSFileName)
 public:
  explicit TVOQuery(QObject* owner = nullptr) : QObject(owner) {}
  QString DatabaseName;
  QStringList SQL;
  int Tag = 0;
  QStringList VoParams;
  bool AsSelect = false;
  QString LinkedDSFileName, DSFileName;
};

// Registers every class of the set (and the plain label toolbar files may
// hold) with the component-stream reader.
void RegisterControlClasses();
