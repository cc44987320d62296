// End-to-end runs of the real program: a project folder in a temporary place
// with its INI file and program files, and a run of the velmora binary
// (VELMORA_BINARY, offscreen) with "VOSCRIPT:..." that waits for it to end.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// How a run is made: the Qt platform, and a signal sent once the system is
// up (its instance lock exists) and a moment has passed.
struct RunOptions {
  QString Platform = QStringLiteral("offscreen");
  int Signal = 0;
  int SignalAfterMs = 300;
};

struct EndToEndRun {
  bool Started = false;
  bool Finished = false;  // ended on its own within the time given
  bool Signalled = false;  // the signal of the options was sent
  int ExitCode = -1;
  QString Output;         // standard output and error together
};

class EndToEndProject {
 public:
  EndToEndProject();
  bool Valid() const { return dir_.isValid(); }
  QString Folder() const { return dir_.path(); }
  QString File(const QString& name) const { return dir_.filePath(name); }
  // Writes a file of the project (text in the system's 8-bit encoding).
  bool Write(const QString& name, const QString& text) const;
  // The project INI with its folders all pointing at the project folder.
  QString WriteProjectIni(const QString& name = QStringLiteral("PROJECT.INI")) const;
  // Runs velmora with the INI and the script ("" for none); gives up after
  // timeoutMs (after the signal when one is sent).
  EndToEndRun Run(const QString& iniFile, const QString& script, int timeoutMs = 60000,
                  const RunOptions& options = RunOptions()) const;
  // The variables a run stored in the project's memory file name (see
  // StoredMemoryVariables); empty when there is no such file.
  QMap<QString, QString> StoredVariables(const QString& name) const;

 private:
  QTemporaryDir dir_;
};

// The binary under test, empty when VELMORA_BINARY is not set.
QString VelmoraBinary();

// The variables of a memory file the system wrote (new form), by upper-cased
// name; empty when the bytes are not that form.
QMap<QString, QString> StoredMemoryVariables(const QByteArray& bytes);

// Checks each expected variable's value, showing the run's output on a miss.
void ExpectVariables(const QMap<QString, QString>& vars, const QMap<QString, QString>& expected,
                     const EndToEndRun& run);
