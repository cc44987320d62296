// Fuzz target for style-sheet files: every scheme of any file is read as
// STYLEOPEN reads it. A scheme either defines its styles or, when any line is
// not a style line, defines nothing; a style it defined saves as a line that
// reads back.
// Links: velmora_language
#include "fuzzsupport.h"
#include "core/errors.h"
#include "language/builtins_styles.h"
#include "language/styles.h"
#include "platform/inifile.h"
#include "runtime/runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = FuzzFile(QStringLiteral("fuzz.st"), FuzzBytes(data, size));
  try {
    IniFile ini(path);
    for (const QString& section : ini.ReadSections()) {
      ResetStyles();
      Rt().ErrorCode = Rt().StateCode = 0;
      const QStringList lines = ini.ReadSectionValues(section);
      const bool defined = DefineStyleScheme(QStringLiteral("FUZZ"), lines);
      if (!defined) FuzzCheck(Styles().StyleTable.Count() == 0, "a refused scheme defines nothing");
      FuzzCheck(Styles().StyleTable.Count() <= lines.size(), "at most one style per line");
      for (const TVOStyleInfo& s : Styles().StyleTable) {
        QList<StyleLinePiece> pieces;
        FuzzCheck(ParseStyleOptionLine(StyleOptionLine(s), pieces), "a saved style line reads back");
      }
    }
  } catch (const EIniFileException&) {
  }
  Rt().ErrorCode = Rt().StateCode = 0;
  return 0;
}
