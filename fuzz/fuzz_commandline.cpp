// Fuzz target for one command line through the executor, as a program line or
// the command window would run it. No outside program may start: the calls that
// start one fail here. Files are made and removed only in the run's own folder:
// lines naming a folder, a drive or a variable of the environment are skipped,
// and removing or renaming a file elsewhere stops the run.
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

#include "fuzzsupport.h"
#include "interpreter/executor.h"

namespace {

std::string g_folder;
// Set while an input runs: libFuzzer's own files (fork mode, merges) live elsewhere.
bool g_guarding = false;

// True for a path inside the run's folder (relative paths are: the current
// folder is the run's).
bool Inside(const char* path) {
  if (!path) return false;
  if (path[0] != '/') return !g_folder.empty();
  return !g_folder.empty() && strncmp(path, g_folder.c_str(), g_folder.size()) == 0 &&
         (path[g_folder.size()] == '/' || path[g_folder.size()] == 0) && !strstr(path, "/..");
}

void Guard(const char* what, const char* path) {
  if (!g_guarding || Inside(path)) return;
  fprintf(stderr, "fuzz_commandline: %s outside the run's folder: %s\n", what, path ? path : "(null)");
  abort();
}

}  // namespace

// No process starts while an input runs: Qt's process launcher, the desktop's
// opener and any shell end in one of these. libFuzzer's own shell (fork mode,
// outside any input) goes to the C library's.
extern "C" {
int execve(const char*, char* const[], char* const[]) { errno = EPERM; return -1; }
int execv(const char*, char* const[]) { errno = EPERM; return -1; }
int execvp(const char*, char* const[]) { errno = EPERM; return -1; }
int execvpe(const char*, char* const[], char* const[]) { errno = EPERM; return -1; }
int execl(const char*, const char*, ...) { errno = EPERM; return -1; }
int execlp(const char*, const char*, ...) { errno = EPERM; return -1; }
pid_t fork() { errno = EPERM; return -1; }
pid_t vfork() { errno = EPERM; return -1; }
int posix_spawn(pid_t*, const char*, const void*, const void*, char* const[], char* const[]) { return EPERM; }
int posix_spawnp(pid_t*, const char*, const void*, const void*, char* const[], char* const[]) { return EPERM; }
int system(const char* command) {
  if (g_guarding) return -1;
  using System = int (*)(const char*);
  static const System real = reinterpret_cast<System>(dlsym(RTLD_NEXT, "system"));
  return real ? real(command) : -1;
}

int unlink(const char* path) { Guard("unlink", path); return int(syscall(SYS_unlink, path)); }
int rmdir(const char* path) { Guard("rmdir", path); return int(syscall(SYS_rmdir, path)); }
int rename(const char* from, const char* to) {
  Guard("rename", from);
  Guard("rename", to);
  return int(syscall(SYS_rename, from, to));
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  FuzzStartSystem(argc, argv);
  char real[PATH_MAX];
  if (realpath(FuzzFolder().toLocal8Bit().constData(), real)) g_folder = real;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024) return 0;
  const QByteArray bytes = FuzzBytes(data, size);
  for (const char* unsafe : {"/", "\\", "~", "..", "%", "$"})
    if (bytes.contains(unsafe)) return 0;
  FuzzResetSystem();
  QDir::setCurrent(FuzzFolder());
  const QString line = QString::fromLatin1(bytes);
  g_guarding = true;
  ExecuteCommandLine(line, int(line.size()));
  g_guarding = false;
  return 0;
}
