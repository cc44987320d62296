// Running a child process for a benchmark and reading what it cost: its wall
// time, its peak resident memory (from wait4, so only the child's own) and,
// when asked, what it wrote.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct ChildRun {
  bool ok = false;  // started and ended with status 0
  double seconds = 0;
  double peakMB = 0;
  QString output;  // standard output and error, when an output file was given
};

// Arguments[0] is the program's path. ExtraEnv entries ("NAME=value") replace
// the benchmark's own values of those names. Without an output file the
// child's output goes to /dev/null.
inline ChildRun SpawnMeasured(const QStringList& arguments, const QStringList& extraEnv = {},
                              const QString& outputFile = {}) {
  extern char** environ;
  ChildRun run;
  std::vector<QByteArray> args, env;
  for (const QString& a : arguments) args.push_back(a.toLocal8Bit());
  QList<QByteArray> replaced;
  for (const QString& e : extraEnv) replaced << e.section(u'=', 0, 0).toLocal8Bit() + '=';
  for (char** e = environ; *e; ++e) {
    const QByteArray entry(*e);
    bool keep = true;
    for (const QByteArray& name : replaced) keep = keep && !entry.startsWith(name);
    if (keep) env.push_back(entry);
  }
  for (const QString& e : extraEnv) env.push_back(e.toLocal8Bit());
  std::vector<char*> argv, envp;
  for (QByteArray& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (QByteArray& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const QByteArray out = outputFile.isEmpty() ? QByteArray("/dev/null") : outputFile.toLocal8Bit();
  posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  QElapsedTimer timer;
  timer.start();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = double(timer.nsecsElapsed()) / 1e9;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.peakMB = double(usage.ru_maxrss) / 1024.0;
  if (!outputFile.isEmpty()) {
    QFile f(outputFile);
    if (f.open(QIODevice::ReadOnly)) run.output = QString::fromLocal8Bit(f.readAll());
  }
  return run;
}
