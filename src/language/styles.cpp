// Style records (see styles.h).
#include "language/styles.h"

#include "runtime/prompts.h"
#include "runtime/runtime.h"

StyleState& Styles() {
  static StyleState state;
  return state;
}

void ResetStyles() { Styles() = StyleState(); }

int FindStyle(const QString& sheet, const QString& style) {
  const auto& table = Styles().StyleTable;
  for (int i = 1; i <= table.Count(); ++i) {
    const TVOStyleInfo& s = table.At(i);
    if (s.StyleSheet.compare(sheet, Qt::CaseInsensitive) == 0 &&
        s.StyleName.compare(style, Qt::CaseInsensitive) == 0)
      return i;
  }
  return 0;
}

bool AddStyle(const QString& sheet, const QString& style, const QFont& font, int element, int value) {
  auto& table = Styles().StyleTable;
  if (table.Full()) {
    Prompts().MessageBox(QStringLiteral("Warning"), QStringLiteral("Too many styles defined!"), mtWarning,
                         mbOK, mbOK);
    return false;
  }
  TVOStyleInfo info;
  info.StyleSheet = sheet;
  info.StyleName = style;
  info.Font = font;
  info.Value = value;
  info.Elements = (element >= 0 && element <= 2) ? (1 << element) : 0;
  return table.Add(std::move(info)) != 0;
}

void ApplySubPanelStyles(QWidget*) { Rt().ErrorCode = ErrNotSupported; }
