// The error dialog: the message of a failure with a list of details.
//
// TErrorDlg shows the message in a read-only box; "Details..." grows the dialog
// to show the details list: the program line that failed (while a program runs),
// the field failures of the last record write or the last description, the one
// before it and the last HTTP failure. It runs through the prompt service
// (shell/prompts.h), so tests see it without a display and never block on it.
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TErrorDlg : public QDialog {
  Q_OBJECT
 public:
  // Client heights with the details hidden and shown (the window heights 160 and
  // 314 less the title bar).
  static constexpr int ShortHeight = 134;
  static constexpr int TallHeight = 288;

  explicit TErrorDlg(QWidget* parent = nullptr);
  // The Details toggle.
  void BitBtn2Click();

  QPlainTextEdit* TextBox;
  QPushButton* BitBtn2;
  QPushButton* BitBtn1;
  QListWidget* ListBox1;
};

// The details list as the dialog shows it, from the run-time state.
QStringList ErrorDetailItems();
// Fills the dialog with a message and the details.
void FillErrorDialog(TErrorDlg& dialog, const QString& message);
// Shows the dialog modally and frees it.
void ShowErrorDialog(const QString& message);
