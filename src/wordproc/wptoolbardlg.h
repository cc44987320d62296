// TWPToolbarDlg: the quick-formatting tool window, the third form the program
// entry creates. Its tool bar and buttons come with the word processor; the
// window itself exists so that the shell can create, show and hide it.
#pragma once

#include <QWidget>

class TWPToolbarDlg : public QWidget {
  Q_OBJECT
 public:
  explicit TWPToolbarDlg(QWidget* owner = nullptr) : QWidget(owner, Qt::Tool) {}
};
