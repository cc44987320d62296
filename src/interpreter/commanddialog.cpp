// The command window's start-up share; see commanddialog.h.
#include "interpreter/commanddialog.h"

#include <QComboBox>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QPointer<TSysIntCommandDialog> g_commandDialog;

QStringList Lines(const QComboBox* box) {
  QStringList lines;
  for (int i = 0; i < box->count(); ++i) lines << box->itemText(i);
  return lines;
}
}  // namespace

TSysIntCommandDialog::TSysIntCommandDialog(QWidget* owner) : QDialog(owner) {
  g_commandDialog = this;
  setObjectName(QStringLiteral("SysIntCommandDialog"));
  setWindowTitle(QStringLiteral("Command"));
  auto* layout = new QVBoxLayout(this);
  CommandBox = new QComboBox(this);
  CommandBox->setObjectName(QStringLiteral("CommandBox"));
  CommandBox->setEditable(true);
  AddressBox = new QComboBox(this);
  AddressBox->setObjectName(QStringLiteral("AddressBox"));
  AddressBox->setEditable(true);
  AddressBox->hide();
  layout->addWidget(CommandBox);
  layout->addWidget(AddressBox);
}

void TSysIntCommandDialog::AddressBarMenuClick() {
  addressMode_ = true;
  CommandBox->hide();
  AddressBox->show();
  AddressBox->setFocus();
}

QStringList TSysIntCommandDialog::CommandLines() const { return Lines(CommandBox); }
QStringList TSysIntCommandDialog::AddressLines() const { return Lines(AddressBox); }

TSysIntCommandDialog* SysIntCommandDialog() { return g_commandDialog.data(); }
