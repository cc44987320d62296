// TVOMenuItem: an item of the user menus, with the program (or command line)
// it runs, the label to start at and the new-window flag; TVOPopupMenu: a
// pop-up menu with the program of its pop-up; TMenuPanel: the panel that owns
// a user menu loaded from a menu file.
//
// A triggered item calls its OnClick handler, which the main window points at
// its user-menu handler.
#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "controls/vocontrol.h"

class TVOMenuItem : public QAction {
  Q_OBJECT
  Q_PROPERTY(QString Caption READ text WRITE setText)
  Q_PROPERTY(int Tag MEMBER Tag)
  VO_PARAMS
  VO_EVENT_PAIR(Click)
  Q_PROPERTY(bool NewWindow MEMBER NewWindow)
 public:
  explicit TVOMenuItem(QObject* owner = nullptr);
  QStringList VoParams;
  bool NewWindow = false;
  int Tag = 0;
  std::function<void(TVOMenuItem* item)> OnClick;
};

class TVOPopupMenu : public QMenu {
  Q_OBJECT
  VO_PARAMS
  VO_EVENT_PAIR(PopUp)
 public:
  explicit TVOPopupMenu(QWidget* parent = nullptr) : QMenu(parent) {}
  QStringList VoParams;
};

class TMenuPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TMenuPanel(QWidget* parent = nullptr) : QWidget(parent) {}
  QPointer<QMenuBar> Menu;  // the user menu (TMainMenu) it owns
};
