// DELETE, PRINT, CLEAR and HELP.
//
// DELETE, PRINT and CLEAR reach their object through GET, which opens it and
// makes its window current, then hand the work to the handler of the kind GET
// reached (PRINT: of the window's kind). GET never sees ";TO" or ";ALL": they are taken off
// around it and given back for the service. HELP chooses the help file and the
// topic; this system has no Windows help viewer, so showing a topic reports
// that the operation is not available.
#include <QFileInfo>
#include <QWidget>

#include "runtime/errorcodes.h"
#include "interpreter/interpstate.h"
#include "interpreter/objectkinds.h"
#include "interpreter/objectref.h"
#include "interpreter/objectverbs.h"
#include "interpreter/verbs.h"
#include "language/evalstate.h"
#include "runtime/filenames.h"
#include "runtime/folders.h"
#include "runtime/runtime.h"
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

// A current window that shows records (a screen over a table).
bool CurrentWindowShowsRecords() {
  QWidget* window = Windows().CurrentWindow.data();
  ObjectKindHandler* handler = HandlerOfWindow(window);
  return handler && handler->ShowsRecords(window);
}

}  // namespace

void VerbDelete(const QString& args) {
  const int kind = GetWithoutRange(args, false);
  if (Ev().SyntaxCheckOnly || StatusSet()) return;
  const bool records = CurrentWindowShowsRecords();
  if (records || kind == okTable) HandlerFor(okTable).Delete();
  if (kind != okTable && kind != okNone) HandlerFor(kind).Delete();
}

void VerbPrint(const QString& args) {
  CommandOptions& cmd = Interp().Cmd;
  if (!cmd.OptReloadGiven) {
    cmd.OptReload = false;
    cmd.OptReloadGiven = true;
  }
  GetWithoutRange(args, true);
  if (Ev().SyntaxCheckOnly || StatusSet()) return;
  QWidget* window = Windows().CurrentWindow.data();
  if (ObjectKindHandler* handler = HandlerOfWindow(window)) handler->Print(window);
}

void VerbClear(const QString& args) {
  int kind = GetWithoutRange(args, false);
  if (Ev().SyntaxCheckOnly || StatusSet()) return;
  if (kind == okScreen && CurrentWindowShowsRecords() && !Rt().CurrentDataFileName.isEmpty()) kind = okTable;
  if (kind != okNone) HandlerFor(kind).Clear();
}

void VerbHelp(const QString& args) {
  RunTimeState& rt = Rt();
  QString name, spec, fileName;
  int kind = okNone;
  ParseObjectReference(args, name, spec, fileName, kind);
  if (Ev().SyntaxCheckOnly || rt.ErrorCode == ErrSyntax || rt.StateCode == ErrSyntax) return;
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
