// The message box; see messagebox.h.
#include "runtime/messagebox.h"

#include "runtime/modal.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"

namespace {

std::function<bool()> g_askGiven;

// Maps a button set to the system box's style number, and the style number back to its buttons.
struct StyleRow {
  int Buttons;
  int Style;
};
// The sets the system box shows.
constexpr StyleRow kStyles[] = {
    {mbOK, 0},
    {mbYes | mbNo | mbCancel, 3},
    {mbOK | mbCancel, 1},
    {mbAbort | mbRetry | mbIgnore, 2},
    {mbYes | mbNo, 4},
    {mbRetry | mbCancel, 5},
};

// The prompt service's kind chooses the icon.
int IconKind(int iconIndex) {
  switch (iconIndex) {
    case 1: return mtConfirmation;
    case 2: return mtWarning;  // the exclamation mark
    case 3: return mtError;
    default: return mtInformation;
  }
}

}  // namespace

QString MessageCaption(int kind) {
  switch (kind) {
    case 0: return QStringLiteral("Warning");
    case 1: return QStringLiteral("Error");
    case 3: return QStringLiteral("Confirm");
    default: return QStringLiteral("Information");
  }
}

// Only exact button sets match: mbYes | mbNo gives 4, while mbOK | mbYes gives -1 and goes to the
// prompt service's own box.
int SystemBoxStyle(int buttons) {
  for (const auto& row : kStyles)
    if (row.Buttons == buttons) return row.Style;
  return -1;
}

// An unknown style shows only OK.
int ButtonsOfStyle(int style) {
  for (const auto& row : kStyles)
    if (row.Style == style) return row.Buttons;
  return mbOK;
}

// The help context is ignored. The box runs inside a modal scope for as long as it is shown.
int ShowMessageBox(const QString& text, int kind, int buttons, int /*helpContext*/) {
  ModalScope modal;
  const QString caption = MessageCaption(kind);
  const int style = SystemBoxStyle(buttons);
  if (style >= 0) {
    // The system box: information icon for warnings, exclamation for errors.
    const int icon = kind == 1 ? 2 : kind == 3 ? 1 : 0;
    return ShowNativeMessageBox(text, caption, icon, style);
  }
  // Kinds outside mtWarning to mtCustom are shown as information.
  const int dialogKind = kind >= mtWarning && kind <= mtCustom ? kind : mtInformation;
  return Prompts().MessageBox(caption, text, dialogKind, buttons, 0);
}

int ShowNativeMessageBox(const QString& text, const QString& caption, int iconIndex, int style) {
  static const char* const kDefaultCaptions[] = {"Information", "Confirm", "Warning", "Error"};
  QString title = caption;
  // An empty caption takes the default of the icon index; an index outside 0 to 3 uses
  // "Information".
  if (title.isEmpty()) title = QString::fromLatin1(kDefaultCaptions[iconIndex >= 0 && iconIndex <= 3 ? iconIndex : 0]);
  return Prompts().MessageBox(title, text, IconKind(iconIndex), ButtonsOfStyle(style), 0);
}

void ShowUnderDevelopment() {
  ShowMessageBox(QStringLiteral("Sorry, this feature is still under development.\nWatch this space..."), 2, mbOK);
}

// A running program shows no prompts unless the installed test reports that an ask option was
// given.
bool ProgramRunsSilently() { return Rt().ProgramRunning && !(g_askGiven && g_askGiven()); }

void SetAskOptionTest(std::function<bool()> askGiven) { g_askGiven = std::move(askGiven); }
