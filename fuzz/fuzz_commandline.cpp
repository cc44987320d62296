// Fuzz target for one command line through the executor, as a program line or
// the command window would run it, file names and folders included. No outside
// program may start and no connection may open: the calls that would do it fail
// here. While an input runs, files are made, changed and removed only in the
// run's own folder: the same calls for any other place fail as refused, and
// reading elsewhere is refused too, but for the system's own files (libraries,
// fonts, settings) that the system may load on the way.
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <string>
#include <vector>
#include <sys/syscall.h>
#include <unistd.h>

#include "fuzzsupport.h"
#include "interpreter/executor.h"

namespace {

std::string g_folder;
// Set while an input runs: libFuzzer's own files (fork mode, merges) live elsewhere.
bool g_guarding = false;

// The path made absolute against the current folder, its "." and ".."
// resolved by name (the language makes no links, so names are enough).
std::string CommandLineAbsolute(const char* path) {
  std::string whole;
  if (path[0] != '/') {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return std::string();
    whole = std::string(cwd) + '/';
  }
  whole += path;
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= whole.size()) {
    size_t end = whole.find('/', at);
    if (end == std::string::npos) end = whole.size();
    const std::string part = whole.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += '/' + part;
  return out.empty() ? std::string("/") : out;
}

bool CommandLineStartsWith(const std::string& path, const char* prefix) {
  const size_t n = strlen(prefix);
  return path.compare(0, n, prefix) == 0 && (path.size() == n || prefix[n - 1] == '/' || path[n] == '/');
}

// True for a path inside the run's folder.
bool Inside(const char* path) {
  if (!path || g_folder.empty()) return false;
  const std::string p = CommandLineAbsolute(path);
  return CommandLineStartsWith(p, g_folder.c_str());
}

// The system's own files, read while the system works (plugins, fonts, locales).
bool SystemFile(const char* path) {
  const std::string p = CommandLineAbsolute(path);
  for (const char* prefix : {"/usr", "/lib", "/lib64", "/etc", "/proc/self", "/sys", "/var/cache", "/dev/null",
                             "/dev/urandom", "/root/.cache", "/tmp/runtime-root"})
    if (CommandLineStartsWith(p, prefix)) return true;
  return false;
}

// True when the call may go on; false with errno set when it is refused.
bool Allowed(const char* path, bool writes) {
  if (!g_guarding || !path || Inside(path) || (!writes && SystemFile(path))) return true;
  errno = EACCES;
  return false;
}

bool Writes(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0; }

// A name against an open folder other than the current one is the folder's
// business, unless it is absolute.
bool AtNameChecked(int dir, const char* path) {
  const volatile char* p = path;
  return dir == AT_FDCWD || (p != nullptr && p[0] == '/');
}

mode_t ModeOf(int flags, va_list ap) { return (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(ap, int)) : 0; }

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

int connect(int fd, const struct sockaddr* address, socklen_t length) {
  if (!g_guarding) return int(syscall(SYS_connect, fd, address, length));
  errno = ECONNREFUSED;
  return -1;
}
int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** res) {
  if (!g_guarding) {
    using Lookup = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static const Lookup real = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (real) return real(node, service, hints, res);
  }
  if (res) *res = nullptr;
  return EAI_FAIL;
}

// The four open calls differ only in their folder; each reads its mode and
// opens through one checked path.
static int OpenGuarded(int dir, const char* path, int flags, va_list ap) {
  const mode_t mode = ModeOf(flags, ap);
  if (AtNameChecked(dir, path) && !Allowed(path, Writes(flags))) return -1;
  return int(syscall(SYS_openat, dir, path, flags, mode));
}
#define VELMORA_GUARDED_OPEN(name)                     \
  int name(const char* path, int flags, ...) {         \
    va_list ap;                                        \
    va_start(ap, flags);                               \
    const int fd = OpenGuarded(AT_FDCWD, path, flags, ap); \
    va_end(ap);                                        \
    return fd;                                         \
  }
#define VELMORA_GUARDED_OPENAT(name)                        \
  int name(int dir, const char* path, int flags, ...) {     \
    va_list ap;                                             \
    va_start(ap, flags);                                    \
    const int fd = OpenGuarded(dir, path, flags, ap);       \
    va_end(ap);                                             \
    return fd;                                              \
  }
VELMORA_GUARDED_OPEN(open)
VELMORA_GUARDED_OPEN(open64)
VELMORA_GUARDED_OPENAT(openat)
VELMORA_GUARDED_OPENAT(openat64)
int creat(const char* path, mode_t mode) { return open(path, O_CREAT | O_WRONLY | O_TRUNC, mode); }
int creat64(const char* path, mode_t mode) { return open(path, O_CREAT | O_WRONLY | O_TRUNC, mode); }
int mkdir(const char* path, mode_t mode) {
  if (!Allowed(path, true)) return -1;
  return int(syscall(SYS_mkdirat, AT_FDCWD, path, mode));
}
int truncate(const char* path, off_t length) {
  if (!Allowed(path, true)) return -1;
  return int(syscall(SYS_truncate, path, length));
}
int truncate64(const char* path, off_t length) { return truncate(path, length); }
int chdir(const char* path) {
  if (!Allowed(path, true)) return -1;
  return int(syscall(SYS_chdir, path));
}
int unlink(const char* path) {
  if (!Allowed(path, true)) return -1;
  return int(syscall(SYS_unlinkat, AT_FDCWD, path, 0));
}
int rmdir(const char* path) {
  if (!Allowed(path, true)) return -1;
  return int(syscall(SYS_unlinkat, AT_FDCWD, path, AT_REMOVEDIR));
}
int rename(const char* from, const char* to) {
  if (!Allowed(from, true) || !Allowed(to, true)) return -1;
  return int(syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
  if ((fromDir == AT_FDCWD && !Allowed(from, true)) || (toDir == AT_FDCWD && !Allowed(to, true))) return -1;
  return int(syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}
int link(const char* from, const char* to) {
  if (!Allowed(from, true) || !Allowed(to, true)) return -1;
  return int(syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}
int symlink(const char* target, const char* path) {
  // A link could lead a later name out of the folder.
  if (g_guarding) {
    errno = EACCES;
    return -1;
  }
  return int(syscall(SYS_symlinkat, target, AT_FDCWD, path));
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
  FuzzResetSystem();
  QDir::setCurrent(FuzzFolder());
  const QString line = QString::fromLatin1(bytes);
  g_guarding = true;
  ExecuteCommandLine(line, int(line.size()));
  g_guarding = false;
  return 0;
}
