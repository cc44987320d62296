// GET and EDIT: the verbs whose whole job is to reach an object.
//
// GET cuts its reference (objectref.h), picks the file (a type names the
// current file of that kind, no file part the current data table or memory
// file), finds its kind from the resolver, and opens it through the window
// openers or the data services; then it moves to the record, page, variable or
// object the record part names. EDIT does a GET and hands the window to the
// user while the running program waits (WaitForUser; Escape resumes it).
//
// A name that is not found is always StateCode 2 with the name kept as the
// error description; GET never runs a name as an outside program, whatever
// code an earlier failure left behind.
#include <QFile>
#include <QPointer>
#include <functional>
#include <QWidget>

#include "core/convert.h"
#include "runtime/errorcodes.h"
#include "runtime/mainwindow.h"
#include "interpreter/interpstate.h"
#include "interpreter/objectkinds.h"
#include "interpreter/objectref.h"
#include "interpreter/objectverbs.h"
#include "interpreter/options.h"
#include "interpreter/programstore.h"
#include "interpreter/verbs.h"
#include "language/evalstate.h"
#include "language/evaluator.h"
#include "core/errors.h"
#include "runtime/fileresolve.h"
#include "runtime/filenames.h"
#include "runtime/modal.h"
#include "runtime/openfiles.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"

namespace {

void NotFound(const QString& name) {
  Rt().StateCode = ErrFileNotFound;
  ErrorInfo().LastErrorDescription = name;
}

// The kind word to ask the resolver for, from the file's extension.
QString KindWordOfExtension(const QString& fileName) {
  const QString ext = ExtractFileExt(fileName).toUpper();
  if (ext == u".SCR") return QStringLiteral("SCR");
  if (ext == u".DB" || ext == u".DAT") return QStringLiteral("DAT");
  if (ext == u".PRG") return QStringLiteral("PRG");
  if (ext == u".DS") return QStringLiteral("DS");
  if (ext == u".WP" || ext == u".VOT" || ext == u".TXT") return QStringLiteral("WP");
  if (ext == u".MEM") return QStringLiteral("MEM");
  if (ext == u".OBJ") return QStringLiteral("OBJ");
  return {};
}

// An old screen file has no header: it begins with its component stream.
bool StartsAsHeaderlessScreen(const QString& path) {
  QFile file(LocalFileName(path));
  return file.open(QIODevice::ReadOnly) && file.read(3) == QByteArray("\xFF\x0A\x00", 3);
}

}  // namespace

bool ResolveGetFile(const GetRequest& req, const char* word, QString& full) {
  if (req.Resolved) {
    full = req.FileName;
    return true;
  }
  QString kind = QString::fromLatin1(word);
  ResolveOpenOrFile(req.FileName, full, kind);
  if (full.isEmpty()) {
    NotFound(req.FileName);
    return false;
  }
  return true;
}

bool CallOpener(const GetRequest& req, const std::function<bool()>& open) {
  Windows().OpenInBackground = req.Background;
  const bool ok = open();
  Windows().OpenInBackground = false;
  return ok;
}

void ClearReloadUnlessGiven() {
  CommandOptions& cmd = Interp().Cmd;
  if (!cmd.OptReloadGiven) cmd.OptReload = false;
}

void NewFileWindow(const QString& kindName, bool background) {
  Windows().OpenInBackground = background;
  NewUntitledWindow(kindName);
}

void FirstLastRefresh(const QString& object, bool locate) {
  const CommandOptions& cmd = Interp().Cmd;
  if (cmd.OptFirst) RunObjectCommand(QStringLiteral("FIRST"), object);
  else if (cmd.OptLast) RunObjectCommand(QStringLiteral("LAST"), object);
  else if (locate) RunObjectCommand(QStringLiteral("LOCATE"), object);
  if (cmd.OptRefresh) RunObjectCommand(QStringLiteral("REFRESH"), object);
}

void VerbGet(int& kind, const QString& args) {
  RunTimeState& rt = Rt();
  CommandOptions& cmd = Interp().Cmd;
  kind = okNone;

  QString text = TrimBlanks(args);
  if (text.isEmpty()) {
    // A bare GET shows the current file again; it never reloads it.
    text = u'[' + Rt().CurrentFileName;
    if (!cmd.OptReloadGiven) {
      cmd.OptReload = false;
      cmd.OptReloadGiven = true;
    }
    if (Rt().CurrentFileName.isEmpty()) {
      rt.StateCode = ErrFileNotFound;
      return;
    }
  }
  Ev().AssignTargetMode = false;
  GetRequest req;
  if (text.startsWith(u'#')) {
    req.ByNumber = true;
    text.remove(0, 1);
  }

  ReferencePart record = CutNamePart(text);
  if (!EvaluatePart(record)) return;
  ReferencePart file = CutFilePart(text);
  if (!file.Plain) {
    if (!EvaluatePart(file)) return;
    if (TrimBlanks(file.Text).isEmpty()) {
      rt.StateCode = ErrFileNotFound;
      return;
    }
  }
  req.RecordPart = record.Text;
  const QString spec = TrimBlanks(file.Text);
  req.FileName = spec;

  if (!cmd.OptReloadGiven) cmd.OptReload = Interp().ReloadDefault;
  if (spec.isEmpty() && !cmd.OptReloadGiven) cmd.OptReload = false;

  switch (ReadTypeSpec(spec, kind)) {
    case TypeSpec::FileName: break;
    case TypeSpec::Type:
      ClearReloadUnlessGiven();
      req.FileName = CurrentFileOfKind(kind);
      break;
    case TypeSpec::BadType: rt.StateCode = ErrSyntax; return;
  }
  if (Ev().SyntaxCheckOnly) return;

  // No file part: a record number goes to the table of the current screen, a
  // name to the current memory file when that is the current file, else to
  // the current data table.
  if (kind == okNone && spec.isEmpty()) {
    if (req.ByNumber) {
      if (SameText(Rt().CurrentFileName, Rt().CurrentScreenFile)) {
        req.FileName = Rt().CurrentDataFileName;
        kind = okTable;
      } else {
        req.FileName = Rt().CurrentFileName;
      }
    } else if (SameText(Rt().CurrentFileName, Rt().CurrentMemoryFile)) {
      req.FileName = Rt().CurrentMemoryFile;
      kind = okMemory;
    } else {
      req.FileName = Rt().CurrentDataFileName;
      kind = okTable;
    }
    if (req.FileName.isEmpty()) {
      rt.StateCode = ErrFileNotFound;
      return;
    }
  }

  req.Background = OpeningInBackground();

  if (kind == okNone) {
    QString word = KindWordOfExtension(req.FileName);
    QString full;
    if (word == u"OBJ") FindOpenFile(req.FileName, full, word);
    else ResolveOpenOrFile(req.FileName, full, word);
    if (full.isEmpty()) {
      NotFound(req.FileName);
      return;
    }
    req.FileName = full;
    req.Resolved = true;
    kind = KindFromWord(word);
    // A screen or menu file without its kind's tag is damaged, unless it is an
    // old screen, which begins with its component stream: it is not a text.
    const QString ext = ExtractFileExt(full).toUpper();
    if ((ext == u".SCR" || ext == u".MNU") && word == u"WP") {
      if (ext == u".SCR" && StartsAsHeaderlessScreen(full)) {
        kind = KindFromWord(QStringLiteral("SCR"));
      } else {
        rt.StateCode = ErrInvalidFormat;
        ErrorInfo().LastErrorDescription = full;
        return;
      }
    }
    // A file GET cannot show (a menu, a settings file, an unreadable file) is
    // refused rather than passed over in silence.
    if (kind == okNone) {
      rt.StateCode = ErrInvalidFormat;
      ErrorInfo().LastErrorDescription = full;
      return;
    }
  }

  if (kind != okNone && HandlerFor(kind).Get(req)) Rt().GetReachedObject = kind == okObject;
}

void VerbEdit(const QString& args) {
  RunTimeState& rt = Rt();
  const bool checking = Ev().SyntaxCheckOnly;
  // The locks are released as ";LOK N" does it; the letters of GlobalUnlock
  // that name no mode (the default "LVCT" has three) would fail the option,
  // and that must not fail the EDIT.
  const int errorBefore = rt.ErrorCode, stateBefore = rt.StateCode;
  ExtLOK(QStringLiteral(";LOK N"));
  rt.ErrorCode = errorBefore;
  rt.StateCode = stateBefore;
  if (!checking) {
    EnableAllForms();
    Interp().Kept.NavigationOn = false;
  }

  int kind = okNone;
  Interp().EditVerbActive = true;
  VerbGet(kind, args);
  Interp().EditVerbActive = false;
  if (checking || rt.StateCode != 0 || rt.ErrorCode != 0) return;

  const QPointer<QWidget> window = Windows().CurrentWindow;
  PushWindow(window);
  // A window a waiting program already edits is not edited twice.
  ObjectKindHandler* handler = HandlerOfWindow(window);
  if (handler && !handler->PrepareEdit(window, kind)) return;

  Interp().Cmd.WaitForUser = true;
  if (!window) return;
  window->setEnabled(true);
  DisableOtherForms(window);
  BringWindowForward(window);
  if (WindowKind* windowKind = WindowKindOf(window)) {
    WindowEditFlags* flags = windowKind->Flags(window);
    flags->EditMode = true;
    flags->Free = false;
  }
  if (handler) handler->EditHandedOver(window);
}
