// Embedded controls; see wpcontrols.h. Painting into the text is in
// wpobjectpaint.cpp.
#include "docengine/model/wpcontrols.h"

#include <QIODevice>
#include <algorithm>

#include "docengine/model/messages.h"
#include "docengine/model/rtftext.h"
#include "core/codec.h"
#include "core/numeric.h"

namespace {

// The text is converted to ANSI bytes before writing.
void Write(QIODevice& s, const QString& text) { s.write(codec::toAnsi(text)); }

// Document text in HTML, as content or as an attribute value: never markup.
QString HtmlText(const QString& v) {
  // Replaces & " < > with entities and passes every other character unchanged, so "a<b" becomes
  // "a&lt;b".
  QString out;
  for (QChar c : v) {
    if (c == u'&') out += QStringLiteral("&amp;");
    else if (c == u'"') out += QStringLiteral("&quot;");
    else if (c == u'<') out += QStringLiteral("&lt;");
    else if (c == u'>') out += QStringLiteral("&gt;");
    else out += c;
  }
  return out;
}

// Escapes the value and wraps it in double quotes for use as an attribute value.
QString Quoted(const QString& v) { return u'"' + HtmlText(v) + u'"'; }

QString AttributeValue(TWPHTMLTagSource& source, const char* name) {
  const QString raw = source.Attribute(QString::fromLatin1(name));
  // Returns a null string when the attribute is absent, so callers can tell a missing attribute
  // from an empty one.
  if (raw.isNull()) return QString();
  QString v;
  ParseQuotedValue(raw, v);
  return v;
}

// NAME and TEXT of an INPUT or SELECT tag.
template <typename T>
void ReadNameAndText(T& o, TWPHTMLTagSource& source) {
  // A NAME attribute sets the name and clears the text; TEXT then sets the text when present. The
  // height is set to 300 in every case.
  const QString name = AttributeValue(source, "NAME");
  if (!name.isNull()) {
    o.SetObjName(name);
    o.SetText(QString());
  }
  const QString text = AttributeValue(source, "TEXT");
  if (!text.isNull()) o.SetText(text);
  o.HeightTW = 300;
}

// Falls back to 96 when there is no text or its value is not positive.
int PixelsPerInch(const TWPRTFText* t) { return t && t->ScreenPixelsPerInch > 0 ? t->ScreenPixelsPerInch : 96; }

}  // namespace

// Each line, the last included, gets CR LF before the whole is encoded. Example: ["a","b"] becomes
// "a\r\nb\r\n".
QByteArray LinesToBytes(const QStringList& lines) {
  QString all;
  for (const QString& l : lines) all += l + QStringLiteral("\r\n");
  return codec::encodePlainText(all);
}

// Turns CR LF and lone CR into LF, drops one trailing LF, then splits. Example: "a\r\nb\r\n" gives
// ["a","b"]. Empty bytes give an empty list, while bytes decoding to "\n" give one empty line.
QStringList LinesFromBytes(const QByteArray& bytes) {
  QString all = codec::decodePlainText(bytes);
  all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  all.replace(u'\r', u'\n');
  if (all.endsWith(u'\n')) all.chop(1);
  return all.isEmpty() && bytes.isEmpty() ? QStringList() : all.split(u'\n');
}

// ---- TWPOShape ----

TWPOShape::TWPOShape(QObject* owner)
    : TWPObject(owner), brush_(new TWPShapeBrush(this)), pen_(new TWPShapePen(this)) {
  // Any change to pen or brush reports the shape itself as changed.
  brush_->OnChange = [this] { Changed(); };
  pen_->OnChange = [this] { Changed(); };
}

// Insets by half the pen width and shrinks by the width, plus 1 for a nonzero pen. Square figures
// are centred at the shorter side, and rounded figures get a quarter of it as the corner. Example:
// a 100x60 rect at 0,0 with pen 2 gives w 99, h 59; a square becomes (21,1,59,59).
TWPOShape::Figure TWPOShape::FigureIn(const QRect& r) const {
  const int pw = pen_->GetWidth();
  int x = r.left() + pw / 2;
  int y = r.top() + pw / 2;
  int w = r.width() - pw + (pw ? 1 : 0);
  int h = r.height() - pw + (pw ? 1 : 0);
  int s = std::min(w, h);
  Figure f;
  if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
    x += (w - s) / 2;
    y += (h - s) / 2;
    w = h = s;
  }
  f.Box = QRect(x, y, std::max(w, 0), std::max(h, 0));
  if (shape_ == stRoundRect || shape_ == stRoundSquare) f.Corner = s / 4;
  return f;
}

// ---- The control objects ----

TWPOControlObject::TWPOControlObject(QObject* owner) : TWPObject(owner) { ControlObject = true; }

void TWPOControlObject::MakeControl() {
  // Called by each concrete class's constructor, when the object's class is
  // its final one, so the factory sees which control to make.
  if (control_) return;
  // A control is made only when a factory is installed, and it stays hidden until ShowControl.
  if (const TWPWindowControlFactory& make = WindowControlFactory()) {
    control_ = make(this);
    if (control_) control_->SetVisible(false);
  }
}

TWPOControlObject::~TWPOControlObject() {
  // The control goes with the object in every case: a control left in an
  // editor would speak for an object that is gone.
  control_.reset();
}

QString TWPOControlObject::GetFileFilter() { return EngineMessage(msgTextFilter); }

// With no control the face is painted; if the object's screen rectangle is unknown the control is
// hidden. Otherwise it is parented, fed the object's state and made visible, and only then moved
// if its bounds differ.
void TWPOControlObject::ShowControl() {
  if (!control_) {
    Paint();  // no editor to show a control in: the face is painted
    return;
  }
  TWPRTFText* owner = OwnerText();
  TTextObj* ref = CurrentRef();
  QRect r;
  if (!owner || !ref || !owner->GetObjectScreenRect(ref, r)) {
    control_->SetVisible(false);
    return;
  }
  ScreenRect = r;
  TakeMouse(*control_);
  if (owner->Owner) SetControlParent(owner->Owner);
  BeforeShow();
  control_->SyncFromObject();
  control_->SetVisible(true);
  if (control_->Bounds() != r) control_->SetBounds(r);
  UpdateControl();
}

void TWPOControlObject::HideControl() {
  if (control_) control_->SetVisible(false);
}

// ---- TWPOEdit ----

TWPOEdit::TWPOEdit(QObject* owner) : TWPOControlObject(owner) { MakeControl(); }

void TWPOEdit::SetText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  Sync();
}

// Reading stops at the first NUL byte.
void TWPOEdit::ReadContents(QIODevice& stream) {
  const QByteArray bytes = stream.readAll();
  const qsizetype nul = bytes.indexOf('\0');
  SetText(codec::decodePlainText(nul >= 0 ? bytes.left(nul) : bytes));
}

void TWPOEdit::WriteHTML(QIODevice& stream, const QString&) {
  Write(stream, QStringLiteral("<INPUT NAME=") + Quoted(GetObjName()) + QStringLiteral(" TYPE=text TEXT=") +
                    Quoted(text_) + QStringLiteral("></INPUT>"));
}

bool TWPOEdit::ReadHTMLAttributes(const QString& tag, TWPHTMLTagSource& source) {
  if (tag.compare(QLatin1String("INPUT"), Qt::CaseInsensitive) != 0) return false;
  ReadNameAndText(*this, source);
  // An INPUT element has no content: it ends at its own tag, so a missing
  // "</INPUT>" cannot swallow the rest of the document.
  return false;
}

// Every tag except /INPUT keeps the element open.
bool TWPOEdit::IsNotClosingTag(const QString& tag, TWPHTMLTagSource&) {
  return tag.compare(QLatin1String("/INPUT"), Qt::CaseInsensitive) != 0;
}

// ---- TWPOCheckBox ----

TWPOCheckBox::TWPOCheckBox(QObject* owner) : TWPOControlObject(owner) { MakeControl(); }

void TWPOCheckBox::SetText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  Sync();
}

void TWPOCheckBox::SetChecked(bool on) {
  if (on == checked_) return;
  checked_ = on;
  Sync();
}

void TWPOCheckBox::SetAlignment(TLeftRight a) {
  if (a == alignment_) return;
  alignment_ = a;
  Sync();
}

// Converts pixels to twips at the text's pixel density. Example: 17 px at 96 gives 255.
int TWPOCheckBox::NaturalHeight() {
  const int px = control_ ? control_->PreferredHeight() : 17;
  return MulDiv(px, 1440, PixelsPerInch(OwnerText()));
}

void TWPOCheckBox::WriteHTML(QIODevice& stream, const QString&) {
  Write(stream, QStringLiteral("<INPUT NAME=") + Quoted(GetObjName()) + QStringLiteral(" TYPE=CHECKBOX TEXT=") +
                    Quoted(text_) + QStringLiteral("></INPUT>"));
}

bool TWPOCheckBox::ReadHTMLAttributes(const QString& tag, TWPHTMLTagSource& source) {
  if (tag.compare(QLatin1String("INPUT"), Qt::CaseInsensitive) != 0) return false;
  ReadNameAndText(*this, source);
  return false;  // no content, as for the edit field
}

bool TWPOCheckBox::IsNotClosingTag(const QString& tag, TWPHTMLTagSource&) {
  return tag.compare(QLatin1String("/INPUT"), Qt::CaseInsensitive) != 0;
}

// ---- TWPOComboBox ----

TWPOComboBox::TWPOComboBox(QObject* owner) : TWPOControlObject(owner) { MakeControl(); }

void TWPOComboBox::SetText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  Sync();
}

// The style is only stored while the control has no parent; it is pushed once the control is
// parented.
void TWPOComboBox::SetComboboxStyle(TComboBoxStyle s) {
  style_ = s;
  if (control_ && control_->ParentControl()) Sync();
}

void TWPOComboBox::SetItemIndex(int index) {
  itemIndex_ = index;
  if (control_ && control_->ParentControl()) Sync();
}

void TWPOComboBox::SetItems(const QStringList& items) {
  items_ = items;
  // An index past the new list is reset to -1.
  if (itemIndex_ >= items_.size()) itemIndex_ = -1;
  Sync();
}

// Sets the fields directly without a Sync and reports the change through ControlChanged.
void TWPOComboBox::ControlSelected(int index, const QString& text) {
  itemIndex_ = index;
  text_ = text;
  ControlChanged();
}

int TWPOComboBox::NaturalHeight() {
  const int px = control_ ? control_->PreferredHeight() : 21;
  return MulDiv(px, 1440, PixelsPerInch(OwnerText()));
}

// Only TXT content is read. The index is kept across SetItems only while it still fits the new
// list. Example: index 2 with two new items stays -1.
void TWPOComboBox::ReadContents(QIODevice& stream) {
  if (contentTag_.compare(QLatin1String("TXT"), Qt::CaseInsensitive) != 0) return;
  if (OwnerText() && OwnerText()->Owner) SetControlParent(OwnerText()->Owner);
  const int index = itemIndex_;
  SetItems(LinesFromBytes(stream.readAll()));
  if (index < items_.size()) itemIndex_ = index;
}

void TWPOComboBox::WriteContents(QIODevice& stream) { stream.write(LinesToBytes(items_)); }

void TWPOComboBox::WriteHTML(QIODevice& stream, const QString&) {
  QString s = QStringLiteral("<SELECT NAME=") + Quoted(GetObjName()) + QStringLiteral(" TYPE=text>");
  // Each item is followed by CR LF reversed, with no closing OPTION tag.
  for (const QString& item : items_) s += QStringLiteral("<OPTION>") + HtmlText(item) + QStringLiteral("\n\r");
  s += QStringLiteral("</SELECT>");
  Write(stream, s);
}

bool TWPOComboBox::ReadHTMLAttributes(const QString& tag, TWPHTMLTagSource& source) {
  if (tag.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) != 0) return false;
  ReadNameAndText(*this, source);
  items_.clear();
  itemIndex_ = -1;
  filling_ = -1;
  // Returning true lets the options that follow be read as content.
  return true;
}

bool TWPOComboBox::IsNotClosingTag(const QString& tag, TWPHTMLTagSource&) {
  // An option's text loses the blank that the folded line break after the
  // previous option leaves, so items come back as they were written.
  if (filling_ >= 0 && filling_ < items_.size()) items_[filling_] = items_[filling_].trimmed();
  if (tag.compare(QLatin1String("/SELECT"), Qt::CaseInsensitive) == 0) {
    filling_ = -1;
    Sync();
    return false;
  }
  // Each OPTION opens a new empty item; other tags are ignored and reading goes on.
  if (tag.compare(QLatin1String("OPTION"), Qt::CaseInsensitive) == 0) {
    items_.append(QString());
    filling_ = int(items_.size()) - 1;
  }
  return true;
}

void TWPOComboBox::ReadHTMLContent(QChar ch) {
  // Characters before the first OPTION are dropped.
  if (filling_ >= 0 && filling_ < items_.size()) items_[filling_] += ch;
}

// ---- TWPOMemo ----

TWPOMemo::TWPOMemo(QObject* owner) : TWPOControlObject(owner) { MakeControl(); }

void TWPOMemo::SetLines(const QStringList& lines) {
  lines_ = lines;
  Sync();
}

void TWPOMemo::ReadContents(QIODevice& stream) {
  if (contentTag_.compare(QLatin1String("TXT"), Qt::CaseInsensitive) != 0) return;
  if (OwnerText() && OwnerText()->Owner) SetControlParent(OwnerText()->Owner);
  SetLines(LinesFromBytes(stream.readAll()));
}

void TWPOMemo::WriteContents(QIODevice& stream) { stream.write(LinesToBytes(lines_)); }

namespace {

// Uses 10 points when there is no font or its size is not positive.
int FontPoints(const TWPObjectFont* f) {
  const int size = f ? f->GetSize() : 0;
  return size > 0 ? size : 10;
}

}  // namespace

void TWPOMemo::WriteHTML(QIODevice& stream, const QString&) {
  const int size = FontPoints(GetFont());
  QString s = QStringLiteral("<TEXTAREA NAME=") + Quoted(GetObjName()) +
              QStringLiteral(" ROWS=%1 COLS=%2>").arg(HeightTW / (size * 28)).arg(WidthTW / (size * 7));
  for (const QString& l : lines_) s += HtmlText(l) + QStringLiteral("\r\n");
  s += QStringLiteral("</TEXTAREA>");
  Write(stream, s);
}

bool TWPOMemo::ReadHTMLAttributes(const QString& tag, TWPHTMLTagSource& source) {
  if (tag.compare(QLatin1String("TEXTAREA"), Qt::CaseInsensitive) != 0) return false;
  const QString name = AttributeValue(source, "NAME");
  if (!name.isNull()) SetObjName(name);
  const int size = FontPoints(GetFont());
  // Rows and columns come from the document: capped so the size stays sane.
  constexpr int MaxCells = 1000;
  const QString rows = source.Attribute(QStringLiteral("ROWS"));
  if (!rows.isNull()) HeightTW = std::min(ParseNumberValue(rows), MaxCells) * size * 28;
  const QString cols = source.Attribute(QStringLiteral("COLS"));
  if (!cols.isNull()) WidthTW = std::min(ParseNumberValue(cols), MaxCells) * size * 7;
  lines_.clear();
  // Whitespace in the content is kept until /TEXTAREA turns this off.
  source.SetKeepSpaces(true);
  return true;
}

bool TWPOMemo::IsNotClosingTag(const QString& tag, TWPHTMLTagSource& source) {
  if (tag.compare(QLatin1String("/TEXTAREA"), Qt::CaseInsensitive) != 0) return true;
  source.SetKeepSpaces(false);
  Sync();
  return false;
}

void TWPOMemo::ReadHTMLContent(QChar ch) {
  // A newline starts a new line, and the first character creates a line when there is none.
  if (ch == u'\n') {
    lines_.append(QString());
    return;
  }
  if (lines_.isEmpty()) lines_.append(QString());
  lines_.last() += ch;
}
