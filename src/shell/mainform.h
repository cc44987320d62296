// TSysIntMainForm: the main window. It owns the system's windows and its
// environment fields live in Env() (runtime.h), so that the rest of the system
// and the tests reach them without a window.
#pragma once

#include <QMainWindow>

class TSysIntMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TSysIntMainForm(QWidget* parent = nullptr);
};

// The one main window, or nullptr before it is made and after it is gone.
TSysIntMainForm* SysIntMainForm();
