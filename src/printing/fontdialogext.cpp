// The extended font dialog and its colour names (see fontdialogext.h).
#include "printing/fontdialogext.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "core/convert.h"
#include "runtime/modal.h"
#include "runtime/prompts.h"

namespace {

// The twenty system colour names. ColourFromName and ColourToName both pair entry i with
// SystemColour(i + 1), so the order of this table decides which system colour each name means.
const char* const kFontDlgSystemNames[] = {
    "Background",      "Active Caption", "Inactive Caption", "Menu",          "Window",
    "Window Frame",    "Menu Text",      "Window Text",      "Caption Text",  "Active Border",
    "Inactive Border", "App. Work Space", "Highlight",       "Highlight Text", "Button Face",
    "Button Shadow",   "Greyed Text",    "Button Text",      "Inactive Caption Text", "Button Highlight"};

// One basic colour. ColourFromName compares the upper-cased input against Name, and ColourToName
// gives back Written.
struct FontDlgBasicColour {
  const char* Name;     // as read
  const char* Written;  // as written
  int R, G, B;
};
// GREY and DARK GREY share one value, as do SILVER and LIGHT GREY. ColourToName takes the first
// match, so 128,128,128 comes back as "Dark Grey" from the GREY entry, and both spellings read
// back to the same value.
const FontDlgBasicColour kFontDlgBasicColours[] = {
    {"BLACK", "Black", 0, 0, 0},          {"MAROON", "Maroon", 128, 0, 0},
    {"GREEN", "Green", 0, 128, 0},        {"OLIVE", "Olive", 128, 128, 0},
    {"NAVY", "Navy", 0, 0, 128},          {"PURPLE", "Purple", 128, 0, 128},
    {"TEAL", "Teal", 0, 128, 128},        {"GREY", "Dark Grey", 128, 128, 128},
    {"DARK GREY", "Dark Grey", 128, 128, 128}, {"SILVER", "Light Grey", 192, 192, 192},
    {"LIGHT GREY", "Light Grey", 192, 192, 192}, {"RED", "Red", 255, 0, 0},
    {"LIME", "Lime", 0, 255, 0},          {"YELLOW", "Yellow", 255, 255, 0},
    {"BLUE", "Blue", 0, 0, 255},          {"FUCHSIA", "Fuchsia", 255, 0, 255},
    {"AQUA", "Aqua", 0, 255, 255},        {"WHITE", "White", 255, 255, 255}};

// Unpacks the ColourToRGB value with red in the low byte, green in the next byte and blue in the
// third. For example, 0x0080FF gives red 255, green 128 and blue 0.
QColor FontDlgQColor(int colour) {
  const int32_t rgb = ColourToRGB(colour);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The colour list: a swatch 16 x 14 two pixels in, the name 22 pixels in.
class FontDlgColourDelegate : public QStyledItemDelegate {
 public:
  // The dialog is the delegate's Qt parent, so the delegate lives as long as the dialog and can
  // read its CustomColour on every paint.
  FontDlgColourDelegate(TFontDialogExt* dialog) : QStyledItemDelegate(dialog), dialog_(dialog) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    const QString text = index.data().toString();
    // The "Custom" row has no name to parse, so its swatch shows the dialog's current
    // CustomColour. Every other row turns its own text into a colour through ColourFromName.
    const int colour = text == u"Custom" ? dialog_->CustomColour : ColourFromName(text);
    // The swatch keeps a fixed 14-pixel height at the top of the row, whatever the row's height
    // is.
    const QRect swatch(option.rect.left() + 2, option.rect.top(), 16, 14);
    painter->fillRect(swatch, FontDlgQColor(colour));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRect(option.rect.left() + 22, option.rect.top(), option.rect.width() - 22, option.rect.height()),
                      Qt::AlignLeft | Qt::AlignTop, text);
  }

 private:
  TFontDialogExt* dialog_;
};

}  // namespace

// The match ignores case, because the text and the system names are upper-cased and the basic
// names are stored in upper case. System names are tried first, then basic names, then the
// "RGBr,g,b" form.
int ColourFromName(const QString& text) {
  const QString upper = text.toUpper();
  for (int i = 0; i < 20; ++i)
    if (upper == QString::fromLatin1(kFontDlgSystemNames[i]).toUpper()) return SystemColour(i + 1);
  for (const auto& c : kFontDlgBasicColours)
    if (upper == QLatin1String(c.Name)) return RGBValue(c.R, c.G, c.B);
  // Text that is neither a known name nor starts with "RGB" gives 0.
  if (!upper.startsWith(u"RGB")) return 0;
  // For example, "RGB255,128,000" leaves "255,128,000", which splits into three parts. Anything
  // other than exactly three parts gives 0.
  const QStringList parts = upper.mid(3).split(u',');
  if (parts.size() != 3) return 0;
  int values[3];
  for (int k = 0; k < 3; ++k) {
    bool ok = false;
    // Only the first three characters of each part are read, so "1234" counts as 123. A part that
    // is not a number, or is negative, gives 0 for the whole text.
    values[k] = parts[k].left(3).toInt(&ok, 10);
    if (!ok || values[k] < 0) return 0;
  }
  // Packs red into the low byte, green into the next and blue into the third, the layout
  // FontDlgQColor unpacks. "RGB255,128,000" gives 0x0080FF.
  return values[0] | (values[1] << 8) | (values[2] << 16);
}

// The reverse lookup checks basic colours before system colours, so a value found in both tables
// gets its basic name. A value in neither table falls back to RGB text.
QString ColourToName(int colour) {
  for (const auto& c : kFontDlgBasicColours)
    if (RGBValue(c.R, c.G, c.B) == colour) return QString::fromLatin1(c.Written);
  for (int i = 0; i < 20; ++i)
    if (SystemColour(i + 1) == colour) return QString::fromLatin1(kFontDlgSystemNames[i]);
  const int32_t rgb = ColourToRGB(colour);
  // "%3.3d" pads each part to three digits, so red 255, green 128 and blue 0 give
  // "RGB255,128,000". That is exactly the three characters per part ColourFromName reads back.
  return QString::asprintf("RGB%3.3d,%3.3d,%3.3d", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The entries the colour list shows, built on the first call and shared afterwards. The delegate
// and ColorListClick pass each text to ColourFromName, except "Custom", which stands for
// CustomColour.
const QStringList& FontDialogColourNames() {
  static const QStringList names = {
      "Active Border", "App. Work Space", "Button Face", "Button Highlight", "Button Shadow", "Button Text",
      "Caption Text", "Greyed Text", "Highlight", "Highlight Text", "Inactive Border", "Inactive Caption",
      "Inactive Caption Text", "Menu", "Menu Text", "Window", "Window Frame", "Window Text", "Black", "Maroon",
      "Green", "Olive", "Navy", "Purple", "Teal", "Grey", "Silver", "Red", "Lime", "Yellow", "Blue", "Fuchsia",
      "Aqua", "White", "Custom"};
  return names;
}

// Columns 0 to 2 hold the name, style and size controls (caption, edit, list in rows 0 to 2).
// Column 3 holds the colour list and the Custom Colors button. Row 3 holds Effects and Sample, and
// row 4 holds OK and Cancel.
TFontDialogExt::TFontDialogExt(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FontDialogExt"));
  setWindowTitle(QStringLiteral("Font"));
  auto* grid = new QGridLayout(this);
  // Creates a caption, an edit and a list in rows 0, 1 and 2 of grid column col. The caption is
  // stored only when label is given; Execute hides the style and size captions through those
  // stored pointers.
  auto column = [&](int col, const char* caption, QLineEdit*& edit, QListWidget*& list, QLabel** label) {
    auto* l = new QLabel(QString::fromLatin1(caption), this);
    edit = new QLineEdit(this);
    list = new QListWidget(this);
    grid->addWidget(l, 0, col);
    grid->addWidget(edit, 1, col);
    grid->addWidget(list, 2, col);
    if (label) *label = l;
  };
  column(0, "Font:", FontNameEdit, FontNameList, nullptr);
  column(1, "Font Style:", FontStyleEdit, FontStyleList, &FontStyleLabel);
  column(2, "Size:", FontSizeEdit, FontSizeList, &FontSizeLabel);
  FontNameEdit->setObjectName(QStringLiteral("FontNameEdit"));
  FontNameList->setObjectName(QStringLiteral("FontNameList"));
  FontStyleList->setObjectName(QStringLiteral("FontStyleList"));
  FontSizeEdit->setObjectName(QStringLiteral("FontSizeEdit"));
  FontSizeList->setObjectName(QStringLiteral("FontSizeList"));
  FontSizeEdit->setMaxLength(5);
  // Families are sorted ignoring case, so SeekInList meets prefix matches in alphabetical order.
  QStringList families = QFontDatabase::families();
  families.sort(Qt::CaseInsensitive);
  FontNameList->addItems(families);
  // FontStyleListClick reads these texts by looking for "Bold" and "Italic" in them, and Execute
  // picks one of them from the font's flags.
  FontStyleList->addItems({"Regular", "Italic", "Bold", "Bold Italic"});
  FontSizeList->addItems({"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"});

  ColorLabel = new QLabel(QStringLiteral("Color:"), this);
  ColorList = new QListWidget(this);
  ColorList->setObjectName(QStringLiteral("ColorList"));
  ColorList->addItems(FontDialogColourNames());
  ColorList->setItemDelegate(new FontDlgColourDelegate(this));
  CustomColours = new QPushButton(QStringLiteral("Custom Colors"), this);
  grid->addWidget(ColorLabel, 0, 3);
  grid->addWidget(ColorList, 1, 3, 2, 1);
  grid->addWidget(CustomColours, 3, 3);

  Effects = new QGroupBox(QStringLiteral("Effects"), this);
  auto* effects = new QVBoxLayout(Effects);
  StrikeOutCheckBox = new QCheckBox(QStringLiteral("Strike Out"), Effects);
  UnderLineCheckBox = new QCheckBox(QStringLiteral("Underline"), Effects);
  effects->addWidget(StrikeOutCheckBox);
  effects->addWidget(UnderLineCheckBox);
  grid->addWidget(Effects, 3, 0);
  Sample = new QGroupBox(QStringLiteral("Sample"), this);
  auto* sample = new QVBoxLayout(Sample);
  Preview = new QLabel(QStringLiteral("AaBbYyZz"), Sample);
  Preview->setObjectName(QStringLiteral("Preview"));
  Preview->setAlignment(Qt::AlignCenter);
  Preview->setMinimumHeight(50);
  sample->addWidget(Preview);
  grid->addWidget(Sample, 3, 1, 1, 2);

  auto* buttons = new QHBoxLayout;
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  OKButton->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  grid->addLayout(buttons, 4, 0, 1, 4);

  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  // Each click handler writes the current item into Font or FontColor straight away and refreshes
  // the preview.
  connect(FontNameList, &QListWidget::itemClicked, this, [this] { FontNameListClick(); });
  connect(FontStyleList, &QListWidget::itemClicked, this, [this] { FontStyleListClick(); });
  connect(FontSizeList, &QListWidget::itemClicked, this, [this] { FontSizeListClick(); });
  connect(ColorList, &QListWidget::itemClicked, this, [this] { ColorListClick(); });
  connect(CustomColours, &QPushButton::clicked, this, [this] { CustomColoursClick(); });
  connect(StrikeOutCheckBox, &QCheckBox::clicked, this, [this] { StrikeOutCheckBoxClick(); });
  connect(UnderLineCheckBox, &QCheckBox::clicked, this, [this] { UnderLineCheckBoxClick(); });
  // Typing seeks in the list. The name and size lists scroll to the match; the style list does not
  // scroll.
  connect(FontNameEdit, &QLineEdit::textEdited, this, [this](const QString& t) { SeekInList(FontNameList, t, true); });
  connect(FontStyleEdit, &QLineEdit::textEdited, this,
          [this](const QString& t) { SeekInList(FontStyleList, t, false); });
  connect(FontSizeEdit, &QLineEdit::textEdited, this, [this](const QString& t) { SeekInList(FontSizeList, t, true); });
}

// Finds the first item whose text starts with the typed text, ignoring case, and optionally
// scrolls it to the top. Only a whole-text match makes the item current and applies it. Typing
// "Ar" only scrolls to the first family starting with "Ar", while typing "Arial" selects and
// applies "Arial". Empty text only scrolls to the top; no match changes nothing.
void TFontDialogExt::SeekInList(QListWidget* list, const QString& text, bool scroll) {
  if (text.isEmpty()) {
    if (scroll) list->scrollToTop();
    return;
  }
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem* item = list->item(i);
    if (!item->text().startsWith(text, Qt::CaseInsensitive)) continue;
    if (scroll) list->scrollToItem(item, QAbstractItemView::PositionAtTop);
    if (item->text().compare(text, Qt::CaseInsensitive) == 0) {
      list->setCurrentItem(item);
      // Any list other than the name or style list is treated as the size list.
      if (list == FontNameList) FontNameListClick();
      else if (list == FontStyleList) FontStyleListClick();
      else FontSizeListClick();
    }
    return;
  }
}

// Loads Font, FontColor and FontOptions into the controls, runs the dialog modally and returns
// true only on OK. While the dialog is open, the click handlers write Font and FontColor directly.
bool TFontDialogExt::Execute() {
  // filling_ makes UpdatePreview return at once while the controls are being set. One
  // UpdatePreview follows at the end of the setup.
  filling_ = true;
  const QString colourName = ColourToName(FontColor);
  // A colour without a name (RGB text) is shown as the "Custom" entry and copied into
  // CustomColour, so its swatch and ColorListClick use that colour.
  const QString shown = colourName.startsWith(u"RGB") ? QStringLiteral("Custom") : colourName;
  if (colourName.startsWith(u"RGB")) CustomColour = FontColor;
  const auto colours = ColorList->findItems(shown, Qt::MatchFixedString);
  // When no entry matches, no colour item is current.
  ColorList->setCurrentItem(colours.isEmpty() ? nullptr : colours.first());
  const auto names = FontNameList->findItems(Font.family(), Qt::MatchFixedString);
  if (!names.isEmpty()) {
    FontNameList->setCurrentItem(names.first());
    FontNameList->scrollToItem(names.first(), QAbstractItemView::PositionAtTop);
  }
  FontNameEdit->setText(Font.family());
  // A size missing from the list leaves no size item current, but the edit still shows the number.
  // A font set in pixels has pointSize() of -1, which leaves the edit empty.
  const auto sizes = FontSizeList->findItems(QString::number(Font.pointSize()), Qt::MatchExactly);
  FontSizeList->setCurrentItem(sizes.isEmpty() ? nullptr : sizes.first());
  FontSizeEdit->setText(Font.pointSize() > 0 ? QString::number(Font.pointSize()) : QString());
  const QString style = Font.bold() && Font.italic() ? QStringLiteral("Bold Italic")
                        : Font.bold()                ? QStringLiteral("Bold")
                        : Font.italic()              ? QStringLiteral("Italic")
                                                     : QStringLiteral("Regular");
  // The style is always one of the four texts the list was filled with, so findItems always finds
  // one item.
  FontStyleList->setCurrentItem(FontStyleList->findItems(style, Qt::MatchExactly).first());
  FontStyleEdit->setText(style);
  StrikeOutCheckBox->setChecked(Font.strikeOut());
  UnderLineCheckBox->setChecked(Font.underline());
  // Each group of controls is shown or hidden by its bit in FontOptions.
  for (QWidget* w : {static_cast<QWidget*>(FontSizeLabel), static_cast<QWidget*>(FontSizeEdit),
                     static_cast<QWidget*>(FontSizeList)})
    w->setVisible(FontOptions & fdSize);
  ColorLabel->setVisible(FontOptions & fdColour);
  ColorList->setVisible(FontOptions & fdColour);
  CustomColours->setVisible(FontOptions & fdCustomColours);
  Effects->setVisible(FontOptions & fdEffects);
  for (QWidget* w : {static_cast<QWidget*>(FontStyleLabel), static_cast<QWidget*>(FontStyleEdit),
                     static_cast<QWidget*>(FontStyleList)})
    w->setVisible(FontOptions & fdStyle);
  filling_ = false;
  UpdatePreview();
  int result = QDialog::Rejected;
  {
    ModalScope modal;
    result = Prompts().ExecDialog(*this);
  }
  if (result != QDialog::Accepted) return false;
  bool ok = false;
  // A size typed in the edit, rather than picked from the list, takes effect only here on OK. For
  // example, "13" gives 13 pt. Text that is not a number, or is 0 or less, keeps the size set by
  // list clicks.
  const int size = FontSizeEdit->text().trimmed().toInt(&ok);
  if (ok && size > 0) Font.setPointSize(size);
  return true;
}

void TFontDialogExt::FontNameListClick() {
  if (QListWidgetItem* item = FontNameList->currentItem()) {
    Font.setFamily(item->text());
    FontNameEdit->setText(item->text());
  }
  UpdatePreview();
}

// "Bold Italic" sets both flags and "Regular" clears both.
void TFontDialogExt::FontStyleListClick() {
  if (QListWidgetItem* item = FontStyleList->currentItem()) {
    const QString text = item->text();
    Font.setBold(text.contains(u"Bold"));
    Font.setItalic(text.contains(u"Italic"));
    FontStyleEdit->setText(text);
  }
  UpdatePreview();
}

void TFontDialogExt::FontSizeListClick() {
  if (QListWidgetItem* item = FontSizeList->currentItem()) {
    Font.setPointSize(item->text().toInt());
    FontSizeEdit->setText(item->text());
  }
  UpdatePreview();
}

void TFontDialogExt::ColorListClick() {
  if (QListWidgetItem* item = ColorList->currentItem())
    FontColor = item->text() == u"Custom" ? CustomColour : ColourFromName(item->text());
  UpdatePreview();
}

// Marks the Custom entry and opens a colour dialog seeded with CustomColour. The dialog's custom
// slots get the CustomColourList values, as many as both sides have. On OK, the picked colour and
// every custom slot are stored back as decimal packed numbers. FontColor is not changed here;
// ColorListClick sets it.
void TFontDialogExt::CustomColoursClick() {
  const auto custom = ColorList->findItems(QStringLiteral("Custom"), Qt::MatchExactly);
  if (!custom.isEmpty()) ColorList->setCurrentItem(custom.first());
  QColorDialog dialog(FontDlgQColor(CustomColour), this);
  // Entries are decimal texts of packed colours; one that is not a number converts to 0.
  for (int i = 0; i < CustomColourList.size() && i < QColorDialog::customCount(); ++i)
    QColorDialog::setCustomColor(i, FontDlgQColor(CustomColourList[i].toInt()));
  int result = QDialog::Rejected;
  {
    ModalScope modal;
    result = Prompts().ExecDialog(dialog);
  }
  if (result == QDialog::Accepted) {
    const QColor c = dialog.selectedColor();
    CustomColour = RGBValue(c.red(), c.green(), c.blue());
    CustomColourList.clear();
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
      const QColor k = QColorDialog::customColor(i);
      CustomColourList << QString::number(RGBValue(k.red(), k.green(), k.blue()));
    }
  }
  // Repaints the list so the delegate redraws the Custom swatch with the new CustomColour.
  ColorList->viewport()->update();
  UpdatePreview();
}

void TFontDialogExt::StrikeOutCheckBoxClick() {
  Font.setStrikeOut(StrikeOutCheckBox->isChecked());
  UpdatePreview();
}

void TFontDialogExt::UnderLineCheckBoxClick() {
  Font.setUnderline(UnderLineCheckBox->isChecked());
  UpdatePreview();
}

// The colour goes into the WindowText role, which a QLabel uses for its text.
void TFontDialogExt::UpdatePreview() {
  if (filling_) return;
  Preview->setFont(Font);
  QPalette p = Preview->palette();
  p.setColor(QPalette::WindowText, FontDlgQColor(FontColor));
  Preview->setPalette(p);
}

// One dialog is shared by all callers and created without a parent on the first call. Its Font,
// colours and CustomColourList carry over between uses. The QPointer turns null if the dialog is
// deleted, and the next call then creates a new one.
TFontDialogExt& SharedFontDialog() {
  static QPointer<TFontDialogExt> dialog;
  if (!dialog) dialog = new TFontDialogExt;
  return *dialog;
}
