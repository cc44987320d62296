// TExecFile: starts an outside program, optionally waiting for it while the
// application keeps handling its messages. The main window owns one
// (SysExecFile) for RunProgram and EX DOS.
//
// On Linux the command line is split the way a shell would split words (quotes
// group, nothing is interpreted) and started directly: no shell ever sees it.
// Show modes have no meaning for a program of another toolkit and are kept only
// as properties; the idle priority class maps to the lowest nice value.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class TExecFile : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString CommandLine READ CommandLine WRITE SetCommandLine)
  Q_PROPERTY(QString Parameters READ Parameters WRITE SetParameters)
  Q_PROPERTY(bool Associate MEMBER Associate)
  Q_PROPERTY(int Priority MEMBER Priority)
  Q_PROPERTY(bool Wait MEMBER Wait)
  Q_PROPERTY(int WaitStyle MEMBER WaitStyle)
  Q_PROPERTY(int WindowStyle MEMBER WindowStyle)

 public:
  explicit TExecFile(QObject* owner = nullptr);

  // Both are short strings of at most 255 characters.
  QString CommandLine() const { return commandLine_; }
  void SetCommandLine(const QString& text) { commandLine_ = text.left(255); }
  QString Parameters() const { return parameters_; }
  void SetParameters(const QString& text) { parameters_ = text.left(255); }

  bool Associate = false;
  int Priority = 0;     // 0 normal, 1 idle, 2 high, 3 real time
  bool Wait = false;
  int WaitStyle = 0;    // 0: wait handling messages; other: block
  int WindowStyle = 0;  // 0 normal, 1 minimised, 2 maximised, 3 hidden, 4, 5
  std::function<void()> OnFail;

  // Starts CommandLine with Parameters; false when it could not start.
  bool Execute();
  int LastError() const { return lastError_; }
  bool Waiting() const { return waiting_; }
  int ExitCode() const { return exitCode_; }

 private:
  bool Start(const QString& program, const QStringList& arguments);
  bool Fail(int error);

  QString commandLine_, parameters_;
  int lastError_ = 0;
  bool waiting_ = false;
  int exitCode_ = 0;
};
