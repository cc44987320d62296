// TVOMenuItem: an item of the user menus, with the program (or command line)
// it runs, the label to start at and the new-window flag; TMenuPanel: the panel
// that owns a user menu loaded from a menu file.
//
// A triggered item calls its OnClick handler, which the main window points at
// its user-menu handler.
#pragma once

#include <QAction>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <functional>

class TVOMenuItem : public QAction {
  Q_OBJECT
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(QString OnClickLabel MEMBER OnClickLabel)
  Q_PROPERTY(bool NewWindow MEMBER NewWindow)
  Q_PROPERTY(int Tag MEMBER Tag)
 public:
  explicit TVOMenuItem(QObject* owner = nullptr);
  QString OnClickProg, OnClickLabel;
  bool NewWindow = false;
  int Tag = 0;
  std::function<void(TVOMenuItem* item)> OnClick;
};

class TMenuPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TMenuPanel(QWidget* parent = nullptr) : QWidget(parent) {}
  QPointer<QMenuBar> Menu;  // the user menu (TMainMenu) it owns
};
