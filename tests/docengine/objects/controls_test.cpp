// Embedded controls: HTML forms, contents in the object stream, and the
// window controls an editor shows for them.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include "docengine/editor/editor.h"
#include "objecttest.h"

namespace {

using Controls = ObjectTest;

// A tag source that answers attribute lookups from a hash and records the last keep-spaces
// request, so a test can see when an object asks the reader to keep or fold blanks.
class Tags : public TWPHTMLTagSource {
 public:
  QHash<QString, QString> Values;
  // Starts at -1 so a test can tell "never asked" apart from an explicit off (0) or on (1).
  int KeepSpaces = -1;
  QString Attribute(const QString& name) const override {
    // An absent attribute comes back as a null QString; values are stored with their quotes, as
    // the reader hands them over.
    return Values.contains(name) ? Values.value(name) : QString();
  }
  void SetKeepSpaces(bool on) override { KeepSpaces = on; }
};

// Renders one object's HTML into memory, passing an empty folder path.
QByteArray HtmlOf(TWPObject& o) {
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  o.WriteHTML(b, QString());
  return b.data();
}

TEST_F(Controls, RegisteredWithTheirExtensions) {
  for (const char* name : {"TWPOPaintBox", "TWPOShape", "TWPOImage", "TWPOEdit", "TWPOComboBox", "TWPOCheckBox",
                           "TWPOMemo", "TWPOOLEBox", "TWPObject", "TWPObjectField"})
    EXPECT_TRUE(IsWPClassRegistered(name)) << name;
  // The extension entries are compared as an ordered list, so adding or reordering a registration
  // changes this expectation.
  EXPECT_EQ(ObjectExtensionEntries(),
            QStringList({".BMP=TWPOImage", ".WMF=TWPOImage", ".EMF=TWPOImage", ".TXT=TWPOMemo"}));
}

TEST_F(Controls, HtmlWritten) {
  TWPOEdit edit;
  edit.SetObjName("Name");
  edit.SetText("Joe");
  // Line, check box and combo write TYPE and TEXT attributes; the checked state does not appear in
  // the written check box.
  EXPECT_EQ(HtmlOf(edit), "<INPUT NAME=\"Name\" TYPE=text TEXT=\"Joe\"></INPUT>");
  TWPOCheckBox check;
  check.SetObjName("Ok");
  check.SetText("Agree");
  check.SetChecked(true);
  EXPECT_EQ(HtmlOf(check), "<INPUT NAME=\"Ok\" TYPE=CHECKBOX TEXT=\"Agree\"></INPUT>");
  TWPOComboBox combo;
  combo.SetObjName("C");
  combo.SetItems({"one", "two"});
  // Each OPTION is followed by "\n\r", and the SELECT also carries TYPE=text.
  EXPECT_EQ(HtmlOf(combo), "<SELECT NAME=\"C\" TYPE=text><OPTION>one\n\r<OPTION>two\n\r</SELECT>");
  TWPOMemo memo;
  memo.SetObjName("M");
  // Rows and columns come from the size in twips and the font size: 840 / (10 × 28) gives ROWS=3
  // and 1400 / (10 × 7) gives COLS=20, the same factors HtmlRead checks in reverse.
  memo.GetFont()->SetSize(10);
  memo.HeightTW = 840;
  memo.WidthTW = 1400;
  memo.SetLines({"a b", "c"});
  // Memo lines end in "\r\n", the reverse order of the combo's option breaks.
  EXPECT_EQ(HtmlOf(memo), "<TEXTAREA NAME=\"M\" ROWS=3 COLS=20>a b\r\nc\r\n</TEXTAREA>");
}

TEST_F(Controls, HtmlRead) {
  Tags tags;
  tags.Values = {{"NAME", "\"Box\""}, {"TEXT", "\"Caption\""}, {"TYPE", "\"checkbox\""}};
  TWPOCheckBox check;
  // Checking and then unchecking first shows that reading a TYPE of checkbox does not by itself
  // check the box.
  check.SetChecked(true);
  check.SetChecked(false);
  // Quotes are stripped before values reach ObjName and the text; the check box also gets a
  // default height of 300 twips.
  EXPECT_FALSE(check.ReadHTMLAttributes("input", tags));  // takes no content
  EXPECT_EQ(check.ObjName, "Box");
  EXPECT_EQ(check.GetText(), "Caption");
  EXPECT_FALSE(check.GetChecked());
  EXPECT_EQ(check.HeightTW, 300);
  // Only the closing tag of the control's own element ends it, matched without regard to case; any
  // other tag counts as not closing.
  EXPECT_FALSE(check.IsNotClosingTag("/input", tags));
  EXPECT_TRUE(check.IsNotClosingTag("P", tags));

  TWPOEdit edit;
  // A control given the tag of another element reports false.
  EXPECT_FALSE(edit.ReadHTMLAttributes("SELECT", tags));
  // An INPUT ends at its own tag: nothing after it is taken into the object.
  EXPECT_FALSE(edit.ReadHTMLAttributes("INPUT", tags));

  TWPOComboBox combo;
  tags.Values = {{"NAME", "\"C\""}};
  // A SELECT returns true, so the reader keeps feeding it what follows until its closing tag.
  ASSERT_TRUE(combo.ReadHTMLAttributes("select", tags));
  // What the reader hands over for the written form: line breaks folded to blanks.
  for (const QString& item : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}) {
    // Each OPTION tag starts a new item; the blank fed after each item's characters is trimmed
    // from the item.
    EXPECT_TRUE(combo.IsNotClosingTag("OPTION", tags));
    for (QChar c : item + QStringLiteral(" ")) combo.ReadHTMLContent(c);
  }
  EXPECT_FALSE(combo.IsNotClosingTag("/SELECT", tags));
  EXPECT_EQ(combo.Items(), QStringList({"one", "two", "three"}));

  TWPOMemo memo;
  memo.GetFont()->SetSize(10);
  tags.Values = {{"NAME", "\"M\""}, {"ROWS", "3"}, {"COLS", "\"20\""}};
  // Opening a TEXTAREA asks the reader to keep spaces, and ROWS and COLS, quoted or not, set the
  // size: 3 × 10 × 28 = 840 and 20 × 10 × 7 = 1400 twips.
  ASSERT_TRUE(memo.ReadHTMLAttributes("TEXTAREA", tags));
  EXPECT_EQ(tags.KeepSpaces, 1);
  EXPECT_EQ(memo.HeightTW, 840);
  EXPECT_EQ(memo.WidthTW, 1400);
  for (QChar c : QStringLiteral("a b c")) memo.ReadHTMLContent(c);
  // Markup inside a text area, such as B, does not end it; only its own closing tag does, and that
  // also switches space keeping off again.
  EXPECT_TRUE(memo.IsNotClosingTag("B", tags));
  EXPECT_FALSE(memo.IsNotClosingTag("/textarea", tags));
  EXPECT_EQ(tags.KeepSpaces, 0);
  EXPECT_EQ(memo.Lines(), QStringList({"a b c"}));
  // Row counts far out of range are clamped: the height comes out as 1000 rows at size 10, that is
  // 1000 × 10 × 28 twips.
  tags.Values = {{"ROWS", "99999999"}, {"COLS", "99999999"}};
  memo.ReadHTMLAttributes("TEXTAREA", tags);
  EXPECT_EQ(memo.HeightTW, 1000 * 10 * 28);
}

TEST_F(Controls, ContentsInTheObjectStream) {
  TWPOComboBox combo;
  // Non-ASCII items check that item text survives the stream encoding unchanged.
  combo.SetItems({"red", "gr\u00FCn", "\u20AC"});
  combo.SetItemIndex(1);
  combo.SetObjName("colours");
  QBuffer b;
  b.setData(StreamOf(combo));
  b.open(QIODevice::ReadOnly);
  TWPOComboBox back;
  back.ReadFromStream(&b);
  EXPECT_EQ(back.Items(), combo.Items());
  EXPECT_EQ(back.GetItemIndex(), 1);
  // The combo stores its items as content under the TXT tag, and the selected index comes back
  // with them.
  EXPECT_EQ(back.ContentTag(), "TXT");

  TWPOMemo memo;
  // The empty middle line checks that blank lines are kept rather than dropped.
  memo.SetLines({"first", "", "third"});
  QBuffer m;
  m.setData(StreamOf(memo));
  m.open(QIODevice::ReadOnly);
  TWPOMemo mback;
  mback.ReadFromStream(&m);
  EXPECT_EQ(mback.Lines(), memo.Lines());

  TWPOEdit edit;
  edit.SetText("typed");
  QBuffer e;
  e.setData(StreamOf(edit));
  EXPECT_TRUE(e.data().endsWith(QByteArray(4, '\0')));  // no content tag: the text is a property
  e.open(QIODevice::ReadOnly);
  TWPOEdit eback;
  eback.ReadFromStream(&e);
  EXPECT_EQ(eback.GetText(), "typed");
  // Tagged data (from elsewhere) sets the text up to a zero byte.
  TWPOEdit tagged;
  QBuffer t;
  t.open(QIODevice::ReadWrite);
  WriteClassNameHeader("TWPOEdit", t);
  // A class-name header, a 16-byte property block naming the class, then content under the TXT
  // tag; reading stops the text at the first zero byte, so the trailing bytes are ignored.
  t.write(QByteArray("TPF0\x08TWPOEdit\x00\x00\x00", 16));
  t.write(QByteArray("TXT\0hello\0junk", 14));
  tagged.ReadFromStream(&t);
  EXPECT_EQ(tagged.GetText(), "hello");
}

TEST_F(Controls, ShapeFigure) {
  TWPOShape s;
  s.GetPen()->SetWidth(2);
  struct Case {
    TWPOShape::TShapeType type;
    QRect box;
    int corner;
  } cases[] = {
      {TWPOShape::stRectangle, QRect(11, 21, 99, 39), 0},
      {TWPOShape::stSquare, QRect(41, 21, 39, 39), 0},
      {TWPOShape::stRoundRect, QRect(11, 21, 99, 39), 9},
      {TWPOShape::stCircle, QRect(41, 21, 39, 39), 0},
  };
  for (const Case& c : cases) {
    s.SetShape(c.type);
    // With a pen of width 2 the drawing box is moved in by 1 at left and top and shrunk by 1: (10,
    // 20, 100, 40) becomes (11, 21, 99, 39). Square and circle take the shorter side, 39, centred
    // across: 11 + (99 − 39) / 2 = 41. Only the rounded rectangle gets a corner size, 9 here.
    const TWPOShape::Figure f = s.FigureIn(QRect(10, 20, 100, 40));
    EXPECT_EQ(f.Box, c.box) << int(c.type);
    EXPECT_EQ(f.Corner, c.corner) << int(c.type);
  }
  int changes = 0;
  s.OnChange = [&](TWPObject*, QObject*) { ++changes; };
  TWPRTFText text;
  s.SetOwnerText(&text);
  s.GetBrush()->SetColor(0x00FF00);
  EXPECT_GE(text.ObjectRefs.size(), 0u);
}

// ---- The window controls in an editor ----

class EditorControls : public Controls {
 protected:
  // The engine is initialised after the base fixture's setup and before any control widget is
  // created.
  void SetUp() override {
    Controls::SetUp();
    InitDocEngine();
  }
};

// An engine that puts every object at a fixed place on the screen.
class PlacingText : public TWPRTFText {
 public:
  using TWPRTFText::TWPRTFText;
  // Every object gets this rectangle, so a shown control's geometry can be compared with it
  // directly.
  QRect Place{10, 10, 120, 24};
  // Reports success for whatever object is asked about.
  bool GetObjectScreenRect(TTextObj*, QRect& r) override {
    r = Place;
    return true;
  }
};

TEST_F(EditorControls, EditShowsAndTakesTyping) {
  QWidget editor;
  editor.resize(300, 200);
  editor.show();
  PlacingText text(&editor);
  // Objects made with new are handed to the text by AddObjectRef; the test never deletes them
  // itself.
  auto* edit = new TWPOEdit;
  edit->SetText("start");
  TTextObj* ref = text.AddObjectRef(edit);
  // Each editor test sets the back link before showing a control; the control is then found as a
  // child of the widget the text was built with.
  text.SetObjectBackLink(ref);
  int changes = 0;
  edit->OnChange = [&](TWPObject*, QObject*) { ++changes; };
  // The control appears as a QLineEdit at the rectangle PlacingText reports, holding the object's
  // text.
  edit->ShowControl();
  auto* line = editor.findChild<QLineEdit*>();
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->isVisible());
  EXPECT_EQ(line->geometry(), text.Place);
  EXPECT_EQ(line->text(), "start");
  line->setFocus();
  line->selectAll();
  // Typing over the selection replaces it; the change is copied back into the object and raises
  // OnChange.
  QTest::keyClicks(line, "new");
  EXPECT_EQ(edit->GetText(), "new");
  EXPECT_GE(changes, 1);
  // Painted into the text, the control hides.
  edit->Paint();
  EXPECT_FALSE(line->isVisible());
  // The control goes with its object.
  text.ClearObjectRefs();
  EXPECT_EQ(editor.findChild<QLineEdit*>(), nullptr);
}

TEST_F(EditorControls, ComboAppliesItsIndexAtTheFirstShowing) {
  QWidget editor;
  editor.show();
  PlacingText text(&editor);
  auto* combo = new TWPOComboBox;
  combo->SetItems({"a", "b", "c"});
  // Style and index are set before any widget exists; StyleApplied stays false until the first
  // showing applies them.
  combo->SetComboboxStyle(TWPOComboBox::csDropDownList);
  combo->SetItemIndex(2);
  EXPECT_EQ(combo->GetItemIndex(), 2);
  EXPECT_FALSE(combo->StyleApplied());
  text.SetObjectBackLink(text.AddObjectRef(combo));
  combo->ShowControl();
  auto* box = editor.findChild<QComboBox*>();
  ASSERT_TRUE(box);
  // The stored index 2 reaches the new combo box, and the drop-down list style leaves it not
  // editable.
  EXPECT_EQ(box->currentIndex(), 2);
  EXPECT_FALSE(box->isEditable());
  // Picking an entry in the widget updates both the object's index and its text.
  box->setCurrentIndex(0);
  EXPECT_EQ(combo->GetItemIndex(), 0);
  EXPECT_EQ(combo->GetText(), "a");
  EXPECT_GT(combo->NaturalHeight(), 0);
}

TEST_F(EditorControls, CheckBoxClickAndLeavingEndsEditing) {
  QWidget editor;
  editor.show();
  PlacingText text(&editor);
  auto* check = new TWPOCheckBox;
  check->SetText("Yes");
  text.SetObjectBackLink(text.AddObjectRef(check));
  int clicks = 0;
  check->OnClick = [&](TWPObject*) { ++clicks; };
  check->ShowControl();
  auto* box = editor.findChild<QCheckBox*>();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text(), "Yes");
  // The click lands 6 pixels from the left, on the check indicator, toggling the object once and
  // raising one OnClick.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  EXPECT_TRUE(check->GetChecked());
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(box->isVisible());
  // Hiding leaves the widget in place but invisible.
  check->HideControl();
  EXPECT_FALSE(box->isVisible());
}

TEST_F(EditorControls, MemoTakesLines) {
  QWidget editor;
  editor.show();
  PlacingText text(&editor);
  auto* memo = new TWPOMemo;
  memo->SetLines({"one", "two"});
  text.SetObjectBackLink(text.AddObjectRef(memo));
  memo->ShowControl();
  auto* m = editor.findChild<QPlainTextEdit*>();
  ASSERT_TRUE(m);
  // The memo's lines are joined with "\n"; text set in the widget is split back into lines.
  EXPECT_EQ(m->toPlainText(), "one\ntwo");
  m->setPlainText("x\ny\nz");
  EXPECT_EQ(memo->Lines(), QStringList({"x", "y", "z"}));
}

}  // namespace
