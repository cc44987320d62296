// ";LOK" (lock level, display lock, drives, mouse and window locks, modes off,
// folder change), ";SHOW" (display lock of one command) and ";RDO" (read-only
// opening per file kind).
//
// Suspending and resuming the repainting of open documents, tables and screens
// belongs to those windows; here the flags they read are set. The application's
// message handler follows MouseLock when the main window installs it.
#include <QDir>
#include <map>

#include "interpreter/options.h"
#include "interpreter/options_internal.h"
#include "language/expressionservice.h"
#include "runtime/folders.h"
#include "runtime/runtime.h"

using namespace opt;

namespace {

std::map<int, DisplayLockHook>& DisplayLockHooks() {
  static std::map<int, DisplayLockHook> hooks;
  return hooks;
}

// Updates suspended or resumed in every kind that has them.
void SuspendUpdates(bool suspend) {
  for (auto& [kind, hook] : DisplayLockHooks())
    if (hook) hook(suspend);
}

// The display lock of every command from now on; turning it on or off
// suspends or resumes the updates with it.
void SetDisplayLock(bool on) {
  const bool changed = Interp().DisplayLockDefault != on;
  Interp().DisplayLockDefault = on;
  Interp().Cmd.DisplayLock = on;
  if (changed) SuspendUpdates(on);
}

void LockLevel(int n) {
  InterpreterState& in = Interp();
  KeptOptions& k = in.Kept;
  if ((n >= 1 && n <= 22) || (n >= 23 && !k.Lok23asDisplayLok)) in.Cmd.SyntaxWarningKind = 1;
  if (Checking()) return;
  const int previous = k.ScrLok;
  if (previous >= 23 && k.Lok23asDisplayLok && n <= 22) SetDisplayLock(false);
  if (k.Lok23asDisplayLok && n >= 23) SetDisplayLock(true);
  if (n == 0) SetDisplayLock(false);
  k.ScrLok = n;
}

void AddDrives(const QString& arg) {
  for (QChar c : arg)
    if (c != u'.' && !Rt().DriveLok.contains(c)) Rt().DriveLok.append(c);
}

// Switches off the modes of a list; a letter that names no mode is 33 and the
// others still act. The GlobalUnlock setting's default ("LVCT") carries letters
// of modes this system does not have; from the setting those are passed over,
// or every ";LOK N" would fail.
void ModesOff(const QString& list, bool fromSetting = false) {
  KeptOptions& k = Kept();
  for (QChar c : list) {
    switch (c.unicode()) {
      case 'M':
        if (!k.WindowLock) k.MouseLock = false;
        Interp().PumpMessagesPending = true;
        break;
      case 'W':
        k.WindowLock = false;
        k.MouseLock = false;
        break;
      case 'R': k.Nudgelok = false; break;
      case 'T': k.Page0Lok = false; break;
      case 'S':
        if (Interp().DisplayLockDefault) SetDisplayLock(false);
        break;
      default:
        if (!fromSetting) Fail();
        break;
    }
  }
}

void ChangeFolder(QString folder) {
  if (!EvaluateUnlessPlain(folder)) return;
  if (!StatusClear()) return;
  if (folder.isEmpty() || !QDir::setCurrent(FullPathName(folder))) Fail(ErrBadDirectoryName);
}

// arg is upper-cased; original keeps the case a folder name needs here.
void ModeLetters(const QString& arg, const QString& original) {
  KeptOptions& k = Kept();
  for (int i = 0; i < arg.size(); ++i) {
    switch (arg[i].unicode()) {
      case 'M': k.MouseLock = true; break;
      case 'W':
        k.WindowLock = true;
        k.MouseLock = true;
        break;
      case 'R': k.Nudgelok = true; break;
      case 'T': k.Page0Lok = true; break;
      case 'U': Interp().PumpMessagesPending = true; break;
      case 'S':
        if (!Interp().DisplayLockDefault) SetDisplayLock(true);
        break;
      case 'N':
        if (i + 1 < arg.size() && arg[i + 1] == u'-') return ModesOff(arg.mid(i + 2));
        ModesOff(k.GlobalUnlock.toUpper(), true);
        break;
      case 'P': return ChangeFolder(Trim((original.size() == arg.size() ? original : arg).mid(i + 1)));
      default: Fail(); break;
    }
  }
}

}  // namespace

void SetDisplayLockHook(int kind, DisplayLockHook hook) {
  if (hook) DisplayLockHooks()[kind] = std::move(hook);
  else DisplayLockHooks().erase(kind);
}

void ExtLOK(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, ";LOK", arg)) return;
  const QString original = arg;
  arg = arg.toUpper();
  if (arg.isEmpty()) return Fail();
  int n = 0;
  if (WholeNumber(arg, n)) {
    if (n < 0) return Fail(ErrBadCoordinates);
    return LockLevel(n);
  }
  const QChar first = arg[0];
  if (first == u'S') return LockLevel(23);
  if (first == u'.' || (first >= u'A' && first <= u'J')) {
    if (!Checking()) AddDrives(arg);
  } else if (first == u'X') {
    if (!Checking()) Rt().DriveLok = arg.mid(1);
  } else if (QStringLiteral("MNPRTW").contains(first)) {
    if (!Checking()) ModeLetters(arg, original);
  } else {
    // A value that again needs evaluating may name itself; a few rounds are
    // plenty for any real indirection.
    static int rounds = 0;
    if (rounds >= 8) return Fail();
    QString value = arg;
    if (!EvaluateAlways(value) || !StatusClear()) return;
    ++rounds;
    ExtLOK(QStringLiteral(";LOK ") + value);
    --rounds;
  }
}

namespace opt {

void SHO(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, ";SHOW", arg)) return;
  if (!arg.isEmpty() && !EvaluateUnlessPlain(arg)) return;
  bool show = false;
  if (!YesNo(arg, show)) return Fail();
  if (MayApply()) Interp().Cmd.DisplayLock = !show;
}

void RDO(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, ";RDO", arg)) return;
  if (arg.isEmpty()) return Fail();
  const bool evaluated = !Expressions().IsPlainText(arg);
  if (!EvaluateUnlessPlain(arg)) return;
  if (evaluated && Checking()) return;
  arg = arg.toUpper();
  KeptOptions& k = Kept();
  bool* flag = nullptr;
  if (arg == u".DAT") flag = &k.ReadOnlyData;
  else if (arg == u".PRG") flag = &k.ReadOnlyPrograms;
  else if (arg == u".TXT") flag = &k.ReadOnlyDocuments;
  else if (arg == u".MEM") flag = &k.ReadOnlyMemory;
  else if (arg != u"NO" && arg != u"YES") return Fail();
  if (!MayApply()) return;
  if (flag) {
    *flag = true;
  } else {
    const bool all = arg == u"YES";
    k.ReadOnlyData = k.ReadOnlyPrograms = k.ReadOnlyDocuments = k.ReadOnlyMemory = all;
  }
}

}  // namespace opt
