// What the fuzz targets share: a whole system on the offscreen platform for the
// targets that go through the language and the verbs, and an input as a file.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/registry.h"
#include "runtime/prompts.h"
#include "shell/shell.h"

// A broken property is a finding: say which and stop.
inline void FuzzCheck(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "broken: %s\n", what);
  abort();
}

inline QByteArray FuzzBytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The run's own folder (removed at exit): the current folder of the targets
// that run the system, and the per-user folder.
inline QString FuzzFolder() {
  // In memory where there is such a folder: the readers under test save
  // atomically and flush, which on a disk makes every run slow.
  static QTemporaryDir dir((QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
                           QStringLiteral("/velmora-fuzz-XXXXXX"));
  return dir.path();
}

// Writes bytes as a file of the run's folder; returns its path.
inline QString FuzzFile(const QString& name, const QByteArray& bytes) {
  const QString path = FuzzFolder() + QLatin1Char('/') + name;
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
    fprintf(stderr, "cannot write %s\n", qPrintable(path));
    abort();
  }
  return path;
}

// A fresh state for the next input: the registry store forgotten, every
// subsystem reset, prompts answered by script.
inline void FuzzResetSystem() {
  ForgetRegistryStore();
  ResetSystem();
  SetPromptService(std::make_unique<ScriptedPromptService>());
}

// A QApplication on the offscreen platform with the whole system installed,
// working in the run's folder. Once per process, from LLVMFuzzerInitialize.
inline void FuzzStartSystem(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const QString home = FuzzFolder() + QStringLiteral("/home");
  QDir().mkpath(home);
  qputenv("VELMORA_HOME", home.toUtf8());
  QDir::setCurrent(FuzzFolder());
  // Never destroyed: torn down by the exit handlers, after parts of the GUI
  // library it needs are gone, it crashed once an input had made an input device.
  static QApplication* app = new QApplication(*argc, *argv);
  (void)app;
  InstallSystem();
  FuzzResetSystem();
}
