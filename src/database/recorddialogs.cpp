// The find prompt and the index picker (see recorddialogs.h).
#include "database/recorddialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMainWindow>

#include "database/datafiles.h"
#include "database/datasorcerer.h"
#include "database/indexes.h"
#include "database/records.h"
#include "interpreter/interpstate.h"
#include "platform/database/table.h"
#include "runtime/errorcodes.h"
#include "runtime/mainwindow.h"
#include "runtime/messagebox.h"
#include "runtime/modal.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"

namespace {

// Fills the list from the current table; false when there is no current data
// table to list.
bool ListIndexes(QComboBox& list) {
  // Only a TTable fills the list; any other data set still counts as listed and leaves the list
  // empty, so the dialog opens with no index rows.
  TDataSorcerer* source = DataFiles().CurrentDataSource;
  if (!source || !source->DataSet()) return false;
  if (auto* t = qobject_cast<TTable*>(source->DataSet())) {
    try {
      // Refreshing the index definitions may throw; the failure is ignored and whatever IndexDefs
      // already holds is listed.
      t->UpdateIndexDefs();
    } catch (const std::exception&) {
    }
    for (const TIndexDef& def : t->IndexDefs) {
      const bool primary = def.Options & ixPrimary;
      list.addItem(primary ? def.Fields : def.Name);
      // A primary index is current when the table's IndexName is empty; any other is current when
      // its name matches IndexName ignoring case. Each match moves the selection, so the last one
      // wins. For example, with IndexName "byDate" the row "BYDATE" is selected.
      const bool current = primary ? t->IndexName().isEmpty()
                                   : def.Name.compare(t->IndexName(), Qt::CaseInsensitive) == 0;
      if (current) list.setCurrentIndex(list.count() - 1);
    }
  }
  return true;
}

// OK accepts and Cancel rejects, which is what Execute compares against QDialog::Accepted.
void AddButtons(QDialog& dialog, QFormLayout& layout) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout.addRow(buttons);
}

}  // namespace

TDBFindPromptForm::TDBFindPromptForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DBFindPromptForm"));
  setWindowTitle(QStringLiteral("Find Record"));
  setAccessibleDescription(QStringLiteral("Find Record"));
  auto* layout = new QFormLayout(this);
  ValueString = new QLineEdit(this);
  ValueString->setObjectName(QStringLiteral("ValueString"));
  IndexName = new QComboBox(this);
  IndexName->setObjectName(QStringLiteral("IndexName"));
  layout->addRow(QStringLiteral("Value"), ValueString);
  layout->addRow(QStringLiteral("Index"), IndexName);
  AddButtons(*this, *layout);
  // The indexes are listed before the extra entry is added, so "Search all fields" is always the
  // last row.
  listed_ = ListIndexes(*IndexName);
  IndexName->addItem(QString::fromLatin1(SearchAllFieldsEntry));
}

// Without a current data table the dialog is never shown and the result is false, the same as
// Cancel.
bool TDBFindPromptForm::Execute() { return listed_ && Prompts().ExecDialog(*this) == QDialog::Accepted; }

TDBPickIndexDlg::TDBPickIndexDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DBPickIndexDlg"));
  setWindowTitle(QStringLiteral("Order By Key"));
  setAccessibleDescription(QStringLiteral("Order By Key"));
  auto* layout = new QFormLayout(this);
  IndexName = new QComboBox(this);
  IndexName->setObjectName(QStringLiteral("IndexName"));
  layout->addRow(QStringLiteral("Index"), IndexName);
  AddButtons(*this, *layout);
  listed_ = ListIndexes(*IndexName);
}

bool TDBPickIndexDlg::Execute() { return listed_ && Prompts().ExecDialog(*this) == QDialog::Accepted; }

void PickIndexDialog() {
  // The scope lives for the whole function, so it covers both the dialog and the index switch that
  // follows it.
  ModalScope modal;
  TDBPickIndexDlg dialog(MainWindow());
  if (!dialog.Execute()) return;
  CommandOptions& cmd = Interp().Cmd;
  // The chosen text reaches SelectCurrentIndex through OptKeyIndex. It is cleared afterwards so it
  // does not carry into later commands.
  cmd.OptKeyIndex = dialog.IndexName->currentText();
  SelectCurrentIndex();
  cmd.OptKeyIndex.clear();
}

void FindRecordDialog() {
  ModalScope modal;
  TDBFindPromptForm dialog(MainWindow());
  if (!dialog.Execute()) return;
  const QString value = dialog.ValueString->text();
  // An empty value ends the command without a search and without a message.
  if (value.isEmpty()) return;
  const QString index = dialog.IndexName->currentText();
  if (index == QLatin1String(SearchAllFieldsEntry)) {
    // Resetting the search position and setting OptAll makes SearchRecords start at the first
    // field of the first record and go on through every record.
    if (TSysDataFileInfo* e = CurrentDataFileEntry()) {
      e->SearchField = 0;
      e->SearchPos = 0;
    }
    Interp().Cmd.OptAll = true;
    SearchRecords(value, QString());
    return;
  }
  FindByKey(value, index);
  // FindByKey reports through ErrorCode; any nonzero code is shown as "not found" unless the
  // program runs silently.
  if (Rt().ErrorCode != 0 && !ProgramRunsSilently())
    Prompts().MessageBox(QStringLiteral("Information"), QStringLiteral("Record not found!"), mtInformation, mbOK, mbOK);
}
