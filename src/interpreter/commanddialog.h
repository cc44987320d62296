// TSysIntCommandDialog: the command window ("Command Prompt"). The user types
// commands in one of three input modes (single command, several commands,
// address bar); typed lines run through ExecuteTypedCommands, and a line that
// starts a program hides the window and enters the run loop. The window hosts
// the run loop, the start-up script and the trace log.
#pragma once

#include <QComboBox>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "docengine/formats/wprichtext.h"

enum class CommandInputMode { Single, Multi, Address };

// The start-up script and start file of a command line: the script is the
// first (else second) argument after "VOSCRIPT:", empty when neither has it.
QString StartupScriptOf(const QStringList& arguments);
// The Get command for a file chosen in the browser, its name quoted so no file
// name can add commands of its own.
QString OpenCommandFor(const QString& name);
// A file name as a quoted argument of a command.
QString QuotedCommandName(const QString& name);

class TSysIntCommandDialog : public QWidget {
  Q_OBJECT
 public:
  explicit TSysIntCommandDialog(QWidget* owner = nullptr);
  ~TSysIntCommandDialog() override;

  static constexpr int HistoryLimit = 20;

  QComboBox* CommandCombo;
  TWPRichText* WPRichText1;
  QComboBox* AddressBar1;
  QPushButton* Button1;

  CommandInputMode Mode() const { return mode_; }
  void SingleCommand1Click();
  void MultiCommand1Click();
  void AddressBarMenuClick();

  void Button1Click();
  void ExecuteTypedCommands();
  void RunProgramLoop();
  // The start-up script, start file and start programs; runs once, on the
  // first activation after the main window's.
  void FormActivate();

  // The histories, most recent first, at most HistoryLimit entries.
  QStringList CommandHistory() const;
  QStringList AddressHistory() const;
  void SetCommandHistory(const QStringList& items);
  void SetAddressHistory(const QStringList& items);
  // Puts a command into the input (appended after a line break in the editor).
  void PutCommand(const QString& command);

  int FirstLine = 1, LastLine = 1, CurrentTypedLine = 1;

 private:
  void ShowAtEndOfRun(bool failed);
  static void AddToHistory(QComboBox* box, const QString& entry);
  QString TypedLine(int number) const;
  CommandInputMode mode_ = CommandInputMode::Single;
  bool activated_ = false;
};

// The window the run loop and the main window talk to; nullptr before it is made.
TSysIntCommandDialog* CommandDialog();
