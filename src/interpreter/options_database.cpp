// Database options: ";DBCACHE" and ";DBAPPLY" switch cached updates;
// ";DBPARAMS" defines the database a "//NAME:TABLE" name refers to.
#include "interpreter/options.h"
#include "interpreter/options_internal.h"
#include "runtime/runtime.h"

using namespace opt;

namespace opt {

void DBC(const QString& piece) { YesNoOption(piece, ";DBCACHE", Rt().DBCache); }
void DBA(const QString& piece) { YesNoOption(piece, ";DBAPPLY", Interp().Cmd.OptDbApply); }

// The list is parsed and checked here; defining the database is the database
// engine's work, and until the engine is there the definition is refused (10).
void DBP(const QString& piece) {
  if (Checking()) return;
  QString rest = piece;
  if (TakeWord(rest, {";DBPARAMS"}) < 0) return;
  QString alias, version;
  for (const QString& part : rest.split(u',')) {
    const int eq = int(part.indexOf(u'='));
    if (eq < 0) return Fail(ErrIllegalCommand);
    const QString name = Trim(part.left(eq)).toUpper();
    QString value = Trim(part.mid(eq + 1));
    if (!EvaluateUnlessPlain(value)) return;
    if (name == u"ALIAS") alias = value;
    else if (name == u"VOMYSQLODBCVERSION") version = value;
  }
  if (alias.isEmpty()) return Fail(ErrIllegalCommand);
  int generation = 0;
  if (!version.isEmpty() && !WholeNumber(version, generation)) return Fail(ErrPermissionDenied);
  Fail(ErrIllegalCommand);
}

}  // namespace opt
