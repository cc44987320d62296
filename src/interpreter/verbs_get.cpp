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
#include <QPointer>
#include <QVariantList>
#include <QWidget>

#include "database/dataaccess.h"
#include "core/convert.h"
#include "database/datafiles.h"
#include "database/datasorcerer.h"
#include "database/records.h"
#include "runtime/errorcodes.h"
#include "interpreter/interpstate.h"
#include "interpreter/objectref.h"
#include "interpreter/objectverbs.h"
#include "interpreter/options.h"
#include "interpreter/programstore.h"
#include "interpreter/verbs.h"
#include "language/evalstate.h"
#include "language/evaluator.h"
#include "memfiles/memeditor.h"
#include "core/errors.h"
#include "screens/browseform.h"
#include "runtime/framesets.h"
#include "runtime/fileresolve.h"
#include "runtime/filenames.h"
#include "shell/mainform.h"
#include "runtime/modal.h"
#include "runtime/openfiles.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "wordproc/progeditform.h"
#include "wordproc/wpeditform.h"

namespace {

struct GetRequest {
  QString RecordPart;
  QString FileName;
  bool ByNumber = false;
  bool Resolved = false;    // FileName is the resolver's full name already
  bool Background = false;  // open without activating: a program waits on the top window
};


void NotFound(const QString& name) {
  Rt().StateCode = 2;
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

// The file of a branch: the name resolved by its extension already, or
// resolved now as the branch's kind.
bool Resolve(const GetRequest& req, const char* word, QString& full) {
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

// Runs an opener with the one-shot background flag; the flag never outlives
// the call, whether or not the opener took it.
template <typename Opener>
bool CallOpener(const GetRequest& req, Opener open) {
  Windows().OpenInBackground = req.Background;
  const bool ok = open();
  Windows().OpenInBackground = false;
  return ok;
}

void ClearReloadUnlessGiven() {
  CommandOptions& cmd = Interp().Cmd;
  if (!cmd.OptReloadGiven) cmd.OptReload = false;
}

// GET of an empty file name: the main menu's New command of the kind.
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

bool GetTable(const GetRequest& req) {
  QString full;
  if (!Resolve(req, "DAT", full)) return false;
  ClearReloadUnlessGiven();
  if (!CallOpener(req, [&] { return OpenScreenForDataFile(full); })) return true;
  if (req.RecordPart.isEmpty()) return true;
  if (req.ByNumber) {
    int n = 0;
    if (!ReferenceNumber(req.RecordPart, n)) Rt().StateCode = 33;
    else GotoRecordNumber(n);
  } else {
    FindByKey(req.RecordPart, Interp().Cmd.OptKeyIndex);
  }
  return true;
}

bool GetDocument(const GetRequest& req) {
  RunTimeState& rt = Rt();
  if (req.FileName.isEmpty()) {
    NewFileWindow(QStringLiteral("WP"), req.Background);
    return true;
  }
  QString full;
  if (!Resolve(req, "WP", full)) return false;
  if (!CallOpener(req, [&] { return OpenDocumentWindow(full); })) return true;
  auto* doc = qobject_cast<TSysWPEditForm*>(Windows().CurrentWindow.data());
  if (!doc) return true;
  const bool webPage = doc->NotebookPage == u"WebViewer";
  if (Interp().Cmd.OptRefresh) {
    if (webPage) ReportNotSupported();  // no browser control to reload the page
    else if (doc->FastEval) doc->SysWPSetNormalEval();
    else doc->SysWPRefreshData(1);
  }
  if (!req.RecordPart.isEmpty()) {
    int n = 0;
    if (!req.ByNumber || webPage || !ReferenceNumber(req.RecordPart, n)) rt.StateCode = 33;
    else doc->SysWPGetPage(n);
  } else {
    doc->MoveToBottomIfNeeded();
  }
  if (!Interp().Cmd.DisplayLock && !req.Background && doc->NotebookPage == u"Document")
    doc->SysWPEditor->setFocus();
  return true;
}

bool GetMemory(const GetRequest& req) {
  if (req.FileName.isEmpty()) {
    NewFileWindow(QStringLiteral("MEM"), req.Background);
    return true;
  }
  QString full;
  if (!Resolve(req, "MEM", full)) return false;
  if (!CallOpener(req, [&] { return OpenMemoryWindow(full); })) return false;
  if (req.RecordPart.isEmpty()) return true;
  if (auto* memory = qobject_cast<TSysMemEditor*>(Windows().CurrentWindow.data()))
    memory->GetVarFromMem(req.RecordPart);
  return true;
}

bool GetScreen(const GetRequest& req) {
  QString full;
  if (!Resolve(req, "SCR", full)) return false;
  ClearReloadUnlessGiven();
  if (!CallOpener(req, [&] { return OpenScreenWindow(full); })) return false;
  if (req.RecordPart.isEmpty()) return true;
  QString object, kind = QStringLiteral("OBJ");
  ResolveOpenOrFile(req.RecordPart, object, kind);
  // Only an object of an open screen counts, never a file of that name.
  if (object.isEmpty() || kind != u"OBJ") {
    Rt().StateCode = 81;
    return true;
  }
  Rt().CurrentQueryObject = object;
  FirstLastRefresh(object, false);
  return true;
}

bool GetObject(const GetRequest& req) {
  if (req.FileName.isEmpty()) {
    Rt().StateCode = 81;
    return true;
  }
  Rt().CurrentQueryObject = req.FileName;
  CommandOptions& cmd = Interp().Cmd;
  const bool locate = !req.RecordPart.isEmpty();
  if (locate && !cmd.OptFirst && !cmd.OptLast) cmd.OptLocateValues = req.RecordPart;
  FirstLastRefresh(req.FileName, locate);
  return true;
}

// The key values of a locate on several fields: the i-th ";" piece for each
// field, and the rest of the text for every field the pieces do not reach.
QVariantList LocateValues(QString values, int fieldCount) {
  QVariantList out;
  if (fieldCount <= 1) {
    out << values;
    return out;
  }
  for (int i = 0; i < fieldCount; ++i) {
    const qsizetype semi = values.indexOf(u';');
    if (semi < 0) {
      out << values;
      continue;
    }
    out << values.left(semi);
    values.remove(0, semi + 1);
  }
  return out;
}

void LocateInSelect(TDataSorcerer& source, const QString& recordPart) {
  CommandOptions& cmd = Interp().Cmd;
  cmd.OptLocateValues = QString(recordPart).replace(u',', u';');
  const int fieldCount = int(cmd.OptKeyIndex.count(u',')) + 1;
  cmd.OptKeyIndex.replace(u',', u';');
  try {
    if (!source.Locate(cmd.OptKeyIndex, LocateValues(cmd.OptLocateValues, fieldCount), cmd.OptPartial))
      Rt().StateCode = 1;
  } catch (const std::exception&) {
    Rt().StateCode = 5;
  }
}

bool GetDataSelect(const GetRequest& req) {
  QString full;
  if (!Resolve(req, "DS", full)) return false;
  const CommandOptions& cmd = Interp().Cmd;
  try {
    if (FindDataSelect(full) == 0) {
      OpenDataSelect(full, true);
      if (FindDataSelect(full) == 0) return true;
    }
    Rt().CurrentDataSelectName = full;
    TDataSorcerer* source = GetDataSelectSorcerer(full);
    if (!source) return true;
    if (cmd.OptFirst) source->First();
    else if (cmd.OptLast) source->Last();
    else if (!req.RecordPart.isEmpty()) LocateInSelect(*source, req.RecordPart);
    if (cmd.OptRefresh) {
      try {
        source->FinishEdit();
        source->Refresh();
      } catch (const std::exception&) {
      }
    }
  } catch (const std::exception&) {
  }
  return true;
}

bool GetProgram(const GetRequest& req) {
  RunTimeState& rt = Rt();
  if (req.FileName.isEmpty()) {
    NewFileWindow(QStringLiteral("PRG"), req.Background);
    return true;
  }
  QString full;
  if (!Resolve(req, "PRG", full)) return false;
  if (!CallOpener(req, [&] { return OpenProgramWindow(full); })) return true;
  if (req.RecordPart.isEmpty()) return true;
  int n = 0;
  if (!req.ByNumber || !ReferenceNumber(req.RecordPart, n)) {
    rt.StateCode = 33;
    return true;
  }
  if (auto* editor = qobject_cast<TSysProgEditForm*>(Windows().CurrentWindow.data())) editor->SysWPGetPage(n);
  return true;
}

bool GetFrameSet(const GetRequest& req) {
  QString full;
  if (!Resolve(req, "SFD", full)) return false;
  CallOpener(req, [&] { return OpenFrameSet(full); });
  return true;
}

}  // namespace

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
      rt.StateCode = 2;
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
      rt.StateCode = 2;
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
    case TypeSpec::BadType: rt.StateCode = 5; return;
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
      rt.StateCode = 2;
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
    // A file GET cannot show (a menu, a settings file, an unreadable file) is
    // refused rather than passed over in silence.
    if (kind == okNone) {
      rt.StateCode = 17;
      ErrorInfo().LastErrorDescription = full;
      return;
    }
  }

  bool carryOn = true;
  switch (kind) {
    case okTable: carryOn = GetTable(req); break;
    case okDocument: carryOn = GetDocument(req); break;
    case okMemory: carryOn = GetMemory(req); break;
    case okScreen: carryOn = GetScreen(req); break;
    case okObject: carryOn = GetObject(req); break;
    case okDataSelect: carryOn = GetDataSelect(req); break;
    case okProtected: LoadProgramFile(req.FileName); break;
    case okProgram: carryOn = GetProgram(req); break;
    case okFrameSet: carryOn = GetFrameSet(req); break;
    default: break;
  }
  if (carryOn) Rt().GetReachedObject = kind == okObject;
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
  auto* screen = qobject_cast<TSysDBBrowseForm*>(window.data());
  auto* document = qobject_cast<TSysWPEditForm*>(window.data());
  auto* memory = qobject_cast<TSysMemEditor*>(window.data());
  // A window a waiting program already edits is not edited twice; a screen
  // edited that way takes a table reference as "edit the current record".
  if (screen && (!screen->Flags.Free || screen->NestedEdits > 0)) {
    if (screen->DataSource && kind == okTable) EditRecord();
    else rt.StateCode = 46;
    return;
  }
  if ((document && !document->Flags.Free) || (memory && !memory->Flags.Free)) {
    rt.StateCode = 46;
    return;
  }

  Interp().Cmd.WaitForUser = true;
  if (!window) return;
  window->setEnabled(true);
  DisableOtherForms(window);
  window->raise();
  if (WindowKind* windowKind = WindowKindOf(window)) {
    WindowEditFlags* flags = windowKind->Flags(window);
    flags->EditMode = true;
    flags->Free = false;
  }
  if (screen && screen->DataSource) EditRecord();
  if (document) document->SysWPSetNormalEval();
}
