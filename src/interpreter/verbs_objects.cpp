// STORE, FLUSH, HIDE and NUDGE: the verbs that act on a file that is already
// open (they never look on disk), found through its object reference.
//
// Each cuts its reference, finds the open file and its kind, and hands the work
// to the window or database service of that kind. Screen objects go through
// EXECUTE as "OBJ <verb>[object". STORE keeps the last good copy of a file
// because the windows save through a temporary file; FLUSH and HIDE refuse to
// touch a screen while another screen is in a nested edit.
#include <QWidget>

#include "database/dataaccess.h"
#include "database/datafiles.h"
#include "database/datasorcerer.h"
#include "database/records.h"
#include "runtime/errorcodes.h"
#include "interpreter/interpstate.h"
#include "interpreter/objectref.h"
#include "interpreter/objectverbs.h"
#include "interpreter/verbs.h"
#include "language/evalstate.h"
#include "memfiles/memeditor.h"
#include "core/errors.h"
#include "screens/browseform.h"
#include "runtime/framesets.h"
#include "runtime/fileresolve.h"
#include "runtime/filenames.h"
#include "runtime/openfiles.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "wordproc/progeditform.h"
#include "wordproc/wpeditform.h"

namespace {

// The open file a verb works on.
struct OpenTarget {
  QString Name;      // record or object part
  QString FileName;  // the open file's full name once resolved
  int Kind = okNone;
  bool Resolved = false;  // found among the open files already
};

void NoReloadUnlessGiven() {
  CommandOptions& cmd = Interp().Cmd;
  if (!cmd.OptReloadGiven) cmd.OptReload = false;
}

// The reference cut; false when the verb stops (syntax check, a code, or an
// empty file).
bool CutReference(const QString& args, OpenTarget& t) {
  QString spec;
  if (!ParseObjectReference(args, t.Name, spec, t.FileName, t.Kind) || Ev().SyntaxCheckOnly || StatusSet())
    return false;
  if (t.FileName.isEmpty()) return FailState(2);
  return true;
}

// Open-file resolution: a file without a type is looked for among every open
// file and takes the kind of what it is open as.
bool ResolveOpenTarget(const QString& args, OpenTarget& t) {
  if (!CutReference(args, t)) return false;
  if (t.Kind != okNone) return true;
  QString full, word;
  FindOpenFile(t.FileName, full, word);
  if (full.isEmpty()) return FailState(2);
  t.FileName = full;
  t.Kind = KindFromWord(word);
  t.Resolved = true;
  return true;
}

QString OpenWordOfKind(int kind) {
  switch (kind) {
    case okTable: return QStringLiteral("DAT");
    case okFrameSet: return QStringLiteral("SFD");
    case okObject: return QStringLiteral("OBJ");
    case okDataSelect: return QStringLiteral("DS");
    default: return WindowWordOfKind(kind);
  }
}

// Inside a kind's branch: the file as open under that kind; StateCode 2 when
// it is not.
bool FindOpenOfKind(OpenTarget& t) {
  if (t.Resolved) return true;
  QString full, word = OpenWordOfKind(t.Kind);
  FindOpenFile(t.FileName, full, word);
  if (full.isEmpty()) return FailState(2);
  t.FileName = full;
  t.Resolved = true;
  return true;
}

// A screen named without an object works on the current data table.
bool ScreenAsCurrentTable(OpenTarget& t) {
  NoReloadUnlessGiven();
  if (Rt().CurrentDataFileName.isEmpty()) return FailState(5);
  Windows().OpenInBackground = OpeningInBackground();
  if (!OpenScreenWindow(t.FileName)) return FailState(2);
  t.Kind = okTable;
  t.FileName = Rt().CurrentDataFileName;
  t.Resolved = false;
  return true;
}

TSysDataFileInfo* DataFileEntry(const QString& fileName) {
  QString alias, table;
  SplitDataFileName(fileName, alias, table);
  const int at = FindDataFile(alias, table);
  return at > 0 ? &DataFiles().OpenDataFileTable.At(at) : nullptr;
}

// The nested-edit guard: a screen shown while another screen sits on top of
// the window stack in a nested edit must not be closed or hidden.
bool NestedEditBlocks() {
  auto* screen = qobject_cast<TSysDBBrowseForm*>(Windows().CurrentWindow.data());
  if (!screen || !(screen->Flags.EditMode || !screen->Flags.Free)) return false;
  if (screen == Windows().TopWindow.data()) return false;
  return !FailState(39);
}

// Opens the screen with the window-stack top kept as it was.
template <typename Open>
bool OpenKeepingTop(Open open) {
  QPointer<QWidget> top = Windows().TopWindow;
  const bool opened = open();
  Windows().TopWindow = top;
  return opened;
}

// Closes a screen window for good: FLUSH's marks, then the close (later when
// nested edits are open).
void CloseScreen(TSysDBBrowseForm* screen) {
  screen->Flushed = true;
  screen->Flags.CloseResumes = false;
  if (screen->NestedEdits > 0) screen->CloseLater = true;
  if (WindowKind* kind = WindowKindFor(QStringLiteral("SCR"))) kind->Close(screen);
}

void CloseWindow(QWidget* form) {
  if (WindowEditFlags* flags = WindowFlags(form)) flags->CloseResumes = false;
  if (WindowKind* kind = WindowKindOf(form)) kind->Close(form);
  else form->close();
}

void HideWindow(QWidget* form) {
  form->hide();
  if (WindowEditFlags* flags = WindowFlags(form)) flags->Hidden = true;
}

// The window of a document, program or memory file, opened (in the
// background when a waiting program's window is on top); nullptr when it
// cannot be.
QWidget* OpenFileWindow(int kind, const QString& fileName) {
  Windows().OpenInBackground = OpeningInBackground();
  if (!OpenWindowOfKind(kind, fileName)) return nullptr;
  return Windows().CurrentWindow.data();
}

// ---- STORE ----

// The open window STORE saves when its argument is a name that is not open:
// the current file of the kind the name's extension gives.
bool WindowForNewName(OpenTarget& t, QString& window) {
  const QString ext = ExtractFileExt(t.FileName).toUpper();
  if (ext == u".DAT" || ext == u".DB" || ext == u".DS") return FailState(2);
  if (ext == u".MEM") window = Rt().CurrentMemoryFile;
  else if (ext == u".PRG") window = Rt().CurrentProgramFile;
  else if (ext == u".VOT" || ext == u".TXT" || ext == u".WP") window = Rt().CurrentDocumentFile;
  else window = Rt().CurrentFileName;
  if (window.isEmpty()) return FailState(2);
  QString full, word;
  FindOpenFile(window, full, word);
  if (full.isEmpty()) return FailState(2);
  window = full;
  t.Kind = KindFromWord(word);
  return true;
}

void SaveInPlace(QWidget* form) {
  if (auto* document = qobject_cast<TSysWPEditForm*>(form)) document->SysWPSave();
  else if (auto* program = qobject_cast<TSysProgEditForm*>(form)) program->SysWPSave();
  else if (auto* memory = qobject_cast<TSysMemEditor*>(form)) memory->SaveMEM();
}

void StoreUnder(QWidget* form, const QString& name) {
  if (auto* document = qobject_cast<TSysWPEditForm*>(form)) document->SysWPStore(name);
  else if (auto* program = qobject_cast<TSysProgEditForm*>(form)) program->SysWPStore(name);
  else if (auto* memory = qobject_cast<TSysMemEditor*>(form)) memory->MemStore(name);
}

// The window is saved in place when it holds the file named; otherwise it (or,
// when it cannot be opened, the current window of the kind) is stored under
// the name.
void StoreFileWindow(const OpenTarget& t, const QString& window) {
  RunTimeState& rt = Rt();
  try {
    QWidget* form = OpenFileWindow(t.Kind, window);
    if (form && window.toUpper() == t.FileName.toUpper()) {
      SaveInPlace(form);
      return;
    }
    if (!form) {
      const QString current = CurrentFileOfKind(t.Kind);
      if (!current.isEmpty()) form = OpenFileWindow(t.Kind, current);
    }
    if (!form) {
      FailState(33);
      return;
    }
    rt.ErrorCode = 0;
    rt.StateCode = 0;
    StoreUnder(form, t.FileName);
  } catch (const Exception&) {
    FailState(33);
  }
}

void StoreTableRecord(const QString& fileName) {
  try {
    if (!OpenScreenForDataFile(fileName)) return;
    StoreRecord();
  } catch (const Exception&) {
    FailState(33);
  }
}

void StoreDataSelectRow(const QString& fileName) {
  TDataSorcerer* source = GetDataSelectSorcerer(fileName);
  if (!source) return;
  try {
    if (source->State() == dsEdit || source->State() == dsInsert) source->Post();
  } catch (const Exception&) {
    FailState(30);
  }
}

// ---- FLUSH ----

void FlushTable(const QString& fileName) {
  try {
    if (!OpenKeepingTop([&] { return OpenScreenForDataFile(fileName); })) return;
    QString alias, table;
    SplitDataFileName(fileName, alias, table);
    if (ApplyDataFileUpdates(alias, table)) return;
    if (NestedEditBlocks()) return;
    TSysDataFileInfo* entry = DataFileEntry(fileName);
    if (auto* screen = entry ? qobject_cast<TSysDBBrowseForm*>(entry->Form.data()) : nullptr) {
      CloseScreen(screen);
      return;
    }
    if (!DeactivateDataFile(alias, table) && !StatusSet()) {
      ErrorInfo().LastErrorDescription = QStringLiteral("File Already Inactive");
      FailState(2);
    }
  } catch (const Exception&) {
    FailState(33);
  }
}

void FlushDataSelect(const QString& fileName) {
  try {
    if (!Rt().DBCache) {
      DeactivateDataSelect(fileName);
      return;
    }
    if (!ApplyDataSelectUpdates(fileName) && Rt().ErrorCode == 0) DeactivateDataSelect(fileName);
  } catch (const Exception&) {
    FailState(33);
  }
}

// The call parameters are assigned in the memory file that is current once
// the flushed one is gone.
void AssignCallParameters() {
  const QStringList& parameters = Rt().CallParameters;
  if (parameters.isEmpty()) return;
  VerbEvaluate(parameters.join(u':'));
}

// ---- NUDGE ----

void NudgeDataSelect(const QString& fileName) {
  TDataSorcerer* source = GetDataSelectSorcerer(fileName);
  if (!source) {
    FailState(3);
    return;
  }
  try {
    try {
      source->FinishEdit();
    } catch (const Exception&) {
    }
    if (Interp().Cmd.OptReverse) source->Prior();
    else source->Next();
    if (source->Bof() || source->Eof()) FailState(3);
  } catch (const Exception&) {
    FailState(3);
  }
}

// Opens the window of a document, program or memory file and acts on it; a
// window that cannot be opened, or an action that raises, is 33.
template <typename Act>
bool WithFileWindow(const OpenTarget& t, Act act) {
  try {
    QWidget* form = OpenFileWindow(t.Kind, t.FileName);
    if (!form) return FailState(33);
    act(form);
    return true;
  } catch (const Exception&) {
    return FailState(33);
  }
}

void NudgeWindow(const OpenTarget& t) {
  // The windows read ";RVS" themselves.
  WithFileWindow(t, [](QWidget* form) {
    if (auto* document = qobject_cast<TSysWPEditForm*>(form)) document->Nudge();
    else if (auto* program = qobject_cast<TSysProgEditForm*>(form)) program->Nudge();
  });
}

}  // namespace

void VerbStore(const QString& args) {
  NoReloadUnlessGiven();
  OpenTarget t;
  if (!CutReference(args, t)) return;
  QString window;
  if (t.Kind == okNone) {
    QString full, word;
    FindOpenFile(t.FileName, full, word);
    if (!full.isEmpty()) {
      t.FileName = full;
      t.Kind = KindFromWord(word);
      window = full;
    } else if (!WindowForNewName(t, window)) {
      return;
    }
    t.Resolved = true;
  }
  Interp().SaveAsHtml = false;

  switch (t.Kind) {
    case okScreen:
      if (!FindOpenOfKind(t)) return;
      if (!t.Name.isEmpty()) {
        Rt().CurrentQueryObject = t.Name + u'[' + t.FileName;
        RunObjectCommand(QStringLiteral("STORE"), Rt().CurrentQueryObject);
        return;
      }
      if (!ScreenAsCurrentTable(t)) return;
      return StoreTableRecord(t.FileName);
    case okObject:
      if (!FindOpenOfKind(t)) return;
      Rt().CurrentQueryObject = t.FileName;
      RunObjectCommand(QStringLiteral("STORE"), Rt().CurrentQueryObject);
      return;
    case okDataSelect:
      if (!FindOpenOfKind(t)) return;
      return StoreDataSelectRow(t.FileName);
    case okTable:
      if (!FindOpenOfKind(t)) return;
      return StoreTableRecord(t.FileName);
    case okDocument:
    case okProgram:
    case okMemory:
      if (window.isEmpty()) {
        if (!FindOpenOfKind(t)) return;
        window = t.FileName;
      }
      return StoreFileWindow(t, window);
    default: return;
  }
}

void VerbFlush(const QString& args) {
  NoReloadUnlessGiven();
  OpenTarget t;
  if (!ResolveOpenTarget(args, t)) return;
  switch (t.Kind) {
    case okTable:
      if (!FindOpenOfKind(t)) return;
      return FlushTable(t.FileName);
    case okScreen: {
      if (!FindOpenOfKind(t)) return;
      if (!t.Name.isEmpty()) {
        Rt().CurrentQueryObject = t.Name + u'[' + t.FileName;
        RunObjectCommand(QStringLiteral("FLUSH"), Rt().CurrentQueryObject);
        return;
      }
      try {
        if (!OpenKeepingTop([&] { return OpenScreenWindow(t.FileName); })) return;
        if (NestedEditBlocks()) return;
        if (auto* screen = qobject_cast<TSysDBBrowseForm*>(Windows().CurrentWindow.data())) CloseScreen(screen);
      } catch (const Exception&) {
        FailState(33);
      }
      return;
    }
    case okDocument:
    case okProgram:
    case okMemory: {
      if (!FindOpenOfKind(t) || !WithFileWindow(t, CloseWindow)) return;
      if (t.Kind == okMemory) AssignCallParameters();
      return;
    }
    case okDataSelect:
      if (!FindOpenOfKind(t)) return;
      return FlushDataSelect(t.FileName);
    case okObject:
      if (!FindOpenOfKind(t)) return;
      Rt().CurrentQueryObject = t.FileName;
      RunObjectCommand(QStringLiteral("FLUSH"), Rt().CurrentQueryObject);
      return;
    case okFrameSet:
      if (!FindOpenOfKind(t)) return;
      CloseFrameSet(t.FileName);
      return;
    default: return;
  }
}

void VerbHide(const QString& args) {
  NoReloadUnlessGiven();
  OpenTarget t;
  if (!ResolveOpenTarget(args, t)) return;
  switch (t.Kind) {
    case okTable: {
      if (!FindOpenOfKind(t)) return;
      try {
        if (!OpenKeepingTop([&] { return OpenScreenForDataFile(t.FileName); })) return;
        if (NestedEditBlocks()) return;
        TSysDataFileInfo* entry = DataFileEntry(t.FileName);
        if (QWidget* screen = entry ? entry->Form.data() : nullptr) HideWindow(screen);
        else FailState(65);
      } catch (const Exception&) {
        FailState(33);
      }
      return;
    }
    case okScreen: {
      if (!FindOpenOfKind(t)) return;
      try {
        if (!OpenKeepingTop([&] { return OpenScreenWindow(t.FileName); })) return;
        if (NestedEditBlocks()) return;
        if (QWidget* screen = Windows().CurrentWindow.data()) HideWindow(screen);
      } catch (const Exception&) {
        FailState(33);
      }
      return;
    }
    case okDocument:
    case okProgram:
    case okMemory: {
      if (FindOpenOfKind(t)) WithFileWindow(t, HideWindow);
      return;
    }
    default: return;
  }
}

void VerbNudge(const QString& args) {
  OpenTarget t;
  if (!ResolveOpenTarget(args, t)) return;
  switch (t.Kind) {
    case okScreen:
      if (!FindOpenOfKind(t)) return;
      NoReloadUnlessGiven();
      if (!t.Name.isEmpty()) {
        Rt().CurrentQueryObject = t.Name + u'[' + t.FileName;
        RunObjectCommand(QStringLiteral("NUDGE"), Rt().CurrentQueryObject);
        return;
      }
      if (!ScreenAsCurrentTable(t)) return;
      [[fallthrough]];
    case okTable:
      if (!FindOpenOfKind(t)) return;
      NoReloadUnlessGiven();
      try {
        if (!OpenScreenForDataFile(t.FileName)) return;
        MoveRecord();
      } catch (const Exception&) {
        FailState(3);
      }
      return;
    case okObject:
      if (!FindOpenOfKind(t)) return;
      Rt().CurrentQueryObject = t.FileName;
      RunObjectCommand(QStringLiteral("NUDGE"), Rt().CurrentQueryObject);
      return;
    case okDataSelect:
      if (!FindOpenOfKind(t)) return;
      return NudgeDataSelect(t.FileName);
    case okDocument:
    case okProgram:
      if (!FindOpenOfKind(t)) return;
      return NudgeWindow(t);
    default: return;
  }
}
