// CREATE: a new, empty thing handed to the user for editing.
//
// "[.MEM]", "[.VOT]"/"[.TXT]"/"[.WP]" and "[.PRG]" make a new untitled window
// at once; the memory-file one stays hidden and does not suspend the program,
// which is how CA and ";PARAMS" give a called label its own memory file. Any
// other argument is an object reference: a record of a table or data select,
// a row of a screen object, or a document, program or memory file that is
// emptied (after a question when it holds something) and left in edit mode,
// with the running program waiting for the user.
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include "interpreter/interpstate.h"
#include "interpreter/objectkinds.h"
#include "interpreter/objectref.h"
#include "runtime/errorcodes.h"
#include "interpreter/objectverbs.h"
#include "interpreter/options.h"
#include "interpreter/verbs.h"
#include "language/evalstate.h"
#include "language/evaluator.h"
#include "runtime/fileresolve.h"
#include "runtime/mainwindow.h"
#include "runtime/modal.h"
#include "runtime/openfiles.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"

namespace {

// "[.MEM]": a new memory file, hidden whatever the display lock was.
void NewMemoryFile() {
  InterpreterState& in = Interp();
  RunTimeState& rt = Rt();
  WindowKind* kind = WindowKindFor(QStringLiteral("MEM"));
  if (!kind) {
    ReportNotSupported();
    return;
  }
  const bool displayLock = in.Cmd.DisplayLock;
  in.Cmd.DisplayLock = true;
  QWidget* room = nullptr;
  if (MakeRoomForWindow(QStringLiteral("MEM"), false, room)) {
    QPointer<QWidget> previous = Windows().CurrentWindow;
    QWidget* editor = kind->Create(MainWindow());
    editor->hide();
    AdoptChildWindow(editor);
    if (Windows().OpenInBackground) KeepPreviousInFront(editor, previous);
    Windows().OpenInBackground = false;
    Windows().CurrentWindow = editor;
  } else {
    // Without the new file a call would take the caller's memory file for its
    // own and close it on return, so the failure must stop the caller.
    rt.StateCode = ErrInvalidArgument;
  }
  in.Cmd.DisplayLock = displayLock;
}

// The kinds CREATE makes from the kind word of an open file or of a new name.
int CreatableKind(const QString& word) {
  const int kind = KindFromWord(word.toUpper());
  return kind == okFrameSet || kind == okProtected ? okNone : kind;
}

// The kind word of a new name: the text after the first dot of its file part.
bool KindOfNewName(const QString& fileName, int& kind) {
  const qsizetype folderEnd = std::max(fileName.lastIndexOf(u'\\'), fileName.lastIndexOf(u'/'));
  const QString base = fileName.mid(folderEnd + 1);
  const qsizetype dot = base.indexOf(u'.');
  if (dot < 0) return FailState(ErrSyntax);
  kind = CreatableKind(base.mid(dot + 1));
  return true;
}

// ";LOK N" switches off the modes GlobalUnlock lists. Its default "LVCT"
// holds letters that name no mode, for which the option reports 33; that
// complaint belongs to the option, so it does not fail CREATE.
void SwitchLockModesOff() {
  RunTimeState& rt = Rt();
  const int errorCode = rt.ErrorCode, stateCode = rt.StateCode;
  ExtLOK(QStringLiteral(";LOK N"));
  rt.ErrorCode = errorCode;
  rt.StateCode = stateCode;
}

}  // namespace

void VerbCreate(const QString& args) {
  const QString whole = TrimBlanks(args).toUpper();
  if (whole == QLatin1String("[.MEM]")) return NewMemoryFile();
  const bool document =
      whole == QLatin1String("[.VOT]") || whole == QLatin1String("[.TXT]") || whole == QLatin1String("[.WP]");
  if (document || whole == QLatin1String("[.PRG]")) {
    NewUntitledWindow(document ? QStringLiteral("WP") : QStringLiteral("PRG"));
    return;
  }

  QString name, spec, fileName;
  int kind = okNone;
  if (!ParseObjectReference(args, name, spec, fileName, kind) || Ev().SyntaxCheckOnly || StatusSet()) return;
  if (fileName.isEmpty()) {
    FailState(ErrFileNotFound);
    return;
  }
  QString openName;
  if (kind == okNone) {
    QString word;
    FindOpenFile(fileName, openName, word);
    if (!openName.isEmpty()) {
      fileName = openName;
      kind = CreatableKind(word);
    } else if (!KindOfNewName(fileName, kind)) {
      return;
    }
  }

  if (kind == okNone) return;
  ObjectTarget t;
  t.Name = name;
  t.FileName = openName.isEmpty() ? fileName : openName;
  t.Kind = kind;
  t.Resolved = !openName.isEmpty();
  // Objects and data selects get a new row; everything else a new thing the
  // user edits while the program waits.
  if (kind != okObject && kind != okDataSelect) {
    SwitchLockModesOff();
    EnableAllForms();
  }
  if (HandlerFor(kind).Create(t)) Interp().Cmd.WaitForUser = true;
}
