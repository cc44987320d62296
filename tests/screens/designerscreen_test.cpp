// A screen file as the designer writes it: every control class with its tab
// order and the class library's published properties of the control bases,
// a plain list box holding the window's event list, a bevel and a panel, a
// table with persistent fields, a query with its update object. It opens with
// GE, Tab walks the controls in their stream order of tabs, and the components
// read write back byte for byte. Every file is made by our own writer.
#include <QApplication>
#include <QTest>

#include "controls/controls.h"
#include "core/errors.h"
#include "core/statuscodes.h"
#include "interpreter/interpstate.h"
#include "platform/componentclasses.h"
#include "screens/screendata.h"
#include "screentestdata.h"
#include "screenwindowtest.h"

using namespace screentest;

namespace {

StreamProperty Bool(const char* name, bool value) { return {QString::fromLatin1(name), StreamValue::Boolean(value)}; }

// The properties the designer writes for every windowed control: bounds, the
// library's base properties, then the tab order.
std::vector<StreamProperty> Placed(int top, int tabOrder) {
  return {Int("Left", 8),
          Int("Top", top),
          Int("Width", 120),
          Int("Height", 21),
          Ident("Cursor", QStringLiteral("crHandPoint")),
          Text("Hint", QStringLiteral("a hint")),
          Bool("ParentFont", false),
          Bool("ParentShowHint", false),
          Bool("ShowHint", true),
          Int("HelpContext", 0),
          Int("TabOrder", tabOrder)};
}

StreamObject Control(const char* cls, const QString& name, int top, int tabOrder, std::vector<StreamProperty> own = {}) {
  std::vector<StreamProperty> props = Placed(top, tabOrder);
  props.insert(props.end(), own.begin(), own.end());
  return Object(cls, name, std::move(props));
}

StreamObject DesignedScreen(bool withUnknownProperty = false) {
  StreamObject form = Form(QStringLiteral("Designed"));
  form.Children.push_back(Object("TTable", QStringLiteral("Table1"),
                                 {Bool("Active", false), Text("DatabaseName", QString()),
                                  Text("TableName", QStringLiteral("CUSTOMER.DB")), Int("Left", 300), Int("Top", 8)}));
  StreamObject& table = form.Children.back();
  table.Children.push_back(Object("TAutoIncField", QStringLiteral("Table1_RecNo"),
                                  {Text("FieldName", QStringLiteral("_RecNo")), Bool("ReadOnly", true)}));
  table.Children.push_back(Object("TStringField", QStringLiteral("Table1NAME"),
                                  {Text("DisplayLabel", QStringLiteral("Name")), Int("DisplayWidth", 20),
                                   Text("FieldName", QStringLiteral("NAME")), Int("Size", 20)}));
  form.Children.push_back(Object("TDataSorcerer", QStringLiteral("DataSorcerer1"),
                                 {Ident("DataSet", QStringLiteral("Table1")), Int("Tag", 1), Int("Left", 330), Int("Top", 8)}));
  form.Children.push_back(Object("TQuery", QStringLiteral("SQLQueryPeople"),
                                 {Text("DatabaseName", QString()), Strings("SQL.Strings", {QStringLiteral("SELECT * FROM CUSTOMER")}),
                                  Bool("RequestLive", true), Int("Left", 360), Int("Top", 8)}));
  form.Children.back().Children.push_back(Object("TIntegerField", QStringLiteral("SQLQueryPeopleQTY"),
                                                 {Text("FieldName", QStringLiteral("QTY")), Text("DisplayFormat", QStringLiteral("0.00"))}));
  form.Children.push_back(Object("TMultiUpdateSQL", QStringLiteral("Update1"),
                                 {Strings("ModifySQL.Strings", {QStringLiteral("UPDATE CUSTOMER SET NAME=:NAME")}),
                                  Ident("CheckRowsAffected", QStringLiteral("craNever")), Int("Left", 390), Int("Top", 8)}));
  // Windowed controls, tab orders not in stream order.
  form.Children.push_back(Control("TVOEdit", QStringLiteral("Third"), 40, 2));
  form.Children.push_back(Control("TVODBEdit", QStringLiteral("Second"), 70, 1,
                                  {Text("DataField", QStringLiteral("NAME")), Text("DataSource", QStringLiteral("DataSorcerer1")),
                                   Int("Color", 0xFFFFFF), Bool("TabStop", true)}));
  form.Children.push_back(Control("TVOButton", QStringLiteral("First"), 100, 0, {Text("Caption", QStringLiteral("Go"))}));
  form.Children.push_back(Control("TVOCheckBox", QStringLiteral("Skipped"), 130, 3,
                                  {Text("Caption", QStringLiteral("Skip me")), Bool("TabStop", false)}));
  form.Children.push_back(Control("TVOComboBox", QStringLiteral("Fourth"), 160, 4));
  form.Children.push_back(Control("TVOMemo", QStringLiteral("Fifth"), 190, 5));
  form.Children.push_back(Control("TVODBCheckBox", QStringLiteral("Sixth"), 220, 6));
  form.Children.push_back(Control("TVORadioButton", QStringLiteral("Seventh"), 250, 7));
  form.Children.push_back(Control("TVOListBox", QStringLiteral("Eighth"), 280, 8));
  form.Children.push_back(Control("TVONewButton", QStringLiteral("Ninth"), 310, 9));
  form.Children.push_back(Control("TVOPlainButton", QStringLiteral("Tenth"), 340, 10));
  form.Children.push_back(Control("TVODBComboBox", QStringLiteral("Eleventh"), 370, 11));
  form.Children.push_back(Control("TVODBListBox", QStringLiteral("Twelfth"), 400, 12));
  form.Children.push_back(Control("TVOTreeView", QStringLiteral("Thirteenth"), 430, 13));
  form.Children.push_back(Control("TVODBGrid", QStringLiteral("Fourteenth"), 460, 14));
  // The event list: a plain list box the user never sees.
  form.Children.push_back(Object("TListBox", QStringLiteral("EventList"),
                                 {Int("Left", 500), Int("Top", 8), Int("Width", 100), Int("Height", 40), Int("ItemHeight", 13),
                                  Strings("Items.Strings", {QStringLiteral("OnCreate=START"), QStringLiteral("OnClose=BYE")}),
                                  Int("TabOrder", 15), Bool("Visible", false)}));
  // Graphic controls and plain containers.
  form.Children.push_back(Object("TBevel", QStringLiteral("Bevel1"),
                                 {Int("Left", 4), Int("Top", 4), Int("Width", 200), Int("Height", 30),
                                  Ident("Shape", QStringLiteral("bsFrame")), Ident("Style", QStringLiteral("bsRaised"))}));
  form.Children.push_back(Object("TLabel", QStringLiteral("Label1"),
                                 {Int("Left", 140), Int("Top", 40), Text("Caption", QStringLiteral("Name")),
                                  Bool("ParentFont", false), Ident("Cursor", QStringLiteral("crDefault"))}));
  form.Children.push_back(Object("TVOLabel", QStringLiteral("Label2"),
                                 {Int("Left", 140), Int("Top", 70), Text("Caption", QStringLiteral("More")), Bool("ShowHint", true)}));
  form.Children.push_back(Object("TPanel", QStringLiteral("Panel1"),
                                 {Int("Left", 300), Int("Top", 100), Int("Width", 100), Int("Height", 50),
                                  Text("Caption", QStringLiteral("Panel")), Int("TabOrder", 16), Bool("ParentColor", true)}));
  if (withUnknownProperty) form.Children.back().Properties.push_back(Int("NoSuchProperty", 1));
  return form;
}

class DesignerScreenTest : public ScreenWindowTest {};

TEST_F(DesignerScreenTest, ADesignerSavedScreenOpensAndTabFollowsItsTabOrder) {
  MakeTable(Path("CUSTOMER.DB"), {"Ann"});
  Write("DESIGNED.SCR", Screen(DesignedScreen(), QStringLiteral("CUSTOMER.DB")));
  TSysDBBrowseForm* screen = Open("DESIGNED.SCR");
  ASSERT_NE(screen, nullptr) << ReportedCodes();

  auto* events = screen->findChild<TListBox*>(QStringLiteral("EventList"));
  ASSERT_NE(events, nullptr);
  EXPECT_EQ(events->VoItems(), (QStringList{QStringLiteral("OnCreate=START"), QStringLiteral("OnClose=BYE")}));
  // The table's description gives way to the shared table of the open data
  // files (with its persistent fields); the query keeps its own.
  auto* qty = screen->findChild<TScreenField*>(QStringLiteral("SQLQueryPeopleQTY"));
  ASSERT_NE(qty, nullptr);
  EXPECT_EQ(qty->FieldName, QStringLiteral("QTY"));
  EXPECT_EQ(ComponentClassName(qty), QStringLiteral("TIntegerField"));
  auto* query = screen->findChild<TVOQuery*>(QStringLiteral("SQLQueryPeople"));
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(ComponentClassName(query), QStringLiteral("TQuery"));
  EXPECT_EQ(query->SQL, QStringList{QStringLiteral("SELECT * FROM CUSTOMER")});
  EXPECT_NE(screen->findChild<TBevel*>(QStringLiteral("Bevel1")), nullptr);
  EXPECT_NE(screen->findChild<TPanel*>(QStringLiteral("Panel1")), nullptr);

  // Tab from the first control of the tab order walks the others in order,
  // past the one without a tab stop.
  screen->show();
  QApplication::setActiveWindow(screen->window());
  auto* first = screen->findChild<QWidget*>(QStringLiteral("First"));
  ASSERT_NE(first, nullptr);
  first->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), first);
  QStringList walked;
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* w = QApplication::focusWidget();
    while (w && w->objectName().isEmpty()) w = w->parentWidget();  // an inner editor of a control
    walked << (w ? w->objectName() : QString());
  }
  EXPECT_EQ(walked, (QStringList{QStringLiteral("Second"), QStringLiteral("Third"), QStringLiteral("Fourth")}));
}

TEST_F(DesignerScreenTest, TheDesignersComponentsWriteBackByteForByte) {
  const StreamObject form = DesignedScreen();
  // Every component under a root, read as a screen reads them and written again.
  TPanel root;
  ReadComponent(form, &root, StreamMode::Strict);
  const StreamObject written = WriteComponent(&root);
  ASSERT_EQ(written.Children.size(), form.Children.size());
  for (size_t i = 0; i < form.Children.size(); ++i)
    EXPECT_EQ(WriteComponentImage(written.Children[i]), WriteComponentImage(form.Children[i])) << form.Children[i].Name.toStdString();
}

TEST_F(DesignerScreenTest, APropertyNoClassPublishesIsStillAStreamError) {
  MakeTable(Path("CUSTOMER.DB"), {"Ann"});
  Write("BROKEN.SCR", Screen(DesignedScreen(true), QStringLiteral("CUSTOMER.DB")));
  const CommandOutcome out = RunIssuedCommand(QStringLiteral("GE [BROKEN.SCR"));
  EXPECT_EQ(out.StateCode == 0 ? out.ErrorCode : out.StateCode, ErrInvalidFormat) << ReportedCodes();
  TPanel root;
  EXPECT_THROW(ReadComponent(DesignedScreen(true), &root, StreamMode::Strict), EReadError);
}

}  // namespace
