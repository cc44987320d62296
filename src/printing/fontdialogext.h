// TFontDialogExt: the system's own font dialog (name, style, size, effects and
// a colour list in which every colour has a name), and the colour names it
// uses. The main window shares one instance (SharedFontDialog): a caller puts
// the font to edit into Font and FontColor, may switch parts off through
// FontOptions, runs Execute, and on true reads them back.
//
// These colour names are the dialog's own: an unknown name means black here,
// whereas the command language's colour names (core/convert.h) give the window
// colour. The two are kept apart on purpose.
#pragma once

#include <QDialog>
#include <QFont>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Upper-case compare: the 20 system colour names, then the basic names; else
// "RGB" and three decimal numbers (first three characters of each count);
// anything else black (0).
int ColourFromName(const QString& text);
// A basic or system colour's name; any other as "RGB%3.3d,%3.3d,%3.3d".
QString ColourToName(int colour);
// The names of the colour list, in its order ("Custom" last).
const QStringList& FontDialogColourNames();

class TFontDialogExt : public QDialog {
  Q_OBJECT
 public:
  // The option set: 1 size, 2 colour, 4 "Custom Colors", 8 "Effects", 16 style.
  enum Option { fdSize = 1, fdColour = 2, fdCustomColours = 4, fdEffects = 8, fdStyle = 16 };
  static constexpr int AllOptions = fdSize | fdColour | fdCustomColours | fdEffects | fdStyle;

  explicit TFontDialogExt(QWidget* owner = nullptr);

  QFont Font;         // the font being edited
  int FontColor = 0;  // its colour (a colour value)
  int CustomColour = 0;
  QStringList CustomColourList;
  int FontOptions = AllOptions;

  // Runs the dialog modally; true when confirmed (Font and FontColor then hold
  // the choice, the size as the size box gives it).
  bool Execute();
  void SetDefaultFontOptions() { FontOptions = AllOptions; }

  QLineEdit* FontNameEdit;
  QListWidget* FontNameList;
  QLabel* FontStyleLabel;
  QLineEdit* FontStyleEdit;
  QListWidget* FontStyleList;
  QLabel* FontSizeLabel;
  QLineEdit* FontSizeEdit;
  QListWidget* FontSizeList;
  QLabel* ColorLabel;
  QListWidget* ColorList;
  QPushButton* CustomColours;
  QGroupBox* Effects;
  QCheckBox* StrikeOutCheckBox;
  QCheckBox* UnderLineCheckBox;
  QGroupBox* Sample;
  QLabel* Preview;
  QPushButton* OKButton;
  QPushButton* CancelButton;

  void FontNameListClick();
  void FontStyleListClick();
  void FontSizeListClick();
  void ColorListClick();
  void CustomColoursClick();
  void StrikeOutCheckBoxClick();
  void UnderLineCheckBoxClick();
  void UpdatePreview();

 private:
  // Typing into a box: the first entry of its list that starts with the text
  // is scrolled to the top (name and size lists) and selected when equal.
  void SeekInList(QListWidget* list, const QString& text, bool scroll);
  bool filling_ = false;
};

// The main window's one font dialog.
TFontDialogExt& SharedFontDialog();
