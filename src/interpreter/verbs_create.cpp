// CREATE: a new, empty thing handed to the user for editing.
//
// "[.MEM]", "[.VOT]"/"[.TXT]"/"[.WP]" and "[.PRG]" make a new untitled window
// at once; the memory-file one stays hidden and does not suspend the program,
// which is how CA and ";PARAMS" give a called label its own memory file. Any
// other argument is an object reference: a record of a table or data select,
// a row of a screen object, or a document, program or memory file that is
// emptied (after a question when it holds something) and left in edit mode,
// with the running program waiting for the user.
#include <QWidget>

#include "database/dataaccess.h"
#include "database/datafiles.h"
#include "database/datasorcerer.h"
#include "database/records.h"
#include "interpreter/interpstate.h"
#include "interpreter/objectref.h"
#include "interpreter/objectverbs.h"
#include "interpreter/options.h"
#include "interpreter/verbs.h"
#include "language/evalstate.h"
#include "language/evaluator.h"
#include "memfiles/memeditor.h"
#include "core/errors.h"
#include "screens/browseform.h"
#include "runtime/fileresolve.h"
#include "shell/mainform.h"
#include "runtime/messagebox.h"
#include "runtime/modal.h"
#include "runtime/openfiles.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "wordproc/progeditform.h"
#include "wordproc/wpeditform.h"

namespace {

// "[.MEM]": a new memory file, hidden whatever the display lock was.
void NewMemoryFile() {
  InterpreterState& in = Interp();
  RunTimeState& rt = Rt();
  const bool displayLock = in.Cmd.DisplayLock;
  in.Cmd.DisplayLock = true;
  QWidget* room = nullptr;
  if (MakeRoomForWindow(QStringLiteral("MEM"), false, room)) {
    QPointer<QWidget> previous = Windows().CurrentWindow;
    TSysMemEditor* editor = CreateMemoryEditor();
    editor->hide();
    if (Windows().OpenInBackground) KeepPreviousInFront(editor, previous);
    Windows().OpenInBackground = false;
    Windows().CurrentWindow = editor;
  } else {
    // Without the new file a call would take the caller's memory file for its
    // own and close it on return, so the failure must stop the caller.
    rt.StateCode = 33;
  }
  in.Cmd.DisplayLock = displayLock;
}

// CreateDocumentWindow, CreateProgramWindow, CreateMemoryWindow: a window of
// the kind for a file that is not open, starting empty under Name.
QWidget* CreateNamedWindow(int objectKind, const QString& name) {
  const QString word = WindowWordOfKind(objectKind);
  WindowKind* kind = WindowKindFor(word);
  if (!kind) return nullptr;
  QWidget* room = nullptr;
  if (objectKind == 2 && !MakeRoomForWindow(word, false, room)) return nullptr;
  QWidget* form = nullptr;
  if (objectKind == 4) {
    TSysMemEditor* editor = CreateMemoryEditor();
    editor->hide();
    editor->NewOne(name);
    form = editor;
  } else {
    form = kind->Create(SysIntMainForm());
    if (!form) return nullptr;
    NameNewWindow(*kind, form, name);
  }
  ShowNewWindow(form, Interp().Cmd.DisplayLock);
  Windows().CurrentWindow = form;
  return form;
}

// The question before a file's contents go; false when the user said No. A
// program running without ";ASK" is not asked.
bool ConfirmScratch(const QString& fullName, bool documentNotOpen) {
  const QString& ask = Interp().Cmd.OptAsk;
  if (Rt().ProgramRunning && ask.isEmpty()) return true;
  const QString question = !ask.isEmpty() && ask.compare(QStringLiteral("Y"), Qt::CaseInsensitive) != 0
                               ? ask
                               : QStringLiteral("Scratch Original File ") + fullName;
  return ShowMessageBox(question, documentNotOpen ? mtInformation : mtWarning, mbYes | mbNo) == mrYes;
}

void ClearWindow(QWidget* form) {
  if (auto* document = qobject_cast<TSysWPEditForm*>(form)) document->SysWPClearAll();
  else if (auto* program = qobject_cast<TSysProgEditForm*>(form)) program->ClearAll();
  else if (auto* memory = qobject_cast<TSysMemEditor*>(form)) memory->SysMemClearAll();
}

// Edit mode for a document, program or memory-file window.
void EnterEditMode(QWidget* form) {
  if (WindowEditFlags* flags = WindowFlags(form)) flags->NewEdit = true;
  if (auto* document = qobject_cast<TSysWPEditForm*>(form)) document->SysWPSetNormalEval();
  else if (auto* program = qobject_cast<TSysProgEditForm*>(form)) program->UpdateEditor();
  HandToUser(form);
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
  if (dot < 0) return FailState(5);
  kind = CreatableKind(base.mid(dot + 1));
  return true;
}

void CreateDataSelectRow(const QString& fileName) {
  QString full, word = QStringLiteral("DS");
  FindOpenFile(fileName, full, word);
  if (full.isEmpty()) {
    FailState(2);
    return;
  }
  TDataSorcerer* source = GetDataSelectSorcerer(full);
  if (!source) {
    Rt().ErrorCode = 28;
    return;
  }
  try {
    try {
      source->FinishEdit();
    } catch (const Exception&) {
    }
    // A select that cannot be modified is refused before the engine raises.
    if (source->CanModify()) source->Append();
    if (source->State() == dsInsert) return;
    if (!source->Active()) Rt().ErrorCode = 28;
    else FailState(source->CanModify() ? 40 : 25);
  } catch (const Exception&) {
    FailState(30);
  }
}

// A new record of a table, on the screen that shows it; false when the
// program is not to wait (a failure, or the screen is already being edited).
bool CreateTableRecord(const QString& fileName) {
  try {
    if (!OpenScreenForDataFile(fileName)) return false;
    CreateRecord();
    if (StatusSet()) return false;
    auto* screen = qobject_cast<TSysDBBrowseForm*>(Windows().CurrentWindow.data());
    if (!screen) return true;
    screen->Flags.NewEdit = true;
    if (!screen->Flags.Free || screen->NestedEdits > 0) return false;
    HandToUser(screen);
    return true;
  } catch (const Exception&) {
    return FailState(33);
  }
}

// Documents, programs and memory files: the open window emptied, or a new
// window for a file that is not open; false when nothing was handed over.
bool CreateFileWindow(int kind, const QString& fileName) {
  const QString word = WindowWordOfKind(kind);
  QString full, openWord = word;
  FindOpenFile(fileName, full, openWord);
  QWidget* form = nullptr;
  if (!full.isEmpty()) {
    if (!OpenWindowOfKind(kind, full)) return FailState(33);
    form = Windows().CurrentWindow.data();
    if (!form) return FailState(33);
    if (!ConfirmScratch(full, false)) return false;
    try {
      ClearWindow(form);
    } catch (const Exception&) {
      return FailState(33);
    }
  } else {
    QString found, foundWord = word;
    ResolveFileName(fileName, found, foundWord);
    if (Rt().ErrorCode != 0) return false;
    if (!found.isEmpty() && !ConfirmScratch(found, kind == okDocument)) return false;
    form = CreateNamedWindow(kind, found.isEmpty() ? fileName : found);
    if (!form) return StatusSet() ? false : FailState(33);
  }
  EnterEditMode(form);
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
    FailState(2);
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

  if (kind == okObject) {
    if (!openName.isEmpty()) Rt().CurrentQueryObject = openName;
    RunObjectCommand(QStringLiteral("CREATE"), Rt().CurrentQueryObject);
    return;
  }
  if (kind == okDataSelect) return CreateDataSelectRow(fileName);
  if (kind == okNone) return;

  SwitchLockModesOff();
  EnableAllForms();
  bool wait = false;
  if (kind == okScreen) {
    QString full, word = QStringLiteral("SCR");
    FindOpenFile(fileName, full, word);
    if (full.isEmpty()) {
      FailState(2);
      return;
    }
    if (!name.isEmpty()) {
      Rt().CurrentQueryObject = name + u'[' + full;
      RunObjectCommand(QStringLiteral("CREATE"), Rt().CurrentQueryObject);
      return;
    }
    if (Rt().CurrentDataFileName.isEmpty()) {
      FailState(5);
      return;
    }
    if (!OpenScreenWindow(full)) {
      FailState(2);
      return;
    }
    kind = okTable;
    fileName = Rt().CurrentDataFileName;
  }
  if (kind == okTable) wait = CreateTableRecord(fileName);
  else wait = CreateFileWindow(kind, fileName);
  if (wait) Interp().Cmd.WaitForUser = true;
}
