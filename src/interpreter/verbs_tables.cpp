// FORMAT (a designer, or from a running program an emptied table), VE (a table
// rebuilt from its format file) and LINK (master and detail tables).
//
// What happens to a table is the table handler's (objectkinds.h); the verbs
// cut the reference, decide the kind and ask. The designers that the FORMAT
// shortcuts name come with their subsystems and answer 998 until then.
#include "interpreter/interpstate.h"
#include "interpreter/objectkinds.h"
#include "interpreter/objectref.h"
#include "interpreter/objectverbs.h"
#include "interpreter/options_internal.h"
#include "interpreter/verbs.h"
#include "language/evalstate.h"
#include "runtime/errorcodes.h"
#include "runtime/fileresolve.h"
#include "runtime/filenames.h"
#include "runtime/messagebox.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"

namespace {

void NoReloadUnlessGiven() {
  CommandOptions& cmd = Interp().Cmd;
  if (!cmd.OptReloadGiven) cmd.OptReload = false;
}

// The designers FORMAT opens on a bare type.
bool IsDesignerShortcut(const QString& upper) {
  static const char* const shortcuts[] = {"[.SCR]", "[.DB]", "[.DAT]", "[.DS]", "[.MNU]", "[.INI]", "[.SPR]", "[.TBR]"};
  for (const char* s : shortcuts)
    if (upper == QLatin1String(s)) return true;
  return false;
}

// The kind word a FORMAT name looks for by its extension ("" for any kind).
QString FormatKindWord(const QString& fileName) {
  const QString ext = ExtractFileExt(fileName).toUpper();
  if (ext == QLatin1String(".SCR")) return QStringLiteral("SCR");
  if (ext == QLatin1String(".DB") || ext == QLatin1String(".DAT")) return QStringLiteral("DAT");
  return QString();
}

// ";ASK" before a table is emptied: its text is the question, "Y" the
// standard one. False when the user says No.
bool ConfirmEmpty(const QString& fullName) {
  const QString& ask = Interp().Cmd.OptAsk;
  if (ask.isEmpty()) return true;
  const QString question = ask.compare(QStringLiteral("Y"), Qt::CaseInsensitive) == 0
                               ? QStringLiteral("Scratch Original Data File: ") + fullName
                               : ask;
  return ShowMessageBox(question, mtWarning, mbYes | mbNo) == mrYes;
}

}  // namespace

void VerbFormat(const QString& args) {
  const QString shortcut = opt::Trim(args).toUpper();
  if (shortcut == u"[.DB]" || shortcut == u"[.DAT]") {
    // The table-format designer on a new table.
    if (!Ev().SyntaxCheckOnly) HandlerFor(okTable).Format(ObjectTarget{QString(), QString(), okTable, false});
    return;
  }
  if (IsDesignerShortcut(shortcut)) {
    if (!Ev().SyntaxCheckOnly) ReportNotSupported();
    return;
  }
  NoReloadUnlessGiven();
  QString name, spec, fileName;
  int kind = okNone;
  if (!ParseObjectReference(args, name, spec, fileName, kind) || Ev().SyntaxCheckOnly || StatusSet()) return;
  QString full = fileName;
  if (kind == okNone) {
    QString word = FormatKindWord(fileName);
    const QString wanted = word;
    FindOpenFile(fileName, full, word);
    if (full.isEmpty()) {
      word = wanted;
      ResolveFileName(fileName, full, word);
    }
    if (full.isEmpty()) {
      // Found nowhere: a new table of that name.
      full = fileName;
      word = QStringLiteral("DAT");
    }
    kind = KindFromWord(word);
  }
  if (kind != okTable) {
    FailState(ErrInvalidFormat);
    return;
  }
  if (Rt().ProgramRunning && !ConfirmEmpty(full)) return;
  ObjectTarget target{name, full, okTable, true};
  HandlerFor(okTable).Format(target);
}

void VerbVE(const QString& args) {
  QString fileName = opt::Trim(args);
  if (fileName.isEmpty()) {
    fileName = Rt().CurrentDataFileName;
  } else {
    QString name, spec;
    int kind = okNone;
    if (!ParseObjectReference(args, name, spec, fileName, kind)) return;
  }
  if (StatusSet() || Ev().SyntaxCheckOnly) return;
  if (fileName.isEmpty()) {
    FailState(ErrFileNotFound);
    return;
  }
  HandlerFor(okTable).Rebuild(fileName);
}

// keys[master links the current table to master; CLEAR alone removes the link.
void VerbLink(const QString& args) {
  if (opt::Trim(args).isEmpty()) {
    FailState(ErrSyntax);
    return;
  }
  QString keys, spec, master;
  int kind = okNone;
  if (!ParseObjectReference(args, keys, spec, master, kind) || StatusSet() || Ev().SyntaxCheckOnly) return;
  if (Rt().CurrentDataFileName.isEmpty()) {
    FailState(ErrFileNotFound);
    return;
  }
  if (spec.isEmpty()) {
    if (opt::Trim(keys).compare(QStringLiteral("CLEAR"), Qt::CaseInsensitive) != 0) {
      FailState(ErrFileNotFound);
      return;
    }
    master.clear();
  }
  HandlerFor(okTable).Link(opt::Trim(keys), master);
}
