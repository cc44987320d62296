// Styles of a screen window's controls (see browseform.h).
//
// A screen of format 3.5 or later names a style sheet; each control the
// designer marked (Tag 16384 or more) names its style in its VoParams, and a
// grid names styles for its titles and row colours, a label for its hover
// state, a new-style button for its pressed state. A style gives a font, a
// colour, a font size, or several; a colour of 0 (black) never colours a
// control, and a name the sheet lacks leaves the control as it was.
#include <QHeaderView>

#include "controls/controls.h"
#include "core/convert.h"
#include "language/styles.h"
#include "printing/styledialog.h"
#include "runtime/runtime.h"
#include "screens/browseform.h"
#include "screens/screenfile.h"
#include "screens/screenstyles.h"
#include "screens/windowobjects.h"

using namespace ControlTypes;

namespace {

constexpr int StyleFont = 1, StyleColour = 2, StyleSize = 4;

const TVOStyleInfo* FindControlStyle(const QString& sheet, const QObject* control, const QString& key) {
  const QString name = GetControlStyleName(control, key);
  if (name.isEmpty()) return nullptr;
  const int at = FindStyle(sheet, name);
  return at ? &Styles().StyleTable.At(at) : nullptr;
}

TFontStyles StylesOf(const QFont& f) {
  TFontStyles s;
  if (f.bold()) s |= ControlTypes::fsBold;
  if (f.italic()) s |= ControlTypes::fsItalic;
  if (f.underline()) s |= ControlTypes::fsUnderline;
  if (f.strikeOut()) s |= ControlTypes::fsStrikeOut;
  return s;
}

QColor QtColour(int colour) {
  const int32_t rgb = ColourToRGB(colour);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The font element on a font: name, style and colour; the size with the size element.
void ApplyFont(const TVOStyleInfo& s, TVOFont* font, QWidget* widget) {
  font->SetName(s.Font.family());
  font->SetStyle(StylesOf(s.Font));
  if ((s.Elements & StyleSize) && s.Font.pointSize() > 0) font->SetSize(s.Font.pointSize());
  font->Color = s.FontColor;
  QPalette p = widget->palette();
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(role, QtColour(s.FontColor));
  widget->setPalette(p);
}

void ApplyColour(QWidget* w, int colour) {
  if (w->metaObject()->indexOfProperty("Color") >= 0) w->setProperty("Color", colour);
  QPalette p = w->palette();
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) p.setColor(role, QtColour(colour));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

template <typename Label>
void SetHover(Label* label, int colour, TFontStyles style) {
  label->HoverFontColor = colour;
  label->HoverFontStyle = style;
}

// The common step: font and colour of the control itself. On a screen a
// styled label also hovers in its style, underlined; on a toolbar it does not.
void ApplyStyleEntry(const TVOStyleInfo& s, QObject* control, bool screenHover = true) {
  VOControl* vo = AsVOControl(control);
  if (!vo) return;
  QWidget* w = vo->Widget();
  if (s.Elements & StyleFont) {
    ApplyFont(s, vo->VoFont(), w);
    if (auto* button = qobject_cast<TVONewButton*>(control)) {
      button->UnselectedFontColor = s.FontColor;
      button->UnselectedFontStyle = StylesOf(s.Font);
    }
    // A styled label shows its hover in its style's colour, underlined.
    if (screenHover) {
      if (auto* label = qobject_cast<TVOLabel*>(control))
        SetHover(label, s.FontColor, StylesOf(s.Font) | ControlTypes::fsUnderline);
      if (auto* label = qobject_cast<TVODBLabel*>(control))
        SetHover(label, s.FontColor, StylesOf(s.Font) | ControlTypes::fsUnderline);
    }
  }
  if ((s.Elements & StyleColour) && s.Value != 0) ApplyColour(w, s.Value);
}

void ApplyGridStyles(const QString& sheet, TVODBGrid* grid) {
  if (const TVOStyleInfo* s = FindControlStyle(sheet, grid, QStringLiteral("STYLE NAME TITLE"))) {
    if (s->Elements & StyleFont) ApplyFont(*s, grid->GetTitleFont(), grid->horizontalHeader());
    if ((s->Elements & StyleColour) && s->Value != 0) {
      grid->FixedColor = s->Value;
      QPalette p = grid->horizontalHeader()->palette();
      p.setColor(QPalette::Button, QtColour(s->Value));
      p.setColor(QPalette::Window, QtColour(s->Value));
      grid->horizontalHeader()->setPalette(p);
    }
  }
  auto colour = [&](const char* key) -> int {
    const TVOStyleInfo* s = FindControlStyle(sheet, grid, QString::fromLatin1(key));
    return s && (s->Elements & StyleColour) ? s->Value : 0;
  };
  if (const int c = colour("STYLE NAME MOUSE")) grid->GetGridStyle()->MouseColor = c;
  if (const int c = colour("STYLE NAME ODD")) grid->GetGridStyle()->SetOddColor(c);
  if (const int c = colour("STYLE NAME EVEN")) grid->GetGridStyle()->SetEvenColor(c);
}

}  // namespace

void TSysDBBrowseForm::ApplyStyles() {
  RunTimeState& rt = Rt();
  if (!ScreenFormat35(FormatMajor, FormatMinor)) return;
  for (QObject* c : Components()) {
    VOControl* vo = AsVOControl(c);
    if (!vo || vo->Tag < 16384) continue;
    try {
      if (const TVOStyleInfo* s = FindControlStyle(StyleSheetName, c, QStringLiteral("STYLE NAME")))
        ApplyStyleEntry(*s, c);
      if (auto* grid = qobject_cast<TVODBGrid*>(c)) ApplyGridStyles(StyleSheetName, grid);
      if (const TVOStyleInfo* s = FindControlStyle(StyleSheetName, c, QStringLiteral("STYLE NAME HOVER"));
          s && (s->Elements & StyleFont)) {
        if (auto* label = qobject_cast<TVOLabel*>(c)) SetHover(label, s->FontColor, StylesOf(s->Font));
        if (auto* label = qobject_cast<TVODBLabel*>(c)) SetHover(label, s->FontColor, StylesOf(s->Font));
      }
      if (auto* button = qobject_cast<TVONewButton*>(c))
        if (const TVOStyleInfo* s = FindControlStyle(StyleSheetName, c, QStringLiteral("STYLE NAME DOWN"));
            s && s->Value != 0)
          button->DownColor = s->Value;
    } catch (const std::exception&) {
    }
  }
  rt.ErrorCode = rt.StateCode = 0;
}

void ApplySubPanelStyles(TVOToolSubPanel* panel) {
  if (!panel || panel->VoStyleName.isEmpty()) return;
  const QString& sheet = panel->VoStyleSheet;
  try {
    if (const int at = FindStyle(sheet, panel->VoStyleName)) ApplyStyleEntry(Styles().StyleTable.At(at), panel, false);
  } catch (const std::exception&) {
  }
  // Every control of the sub-panel, last first, whatever its Tag.
  const QObjectList children = panel->children();
  for (qsizetype i = children.size() - 1; i >= 0; --i) {
    QObject* c = children[i];
    if (!AsVOControl(c)) continue;
    try {
      if (const TVOStyleInfo* s = FindControlStyle(sheet, c, QStringLiteral("STYLE NAME")))
        ApplyStyleEntry(*s, c, false);
      if (auto* button = qobject_cast<TVONewButton*>(c))
        if (const TVOStyleInfo* s = FindControlStyle(sheet, c, QStringLiteral("STYLE NAME DOWN"));
            s && s->Value != 0)
          button->DownColor = s->Value;
      if (auto* label = qobject_cast<TVOLabel*>(c))
        if (const TVOStyleInfo* s = FindControlStyle(sheet, c, QStringLiteral("STYLE NAME HOVER"));
            s && (s->Elements & StyleFont))
          SetHover(label, s->FontColor, StylesOf(s->Font));
    } catch (const std::exception&) {
    }
  }
}

void ReapplyAllStyles() {
  ReapplyScreenStyles();
  if (TVOToolbar* toolbar = MainToolbar())
    for (TVOToolSubPanel* panel : toolbar->SubPanels()) ApplySubPanelStyles(panel);
}

void InstallStyleServices() {
  StyleHooks().ApplyAllStyles = ReapplyAllStyles;
  StyleHooks().EditStyles = [](const QString& sheet, const QString& style) { TStyleDlgForm::Execute(sheet, style); };
}
