// The style-sheet built-ins (see builtins_styles.h).
#include "language/builtins_styles.h"

#include <QDir>
#include <QStringList>

#include "core/errors.h"
#include "core/statuscodes.h"
#include "language/argscan.h"
#include "language/evalstate.h"
#include "language/functable.h"
#include "language/styles.h"
#include "platform/inifile.h"
#include "runtime/errorcodes.h"
#include "runtime/filenames.h"
#include "runtime/folders.h"
#include "runtime/runtime.h"

namespace {

// This section lists scheme names as keys with empty values. Each scheme's styles live in a
// section named by the upper-cased scheme.
const QString kSchemeNamesSection = QStringLiteral("SCHEME NAMES");

// The two arguments of a call, evaluated unless plain; the first required.
bool StyleArguments(const QString& text, QString& first, QString& second) {
  BuiltinArgs a;
  if (!args::SplitTwo(text, a)) return false;
  // The second argument is optional and stays empty when it is left out.
  if (a.First.isEmpty()) return args::Fail(ErrSyntax);
  if (!args::ValueUnlessPlain(a.First, first)) return false;
  if (!a.Second.isEmpty() && !args::ValueUnlessPlain(a.Second, second)) return false;
  return true;
}

// A file and a scheme, both required (STYLESAVE, STYLEOPEN).
bool StyleSchemeArguments(const QString& text, QString& file, QString& scheme) {
  if (!StyleArguments(text, file, scheme)) return false;
  if (scheme.isEmpty()) return args::Fail(ErrSyntax);
  return true;
}

// An INI write failure: the file is not changed past what was written.
void StyleFileFailed() { args::Fail(ErrPermissionDenied); }

}  // namespace

QString StyleSheetFilePath(const QString& file, bool createFolder) {
  QString name = file;
  // A name without an extension gets ".st", so "mine" becomes "mine.st".
  if (ExtractFileExt(name).isEmpty()) name += QStringLiteral(".st");
  // A name with a folder part is used as given. Otherwise the sheet goes in a fixed Styles
  // subfolder of the local application data, or of userappdata when that path is empty.
  if (HasFolderPart(file)) return LocalFileName(name);
  QString base = SpecialFolderPath(QStringLiteral("localappdata"));
  if (base.isEmpty()) base = SpecialFolderPath(QStringLiteral("userappdata"));
  const QString folder =
      WithPathDelimiter(base) + QStringLiteral("Velmora Vivede Software/Velmora Vivede Rezivud/Styles/");
  // Only saving creates the folder. Opening and listing pass false and then report a missing file.
  if (createFolder) QDir().mkpath(folder);
  return LocalFileName(folder + name);
}

bool DefineStyleScheme(const QString& sheet, const QStringList& keyValueLines) {
  struct StyleLine {
    QString Name;
    QList<StyleLinePiece> Pieces;
  };
  std::vector<StyleLine> lines;
  for (const QString& entry : keyValueLines) {
    // indexOf gives -1 when there is no '=', so the eq > 0 test rejects that case as well as an
    // entry that starts with '='.
    const qsizetype eq = entry.indexOf(u'=');
    StyleLine line{entry.left(eq).trimmed(), {}};
    // Every line is parsed and every piece checked before any option is set. So one bad entry
    // leaves the sheet untouched and names itself in LastErrorDescription.
    bool good = eq > 0 && !line.Name.isEmpty() && ParseStyleOptionLine(entry.mid(eq + 1), line.Pieces);
    for (const StyleLinePiece& p : line.Pieces)
      if (good && CheckStyleOption(p.Option, p.Value) != 0) good = false;
    if (!good) {
      ErrorInfo().LastErrorDescription = QStringLiteral("Not a style line: ") + entry;
      return args::Fail(ErrSyntax);
    }
    lines.push_back(std::move(line));
  }
  // Last to first, as the scheme was always read; the pieces of a line in
  // file order, so that a style with a font and a colour keeps both.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    for (const StyleLinePiece& p : it->Pieces)
      if (!SetStyleOption(sheet, it->Name, p.Option, p.Value)) return args::Fail(ErrInvalidArgument);
  // This is reached only when every option was set. A SetStyleOption failure returns earlier and
  // keeps the options already applied.
  return true;
}

void FnStyleEdit(const QString& text, QString& result) {
  QString sheet, style;
  if (!StyleArguments(text, sheet, style)) return;
  result.clear();
  if (args::Checking()) return;
  // Without an edit hook, STYLEEDIT fails as not supported.
  if (!StyleHooks().EditStyles) {
    args::Fail(ErrFunctionNotSupported);
    return;
  }
  StyleHooks().EditStyles(sheet, style);
}

void FnStyleSave(const QString& text, QString& result) {
  QString file, scheme;
  if (!StyleSchemeArguments(text, file, scheme)) return;
  result.clear();
  if (args::Checking()) return;
  try {
    IniFile ini(StyleSheetFilePath(file, true));
    const QString section = scheme.toUpper();
    // A scheme name is added to the list only once, and an existing entry is left alone.
    if (!ini.ValueExists(kSchemeNamesSection, section)) ini.WriteString(kSchemeNamesSection, section, QString());
    // Only styles whose sheet equals the file argument, ignoring case, are written. Each one
    // writes its option line under its style name.
    for (const TVOStyleInfo& s : Styles().StyleTable)
      if (s.StyleSheet.compare(file, Qt::CaseInsensitive) == 0)
        ini.WriteString(section, s.StyleName, StyleOptionLine(s));
  } catch (const EIniFileException&) {
    // Keys written before the failure stay in the file.
    StyleFileFailed();
  }
}

void FnStyleOpen(const QString& text, QString& result) {
  QString file, scheme;
  if (!StyleSchemeArguments(text, file, scheme)) return;
  result.clear();
  if (args::Checking()) return;
  const QString path = StyleSheetFilePath(file, false);
  if (!FileExists(path)) {
    args::Fail(ErrFileNotFound);
    return;
  }
  try {
    IniFile ini(path);
    // The sheet is named by the file argument as given, not by the resolved path.
    // DefineStyleScheme reports its own failures, so its result is not checked.
    DefineStyleScheme(file, ini.ReadSectionValues(scheme));
  } catch (const EIniFileException&) {
    StyleFileFailed();
  }
}

void FnStyleSchemes(const QString& text, QString& result) {
  const QString argument = text.trimmed();
  if (argument.isEmpty()) {
    args::Fail(ErrSyntax);
    return;
  }
  QString file;
  if (!args::ValueUnlessPlain(argument, file)) return;
  result.clear();
  if (args::Checking()) return;
  const QString path = StyleSheetFilePath(file, false);
  if (!FileExists(path)) {
    args::Fail(ErrFileNotFound);
    return;
  }
  try {
    IniFile ini(path);
    // Each scheme name ends with "\r\n", so a sheet without schemes yields empty text.
    for (const QString& name : ini.ReadSection(kSchemeNamesSection)) result += name + QStringLiteral("\r\n");
  } catch (const EIniFileException&) {
    StyleFileFailed();
  }
}

void FnStyleApply(const QString&, QString& result) {
  result.clear();
  if (args::Checking()) return;
  // Without an apply hook, STYLEAPPLY does nothing and reports no failure. Its argument is
  // ignored.
  if (StyleHooks().ApplyAllStyles) StyleHooks().ApplyAllStyles();
}

void RegisterStyleBuiltins() {
  auto full = [](const char* name, BuiltinFunction f) {
    return BuiltinCandidate{QString::fromLatin1(name), NameCompare::Full, std::move(f), rtOther};
  };
  // All five candidates share one key made from the letters 'T' and 'Y', and each must match its
  // full name.
  RegisterFunctionKey({'T' * 256 + 'Y',
                       {full("STYLEEDIT", FnStyleEdit), full("STYLESAVE", FnStyleSave),
                        full("STYLEOPEN", FnStyleOpen), full("STYLESCHEMES", FnStyleSchemes),
                        full("STYLEAPPLY", FnStyleApply)}});
}
