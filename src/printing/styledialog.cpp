// The style dialog (see styledialog.h).
#include "printing/styledialog.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/convert.h"
#include "core/statuscodes.h"
#include "language/styles.h"
#include "printing/fontdialogext.h"
#include "runtime/modal.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"

namespace {

// The system colours the dialog offers, by their Windows index 1..20.
const char* const kStyleDlgSystemColours[] = {
    "Background",      "Active Caption",  "Inactive Caption", "Menu",          "Window",
    "Window Frame",    "Menu Text",       "Window Text",      "Caption Text",  "Active Border",
    "Inactive Border", "App. Work Space", "Highlight",        "Highlight Text", "Button Face",
    "Button Shadow",   "Greyed Text",     "Button Text",      "Inactive Caption Text", "Button Highlight"};
// Position of "Button Face" in kStyleDlgSystemColours, counted from 1. It is the background when a
// style has no colour element, and the combo entry used when no system colour matches.
constexpr int kStyleDlgButtonFace = 15;

// Reads the packed value with red in the low byte, green in the next and blue in the third; for
// example, 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
QColor StyleDlgQColor(int colour) {
  const int32_t rgb = ColourToRGB(colour);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// A label that reports a click, as the form's "Specific Colour" text does.
class StyleDlgClickLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> OnClick;

 protected:
  // The base handling runs first and OnClick runs afterwards, on every mouse release over the
  // label. An empty OnClick adds nothing.
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLabel::mouseReleaseEvent(event);
    if (OnClick) OnClick();
  }
};

}  // namespace

// The layout is built in code: the style list on the left, and the colour and font groups, preview
// and buttons on the right. OK and Cancel only close the dialog; the style table is written by
// Execute or ApplyButtonClick.
TStyleDlgForm::TStyleDlgForm(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("StyleDlgForm"));
  setWindowTitle(QStringLiteral("Define Style for Style Sheet:"));
  resize(419, 366);
  auto* main = new QHBoxLayout(this);
  StyleNameList = new QListWidget(this);
  StyleNameList->setObjectName(QStringLiteral("StyleNameList"));
  main->addWidget(StyleNameList);
  auto* right = new QVBoxLayout;
  main->addLayout(right);

  Colour = new QGroupBox(QStringLiteral("Colour"), this);
  Colour->setObjectName(QStringLiteral("Colour"));
  auto* colour = new QVBoxLayout(Colour);
  SystemColourFlag = new QRadioButton(QStringLiteral("System Colour"), Colour);
  SystemColours = new QComboBox(Colour);
  SystemColours->setObjectName(QStringLiteral("SystemColours"));
  for (const char* name : kStyleDlgSystemColours) SystemColours->addItem(QString::fromLatin1(name));
  auto* specific = new QHBoxLayout;
  SpecificColourFlag = new QRadioButton(Colour);
  auto* label = new StyleDlgClickLabel(QStringLiteral("Specific Colour"), Colour);
  SpecificColourLabel = label;
  specific->addWidget(SpecificColourFlag);
  specific->addWidget(SpecificColourLabel);
  specific->addStretch();
  colour->addWidget(SystemColourFlag);
  colour->addWidget(SystemColours);
  colour->addLayout(specific);
  right->addWidget(Colour);

  FontGroup = new QGroupBox(QStringLiteral("Font"), this);
  FontGroup->setObjectName(QStringLiteral("FontGroup"));
  auto* font = new QVBoxLayout(FontGroup);
  FontButton = new QPushButton(QStringLiteral("Select"), FontGroup);
  font->addWidget(FontButton);
  right->addWidget(FontGroup);

  Preview = new QLabel(QStringLiteral("AaBbYyZz"), this);
  Preview->setObjectName(QStringLiteral("Preview"));
  Preview->setAlignment(Qt::AlignCenter);
  Preview->setMinimumHeight(60);
  Preview->setFrameShape(QFrame::Panel);
  Preview->setAutoFillBackground(true);
  right->addWidget(Preview);

  auto* buttons = new QHBoxLayout;
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  ApplyButton = new QPushButton(QStringLiteral("Apply"), this);
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  buttons->addWidget(ApplyButton);
  right->addStretch();
  right->addLayout(buttons);

  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
  connect(FontButton, &QPushButton::clicked, this, [this] { FontButtonClick(); });
  // currentRowChanged also fires on keyboard moves and on setCurrentRow, so the preview follows
  // any change of selection.
  connect(StyleNameList, &QListWidget::currentRowChanged, this, [this] { StyleNameListClick(); });
  // activated fires only on a user's choice, not on setCurrentIndex, so InitialiseColourControls
  // filling the combo does not rewrite PreviewColour.
  connect(SystemColours, &QComboBox::activated, this, [this] { SystemColoursChange(); });
  connect(SystemColourFlag, &QRadioButton::clicked, this, [this] { SetSystemColour(); });
  connect(SpecificColourFlag, &QRadioButton::clicked, this, [this] { SpecificColourFlagClick(); });
  // Clicking the label text acts like clicking the radio button and opens the colour picker.
  label->OnClick = [this] { SpecificColourFlagClick(); };
}

// The style is looked up by sheet and the item's text, not by row, so list order need not match
// the table. The result is 0 when no row is selected.
int TStyleDlgForm::SelectedStyle() const {
  QListWidgetItem* item = StyleNameList->currentItem();
  return item ? FindStyle(sheet_, item->text()) : 0;
}

// The text is drawn in the font colour on the style colour. The Window role paints only because
// autoFillBackground is set in the constructor.
void TStyleDlgForm::ShowPreview() {
  Preview->setFont(PreviewFont);
  QPalette p = Preview->palette();
  p.setColor(QPalette::WindowText, StyleDlgQColor(PreviewFontColor));
  p.setColor(QPalette::Window, StyleDlgQColor(PreviewColour));
  Preview->setPalette(p);
}

// Reloads the preview fields from the table, so edits to the previous style that were not applied
// are dropped on switching. filling_ stays raised while the controls are set, so
// SpecificColourFlagClick does not open the picker then.
void TStyleDlgForm::StyleNameListClick() {
  const int at = SelectedStyle();
  if (!at) return;
  const TVOStyleInfo& s = Styles().StyleTable.At(at);
  PreviewFont = s.Font;
  PreviewFontColor = s.FontColor;
  PreviewColour = (s.Elements & StyleElementColour) ? s.Value : SystemColour(kStyleDlgButtonFace);
  filling_ = true;
  InitialiseColourControls();
  filling_ = false;
  // Which groups are visible follows the style's elements, and ApplyButtonClick uses that
  // visibility to decide which fields it writes.
  FontGroup->setVisible(s.Elements & (StyleElementFont | StyleElementSize));
  Colour->setVisible(s.Elements & StyleElementColour);
  ShowPreview();
}

// Scans system colours 1..20 for an exact match with PreviewColour; the first match selects System
// Colour. With no match the combo rests on Button Face and Specific Colour is checked.
void TStyleDlgForm::InitialiseColourControls() {
  for (int i = 0; i < 20; ++i)
    if (SystemColour(i + 1) == PreviewColour) {
      SystemColours->setCurrentIndex(i);
      SystemColourFlag->setChecked(true);
      return;
    }
  SystemColours->setCurrentIndex(kStyleDlgButtonFace - 1);
  SpecificColourFlag->setChecked(true);
}

// Picking an entry in the combo implies the System Colour option.
void TStyleDlgForm::SystemColoursChange() {
  SystemColourFlag->setChecked(true);
  SetSystemColour();
}

void TStyleDlgForm::SetSystemColour() {
  // Combo index 0 is system colour 1, hence the +1.
  PreviewColour = SystemColour(SystemColours->currentIndex() + 1);
  ShowPreview();
}

// The picker opens seeded with the current colour. If the user cancels, the colour is kept,
// although the Specific option stays checked.
void TStyleDlgForm::SpecificColourFlagClick() {
  if (filling_) return;
  SpecificColourFlag->setChecked(true);
  QColorDialog dialog(StyleDlgQColor(PreviewColour), this);
  int result = QDialog::Rejected;
  {
    // The run time's modal scope is held only while the picker is open.
    ModalScope modal;
    result = Prompts().ExecDialog(dialog);
  }
  if (result != QDialog::Accepted) return;
  const QColor c = dialog.selectedColor();
  PreviewColour = RGBValue(c.red(), c.green(), c.blue());
  ShowPreview();
}

// Uses the one shared font dialog, so its options are reset by SetDefaultFontOptions after every
// use, whether the user confirmed or cancelled. Without a selected style nothing opens.
void TStyleDlgForm::FontButtonClick() {
  const int at = SelectedStyle();
  if (!at) return;
  TFontDialogExt& dialog = SharedFontDialog();
  dialog.Font = PreviewFont;
  dialog.FontColor = PreviewFontColor;
  // A style without a size offers no size.
  if (!(Styles().StyleTable.At(at).Elements & StyleElementSize)) dialog.FontOptions &= ~TFontDialogExt::fdSize;
  if (dialog.Execute()) {
    PreviewFont = dialog.Font;
    PreviewFontColor = dialog.FontColor;
    ShowPreview();
  }
  dialog.SetDefaultFontOptions();
}

// Writes only the parts whose groups are visible, and hidden groups keep the table's values. These
// writes stay even if the dialog is later cancelled.
void TStyleDlgForm::ApplyButtonClick() {
  const int at = SelectedStyle();
  if (!at) return;
  TVOStyleInfo& s = Styles().StyleTable.At(at);
  if (!FontGroup->isHidden()) {
    s.Font = PreviewFont;
    s.FontColor = PreviewFontColor;
  }
  if (!Colour->isHidden()) s.Value = PreviewColour;
}

// Builds a form of its own. With an empty style every style of the sheet is listed once;
// MatchFixedString compares names ignoring case. Otherwise only the named style is listed, if
// FindStyle finds it. An empty list sets ErrInvalidArgument and returns false without showing the
// form.
bool TStyleDlgForm::Execute(const QString& sheet, const QString& style) {
  TStyleDlgForm form;
  form.sheet_ = sheet;
  form.style_ = style;
  const int index = FindStyle(sheet, style);
  if (style.isEmpty()) {
    for (const TVOStyleInfo& s : Styles().StyleTable)
      if (s.StyleSheet.compare(sheet, Qt::CaseInsensitive) == 0 &&
          form.StyleNameList->findItems(s.StyleName, Qt::MatchFixedString).isEmpty())
        form.StyleNameList->addItem(s.StyleName);
  } else if (index > 0) {
    form.StyleNameList->addItem(Styles().StyleTable.At(index).StyleName);
  }
  if (form.StyleNameList->count() == 0) {
    Rt().ErrorCode = ErrInvalidArgument;
    return false;
  }
  form.setWindowTitle(form.windowTitle() + u' ' + sheet);
  // Centres the form in the primary screen's free area; without a screen the position is left to
  // Qt.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    form.move(screen->availableGeometry().center() - form.rect().center());
  form.StyleNameList->setCurrentRow(0);
  // Called directly as well, so the preview and the visible groups are set before the dialog
  // shows.
  form.StyleNameListClick();
  int result = QDialog::Rejected;
  {
    ModalScope modal;
    result = Prompts().ExecDialog(form);
  }
  if (result != QDialog::Accepted) return false;
  // For one named style, OK writes font, font colour and colour whichever groups were visible. For
  // a whole sheet, it writes through ApplyButtonClick, so only the selected style's visible groups
  // change.
  if (index > 0) {
    // One style: the preview goes in whatever the style's elements.
    TVOStyleInfo& s = Styles().StyleTable.At(index);
    s.Font = form.PreviewFont;
    s.FontColor = form.PreviewFontColor;
    s.Value = form.PreviewColour;
  } else {
    form.ApplyButtonClick();
  }
  return true;
}
