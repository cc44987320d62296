// TSysIntCommandDialog: the command window. It is made hidden at start-up, the
// second of the three forms. Here it holds what the main window's start and
// close use: the command box and the address box whose lines are the
// histories, and the switch into address-bar mode. Typing, running and the
// start-up script come with the command window itself.
#pragma once

#include <QDialog>

class QComboBox;

class TSysIntCommandDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TSysIntCommandDialog(QWidget* owner = nullptr);

  QComboBox* CommandBox = nullptr;  // the command history, latest first
  QComboBox* AddressBox = nullptr;  // the address history

  // Shows the address box instead of the command box and focuses it.
  void AddressBarMenuClick();
  bool AddressBarMode() const { return addressMode_; }

  QStringList CommandLines() const;
  QStringList AddressLines() const;

 private:
  bool addressMode_ = false;
};

// The one command window, or nullptr.
TSysIntCommandDialog* SysIntCommandDialog();
