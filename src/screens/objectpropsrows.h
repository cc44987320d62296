// The rows of the property table that SetControlProperty and
// GetControlProperty share, and the value forms and class tests the rows use.
//
// One row per property name. A row's Set and Get each make their own tests in
// the order the property asks (the value first for some, the class first for
// the others) and report a failure through Fail, which sets ErrorCode 47 or 48.
// The families live in objectpropsgeneral.cpp (names, places, fonts, colours,
// texts, styles, buttons, event pairs), objectpropstext.cpp (memos, lists,
// trees, tabs) and objectpropsgrid.cpp (the data grid and windows).
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <span>

class TWPCustomRichText;

namespace objprops {

struct Call {
  QObject* Object = nullptr;
  QWidget* Widget = nullptr;  // Object as a widget, nullptr for menu items and components
  QString Name;               // the property name, upper-cased
  QString Arg;                // the text after a numbered prefix ("5" of TEXTLINE_5)
  QString Value;              // setting: the value as given
  QString Upper;              // setting: the value upper-cased
  QString Result;             // reading: the value read
  bool Failed = false;
};

// ErrorCode := code (47 or 48); a reading gives nothing.
void Fail(Call& c, int code);
inline void NoProperty(Call& c) { Fail(c, 47); }
inline void BadValue(Call& c) { Fail(c, 48); }

enum class Match {
  Exact,
  Numbered,            // the prefix and at least one character after it
  Leading,             // any name that begins with it
  LeadingWhenReading,  // the same when reading; exact when setting
};

using Handler = void (*)(Call&);
struct Row {
  const char* Name;
  Match How;
  Handler Set;  // nullptr: not settable (47)
  Handler Get;  // nullptr: not readable (47)
};

std::span<const Row> GeneralRows();
std::span<const Row> TextRows();
std::span<const Row> GridAndWindowRows();

// ---- Value forms; each sets 48 and gives false when the value does not fit ----
bool YesNo(Call& c, bool& on);
// Rounded first when a decimal number, then digits only (a leading "-" when
// negative is allowed).
bool WholeNumber(Call& c, const QString& text, int& n, bool negativeAllowed);
inline bool WholeNumber(Call& c, int& n, bool negativeAllowed) { return WholeNumber(c, c.Value, n, negativeAllowed); }
// Digits only (a leading "-" when allowed), no rounding.
bool WholeNumberNoDecimals(Call& c, int& n, bool negativeAllowed);
// The number after a numbered prefix: digits, greater than 0.
bool PrefixNumber(Call& c, int& n);
// Never fails: a text that names no colour is the window colour.
int ColourValue(const QString& text);
bool FontStyleValue(Call& c, int& styles);
inline QString YN(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }

// ---- Class tests (inheritance, as the class chains have them) ----
template <class... T>
bool Is(const QObject* o) {
  return ((qobject_cast<const T*>(o) != nullptr) || ...);
}
// The screen, document, program and memory-file windows, and the main window.
bool IsWindow(const QObject* o);
// A control: any widget that is not a window.
bool IsControl(const QObject* o);
// A control drawn by its parent (labels, images, bevels) is no windowed control.
bool IsWindowedControl(const QObject* o);
bool IsMemo(const QObject* o);
bool IsAnyLabel(const QObject* o);
bool IsAnyPanel(const QObject* o);
TWPCustomRichText* MemoOf(QObject* o);

// Background colour of a control or window: the colour value it holds.
int BackgroundColour(const QWidget* w);
void SetBackgroundColour(QWidget* w, int colour);

}  // namespace objprops
