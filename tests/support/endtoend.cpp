// The end-to-end runner. The child gets its own VELMORA_HOME inside the project
// folder, so a run never touches the tester's settings.
#include "endtoend.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <signal.h>

#include "core/codec.h"
#include "language/memfile.h"

// Empty when VELMORA_BINARY is unset, and Run then returns at once with Started false.
QString VelmoraBinary() { return qEnvironmentVariable("VELMORA_BINARY"); }

EndToEndProject::EndToEndProject() = default;

// The file is truncated and written in the ANSI encoding from codec::toAnsi. false means it could
// not be opened or the write failed.
bool EndToEndProject::Write(const QString& name, const QString& text) const {
  QFile file(dir_.filePath(name));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(codec::toAnsi(text)) >= 0;
}

// Each default-directory key points at the project folder with a trailing slash. The full path of
// the written file is returned.
QString EndToEndProject::WriteProjectIni(const QString& name) const {
  const QString folder = QDir::toNativeSeparators(dir_.path()) + u'/';
  QString ini = QStringLiteral("[Velmora_Main]\n");
  for (const char* key : {"DefDirectory", "DefScreenDir", "DefFormatDir", "DefDataDir", "DefWpDir", "DefMemDir",
                          "DefProgramDir"})
    ini += QString::fromLatin1(key) + u'=' + folder + u'\n';
  Write(name, ini);
  return dir_.filePath(name);
}

EndToEndRun EndToEndProject::Run(const QString& iniFile, const QString& script, int timeoutMs,
                                 const RunOptions& options) const {
  EndToEndRun run;
  const QString binary = VelmoraBinary();
  if (binary.isEmpty()) return run;
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The child's Qt platform comes from the options, and VELMORA_HOME points to a home folder
  // inside the project.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), options.Platform);
  const QString home = dir_.filePath(QStringLiteral("home"));
  env.insert(QStringLiteral("VELMORA_HOME"), home);
  process.setProcessEnvironment(env);
  // Merging the channels puts both standard output and standard error into Output.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setWorkingDirectory(dir_.path());
  // Arguments go straight to the program, never through a shell.
  QStringList arguments{iniFile};
  // The whole script travels as a single argument prefixed with VOSCRIPT:.
  if (!script.isEmpty()) arguments << QStringLiteral("VOSCRIPT:") + script;
  process.start(binary, arguments);
  run.Started = process.waitForStarted(10000);
  if (!run.Started) return run;
  // The lock file is awaited for at most 30 seconds, and only while the child runs. Then
  // SignalAfterMs more passes, and the signal is sent only to a child still running.
  if (options.Signal != 0) {
    // The instance lock appears once start-up has begun its work.
    const QString lock = home + QStringLiteral("/Temp/Velmora Vivede Rezivud/velmora.lock");
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(lock) && process.state() == QProcess::Running && waited.elapsed() < 30000)
      QThread::msleep(20);
    QThread::msleep(options.SignalAfterMs);
    if (process.state() == QProcess::Running) {
      ::kill(pid_t(process.processId()), options.Signal);
      run.Signalled = true;
    }
  }
  // A child still running after timeoutMs is killed and given 5 seconds to end. ExitCode and
  // Output are read after that.
  run.Finished = process.waitForFinished(timeoutMs);
  if (!run.Finished) {
    process.kill();
    process.waitForFinished(5000);
  }
  run.ExitCode = process.exitCode();
  run.Output = QString::fromLocal8Bit(process.readAll());
  return run;
}

// Bytes without the memory-file magic give an empty map. Names are upper-cased and nameless
// entries skipped, so a later duplicate name replaces an earlier one.
QMap<QString, QString> StoredMemoryVariables(const QByteArray& bytes) {
  QMap<QString, QString> vars;
  if (!bytes.startsWith(NewMemoryFileMagic())) return vars;
  for (const MemVar& v : ReadNewMemoryFile(bytes))
    if (!v.Name.isEmpty()) vars.insert(v.Name.toUpper(), v.Value);
  return vars;
}

// A missing or unreadable file gives an empty map.
QMap<QString, QString> EndToEndProject::StoredVariables(const QString& name) const {
  QFile mem(File(name));
  if (!mem.open(QIODevice::ReadOnly)) return {};
  return StoredMemoryVariables(mem.readAll());
}

// Only keys in expected are checked, and a missing variable compares as an empty string. Each
// failure prints the run's output.
void ExpectVariables(const QMap<QString, QString>& vars, const QMap<QString, QString>& expected,
                     const EndToEndRun& run) {
  for (auto it = expected.begin(); it != expected.end(); ++it)
    EXPECT_EQ(vars.value(it.key()), it.value()) << it.key().toStdString() << "\n" << run.Output.toStdString();
}
