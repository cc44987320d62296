// Built-in functions that ask the user or act on windows and evaluation; see
// builtins_dialogs.h.
#include "language/builtins_dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cmath>

#include "core/convert.h"
#include "language/argscan.h"
#include "language/builtinservices.h"
#include "language/evalstate.h"
#include "language/evaluator.h"
#include "runtime/filedialogs.h"
#include "runtime/messagebox.h"
#include "runtime/messagehooks.h"
#include "runtime/modal.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"

namespace {

using args::Checking;

using args::ValueUnlessPlain;

// Used where BuiltinHooks has no handler installed for the function.
bool Unsupported() { return args::Fail(ErrFunctionNotSupported); }

// The default extension and the initial folder are required; the suggested file name is optional.
void FileDialog(const QString& argText, QString& result, bool save) {
  const QStringList parts = args::SplitAll(argText);
  // The emptiness checks apply to the argument text before evaluation.
  if (parts.size() < 2 || parts[0].isEmpty() || parts[1].isEmpty()) {
    args::Fail(ErrSyntax);
    return;
  }
  TVOFileDialogParams params;
  if (!args::Evaluate(parts[0], params.DefaultExt) || !args::Evaluate(parts[1], params.InitialDir)) return;
  if (parts.size() > 2 && !parts[2].isEmpty() && !args::Evaluate(parts[2], params.FileName)) return;
  // While checking, no dialog is shown and the result is "0".
  if (Checking()) {
    result = QStringLiteral("0");
    return;
  }
  params.DefaultExt = TrimBlanks(params.DefaultExt);
  params.InitialDir = TrimBlanks(params.InitialDir);
  params.FileName = TrimBlanks(params.FileName);
  // For a save dialog, characters that cannot appear in a file name are dropped from the
  // suggestion, so "a/b?.txt" becomes "ab.txt".
  if (save) {
    static const QString bad = QStringLiteral("<>:\"/\\?*");
    QString clean;
    for (QChar c : params.FileName)
      if (!bad.contains(c)) clean += c;
    params.FileName = clean;
  }
  params.FilterIndex = 1;
  try {
    const bool chosen = save ? ShowSaveDialog(params) : ShowOpenDialog(params);
    // The dialog writes the chosen name back into params.FileName. A cancelled dialog gives an
    // empty result.
    result = chosen ? params.FileName : QString();
  } catch (const std::exception&) {
    args::Fail(ErrIllegalMaths);
  }
}

// The letter of the button a message box returned.
QString ButtonLetter(int modalResult) {
  // The letters match those BuiltinMessage accepts for buttons, so mbAll maps to "F" in both
  // directions. Any other result gives an empty string.
  switch (modalResult) {
    case mrOk: return QStringLiteral("O");
    case mrCancel: return QStringLiteral("C");
    case mrAbort: return QStringLiteral("A");
    case mrRetry: return QStringLiteral("R");
    case mrIgnore: return QStringLiteral("I");
    case mrYes: return QStringLiteral("Y");
    case mrNo: return QStringLiteral("N");
    case mrAll: return QStringLiteral("F");
    default: return {};
  }
}

// Evaluates the expression held in a value once more; a syntax error there is
// an invalid argument of the function.
void EvaluateAgain(const QString& expression, QString& result) {
  // The token cache index is cleared for the nested evaluation and restored afterwards, so the
  // outer expression continues from its own index even when the inner evaluation fails.
  EvaluatorState& ev = Ev();
  const int savedIndex = ev.TokenCacheIndex;
  ev.TokenCacheIndex = -1;
  QString value;
  const bool ok = args::Evaluate(expression, value);
  ev.TokenCacheIndex = savedIndex;
  if (!ok) {
    // Only a syntax error is remapped; other codes pass through. On failure result keeps the value
    // the caller already stored.
    if (Rt().StateCode == ErrSyntax) Rt().StateCode = ErrInvalidArgument;
    return;
  }
  result = value;
}

// Accepts an optional sign, digits and an optional trailing "%". For example, "+10", "-5%" and
// "150" pass, while "+", "%" and "1.5" fail.
bool ValidZoomAmount(const QString& amount) {
  QString rest = amount;
  if (rest.startsWith(u'+') || rest.startsWith(u'-')) rest.remove(0, 1);
  if (rest.endsWith(u'%')) rest.chop(1);
  if (rest.isEmpty()) return false;
  for (QChar c : rest)
    if (!c.isDigit()) return false;
  return true;
}

}  // namespace

void BuiltinOpenDlg(const QString& argText, QString& result) { FileDialog(argText, result, false); }
void BuiltinSaveDlg(const QString& argText, QString& result) { FileDialog(argText, result, true); }

void BuiltinMessage(const QString& argText, QString& result) {
  const QString t = TrimBlanks(argText);
  const int first = FindArgComma(t);
  // With no comma, or a comma as the very first character, the whole text is the message. An empty
  // message is refused.
  if (first <= 1) {
    // One argument: an Information box with OK, also while checking syntax.
    QString text;
    if (!ValueUnlessPlain(t, text)) return;
    if (text.isEmpty()) {
      args::Fail(ErrInvalidArgument);
      return;
    }
    ShowMessageBox(text, mtInformation, mbOK);
    result.clear();
    return;
  }
  const QString kindText = TrimBlanks(t.left(first - 1));
  const QString rest = t.mid(first);
  QString buttonsText, messageText;
  const int second = FindArgComma(rest);
  if (second > 0) {
    // The condition amounts to second == 1, which is an empty button part written as
    // "kind,,message".
    if (TrimBlanks(rest.left(second - 1)).isEmpty() && second == 1) {
      args::Fail(ErrSyntax);
      return;
    }
    buttonsText = TrimBlanks(rest.left(second - 1));
    messageText = TrimBlanks(rest.mid(second));
    if (messageText.isEmpty()) {
      args::Fail(ErrSyntax);
      return;
    }
  } else {
    // With one comma the second part is the buttons and the message stays empty.
    buttonsText = TrimBlanks(rest);
    if (buttonsText.isEmpty()) {
      args::Fail(ErrSyntax);
      return;
    }
  }
  QString kind, buttons, message;
  if (!ValueUnlessPlain(kindText, kind)) return;
  if (!buttonsText.isEmpty() && !ValueUnlessPlain(buttonsText, buttons)) return;
  if (!messageText.isEmpty() && !ValueUnlessPlain(messageText, message)) return;
  // Checking returns before the kind and button letters are validated, so bad letters fail only at
  // run time.
  if (Checking()) {
    result = QStringLiteral("0");
    return;
  }
  int msgKind = 0;
  // Only the first letter of the kind counts, so "warning" gives mtWarning. An empty kind fails.
  switch (kind.isEmpty() ? u' ' : kind.toUpper()[0].unicode()) {
    case 'C': msgKind = mtConfirmation; break;
    case 'E': msgKind = mtError; break;
    case 'I': msgKind = mtInformation; break;
    case 'W': msgKind = mtWarning; break;
    default: args::Fail(ErrInvalidArgument); return;
  }
  if (buttons.isEmpty()) buttons = QStringLiteral("O");
  int set = 0;
  // Each letter adds its button, and a repeated letter changes nothing. Any other character,
  // including a blank, fails the whole call. For example, "yn" shows Yes and No and returns "Y" or
  // "N".
  for (QChar c : buttons.toUpper()) {
    switch (c.unicode()) {
      case 'Y': set |= mbYes; break;
      case 'N': set |= mbNo; break;
      case 'O': set |= mbOK; break;
      case 'C': set |= mbCancel; break;
      case 'A': set |= mbAbort; break;
      case 'R': set |= mbRetry; break;
      case 'I': set |= mbIgnore; break;
      case 'F': set |= mbAll; break;
      default: args::Fail(ErrInvalidArgument); return;
    }
  }
  result = ButtonLetter(ShowMessageBox(message, msgKind, set));
}

void BuiltinBeep(const QString& argText, QString& result) {
  const QString t = TrimBlanks(argText);
  QString countText = QStringLiteral("1");
  if (!t.isEmpty() && !args::Evaluate(t, countText)) return;
  double count = 0;
  // The count comes from the evaluated text; with no argument it is "1". The result is the count
  // itself, set before any beeping.
  if (!args::Number(TrimBlanks(countText), count)) return;
  if (Checking()) {
    result = QStringLiteral("0");
    return;
  }
  result = args::NumberText(count);
  const auto& beep = BuiltinHooks().Beep;
  // Each round subtracts 1, so a fraction adds a round: 1.5 runs two rounds, and zero or a
  // negative count runs none. Events are processed between beeps and during the pause, so a
  // termination request is seen within about 5 ms.
  for (; count > 0 && !TerminationRequested(); count -= 1) {
    if (beep) beep();
    QCoreApplication::processEvents();
    if (beep) beep();
    QCoreApplication::processEvents();
    // The two beeps of a round, then a pause of 0.28512 seconds.
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < 285 && !TerminationRequested()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(5);
    }
  }
}

void BuiltinInKey(const QString&, QString& result) {
  // While checking, result is left untouched.
  if (Checking()) return;
  if (HeadlessRun()) {
    // No user will press a key.
    result = MessageHooks().LastKeyPressed;
    return;
  }
  // The loop waits until KeyCaptureActive is cleared or termination is requested. The flag is then
  // forced off, so an ended run does not leave capture on.
  BeginKeyCapture();
  while (MessageHooks().KeyCaptureActive && !TerminationRequested())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  MessageHooks().KeyCaptureActive = false;
  EndModal();
  result = MessageHooks().LastKeyPressed;
}

void BuiltinZoom(const QString& argText, QString& result) {
  BuiltinArgs a;
  if (!args::SplitTwo(argText, a)) return;
  if (a.First.isEmpty() || a.Second.isEmpty()) {
    args::Fail(ErrSyntax);
    return;
  }
  QString element = a.First, amount;
  // A plain first argument is used exactly as written. An evaluated one is trimmed and upper-cased
  // before it is matched against the element names.
  if (!IsPlainText(a.First)) {
    if (!args::Evaluate(a.First, element)) return;
    element = TrimBlanks(element).toUpper();
  }
  if (!ValueUnlessPlain(a.Second, amount)) return;
  if (amount.isEmpty()) {
    args::Fail(ErrSyntax);
    return;
  }
  // Every path gives an empty result; the call succeeds or fails only through the state code.
  result.clear();
  if (Checking()) return;
  if (!ValidZoomAmount(amount)) {
    args::Fail(ErrInvalidArgument);
    return;
  }
  static const QStringList elements{QStringLiteral("CAPTION"), QStringLiteral("MENU"),    QStringLiteral("STATUS"),
                                    QStringLiteral("MESSAGE"), QStringLiteral("SCROLLH"), QStringLiteral("SCROLLW")};
  // "*" is allowed only with a relative amount, so "*,+10" passes but "*,120" fails.
  const bool relative = amount[0] == u'+' || amount[0] == u'-' || amount.endsWith(u'%');
  if (!(elements.contains(element) || (element == QLatin1String("*") && relative))) {
    args::Fail(ErrInvalidArgument);
    return;
  }
  const auto& zoom = BuiltinHooks().Zoom;
  if (!zoom) Unsupported();
  else if (!zoom(element, amount)) args::Fail(ErrInvalidArgument);
}

void BuiltinBack(const QString&, QString& result) {
  result.clear();
  if (const auto& navigate = BuiltinHooks().Navigate) navigate(true);
  else Unsupported();
}

void BuiltinForward(const QString&, QString& result) {
  result.clear();
  if (const auto& navigate = BuiltinHooks().Navigate) navigate(false);
  else Unsupported();
}

void BuiltinExtract(const QString& argText, QString& result) {
  EvaluatorState& ev = Ev();
  // The kind is set before any early return, so the assignment-target and checking paths mark it
  // too. It is set again after the hook returns, so it is vkExtract afterwards whatever the hook
  // did.
  ev.LastVariableKind = vkExtract;
  if (ev.AssignTargetMode) {
    // Naming the target of an assignment: the call is its own name.
    result = argText;
    return;
  }
  if (Checking()) {
    result = QStringLiteral("0");
    return;
  }
  const QString t = TrimBlanks(argText);
  const int comma = FindArgComma(t);
  QString variable;
  int64_t occurrence = 0;
  if (comma > 0) {
    QString value;
    if (!args::Evaluate(TrimBlanks(t.mid(comma)), value)) return;
    double d = 0;
    if (!TryStrToFloat(TrimBlanks(value), d)) {
      args::Fail(ErrSyntax);
      return;
    }
    // Rounds half away from zero, so 2.5 gives 3 and -2.5 gives -3. Without a comma the occurrence
    // is 0.
    occurrence = int64_t(d < 0 ? std::ceil(d - 0.5) : std::floor(d + 0.5));
  }
  // The variable part is resolved only after the occurrence has been evaluated.
  if (!ValueUnlessPlain(comma > 0 ? TrimBlanks(t.left(comma - 1)) : t, variable)) return;
  const auto& extract = BuiltinHooks().Extract;
  if (!extract) {
    Unsupported();
    return;
  }
  result = TrimBlanks(extract(variable, int(occurrence)));
  ev.LastVariableKind = vkExtract;
}

void BuiltinToken(const QString& argText, QString& result) {
  const QStringList parts = args::SplitAll(argText);
  // Exactly three parts are needed, and each must be non-empty both as text and after evaluation.
  if (parts.size() != 3) {
    args::Fail(ErrSyntax);
    return;
  }
  QString values[3];
  for (int i = 0; i < 3; ++i) {
    if (parts[i].isEmpty() || !args::Evaluate(parts[i], values[i])) {
      // An evaluation failure keeps its own code; only an empty part is reported as a syntax
      // error.
      if (!args::Failed()) args::Fail(ErrSyntax);
      return;
    }
    values[i] = TrimBlanks(values[i]);
    if (values[i].isEmpty()) {
      args::Fail(ErrSyntax);
      return;
    }
  }
  result.clear();
  if (Checking()) return;
  if (const auto& replace = BuiltinHooks().ReplaceTokens) replace(values[0], values[1], values[2]);
  else Unsupported();
}

void BuiltinCascade(const QString&, QString&) {
  // Cascade passes 0, TILE passes 1 and ARRANGE passes 2. Without a hook these forms do nothing
  // and set no error.
  if (!Checking() && BuiltinHooks().ArrangeWindows) BuiltinHooks().ArrangeWindows(0);
}

void BuiltinTile(const QString&, QString&) {
  if (!Checking() && BuiltinHooks().ArrangeWindows) BuiltinHooks().ArrangeWindows(1);
}

void BuiltinArrange(const QString&, QString&) {
  if (!Checking() && BuiltinHooks().ArrangeWindows) BuiltinHooks().ArrangeWindows(2);
}

void BuiltinPriSet(const QString&, QString&) {
  if (Checking() || !BuiltinHooks().PrintSetup) return;
  // The print setup runs inside a ModalScope, and any std::exception it throws is swallowed.
  ModalScope modal;
  try {
    BuiltinHooks().PrintSetup();
  } catch (const std::exception&) {
  }
}

void BuiltinEval(const QString& argText, QString& result) {
  QString value;
  if (!args::Evaluate(TrimBlanks(argText), value)) return;
  result = value;
  // Only a value that starts with "=" is evaluated again, without that sign, so a value of "=1+2"
  // yields the value of 1+2. Any other value is returned as it is.
  if (Checking() || !value.startsWith(u'=')) return;
  EvaluateAgain(value.mid(1), result);
}

void BuiltinExpr(const QString& argText, QString& result) {
  QString value;
  if (!args::Evaluate(TrimBlanks(argText), value)) return;
  result = value;
  if (Checking()) return;
  // Unlike EVAL, the value is always evaluated again.
  EvaluateAgain(value, result);
}
