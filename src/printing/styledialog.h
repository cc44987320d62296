// TStyleDlgForm: the style dialog of STYLEEDIT. It lists the styles of one
// sheet (or one style of it), previews the selected style's font and colour,
// edits the font through the shared font dialog and the colour as one of the
// twenty system colours or a specific colour, and writes the preview back into
// the style table on Apply or OK. Cancel undoes nothing Apply has done.
#pragma once

#include <QDialog>
#include <QFont>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

class TStyleDlgForm : public QDialog {
  Q_OBJECT
 public:
  explicit TStyleDlgForm(QWidget* owner = nullptr);

  // Runs the dialog for the sheet (style empty: all its styles); ErrorCode 33
  // when no style matches. True when it closed with OK.
  static bool Execute(const QString& sheet, const QString& style);

  QListWidget* StyleNameList;
  QGroupBox* Colour;
  QRadioButton* SystemColourFlag;
  QRadioButton* SpecificColourFlag;
  QLabel* SpecificColourLabel;
  QComboBox* SystemColours;
  QGroupBox* FontGroup;
  QPushButton* FontButton;
  QLabel* Preview;
  QPushButton* OKButton;
  QPushButton* CancelButton;
  QPushButton* ApplyButton;

  // What the preview shows: the font, its colour and the style's colour.
  QFont PreviewFont;
  int PreviewFontColor = 0;
  int PreviewColour = 0;

  void StyleNameListClick();
  void InitialiseColourControls();
  void SystemColoursChange();
  void SetSystemColour();
  void SpecificColourFlagClick();
  void FontButtonClick();
  void ApplyButtonClick();

 private:
  int SelectedStyle() const;  // 1-based index in the style table, 0 when none
  void ShowPreview();
  QString sheet_, style_;
  bool filling_ = false;
};
