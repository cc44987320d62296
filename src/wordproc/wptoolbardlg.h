// TWPToolbarDlg: the quick-formatting tool window, the third form the program
// entry creates. Its tool bar and buttons come with the word processor; the
// window itself exists so that the shell can create, show and hide it.
#pragma once

#include <QPointer>
#include <QWidget>

#include "docengine/editor/wptoolctrl.h"

class TWPToolbarDlg : public QWidget {
  Q_OBJECT
 public:
  explicit TWPToolbarDlg(QWidget* owner = nullptr) : QWidget(owner, Qt::Tool) { Instance() = this; }
  // The one quick-formatting window (the last made), nullptr when none.
  static QPointer<TWPToolbarDlg>& Instance() {
    static QPointer<TWPToolbarDlg> one;
    return one;
  }
  // Its two tool bars; WPToolBar2 serves the memos of screens while they have
  // the focus. nullptr while the word processor gives none.
  QPointer<TWPCustomToolCtrl> WPToolBar1, WPToolBar2;
};
