// CD, MD and RD (change, make and remove a folder) and DI (pick a file with the
// open-file prompt and GET it).
//
// A folder named as plain text is taken as it stands and marked as a hard-coded
// path for the syntax check; anything else is evaluated. File names keep their
// case: the file system here tells upper from lower case.
#include <QDir>
#include <functional>

#include "interpreter/interpstate.h"
#include "interpreter/objectverbs.h"
#include "interpreter/options_internal.h"
#include "interpreter/verbs.h"
#include "language/evalstate.h"
#include "language/expressionservice.h"
#include "runtime/filedialogs.h"
#include "runtime/filenames.h"
#include "runtime/folders.h"
#include "runtime/runtime.h"

namespace {

// A relative folder is taken from the process's current folder, as a shell does.
QString InProcessFolder(QString folder) {
  folder.replace(u'\\', u'/');
  return QDir::cleanPath(QDir::current().absoluteFilePath(folder));
}

// The folder of the argument; false when the verb stops (a code or a check).
bool FolderArgument(const QString& args, QString& folder) {
  folder = opt::Trim(args);
  if (Expressions().IsPlainText(folder)) {
    Interp().Cmd.SyntaxWarningKind = 5;
  } else if (!opt::EvaluateAlways(folder)) {
    return false;
  }
  if (StatusSet() || Ev().SyntaxCheckOnly) return false;
  folder = opt::Trim(folder);
  return true;
}

void FolderVerb(const QString& args, const std::function<bool(const QString&)>& act) {
  QString folder;
  if (!FolderArgument(args, folder)) return;
  if (folder.isEmpty() || !act(InProcessFolder(folder))) Rt().StateCode = ErrBadDirectoryName;
}

}  // namespace

void VerbCD(const QString& args) {
  FolderVerb(args, [](const QString& path) { return QDir::setCurrent(path); });
}

void VerbMD(const QString& args) {
  FolderVerb(args, [](const QString& path) { return QDir().mkdir(path); });
}

// Only an empty folder is removed.
void VerbRD(const QString& args) {
  FolderVerb(args, [](const QString& path) { return QDir().rmdir(path); });
}

void VerbDI(const QString& args) {
  Interp().Cmd.SyntaxWarningKind = 2;
  QString arg = opt::Trim(args);
  TVOFileDialogParams params;
  params.FilterIndex = 1;
  if (!arg.isEmpty()) {
    const int open = int(arg.indexOf(u'['));
    if (open >= 0) arg.remove(open, 1);
    const int close = int(arg.indexOf(u']'));
    if (close >= 0) arg.remove(close, 1);
    arg = opt::Trim(arg);
    if (!Expressions().IsPlainText(arg) && !opt::EvaluateAlways(arg)) return;
    if (StatusSet() || Ev().SyntaxCheckOnly) return;
    const QString folder = ExtractFilePath(arg);
    params.InitialDir = folder.isEmpty() ? QDir::currentPath() : InProcessFolder(folder);
    params.DefaultExt = ExtractFileExt(arg);
    params.FileName = ExtractFileName(arg);
    if (params.FileName.startsWith(u'.')) params.FileName.prepend(u'*');
  } else {
    if (Ev().SyntaxCheckOnly) return;
    params.InitialDir = QDir::currentPath();
    params.DefaultExt = QStringLiteral("*");
  }
  if (!ShowOpenDialog(params)) return;
  int kind = 0;
  VerbGet(kind, QStringLiteral("[") + params.FileName);
}
