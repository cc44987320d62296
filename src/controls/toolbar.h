// TVOToolbar: the toolbar of every window that carries tools. Its main panel
// "MainPanel" holds the sub-panels (TVOToolSubPanel), groups of controls laid
// out left to right in the order of their GroupIndex; a toolbar narrower than
// its sub-panels scrolls them with two arrow buttons. Merge lends another
// toolbar's sub-panels to this one (the main window's takes those of the active
// window), hiding its own of the same group, and gives them back.
//
// Toolbar files (.TBR) are read, never written: a 24-byte signature, the
// height and the sub-panel count as four ASCII digits each, then per sub-panel
// its component stream, a four-digit control count and one component stream
// per control (toolbarfile.cpp). A control whose class is unknown is tried as
// each of a few common classes in turn, which relies on the strict stream
// reader refusing any property a class does not have.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include "controls/vocontrols.h"
#include "core/errors.h"

// Sub-panel naming conflicts.
class eVOToolbarError : public Exception {
 public:
  using Exception::Exception;
};

class TVOToolSubPanel : public TSizeGripPanel, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QString FileName MEMBER FileName)
  Q_PROPERTY(int GroupIndex MEMBER GroupIndex)
  Q_PROPERTY(bool Merged MEMBER Merged STORED false)
  Q_PROPERTY(bool OverWritten MEMBER OverWritten STORED false)
  Q_PROPERTY(QString VoStyleSheet MEMBER VoStyleSheet)
  Q_PROPERTY(QString VoStyleName MEMBER VoStyleName)
  Q_PROPERTY(bool ParentWidth MEMBER ParentWidth)
 public:
  explicit TVOToolSubPanel(QWidget* parent = nullptr);
  QString FileName;  // the toolbar file it came from, as the file names it
  int GroupIndex = 0;
  bool Merged = false;       // lent to another toolbar by Merge
  bool OverWritten = false;  // hidden because a lent sub-panel has its group
  QPointer<QWidget> OldParent;  // where a lent sub-panel goes back to
  QString VoStyleSheet, VoStyleName;
  bool ParentWidth = false;
  bool ScalingEnabled = true;

  // Places the visible controls left to right by Tag (equal Tags keep their
  // order), centred vertically, and takes their width (or the parent's).
  void ArrangeControls();
  virtual void SubPanelHook() {}

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class TVOToolbar : public QWidget {
  Q_OBJECT
 public:
  explicit TVOToolbar(QWidget* parent = nullptr);
  ~TVOToolbar() override;

  bool Merging = false;
  bool LayingOut = false;
  QPointer<TVOToolSubPanel> FirstPanel;
  int ScrollOffset = 0;
  int ScrollRange = 0;
  QList<TVOToolSubPanel*> SortedPanels;
  int NormalHeight = 30;
  int ScalePercent = 100;
  bool ScalingEnabled = true;
  TOriginalGeometry OriginalGeometry;
  QPointer<TVOToolbar> MergedToolbar;
  bool ReadingFile = false;  // ScrollTo only records the offset meanwhile

  TVOPanel* MainPanel() const { return mainPanel_; }
  QToolButton* LeftButton() const { return left_; }
  QToolButton* RightButton() const { return right_; }
  // The sub-panels in MainPanel, its own and those lent to it, in child order.
  QList<TVOToolSubPanel*> SubPanels() const;

  // A new sub-panel; an empty name becomes "SubPanel" and the first free
  // number. A name in use raises eVOToolbarError "A sub-panel called %s already
  // exists", except during a merge, which puts "MergedPanel" in front.
  TVOToolSubPanel* AddSubPanel(const QString& name, int groupIndex);
  void LayoutSubPanels();
  void ScrollTo(int offset);
  // The arrows: a step of the client width at most, never past either end.
  void ScrollLeft();
  void ScrollRight();
  void ScaleTo(int percent);
  // Frees the sub-panels this toolbar owns, with their controls.
  void Clear();
  // Undoes the last merge, then takes in the sub-panels of other, hiding its
  // own visible ones of the same group; nullptr only undoes.
  void Merge(TVOToolbar* other);

  // Raises EInOutError "File not found" / "Access denied", else reads the file.
  void LoadFromFile(const QString& fileName);
  // Replaces the contents by the toolbar file's; raises EInOutError with the
  // file's fault (toolbarfile.cpp).
  void LoadFromBytes(const QByteArray& bytes);
  virtual void ToolbarHook() {}

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceChildren();
  TVOPanel* mainPanel_;
  QToolButton* left_;
  QToolButton* right_;
  QList<QPointer<TVOToolSubPanel>> lent_;  // own sub-panels merged into another toolbar
};

// The classes a control of unknown class is tried as, in order.
QStringList ToolbarFallbackClasses();
