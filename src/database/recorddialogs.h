// The "Find Record" prompt and the "Order By Key" index picker of the current
// data table, and the record commands that show them (FindRecordDialog,
// PickIndexDialog).
//
// Both list the table's indexes in order: the primary one by its field list,
// every other by its name, the table's current one selected; the find prompt
// adds "Search all fields". Without a current data table they close at once
// as if cancelled. They run modally through the prompt service, so tests
// drive them with a dialog handler.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

class TDBFindPromptForm : public QDialog {
  Q_OBJECT

 public:
  explicit TDBFindPromptForm(QWidget* parent = nullptr);
  // True when OK was pressed.
  bool Execute();

  QLineEdit* ValueString = nullptr;
  QComboBox* IndexName = nullptr;

 private:
  bool listed_ = false;
};

class TDBPickIndexDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TDBPickIndexDlg(QWidget* parent = nullptr);
  bool Execute();

  QComboBox* IndexName = nullptr;

 private:
  bool listed_ = false;
};

// The entry of the find prompt that searches every field instead of a key.
inline constexpr const char* SearchAllFieldsEntry = "Search all fields";

// Record menu "Order By...": the chosen index becomes the table's order.
void PickIndexDialog();
