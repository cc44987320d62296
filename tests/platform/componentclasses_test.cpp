/*
 * Exercises the component-class layer, which uses the Q_PROPERTY declarations of registered
 * QObject classes to turn a tree into a StreamObject image and to build or fill objects from one.
 * Classes are registered once for the suite. Trees are written with WriteComponent or
 * WriteComponentToBytes and read with ReadComponent, ReadComponentFromBytes or
 * CreateComponentFromImage. Enums come out as identifiers, flags as sets and registered integers
 * as names; owned sub-objects become dotted properties and object pointers become component names.
 * Strict reading throws on anything that does not fit, while lenient reading keeps it and writes
 * it back unchanged.
 */
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/componentclasses.h"
#include "core/errors.h"

// Small component classes shaped like the control set's.
class TTestFont : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString Name MEMBER Name)
  Q_PROPERTY(int Height MEMBER Height)
  Q_PROPERTY(int Color MEMBER Color)
  Q_PROPERTY(TFontStyles Style READ style WRITE setStyle)
 public:
  enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4 };
  Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
  Q_FLAG(TFontStyles)
  using QObject::QObject;
  QString Name = "Arial";
  int Height = -11;
  int Color = 0;
  TFontStyles Style;
  TFontStyles style() const { return Style; }
  void setStyle(TFontStyles s) { Style = s; }
};

class TTestPanel : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Left MEMBER Left)
  Q_PROPERTY(int Top MEMBER Top)
  Q_PROPERTY(int Color MEMBER Color)
  Q_PROPERTY(QString Caption MEMBER Caption)
  Q_PROPERTY(bool Visible MEMBER Visible)
  Q_PROPERTY(double Ratio MEMBER Ratio)
  Q_PROPERTY(TTestFont* Font READ Font)
  Q_PROPERTY(QStringList Items MEMBER Items)
  Q_PROPERTY(QByteArray Data MEMBER Data)
  Q_PROPERTY(TAlign Align MEMBER Align)
  Q_PROPERTY(MethodName OnClick MEMBER OnClick)
  Q_PROPERTY(QString OnClickProg MEMBER OnClickProg)
  Q_PROPERTY(TTestPanel* Buddy MEMBER Buddy)
  Q_PROPERTY(StreamValue Columns MEMBER Columns)
 public:
  enum TAlign { alNone, alTop, alClient };
  Q_ENUM(TAlign)
  TTestPanel() { font_->setObjectName("Font"); }
  TTestFont* Font() const { return font_; }
  // The round-trip test expects CreateComponentFromImage to have called this once on both the root
  // and the button.
  Q_INVOKABLE void Loaded() { ++LoadedCalls; }
  int Left = 0, Top = 0, Color = 0;
  QString Caption;
  bool Visible = true;
  double Ratio = 0;
  QStringList Items;
  QByteArray Data;
  TAlign Align = alNone;
  MethodName OnClick;
  QString OnClickProg;
  TTestPanel* Buddy = nullptr;
  StreamValue Columns;
  int LoadedCalls = 0;

 private:
  // Parented to the panel, so it lives as long as the panel; Font is read-only, so streamed font
  // values go into this object.
  TTestFont* font_ = new TTestFont(this);
};

class TTestButton : public TTestPanel {
  Q_OBJECT
  Q_PROPERTY(int Tag MEMBER Tag)
 public:
  int Tag = 0;
};

class TTestWidget : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int Left MEMBER Left)
 public:
  int Left = 0;
};

namespace {

struct ComponentClasses : testing::Test {
  // Registration is global and runs once for the suite, before any test builds or reads a
  // component.
  static void SetUpTestSuite() {
    RegisterComponentClass<TTestPanel>();
    RegisterComponentClass<TTestButton>();
    // Registered under another name: images of this class carry TVOWidget as their class name, and
    // CreateComponent finds it by that name.
    RegisterComponentClass<TTestWidget>("TVOWidget");
    // Only the Color property maps these integers to names: 0x8000000F is written as clBtnFace,
    // and an identifier not listed here is rejected when read strictly.
    RegisterIntegerIdents("Color", {{"clBtnFace", qint32(0x8000000F)}, {"clRed", 0xFF}});
  }
};

// Builds a tree of components with every kind of published value.
std::unique_ptr<TTestPanel> SampleTree() {
  auto root = std::make_unique<TTestPanel>();
  root->setObjectName("Form1");
  root->Caption = QStringLiteral("Caf\u00E9 \u4E2D");
  root->Color = qint32(0x8000000F);
  root->Ratio = 0.75;
  root->Font()->Name = "Courier New";
  root->Font()->Style = TTestFont::TFontStyles(TTestFont::fsBold) | TTestFont::fsItalic;
  root->Items = {"one", "", "three"};
  root->Data = QByteArray("\x00\x01\x02\xFF", 4);
  root->Align = TTestPanel::alClient;
  root->OnClick = {"Form1Click"};
  StreamValue columns;
  columns.Type = StreamValueType::Collection;
  StreamCollectionItem item;
  item.Properties = {{"FieldName", StreamValue::Str("NAME")}, {"Width", StreamValue::Integer(120)}};
  columns.Items = {item, item};
  root->Columns = columns;
  auto* panel = qobject_cast<TTestPanel*>(CreateComponent("TTestPanel", root.get()));
  panel->setObjectName("Panel1");
  panel->Left = 300;
  // The lower-case class name still finds TTestButton, so class lookup ignores case.
  auto* button = qobject_cast<TTestButton*>(CreateComponent("ttestbutton", panel));
  button->setObjectName("Button1");
  button->Tag = -70000;
  button->OnClickProg = "SAVE.PRG";
  button->Visible = false;
  // Written as the referenced component's name, Panel1, and resolved to the rebuilt panel when the
  // image is read back.
  root->Buddy = panel;
  return root;
}

// Builds an image mixing what the test classes know with what they do not: an undeclared property,
// an undeclared property of the owned font, and an unregistered class holding a known button. Left
// gets an explicit 32-bit type even though 5 fits a smaller one.
StreamObject UnknownBits() {
  StreamObject o;
  o.ClassName = "TTestPanel";
  o.Name = "Form1";
  StreamValue mystery;
  mystery.Type = StreamValueType::Set;
  mystery.Set = {"a", "b"};
  o.Properties = {{"Left", StreamValue::Integer(5)},
                  {"Frobnicate", mystery},
                  {"Font.Shimmer", StreamValue::Boolean(true)},
                  {"Caption", StreamValue::Str("x")}};
  o.Properties[0].Value.Type = StreamValueType::Int32;  // kept as written, not shortened
  StreamObject known;
  known.ClassName = "TTestButton";
  known.Name = "B1";
  known.Properties = {{"Tag", StreamValue::Integer(9)}};
  StreamObject unknown;
  unknown.ClassName = "TMystery";
  unknown.Name = "M1";
  unknown.Properties = {{"Whatever", StreamValue::Float80(2.5)}};
  unknown.Children = {known};
  o.Children = {known, unknown, known};
  // Both copies of the known button are named B1; renaming the last copy keeps the two children
  // distinct.
  o.Children[2].Name = "B2";
  return o;
}

}  // namespace

TEST_F(ComponentClasses, ATreeWritesAndReadsBackEqual) {
  auto tree = SampleTree();
  const QByteArray bytes = WriteComponentToBytes(tree.get());
  const StreamObject image = ReadComponentImage(bytes);
  EXPECT_EQ(image.ClassName, QStringLiteral("TTestPanel"));
  ASSERT_NE(image.Find("Font.Style"), nullptr);
  EXPECT_EQ(image.Find("Font.Style")->Value.Set, QStringList({"fsBold", "fsItalic"}));
  EXPECT_EQ(image.Find("Color")->Value.Text, QStringLiteral("clBtnFace"));
  EXPECT_EQ(image.Find("Items.Strings")->Value.Type, StreamValueType::List);
  EXPECT_EQ(image.Find("Align")->Value.Text, QStringLiteral("alClient"));
  EXPECT_EQ(image.Find("OnClick")->Value.Type, StreamValueType::Ident);
  EXPECT_EQ(image.Find("Buddy")->Value.Text, QStringLiteral("Panel1"));
  EXPECT_EQ(image.Find("Top"), nullptr);  // defaults are not written
  // Height keeps its initial -11, so it is left out just as Top is.
  EXPECT_EQ(image.Find("Font.Height"), nullptr);

  // Builds the tree from class names, resolves Buddy and calls Loaded; the unique_ptr owns the
  // root and, through Qt parenting, the rest.
  std::unique_ptr<QObject> copy(CreateComponentFromImage(image, nullptr));
  auto* root = qobject_cast<TTestPanel*>(copy.get());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->objectName(), QStringLiteral("Form1"));
  EXPECT_EQ(root->Caption, tree->Caption);
  EXPECT_EQ(root->Color, tree->Color);
  EXPECT_EQ(root->Ratio, 0.75);
  EXPECT_EQ(root->Font()->Name, QStringLiteral("Courier New"));
  EXPECT_EQ(root->Font()->Style, tree->Font()->Style);
  EXPECT_EQ(root->Items, tree->Items);
  EXPECT_EQ(root->Data, tree->Data);
  EXPECT_EQ(root->Align, TTestPanel::alClient);
  EXPECT_EQ(root->OnClick.Name, QStringLiteral("Form1Click"));
  EXPECT_EQ(root->Columns, tree->Columns);
  auto* panel = root->findChild<TTestPanel*>("Panel1");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->parent(), root);
  EXPECT_EQ(root->Buddy, panel);
  auto* button = panel->findChild<TTestButton*>("Button1");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Tag, -70000);
  EXPECT_FALSE(button->Visible);
  EXPECT_EQ(button->OnClickProg, QStringLiteral("SAVE.PRG"));
  EXPECT_EQ(root->LoadedCalls, 1);
  EXPECT_EQ(button->LoadedCalls, 1);
  // Writing the rebuilt tree gives the same bytes, so nothing is lost or reordered in either
  // direction.
  EXPECT_EQ(WriteComponentToBytes(root), bytes);
}

TEST_F(ComponentClasses, UnknownThingsFailStrictAndRoundTripLenient) {
  const StreamObject image = UnknownBits();
  const QByteArray bytes = WriteComponentImage(image);
  {
    TTestPanel p;
    // Strict reading meets Frobnicate, which TTestPanel does not declare, and throws.
    EXPECT_THROW(ReadComponent(image, &p, StreamMode::Strict), EReadError);
  }
  {
    StreamObject onlyClass = image;
    onlyClass.Properties.clear();
    TTestPanel p;
    // With the properties gone, what remains to fail is the TMystery child, whose class is not
    // registered.
    EXPECT_THROW(ReadComponent(onlyClass, &p, StreamMode::Strict), EClassNotFound);
  }
  TTestPanel p;
  qsizetype pos = 0;
  // Lenient reading consumes the whole image and moves pos to its end, keeping what it cannot
  // apply so that it can be written back.
  ReadComponentFromBytes(bytes, pos, &p, StreamMode::Lenient);
  EXPECT_EQ(pos, bytes.size());
  EXPECT_EQ(p.Left, 5);
  EXPECT_EQ(p.Caption, QStringLiteral("x"));
  EXPECT_EQ(p.findChildren<TTestButton*>().size(), 2);  // B1 and B2; the one inside TMystery is kept as data
  EXPECT_EQ(WriteComponentToBytes(&p), bytes);           // byte for byte

  // A change writes the new value in its place; the rest stays as it was.
  p.Caption = "changed";
  // Index 3 is Caption; the other three properties, including Left in its 32-bit form, come out as
  // they were read and in the same order.
  StreamObject expected = image;
  expected.Properties[3].Value = StreamValue::Str("changed");
  EXPECT_EQ(WriteComponent(&p), expected);
}

TEST_F(ComponentClasses, TryingClassesInTurnAsTheToolbarDoes) {
  StreamObject data;
  data.ClassName = "TUnregistered";
  data.Name = "Btn";
  data.Properties = {{"Left", StreamValue::Integer(4)}, {"Tag", StreamValue::Integer(3)}};
  TTestPanel panel;
  // ReadComponent fills an existing object without rejecting a ClassName that differs, so the
  // panel fails only on the Tag it lacks.
  EXPECT_THROW(ReadComponent(data, &panel, StreamMode::Strict), EReadError);  // a panel has no Tag
  TTestButton button;
  ReadComponent(data, &button, StreamMode::Strict);
  EXPECT_EQ(button.Tag, 3);
  EXPECT_EQ(button.objectName(), QStringLiteral("Btn"));
  // Building an object, by contrast, needs its class registered.
  EXPECT_THROW(CreateComponentFromImage(data, nullptr), EClassNotFound);
}

TEST_F(ComponentClasses, ValuesThatDoNotFitTheProperty) {
  struct Case { const char* name; StreamValue value; } cases[] = {
      {"Left", StreamValue::Str("ten")},
      {"Visible", StreamValue::Integer(1)},
      {"Align", StreamValue::Identifier("alNowhere")},
      {"Color", StreamValue::Identifier("clNoSuchColour")},
      {"Items.Strings", StreamValue::Integer(1)},
      {"Font.Style", StreamValue::Identifier("fsBold")},
  };
  // Each case gives a value of the wrong kind, or an unknown name, for its property: text for an
  // int, an integer for a bool, an undeclared enum or colour identifier, a number for a string
  // list, and a single identifier for a set.
  for (const Case& c : cases) {
    StreamObject o;
    o.ClassName = "TTestPanel";
    o.Properties = {{c.name, c.value}};
    TTestPanel strict, lenient;
    EXPECT_THROW(ReadComponent(o, &strict, StreamMode::Strict), EReadError) << c.name;
    ReadComponent(o, &lenient, StreamMode::Lenient);
    EXPECT_EQ(WriteComponent(&lenient).Properties, o.Properties) << c.name;  // kept as it came
  }
}

TEST_F(ComponentClasses, AReferenceOutsideTheTreeIsKept) {
  StreamObject o;
  o.ClassName = "TTestPanel";
  o.Properties = {{"Buddy", StreamValue::Identifier("OtherForm.Panel9")}, {"Left", StreamValue::Integer(1)}};
  TTestPanel p;
  // Strict reading accepts a dotted name that matches no component in the tree. Buddy stays null,
  // and the name is kept and written back in its place before Left.
  ReadComponent(o, &p, StreamMode::Strict);
  EXPECT_EQ(p.Buddy, nullptr);
  EXPECT_EQ(WriteComponent(&p).Properties, o.Properties);
}

TEST_F(ComponentClasses, WidgetsAndQtProperties) {
  TTestWidget root;
  auto* child = qobject_cast<TTestWidget*>(CreateComponent("TVOWidget", &root));
  ASSERT_NE(child, nullptr);
  // Under a QWidget parent, the new component is parented as a widget and not only as a QObject.
  EXPECT_EQ(child->parentWidget(), &root);
  child->setObjectName("Inner");
  child->Left = 7;
  const StreamObject image = WriteComponent(&root);
  EXPECT_EQ(image.ClassName, QStringLiteral("TVOWidget"));
  EXPECT_TRUE(image.Properties.empty());  // QWidget's own properties are not streamed
  ASSERT_EQ(image.Children.size(), 1u);
  EXPECT_EQ(image.Children[0].Properties, std::vector<StreamProperty>({{"Left", StreamValue::Integer(7)}}));

  StreamObject qtProperty = image;
  qtProperty.Properties = {{"enabled", StreamValue::Boolean(false)}};
  TTestWidget other;
  // enabled is a QWidget property, yet strict reading throws on it and other stays enabled,
  // matching QWidget's own properties being left out of the image.
  EXPECT_THROW(ReadComponent(qtProperty, &other, StreamMode::Strict), EReadError);
  EXPECT_TRUE(other.isEnabled());
}

TEST_F(ComponentClasses, ReadingReusesOwnedChildrenOfTheSameName) {
  TTestPanel root;
  auto* existing = new TTestButton;
  existing->setObjectName("Toolbar");
  existing->setParent(&root);
  StreamObject image;
  image.ClassName = "TTestPanel";
  StreamObject child;
  child.ClassName = "TTestButton";
  child.Name = "TOOLBAR";
  child.Properties = {{"tag", StreamValue::Integer(12)}};  // names compare without case
  image.Children = {child};
  // The image child TOOLBAR matches the existing Toolbar, so no second button is made, and tag
  // sets its Tag.
  ReadComponent(image, &root);
  EXPECT_EQ(root.findChildren<TTestButton*>().size(), 1);
  EXPECT_EQ(existing->Tag, 12);
}

#include "componentclasses_test.moc"
