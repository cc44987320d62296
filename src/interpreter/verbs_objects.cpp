// STORE, FLUSH, HIDE and NUDGE: the verbs that act on a file that is already
// open (they never look on disk), found through its object reference.
//
// Each cuts its reference, finds the open file and its kind, and hands the work
// to the kind's handler (objectkinds.h). STORE keeps the last good copy of a
// file because the windows save through a temporary file.
#include "core/convert.h"
#include "interpreter/interpstate.h"
#include "interpreter/objectkinds.h"
#include "interpreter/objectref.h"
#include "interpreter/objectverbs.h"
#include "interpreter/verbs.h"
#include "language/evalstate.h"
#include "runtime/fileresolve.h"
#include "runtime/filenames.h"
#include "runtime/runtime.h"

namespace {

void ObjectNoReloadUnlessGiven() {
  CommandOptions& cmd = Interp().Cmd;
  if (!cmd.OptReloadGiven) cmd.OptReload = false;
}

// The reference cut; false when the verb stops (syntax check, a code, or an
// empty file).
bool CutReference(const QString& args, ObjectTarget& t) {
  QString spec;
  if (!ParseObjectReference(args, t.Name, spec, t.FileName, t.Kind) || Ev().SyntaxCheckOnly || StatusSet())
    return false;
  if (t.FileName.isEmpty()) return FailState(ErrFileNotFound);
  return true;
}

// Open-file resolution: a file without a type is looked for among every open
// file and takes the kind of what it is open as.
bool ResolveOpenTarget(const QString& args, ObjectTarget& t) {
  if (!CutReference(args, t)) return false;
  if (t.Kind != okNone) return true;
  QString full, word;
  FindOpenFile(t.FileName, full, word);
  if (full.isEmpty()) return FailState(ErrFileNotFound);
  t.FileName = full;
  t.Kind = KindFromWord(word);
  t.Resolved = true;
  return true;
}

// The open window STORE saves when its argument is a name that is not open:
// the current file of the kind the name's extension gives.
bool WindowForNewName(ObjectTarget& t, QString& window) {
  const QString ext = ExtractFileExt(t.FileName).toUpper();
  if (ext == u".DAT" || ext == u".DB" || ext == u".DS") return FailState(ErrFileNotFound);
  if (ext == u".MEM") window = Rt().CurrentMemoryFile;
  else if (ext == u".PRG") window = Rt().CurrentProgramFile;
  else if (ext == u".VOT" || ext == u".TXT" || ext == u".WP") window = Rt().CurrentDocumentFile;
  else window = Rt().CurrentFileName;
  if (window.isEmpty()) return FailState(ErrFileNotFound);
  QString full, word;
  FindOpenFile(window, full, word);
  if (full.isEmpty()) return FailState(ErrFileNotFound);
  window = full;
  t.Kind = KindFromWord(word);
  return true;
}

}  // namespace

void VerbStore(const QString& args) {
  ObjectNoReloadUnlessGiven();
  ObjectTarget t;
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
  if (t.Kind != okNone) HandlerFor(t.Kind).Store(t, window);
}

void VerbFlush(const QString& args) {
  ObjectNoReloadUnlessGiven();
  ObjectTarget t;
  if (!ResolveOpenTarget(args, t)) return;
  if (t.Kind != okNone) HandlerFor(t.Kind).Flush(t);
}

void VerbHide(const QString& args) {
  ObjectNoReloadUnlessGiven();
  ObjectTarget t;
  if (!ResolveOpenTarget(args, t)) return;
  if (t.Kind != okNone) HandlerFor(t.Kind).Hide(t);
}

void VerbNudge(const QString& args) {
  ObjectTarget t;
  if (!ResolveOpenTarget(args, t)) return;
  if (t.Kind != okNone) HandlerFor(t.Kind).Nudge(t);
}
