// TINIEditor: the configuration editor over the project INI file, the user
// preferences and the running environment (SH, FORMAT "[.INI]"/"[.SPR]", the
// Settings menu).
//
// Its pages, the INI writer and the appliers come with the settings issue;
// until then filling, loading, applying and running set ErrorCode 998
// ("Operation not supported") and Execute answers false, so no setting is ever
// reported as applied.
#pragma once

#include <QDialog>
#include <QString>

class TINIEditor : public QDialog {
  Q_OBJECT
 public:
  explicit TINIEditor(QWidget* owner = nullptr) : QDialog(owner) {}

  QString IniFileName;  // set before use

  void FillFromEnvironment();
  void LoadIniFile();
  void ApplySettings();
  // Mode "I" project file, "U" user preferences, "S" current environment; Page
  // names the tab to open at. True when the user accepted.
  bool Execute(const QString& mode, const QString& page);
};
