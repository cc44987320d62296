// Options that shape the main window and the environment: menu and toolbar,
// title and status text, tray icon and taskbar button, zoom and screen scaling,
// target frames, object focus, navigation, web cache, project INI file and the
// caching of fetched protected programs.
//
// The settings are recorded here for the main window to show. Operations whose
// service is still to come (loading a menu or toolbar file, applying an INI file,
// focusing an object, opening a frame set, deleting the web cache) report the
// failure code of their option.
#include "interpreter/options.h"
#include "interpreter/options_internal.h"
#include "interpreter/useractions.h"
#include "language/expressionservice.h"
#include "core/convert.h"
#include "runtime/framesets.h"
#include "runtime/webfetch.h"
#include "runtime/runtime.h"

using namespace opt;

namespace {

// Required argument, evaluated unless plain; false (33 when empty) otherwise.
bool RequiredArgument(QString& piece, std::initializer_list<const char*> words, QString& arg,
                      int* which = nullptr) {
  if (!TakeArgument(piece, words, arg, which)) return false;
  if (arg.isEmpty()) {
    Fail();
    return false;
  }
  return EvaluateUnlessPlain(arg);
}

// The frame name of ";INTO"/";TARGET" among the frames of the current frame
// set; "frame[set" opens the set first. Arg becomes the frame's name.
bool FrameExists(QString& arg) {
  QString frame;
  const int code = CheckFrameName(arg, frame);
  if (code != 0) {
    Fail(code);
    return false;
  }
  arg = frame;
  return true;
}

}  // namespace

namespace opt {

void MEN(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, ";MENU", arg)) return;
  const bool given = !arg.isEmpty();
  if (given && !EvaluateUnlessPlain(arg)) return;
  if (!MayApply()) return;
  // ";MENU ''" puts the built-in menu back first; ";MENU" alone only loads the default.
  const QString name = Trim(arg);
  bool loaded = false;
  if (UserActions().Main.LoadMainMenu)
    loaded = UserActions().Main.LoadMainMenu(name.isEmpty() ? QStringLiteral("DEFAULTMENU") : name, given && name.isEmpty());
  if (!loaded) Fail();
}

void TBA(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, ";TBAR", arg)) return;
  if (!arg.isEmpty() && !EvaluateUnlessPlain(arg)) return;
  // Toolbar files load with the toolbars.
  if (MayApply()) Fail();
}

void TIT(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, ";TITLE", arg)) return;
  if (!arg.isEmpty() && !EvaluateUnlessPlain(arg)) return;
  if (!MayApply()) return;
  const QString product = QStringLiteral("Velmora Vivede Rezivud 2018");
  Kept().MainCaption = arg.isEmpty() ? product : arg + QStringLiteral(" - ") + product;
}

void STA(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, ";STATUS", arg)) return;
  if (!arg.isEmpty() && !EvaluateUnlessPlain(arg)) return;
  if (MayApply()) Kept().StatusText = Trim(arg);
}

void TRA(const QString& piece) {
  QString rest = piece, arg;
  int which = -1;
  if (!RequiredArgument(rest, {";TRAYSTATUS", ";TRAY"}, arg, &which)) return;
  if (which == 0) {
    // The tip holds 63 characters.
    if (MayApply() && !arg.isEmpty()) Kept().TrayTip = arg.left(63);
    return;
  }
  bool shown = false;
  if (!YesNo(arg, shown)) return Fail();
  if (MayApply()) Rt().TrayIconShown = shown;
}

void TAS(const QString& piece) {
  QString rest = piece, arg;
  if (!RequiredArgument(rest, {";TASKBAR"}, arg)) return;
  bool shown = false;
  if (!YesNo(arg, shown)) return Fail();
  if (MayApply()) Kept().TaskbarButtonShown = shown;
}

void ZOO(const QString& piece) {
  QString rest = piece, arg;
  int which = -1;
  if (!TakeArgument(rest, {";ZOOMOS", ";ZOOM"}, arg, &which)) return;
  if (!arg.isEmpty() && !Expressions().IsPlainText(arg)) {
    arg = Expressions().BracketPrecedence(arg);
    if (!StatusClear() || !EvaluateAlways(arg)) return;
  }
  if (arg.isEmpty()) return Fail();
  if (which == 0) {
    bool yes = false;
    if (!YesNo(arg, yes)) return Fail();
    // Only kiosk mode zooms the system metrics; it is no setting of this build.
    return;
  }
  const QString rounded = RoundNumberText(arg);
  int zoom = 0;
  if (rounded.isEmpty() || KeepDigits(rounded) != rounded || !WholeNumber(rounded, zoom)) return Fail(ErrInvalidProperty);
  if (MayApply()) Rt().Zoom = zoom;
}

void SCA(const QString& piece) {
  QString rest = piece, arg;
  int which = -1;
  if (!RequiredArgument(rest, {";SCALEBY", ";SCALEUP", ";SCALEDOWN"}, arg, &which)) return;
  arg = Trim(arg).toUpper();
  KeptOptions& k = Kept();
  int n = 0;
  if (which == 0) {
    if (arg == u"AUTO") n = 0;
    else if (arg == u"NONE") n = -1;
    else if (!WholeNumber(arg, n)) return Fail();
    if (MayApply()) k.ScaleBy = n;
    return;
  }
  if (!WholeNumber(arg, n) || n <= 0) return Fail();
  if (MayApply()) k.ScreenScaleDelta += which == 1 ? n : -n;
}

void INT(const QString& piece) {
  if (Checking()) return;
  QString rest = piece, arg;
  if (!TakeArgument(rest, ";INTO", arg)) return;
  if (arg.isEmpty()) return Fail();
  if (arg.toUpper() == u"NOFRAME") {
    Interp().Cmd.OptIntoFrame = arg;
    return;
  }
  arg.remove(u']');
  if (FrameExists(arg) && StatusClear()) Interp().Cmd.OptIntoFrame = arg;
}

void TAR(const QString& piece) {
  if (Checking()) return;
  QString rest = piece, arg;
  if (!TakeArgument(rest, ";TARGET", arg)) return;
  if (arg.isEmpty()) {
    if (StatusClear()) Kept().OptTargetFrame.clear();
    return;
  }
  arg.remove(u']');
  if (FrameExists(arg) && StatusClear()) Kept().OptTargetFrame = arg;
}

void OBJ(const QString& piece) {
  QString rest = piece, arg;
  if (!RequiredArgument(rest, {";OBJECT", ";OBJ"}, arg)) return;
  // No screen window is open to hold the object.
  if (MayApply()) Fail(ErrObjectNotFound);
}

void NAV(const QString& piece) {
  QString rest = piece, arg;
  if (!RequiredArgument(rest, {";NAV"}, arg)) return;
  bool on = false;
  if (!YesNo(arg, on)) return Fail();
  if (MayApply()) Kept().NavigationOn = on;
}

void SYN(const QString& piece) {
  QString rest = piece, arg;
  if (!RequiredArgument(rest, {";SYNCMODE"}, arg)) return;
  if (Checking()) return;
  arg = Trim(arg).toUpper();
  static const QStringList modes{"NEVER", "STARTUP", "ALWAYS", "AUTO"};
  const int mode = int(modes.indexOf(arg));
  if (mode >= 0) {
    if (StatusClear()) Kept().SyncMode = mode + 1;
  } else if (arg == u"CLEAR") {
    if (StatusClear()) Web().InternetFileTable.Clear();
  } else if (arg == u"DELETE") {
    // Deleting the cached files belongs to the web cache.
    if (StatusClear()) Fail(ErrNotSupported);
  } else {
    Fail();
  }
}

void INI(const QString& piece) {
  QString rest = piece, arg;
  if (!TakeArgument(rest, ";INI", arg)) return;
  if (!arg.isEmpty() && !EvaluateUnlessPlain(arg)) return;
  // Applying a configuration file is the configuration editor's work.
  if (MayApply()) Fail();
}

void PRC(const QString& piece) {
  QString rest = piece, arg;
  if (!RequiredArgument(rest, {";PRCACHE"}, arg)) return;
  bool on = false;
  if (!YesNo(arg, on)) return Fail();
  if (MayApply()) Kept().PrxCache = on;
}

}  // namespace opt
