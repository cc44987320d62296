// TVOToolbar: the toolbar control (the main window's MainToolbar is one). Its
// main panel "MainPanel" holds the TVOToolSubPanel children, which are laid out
// left to right at the toolbar's zoom; Merge lends the sub-panels of another
// toolbar (the memory-file window's) and gives them back.
//
// Reading toolbar files (.TBR) needs the component-stream reader, which is not
// in yet: LoadFromFile raises EInOutError for a missing or unreadable file and
// EReadError for any other, so no file is ever taken as loaded.
#pragma once

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class TVOPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TVOPanel(QWidget* parent = nullptr) : QWidget(parent) {}
};

class TVOToolSubPanel : public TVOPanel {
  Q_OBJECT
  Q_PROPERTY(int GroupIndex MEMBER GroupIndex)
 public:
  explicit TVOToolSubPanel(QWidget* parent = nullptr) : TVOPanel(parent) {}
  int GroupIndex = 0;
  QString ToolbarFile;  // the toolbar file it came from
  QSize UnscaledSize{100, 28};
};

class TVOToolbar : public QWidget {
  Q_OBJECT
 public:
  explicit TVOToolbar(QWidget* parent = nullptr);

  TVOPanel* MainPanel() const { return mainPanel_; }
  QList<TVOToolSubPanel*> SubPanels() const;
  int Zoom() const { return zoom_; }

  // A new sub-panel; an empty name becomes "SubPanel" and the first free
  // number. A name in use raises "A sub-panel called %s already exists".
  TVOToolSubPanel* AddSubPanel(const QString& name, int groupIndex);
  void ScaleTo(int percent);
  void LayoutSubPanels();
  void Clear();
  void LoadFromFile(const QString& fileName);
  // Undoes the last merge, then takes in the sub-panels of other, hiding its
  // own of the same group index; nullptr only undoes.
  void Merge(TVOToolbar* other);

 private:
  struct Lent {
    QPointer<TVOToolSubPanel> Panel;
    QPointer<TVOToolbar> From;
  };
  TVOPanel* mainPanel_;
  int zoom_ = 100;
  QList<Lent> merged_;
  QList<QPointer<TVOToolSubPanel>> overwritten_;
};
