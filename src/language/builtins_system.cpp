// Built-in functions on the registry store and the system's settings; see
// builtins_system.h.
#include "language/builtins_system.h"

#include <QDir>

#include "core/convert.h"
#include "core/errors.h"
#include "language/argscan.h"
#include "language/builtinservices.h"
#include "language/evalstate.h"
#include "language/evaluator.h"
#include "platform/registry.h"
#include "runtime/filenames.h"
#include "runtime/folders.h"
#include "runtime/webfetch.h"
#include "runtime/windowlists.h"

namespace {

using args::Checking;

using args::ValueUnlessPlain;

// Arguments taken one by one, each only when a comma follows it; the text
// after the last comma (or the whole text) is the closing flag.
struct FlaggedArgs {
  QStringList Leading;  // those followed by a comma
  QString Flag;
};

// Every part but the last goes to Leading and the last is the flag: "Sales,Yearly,Y" gives Leading
// ["Sales","Yearly"] and Flag "Y", a lone "Sales" is all flag, and an empty text leaves both
// empty.
FlaggedArgs SplitFlagged(const QString& argText) {
  FlaggedArgs out;
  QStringList parts = args::SplitAll(argText);
  if (parts.isEmpty()) return out;
  out.Flag = parts.takeLast();
  out.Leading = parts;
  return out;
}

bool IsFlag(const QString& flag) { return flag.isEmpty() || flag == QLatin1String("Y") || flag == QLatin1String("N"); }

// A folder name with its closing delimiter, of the kind it already uses.
QString WithDelimiter(const QString& folder) {
  if (folder.isEmpty() || IsPathDelimiter(folder.back())) return folder;
  // A backslash is added only when the folder has backslashes and no slash, so "C:\Data" gives
  // "C:\Data\", while "/srv/data", a bare "Data" and a mixed "C:\a/b" all get "/".
  return folder + ((folder.contains(u'\\') && !folder.contains(u'/')) ? u'\\' : u'/');
}

// Registers or updates one entry under the product key's kind subkey, named by the first value;
// the result is the entry's folder, and it stays empty on a check-only run or a failure.
void RegisterEntry(const QString& argText, QString& result, const QString& kind, const QString& pathValue) {
  const FlaggedArgs a = SplitFlagged(argText);
  QStringList values;  // name, description, copyright, program, label
  for (int i = 0; i < 5; ++i) {
    QString v;
    // Up to five leading parts are read; missing ones stay empty and parts past the fifth are
    // ignored.
    if (i < a.Leading.size() && !ValueUnlessPlain(a.Leading[i], v)) return;
    values << v;
  }
  QString flag;
  if (!ValueUnlessPlain(a.Flag, flag)) return;
  flag = flag.toUpper();
  // The name is the only value required, and the flag, already upper-cased, must be Y, N or empty.
  if (!IsFlag(flag) || values[0].isEmpty()) {
    args::Fail(ErrInvalidArgument);
    return;
  }
  result.clear();
  if (Checking()) return;
  const QString base = ProductRegistryKey() + kind + u'\\';
  static const char* const names[] = {"Description", "Copyright", "StartProg", "StartLabel"};
  try {
    Registry reg;
    // An existing entry keeps its Path, which becomes the result; only the values given overwrite,
    // and New Window changes only when a flag was given.
    if (reg.OpenKey(base + values[0], false)) {
      result = reg.ReadString(QStringLiteral("Path"));
      for (int i = 0; i < 4; ++i)
        if (!values[i + 1].isEmpty()) reg.WriteString(QLatin1String(names[i]), values[i + 1]);
      if (!flag.isEmpty()) reg.WriteInteger(QStringLiteral("New Window"), flag == QLatin1String("Y"));
      return;
    }
    Registry config;
    // A new entry needs its root folder, the string value pathValue under the Config key; without
    // it the call fails with ErrNavigatorMissing.
    if (!config.OpenKeyReadOnly(ProductRegistryKey() + QStringLiteral("Config")) ||
        config.GetDataType(pathValue) != RegDataType::String) {
      args::Fail(ErrNavigatorMissing);
      return;
    }
    const QString root = WithDelimiter(config.ReadString(pathValue));
    QString name = values[0];
    // A name whose path is already found gets a counter: with "Sales" taken the next try is
    // "Sales(1)", then "Sales(2)", and the entry key uses that same name.
    for (int n = 1; !FindExistingPath(ExpandFileName(root + name)).isEmpty(); ++n)
      name = QStringLiteral("%1(%2)").arg(values[0]).arg(n);
    const QString folder = WithDelimiter(root + name);
    if (!QDir().mkpath(ExpandFileName(folder)) || !reg.OpenKey(base + name, true)) {
      args::Fail(ErrRegistryOpen);
      return;
    }
    reg.WriteString(QStringLiteral("Path"), folder);
    // A new entry writes all four values, empty ones too, and New Window is 1 only for flag Y, so
    // an empty flag stores 0.
    for (int i = 0; i < 4; ++i) reg.WriteString(QLatin1String(names[i]), values[i + 1]);
    reg.WriteInteger(QStringLiteral("New Window"), flag == QLatin1String("Y"));
    result = folder;
  } catch (const Exception&) {
    result.clear();
    args::Fail(ErrRegistryOpen);
  }
}

// The key of REGREAD and REGWRITE: the text before the first comma.
bool KeyAndRest(const QString& argText, QString& key, QString& rest) {
  // FindArgComma gives a 1-based position, 0 for none: in "K,Name,V" the comma is at 2, so the key
  // is "K" and the rest "Name,V"; a text without a comma fails.
  const QString t = TrimBlanks(argText);
  const int comma = FindArgComma(t);
  if (comma == 0) return args::Fail(ErrInvalidArgument);
  if (!ValueUnlessPlain(TrimBlanks(t.left(comma - 1)), key)) return false;
  rest = t.mid(comma);
  return true;
}

struct FolderSetting {
  const char* Setting;
  const char* KeyName;
  QString RunTimeState::*Field;
};

const FolderSetting kFolderSettings[] = {
    {"DEFPRGDIR", "DefPrgDir", &RunTimeState::DefProgramDir}, {"DEFWPDIR", "DefWpDir", &RunTimeState::DefWpDir},
    {"DEFDATADIR", "DefDataDir", &RunTimeState::DefDataDir},  {"DEFMEMDIR", "DefMemDir", &RunTimeState::DefMemDir},
    {"DEFSCRDIR", "DefScrDir", &RunTimeState::DefScreenDir},  {"DEFPUBDIR", "DefPubDir", &RunTimeState::DefPubDir},
    {"DEFFORDIR", "DefForDir", &RunTimeState::DefFormatDir},  {"DEFLIBDIR", "DefLibDir", &RunTimeState::DefLibDir},
};

// Without the project's own check a folder is accepted once it exists.
bool AcceptFolder(const char* keyName, QString& folder) {
  // With the CheckDefaultDirectory hook installed its answer alone decides, and it may rewrite
  // folder; otherwise mkpath creates missing levels, so a folder is refused only when its local
  // name is empty or cannot be made.
  if (const auto& check = BuiltinHooks().CheckDefaultDirectory) return check(QLatin1String(keyName), folder);
  // The folder's existing levels are found without regard to case, so an
  // upper-cased value still names the folder the user meant.
  const QString path = LocalFileName(folder);
  if (path.isEmpty() || !QDir().mkpath(path)) return false;
  folder = WithPathDelimiter(path);
  return true;
}

}  // namespace

QString ProductRegistryKey() {
  return QStringLiteral("\\Software\\Velmora Vivede Software\\Velmora Vivede\\Rezivud\\");
}

void BuiltinRegApp(const QString& argText, QString& result) {
  RegisterEntry(argText, result, QStringLiteral("Applications"), QStringLiteral("Applications Path"));
}

void BuiltinRegProject(const QString& argText, QString& result) {
  RegisterEntry(argText, result, QStringLiteral("Projects"), QStringLiteral("Projects Path"));
}

void BuiltinRegRead(const QString& argText, QString& result) {
  QString key, rest, name;
  if (!KeyAndRest(argText, key, rest) || !ValueUnlessPlain(TrimBlanks(rest), name)) return;
  if (key.isEmpty() || name.isEmpty()) {
    args::Fail(ErrInvalidArgument);
    return;
  }
  result.clear();
  Registry reg;
  // A key that cannot be opened is ErrLabelNotFound; a read that throws later gives an empty
  // result and sets no status.
  if (!reg.OpenKeyReadOnly(key)) {
    args::Fail(ErrLabelNotFound);
    return;
  }
  try {
    switch (reg.GetDataType(name)) {
      // Integer values read as Y for nonzero and N for zero, binary values give empty text, and
      // other types read as strings.
      case RegDataType::Integer: result = BoolToYN(reg.ReadInteger(name) != 0); break;
      case RegDataType::Binary: break;
      default: result = reg.ReadString(name); break;
    }
  } catch (const Exception&) {
    result.clear();
  }
}

void BuiltinRegWrite(const QString& argText, QString& result) {
  QString key, rest;
  if (!KeyAndRest(argText, key, rest)) return;
  // The rest splits as name, value, flag: "Name,Text,Y" writes "Text", creating the key if
  // missing, while "Name,Y" makes Y the flag and writes an empty value.
  const FlaggedArgs a = SplitFlagged(rest);
  QString name, value, flag;
  if (!a.Leading.isEmpty() && !ValueUnlessPlain(a.Leading[0], name)) return;
  if (a.Leading.size() > 1 && !ValueUnlessPlain(a.Leading[1], value)) return;
  if (!ValueUnlessPlain(a.Flag, flag)) return;
  flag = flag.toUpper();
  if (!IsFlag(flag) || key.isEmpty() || name.isEmpty()) {
    args::Fail(ErrInvalidArgument);
    return;
  }
  // The result is N unless the string write succeeds; a check-only run or a key that cannot be
  // opened returns with N and no status.
  result = QStringLiteral("N");
  if (Checking()) return;
  Registry reg;
  if (!reg.OpenKey(key, flag == QLatin1String("Y"))) return;
  try {
    reg.WriteString(name, value);
    result = QStringLiteral("Y");
  } catch (const Exception&) {
    // When the string write throws, a value of Y or N in any case is retried as an integer, 1 for
    // Y and 0 for N; a failure of that retry is swallowed.
    const QString yn = value.toUpper();
    if (yn == QLatin1String("Y") || yn == QLatin1String("N")) {
      try {
        reg.WriteInteger(name, yn != QLatin1String("N"));
      } catch (const Exception&) {
      }
    }
  }
}

void BuiltinSysVar(const QString& argText, QString& result) {
  BuiltinArgs a;
  if (!args::SplitTwo(argText, a)) return;
  QString setting, value;
  if (!args::Evaluate(a.First, setting) || !args::Evaluate(a.Second, value)) return;
  setting = TrimBlanks(setting).toUpper();
  value = TrimBlanks(value).toUpper();
  result.clear();
  if (Checking()) {
    result = QStringLiteral("0");
    return;
  }
  const bool web = UrlKind(value) != 0;
  if (setting.startsWith(QLatin1String("DEF"))) {
    // Each folder setting starts with DEF, so by the time value[0] is read below, value holds at
    // least this delimiter.
    const QChar delimiter = web ? u'/' : u'\\';
    if (!value.endsWith(delimiter)) value += delimiter;
  }
  for (const FolderSetting& s : kFolderSettings) {
    if (setting != QLatin1String(s.Setting)) continue;
    if (web) {
      Rt().*s.Field = value;
      return;
    }
    // The value was upper-cased: an absolute folder's existing levels are
    // found without regard to case, so it still names the folder meant.
    QString folder = value;
    // Only a value starting with a delimiter or with a colon as its second character, such as
    // "C:\WORK\", is resolved through LocalFileName; any other value goes to AcceptFolder as
    // written.
    if (IsPathDelimiter(value[0]) || (value.size() > 1 && value[1] == u':'))
      folder = WithPathDelimiter(LocalFileName(value));
    if (AcceptFolder(s.KeyName, folder)) Rt().*s.Field = folder;
    return;
  }
  int* limit = nullptr;
  if (setting == QLatin1String("MEMMAX")) limit = &Windows().MemMaxFiles;
  else if (setting == QLatin1String("WPMAX")) limit = &Windows().WPMaxFiles;
  else if (setting == QLatin1String("SCRMAX")) limit = &Windows().ScrMaxFiles;
  int n = 0;
  // Any other setting, an unknown DEF name included, and any value that is not a whole number fail
  // with ErrInvalidArgument; on success the result stays empty.
  if (!limit || !TryStrToInt(value, n)) {
    args::Fail(ErrInvalidArgument);
    return;
  }
  *limit = n;
}

void BuiltinInfoSys(const QString& argText, QString& result) {
  result.clear();
  const QString t = TrimBlanks(argText);
  const int comma = FindArgComma(t);
  QString file, memoryFile;
  // Without a comma the whole text names the report file; with one, the parts are file and memory
  // file, and an empty part stays empty instead of being evaluated.
  if (comma == 0) {
    if (!t.isEmpty() && !args::Evaluate(t, file)) return;
  } else {
    const QString a = TrimBlanks(t.left(comma - 1)), b = TrimBlanks(t.mid(comma));
    if ((!a.isEmpty() && !args::Evaluate(a, file)) || (!b.isEmpty() && !args::Evaluate(b, memoryFile))) return;
  }
  if (Checking()) return;
  const auto& write = BuiltinHooks().WriteSystemInfo;
  if (!write) {
    args::Fail(ErrFunctionNotSupported);
    return;
  }
  try {
    write(TrimBlanks(file).toUpper(), TrimBlanks(memoryFile).toUpper());
  } catch (const std::exception&) {
    args::Fail(ErrIllegalMaths);
  }
}
