// DELETE, PRINT, CLEAR and HELP.
//
// DELETE, PRINT and CLEAR reach their object through GET, which opens it and
// makes its window current, then hand the work to the window or record service
// of the kind GET reached. GET never sees ";TO" or ";ALL": they are taken off
// around it and given back for the service. HELP chooses the help file and the
// topic; this system has no Windows help viewer, so showing a topic reports
// that the operation is not available.
#include <QFileInfo>
#include <QWidget>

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
#include "runtime/filenames.h"
#include "runtime/folders.h"
#include "runtime/runtime.h"
#include "wordproc/progeditform.h"
#include "wordproc/wpeditform.h"
#include "runtime/windowlists.h"

namespace {

// GET without the range and whole-file options, which are the verb's own.
int GetWithoutRange(const QString& args, bool keepAll) {
  CommandOptions& cmd = Interp().Cmd;
  const QString to = cmd.OptToValue;
  const bool all = cmd.OptAll;
  cmd.OptToValue.clear();
  if (!keepAll) cmd.OptAll = false;
  int kind = okNone;
  VerbGet(kind, args);
  cmd.OptToValue = to;
  cmd.OptAll = all;
  return kind;
}

template <typename Form>
Form* CurrentAs() {
  return qobject_cast<Form*>(Windows().CurrentWindow.data());
}

TSysMemEditor* CurrentMemoryWindow() {
  if (auto* editor = CurrentAs<TSysMemEditor>()) return editor;
  return CurrentMemoryEditor();
}

bool ScreenWithData(const TSysDBBrowseForm* screen) { return screen && screen->DataSource; }

}  // namespace

QString& ApplicationHelpFile() {
  static QString file;
  return file;
}

void VerbDelete(const QString& args) {
  const int kind = GetWithoutRange(args, false);
  if (Ev().SyntaxCheckOnly || StatusSet()) return;
  if (ScreenWithData(CurrentAs<TSysDBBrowseForm>()) || kind == okTable) DeleteRecordOrFile();
  if (kind == okDocument)
    if (auto* document = CurrentAs<TSysWPEditForm>()) document->DeletePage();
  if (kind == okProgram && !Rt().ProgramRunning)
    if (auto* program = CurrentAs<TSysProgEditForm>()) program->DeletePage();
  if (kind == okMemory)
    if (TSysMemEditor* editor = CurrentMemoryWindow()) editor->Delete();
  if (kind == okObject) RunObjectCommand(QStringLiteral("DELETE"), Rt().CurrentQueryObject);
  if (kind == okDataSelect) {
    TDataSorcerer* source = GetDataSelectSorcerer(Rt().CurrentDataSelectName);
    try {
      if (!source) throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
      source->Delete();
    } catch (const Exception&) {
      FailState(30);
    }
  }
}

void VerbPrint(const QString& args) {
  CommandOptions& cmd = Interp().Cmd;
  if (!cmd.OptReloadGiven) {
    cmd.OptReload = false;
    cmd.OptReloadGiven = true;
  }
  GetWithoutRange(args, true);
  if (Ev().SyntaxCheckOnly || StatusSet()) return;
  if (auto* screen = CurrentAs<TSysDBBrowseForm>()) screen->PrintForm();
  else if (auto* document = CurrentAs<TSysWPEditForm>()) document->SysWPPrint();
  else if (auto* program = CurrentAs<TSysProgEditForm>()) program->SysProgPrint();
  else if (auto* editor = CurrentAs<TSysMemEditor>()) editor->PrintForm();
}

void VerbClear(const QString& args) {
  int kind = GetWithoutRange(args, false);
  if (Ev().SyntaxCheckOnly || StatusSet()) return;
  if (kind == okScreen && ScreenWithData(CurrentAs<TSysDBBrowseForm>()) && !Rt().CurrentDataFileName.isEmpty())
    kind = okTable;
  switch (kind) {
    case okDocument:
      if (auto* document = CurrentAs<TSysWPEditForm>()) document->ClearPage();
      return;
    case okProgram:
      if (Rt().ProgramRunning) return;
      if (auto* program = CurrentAs<TSysProgEditForm>()) program->ClearPage();
      return;
    case okMemory:
      if (TSysMemEditor* editor = CurrentMemoryWindow()) editor->Clear();
      return;
    case okTable: ClearRecordsRange(); return;
    default: return;
  }
}

void VerbHelp(const QString& args) {
  RunTimeState& rt = Rt();
  QString name, spec, fileName;
  int kind = okNone;
  ParseObjectReference(args, name, spec, fileName, kind);
  if (Ev().SyntaxCheckOnly || rt.ErrorCode == 5 || rt.StateCode == 5) return;
  // A missing current file does not stop HELP: it shows the contents.
  rt.ErrorCode = 0;
  rt.StateCode = 0;

  const QString ext = ExtractFileExt(fileName).toUpper();
  if (!fileName.isEmpty() && !SameFileName(fileName, Rt().CurrentFileName) && (ext.isEmpty() || ext == u".HLP")) {
    QString file = fileName;
    if (!file.contains(u'\\') && !file.contains(u'/') && !file.contains(u':'))
      file = WithPathDelimiter(Rt().DefProgramDir) + file;
    if (QFileInfo(LocalFileName(file)).isFile()) ApplicationHelpFile() = file;
  }
  // The contents, a context number, a jump name and a keyword all need the
  // Windows help viewer, which this system does not have.
  ReportNotSupported();
}
