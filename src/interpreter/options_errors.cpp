// Error-handler targets, the page-overflow target, the two timers and the
// Escape break. These options only store targets and timer settings; the run
// loop and the timer handlers act on them.
#include "interpreter/options.h"
#include "interpreter/options_internal.h"
#include "interpreter/useractions.h"
#include "runtime/runtime.h"

using namespace opt;

namespace {

// A target that an empty argument clears.
void ClearableTarget(QString piece, std::initializer_list<const char*> words, QString& target) {
  QString arg;
  if (!TakeArgument(piece, words, arg)) return;
  if (!arg.isEmpty() && !EvaluateUnlessPlain(arg)) return;
  if (MayApply()) target = arg;
}

// "label[program]" into its two parts; false when there is no "[".
bool SplitAction(const QString& text, QString& label, QString& program) {
  const int bracket = text.indexOf(u'[');
  if (bracket < 0) return false;
  label = text.left(bracket);
  program = text.mid(bracket + 1);
  if (program.endsWith(u']')) program.chop(1);
  return true;
}

struct TimerSettings {
  QString& Label;
  QString& Program;
  int& Interval;
  bool& Enabled;
  bool InactivityTimer;
};

void TimerOption(QString arg, const TimerSettings& t) {
  if (Checking()) return;
  if (!arg.isEmpty() && !EvaluateUnlessPlain(arg)) return;
  if (!StatusClear()) return;
  QString label, program;
  int seconds = 0;
  if (arg.isEmpty()) {
    t.Label.clear();
    t.Program.clear();
    t.Interval = 0;
    t.Enabled = false;
    if (t.InactivityTimer) Rt().InactivityTimeout = 0;
  } else if (RoundedNumber(arg, seconds)) {
    const bool run = seconds > 0 && seconds <= INT32_MAX / 1000;
    t.Interval = run ? seconds * 1000 : 0;
    t.Enabled = run;
    if (t.InactivityTimer) Rt().InactivityTimeout = run ? seconds : 0;
  } else if (SplitAction(arg, label, program)) {
    t.Label = label;
    t.Program = program;
  } else {
    Fail();
  }
}

}  // namespace

namespace opt {

void ERR(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, {";ERROR", ";ERR"}, arg)) return;
  if (arg.isEmpty()) {
    arg = QStringLiteral("ERRORLINE+1");
  } else {
    if (!EvaluateUnlessPlain(arg)) return;
    if (arg.isEmpty()) return Fail();
  }
  if (MayApply()) Interp().Cmd.ErrTarget = Trim(arg.toUpper());
}

void ONE(const QString& piece) {
  const QString head = piece.toUpper();
  QString* target = &Kept().OnErrorProgram;
  if (head.startsWith(u";ONERROR151")) target = &Kept().OnError151Program;
  else if (head.startsWith(u";ONERROR2")) target = &Kept().OnError2Program;
  QString rest = piece, arg;
  if (!TakeArgument(rest, {";ONERROR151", ";ONERROR2", ";ONERROR", ";ONE"}, arg)) return;
  if (!arg.isEmpty()) {
    if (!EvaluateUnlessPlain(arg)) return;
    if (arg.isEmpty()) return Fail();
  }
  if (MayApply()) *target = arg;
}

void CAL(const QString& piece) { ClearableTarget(piece, {";CALLERROR", ";CAL"}, Kept().CallErrorTarget); }
void PAG(const QString& piece) { ClearableTarget(piece, {";PAGE", ";PAG"}, Interp().Cmd.PageOverflowTarget); }

void TIM(const QString& piece) {
  QString rest = piece, arg;
  int which = -1;
  if (!TakeArgument(rest, {";TIMER", ";TIMEOUT"}, arg, &which)) return;
  KeptOptions& k = Kept();
  if (which == 0)
    TimerOption(arg, {k.TimerLabel, k.TimerProgram, k.UserTimerInterval, k.UserTimerEnabled, false});
  else
    TimerOption(arg, {k.TimeoutLabel, k.TimeoutProgram, k.SysTimeOutInterval, k.SysTimeOutEnabled, true});
  if (MayApply() && UserActions().Main.TimerSettingsChanged) UserActions().Main.TimerSettingsChanged(which != 0);
}

// ";ESC Y" lets Escape break a running program and shows the command button.
// (The button doubles as the address button from start-up on; that does not
// take the break away, or no program could ever be stopped with Escape.)
void ESC(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, {";ESCAPE", ";ESC"}, arg)) return;
  if (!arg.isEmpty() && !EvaluateUnlessPlain(arg)) return;
  bool yes = false;
  if (!YesNo(arg, yes)) return Fail();
  if (!MayApply()) return;
  Kept().CommandButtonShown = yes;
  Rt().EscapeAllowed = yes;
}

}  // namespace opt
