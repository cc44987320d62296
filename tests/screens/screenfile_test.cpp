// The screen file: the writer's bytes, loading each format version, headerless
// and damaged files, the hidden settings components, unnamed controls, the
// screen of a data table and the default screen.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "controls/controls.h"
#include "core/errors.h"
#include "database/datafiles.h"
#include "interpreter/interpstate.h"
#include "platform/database/query.h"
#include "platform/database/updateobject.h"
#include "platform/database/session.h"
#include "runtime/filekinds.h"
#include "runtime/filenames.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "screens/screens.h"
#include "screentestdata.h"

using namespace screentest;

namespace {

// Fixture that loads screen files written into a temporary folder into a window.
class ScreenFileTest : public testing::Test {
 protected:
  void TearDown() override {
    // Data files and the session are reset after each test, so that open tables and aliases such
    // as DATA or SHOP do not carry into the next test.
    ResetDataFiles();
    ResetSession();
  }
  QString Write(const QString& name, const QByteArray& bytes) { return WriteFile(dir, name, bytes); }
  int Load(TSysDBBrowseForm& form, const QString& path) {
    // Both codes are cleared first, so the code returned belongs to this load alone. Only the
    // error code is returned; the state code is checked separately where a test needs it.
    Rt().ErrorCode = Rt().StateCode = 0;
    form.SysDBBrowseOpen(path, QString(), 0);
    return Rt().ErrorCode;
  }
  QTemporaryDir dir;
};

TEST_F(ScreenFileTest, TheWriterLaysOutTheHeader) {
  // The arguments are the table id, then the format version as major 3 and minor 5.
  const QByteArray bytes = Screen(Form(), QStringLiteral("customer.db"), 3, 5);
  ASSERT_GT(bytes.size(), ScreenHeaderLength);
  EXPECT_EQ(bytes[0], '*');
  // Bytes 1 and 2 hold 108 low byte first. That is the offset of the 0xFF byte that follows the
  // two version bytes.
  EXPECT_EQ(quint8(bytes[1]) | (quint8(bytes[2]) << 8), 108);
  EXPECT_EQ(bytes.mid(3, 23), QByteArray("VELMORAZAZAZUSCREENFILE"));
  // The id is stored upper-cased and padded with NULs. The field runs from offset 26 to 105, which
  // is 80 bytes: 12 checked here and 68 zeros after them.
  EXPECT_EQ(bytes.mid(26, 12), QByteArray("CUSTOMER.DB\0", 12));
  EXPECT_EQ(bytes.mid(38, 68), QByteArray(68, '\0'));
  // Bytes 106 and 107 hold the major and minor version given to Screen.
  EXPECT_EQ(bytes[106], 3);
  EXPECT_EQ(bytes[107], 5);
  EXPECT_EQ(quint8(bytes[108]), 0xFF);
  const ScreenHeader h = ReadScreenHeader(bytes);
  EXPECT_TRUE(h.Current);
  EXPECT_EQ(h.TableId, QStringLiteral("CUSTOMER.DB"));
  // The table id reads back the same from the bytes and from a file written with them.
  EXPECT_EQ(ReadScreenTableId(Write("c.scr", bytes)), QStringLiteral("CUSTOMER.DB"));
}

// A table id that does not fit the header is refused, not cut into another name.
TEST_F(ScreenFileTest, ATableIdOf80CharactersIsRefused) {
  // With an 80-byte field, 79 characters still leave room for the NUL at offset 79, while 80
  // characters leave none.
  const QString fits(79, u'A'), tooLong(80, u'A');
  const QByteArray bytes = Screen(Form(), fits);
  EXPECT_EQ(ReadScreenHeader(bytes).TableId, fits);
  EXPECT_EQ(bytes[ScreenTableIdOffset + 79], '\0');
  EXPECT_THROW(Screen(Form(), tooLong), EFilerError);
  ScreenFileContent c;
  c.Form = Form();
  c.TableId = tooLong;
  // A refused id makes SaveScreenFile return false without creating the file.
  EXPECT_FALSE(SaveScreenFile(dir.filePath(QStringLiteral("long.scr")), c));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("long.scr"))));
}

TEST_F(ScreenFileTest, EachVersionLoadsAndDamageGivesTheCodeOfItsVersion) {
  StreamObject form = Form();
  form.Children.push_back(Button(QStringLiteral("OkButton"), QStringLiteral("OK")));
  const QByteArray good = Screen(form);
  // Each row gives a version, whether the file is cut to 30 bytes past the header, and the code
  // expected. The intact 3.0, 3.5 and 1.7 files load with 0. The cut files give 27 or 17 depending
  // on their version.
  struct Row {
    const char* name;
    int major, minor;
    bool damaged;
    int code;
  } rows[] = {
      {"v30.scr", 3, 0, false, 0},   {"v35.scr", 3, 5, false, 0},   {"v17.scr", 1, 7, false, 0},
      {"v40.scr", 4, 0, true, 27},   {"v313.scr", 3, 13, true, 27}, {"v312.scr", 3, 12, true, 17},
      {"v00.scr", 0, 0, true, 17},   {"v113.scr", 1, 13, true, 27},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QByteArray bytes = Screen(form, QString(), row.major, row.minor);
    if (row.damaged) bytes = bytes.left(ScreenHeaderLength + 30);
    TSysDBBrowseForm screen;
    EXPECT_EQ(Load(screen, Write(QString::fromLatin1(row.name), bytes)), row.code);
    // The state code ends with the same value as the error code that Load returns.
    EXPECT_EQ(Rt().StateCode, row.code);
    if (!row.damaged) {
      EXPECT_EQ(screen.FormatMajor, row.major);
      EXPECT_EQ(screen.FormatMinor, row.minor);
      EXPECT_NE(screen.findChild<TVOButton*>(QStringLiteral("OkButton")), nullptr);
      EXPECT_EQ(screen.windowTitle(), QStringLiteral("Test screen"));
      // A loaded screen is listed among the open screens under its upper-cased file name.
      EXPECT_EQ(Windows().OpenScreens.Find(screen.FileName.toUpper()), &screen);
    }
  }
  // A file too short for its header, a headerless one and one of a class the
  // system does not know.
  TSysDBBrowseForm a, b, c;
  // 50 bytes is too few to hold the header.
  EXPECT_EQ(Load(a, Write("short.scr", good.left(50))), 17);
  EXPECT_EQ(Load(b, Write("headerless.scr", QByteArray("\xFF\x0A\x00garbage", 10))), 17);
  StreamObject unknown = Form();
  unknown.Children.push_back(Object("TNoSuchControl", QStringLiteral("X")));
  EXPECT_EQ(Load(c, Write("unknown.scr", Screen(unknown, QString(), 3, 20))), 27);
}

TEST_F(ScreenFileTest, MissingAndUnreadableFiles) {
  TSysDBBrowseForm screen;
  // A file that does not exist leaves the window's file name at its initial NONE YET!.
  EXPECT_EQ(Load(screen, dir.filePath(QStringLiteral("none.scr"))), ErrFileNotFound);
  EXPECT_EQ(screen.FileName, QStringLiteral("NONE YET!")) << "the window is left untouched";
  // A folder of the name cannot be read as a file.
  QDir().mkpath(dir.filePath(QStringLiteral("folder.scr")));
  const QString folder = dir.filePath(QStringLiteral("folder.scr"));
  TSysDBBrowseForm other;
  const int code = Load(other, folder);
  // A folder opened as a file may report either code, so both are accepted.
  EXPECT_TRUE(code == ErrPermissionDenied || code == ErrFileNotFound) << code;
}

TEST_F(ScreenFileTest, AHeaderlessStreamLoadsWithItsOldEditConverted) {
  // An old edit kept its text as a one-line list.
  StreamObject form = Form();
  form.Children.push_back(Object("TVOEdit", QStringLiteral("OldEdit"),
                                 {Int("Left", 4), Strings("Lines.Strings", {QStringLiteral("Hello")})}));
  // The stream is written without a screen header, as old files were.
  const QByteArray old = WriteComponentResource(form);
  const QByteArray converted = ConvertScreenStream(old);
  // Property names in the stream carry a one-byte length, so \x04Text is the 4-letter name Text.
  EXPECT_TRUE(converted.contains("\x04Text"));
  EXPECT_FALSE(converted.contains("Lines.Strings"));
  TSysDBBrowseForm screen;
  EXPECT_EQ(Load(screen, Write("old.scr", old)), 0);
  auto* edit = screen.findChild<TVOEdit*>(QStringLiteral("OldEdit"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QStringLiteral("Hello"));
  // A headerless file loads with FormatMajor 0.
  EXPECT_EQ(screen.FormatMajor, 0);
  // A current-form stream is copied as it is.
  const QByteArray current = Screen(form);
  EXPECT_EQ(ConvertScreenStream(current), current);
}

TEST_F(ScreenFileTest, OldMemoPropertiesAreDroppedOrRenamed) {
  // Builds the stream by hand: the class name and the object name each with a length byte, then
  // each property as a length byte, its name and its value bytes.
  QByteArray src("\x07TVOMemo\x05Memo1");
  auto prop = [&](const char* name, const QByteArray& value) {
    src.append(char(std::strlen(name))).append(name).append(value);
  };
  prop("WriteBitmapAsDIB", "\x09");
  prop("Language", QByteArray(12, 'L'));
  prop("LimitTextHeight", "\x08");
  prop("PaintGrayTable", "\x08");
  prop("TopOffset", "\x02\x05");
  prop("LeftOffset", "\x02\x06");
  prop("Font.Color", "\x07\x07" "clBlack");
  prop("Font.Height", "\x02\xF5");
  prop("Font.Name", "\x06\x05" "Arial");
  prop("Font.Style", QByteArray("\x0B\x00", 2));
  // Conversion drops six of the properties and Font.Height, and renames Font.Color, Font.Name and
  // Font.Style to DefaultFont.*. Their value bytes are kept as they were.
  const QByteArray out = ConvertScreenStream(src);
  QByteArray want("\x07TVOMemo\x05Memo1");
  want.append("\x11" "DefaultFont.Color\x07\x07" "clBlack");
  want.append("\x10" "DefaultFont.Name\x06\x05" "Arial");
  // The length is given as 20 (1 + 17 + 2) so that the trailing NUL value byte is kept. The two
  // streams are compared as hex so that a mismatch prints readably.
  want.append("\x11" "DefaultFont.Style\x0B\x00", 20);
  EXPECT_EQ(out.toHex().toStdString(), want.toHex().toStdString());
}

TEST_F(ScreenFileTest, HiddenComponentsAreAppliedByFormatVersion) {
  StreamObject form = Form();
  form.Children.push_back(Hidden(QStringLiteral("VODummyCoordinatePanel"), QStringLiteral("33|44"), 1));
  form.Children.push_back(Hidden(QStringLiteral("HeightRememberingDummy"), QString(), 300));
  form.Children.push_back(Hidden(QStringLiteral("StyleSheet"), QStringLiteral("Main")));
  form.Children.push_back(Hidden(QStringLiteral("StyleName"), QStringLiteral("Paper")));
  form.Children.push_back(Hidden(QStringLiteral("FormPosition"), QString(), 0));
  form.Children.push_back(Hidden(QStringLiteral("ColourRememberingDummy"), QStringLiteral("x"), -6));
  form.Children.push_back(Hidden(QStringLiteral("RegistryKey"), QStringLiteral("Orders")));
  form.Children.push_back(Hidden(QStringLiteral("ShowOnFlagRememberingDummy"), QString(), 3));
  form.Children.push_back(Hidden(QStringLiteral("____ThisFormIsHeadless"), QString()));
  form.Children.push_back(Hidden(QStringLiteral("MenuFileRememberingDummy"), QStringLiteral("ORDERS.MNU")));
  form.Children.push_back(Hidden(QStringLiteral("ToolBarFileRememberingDummy"), QStringLiteral("ToolBarFileRememberingDummy")));
  form.Children.push_back(Object("TVOListBox", QStringLiteral("VelmoraZazazuFormEventCodeList"),
                                 {Strings("Items", {"BP", "BL", "AP", "AL", "OP", "OL", "CP", "CL", "IP", "IL"})}));
  AddStyle(QStringLiteral("Main"), QStringLiteral("Paper"), QFont(), 2, 0x00FFEE);
  // The same file is loaded as format 3.0 and as 3.5, since only 3.5 reads the style sheet.
  for (int minor : {0, 5}) {
    SCOPED_TRACE(minor);
    TSysDBBrowseForm screen;
    ASSERT_EQ(Load(screen, Write(QStringLiteral("hidden%1.scr").arg(minor), Screen(form, QString(), 3, minor))), 0);
    // The panel text 33|44 puts the window at x 44 and y 33.
    EXPECT_EQ(screen.pos(), QPoint(44, 33));
    EXPECT_EQ(screen.CoordinatePanelTag, 1);
    EXPECT_NE(FindComponent(&screen, QStringLiteral("VODummyCoordinatePanel")), nullptr) << "the openers read it later";
    EXPECT_EQ(FindComponent(&screen, QStringLiteral("HeightRememberingDummy")), nullptr);
    const bool v35 = minor == 5;
    EXPECT_EQ(screen.StyleSheetName, v35 ? QStringLiteral("Main") : QString());
    EXPECT_EQ(FindComponent(&screen, QStringLiteral("StyleSheet")) != nullptr, !v35) << "older formats leave it unread";
    // At 3.5 the style Main/Paper supplies the colour 0x00FFEE. At 3.0 the stored colour -6 is
    // decoded to 0x80000005.
    EXPECT_EQ(screen.Color, v35 ? 0x00FFEE : int(0x80000005u)) << "a style colour, else the stored one";
    EXPECT_EQ(screen.RegistryKey, QStringLiteral("Orders"));
    EXPECT_EQ(screen.ScreenShowStage, 3);
    EXPECT_TRUE(screen.Headless);
    EXPECT_EQ(screen.MenuFile, QStringLiteral("ORDERS.MNU"));
    EXPECT_TRUE(screen.ToolbarFile.isEmpty()) << "its own name is no toolbar file";
    // The event list is read in pairs, program then label. Item 0, BP, becomes BeforeProg, item 7
    // becomes CloseLabel, and items 8 and 9 become the before-open pair.
    EXPECT_EQ(screen.BeforeProg, QStringLiteral("BP"));
    EXPECT_EQ(screen.CloseLabel, QStringLiteral("CL"));
    EXPECT_EQ(screen.BeforeOpenProg, QStringLiteral("IP"));
    EXPECT_EQ(screen.BeforeOpenLabel, QStringLiteral("IL"));
    for (const char* gone : {"ColourRememberingDummy", "RegistryKey", "ShowOnFlagRememberingDummy", "____ThisFormIsHeadless",
                             "MenuFileRememberingDummy", "ToolBarFileRememberingDummy", "VelmoraZazazuFormEventCodeList"})
      EXPECT_EQ(FindComponent(&screen, QString::fromLatin1(gone)), nullptr) << gone;
  }
}

TEST_F(ScreenFileTest, StoredColoursAndUnnamedControls) {
  // The negative values -6 and -1 map into the 0x80000000 range, while -10001 and an ordinary RGB
  // value pass through unchanged.
  EXPECT_EQ(DecodeStoredColour(-6), int(0x80000005u));
  EXPECT_EQ(DecodeStoredColour(-1), int(0x80000000u));
  EXPECT_EQ(DecodeStoredColour(-10001), -10001);
  EXPECT_EQ(DecodeStoredColour(0x00FF00), 0x00FF00);
  StreamObject form = Form();
  form.Children.push_back(Button(QString(), QString()));
  form.Children.push_back(Button(QString(), QString()));
  form.Children.push_back(Object("TVOLabel", QString(), {Text("Caption", QStringLiteral("Total"))}));
  TSysDBBrowseForm screen;
  ASSERT_EQ(Load(screen, Write("unnamed.scr", Screen(form))), 0);
  // Unnamed controls are numbered in stream order with one counter shared across classes, so the
  // label after the two buttons becomes NONAME3.
  auto* one = screen.findChild<TVOButton*>(QStringLiteral("NONAME1"));
  auto* two = screen.findChild<TVOButton*>(QStringLiteral("NONAME2"));
  auto* label = screen.findChild<TVOLabel*>(QStringLiteral("NONAME3"));
  ASSERT_TRUE(one && two && label);
  EXPECT_EQ(one->text(), QString());
  EXPECT_EQ(label->text(), QStringLiteral("Total"));
}

TEST_F(ScreenFileTest, AReloadStartsFromAnEmptyWindow) {
  StreamObject first = Form();
  first.Children.push_back(Button(QStringLiteral("First"), QStringLiteral("1")));
  StreamObject second = Form(QStringLiteral("Second"));
  second.Children.push_back(Button(QStringLiteral("Second"), QStringLiteral("2")));
  TSysDBBrowseForm screen;
  // Loading a second file into the same window removes the first file's controls and its entry
  // among the open screens.
  ASSERT_EQ(Load(screen, Write("first.scr", Screen(first))), 0);
  ASSERT_EQ(Load(screen, Write("second.scr", Screen(second))), 0);
  EXPECT_EQ(screen.findChild<TVOButton*>(QStringLiteral("First")), nullptr);
  EXPECT_NE(screen.findChild<TVOButton*>(QStringLiteral("Second")), nullptr);
  EXPECT_EQ(Windows().OpenScreens.Count(), 1) << "the window's old name left the list";
}

TEST_F(ScreenFileTest, TheFamilyOfAScreenName) {
  const QString base = QStringLiteral("/d/CUSTOMER.SCR");
  EXPECT_EQ(ScreenFamilyMember(base, 0), base);
  // The member number replaces the end of the 8-character name: CUSTOMER becomes CUSTOME1 and
  // CUSTOM10. A shorter name is zero-padded, so CUST becomes CUST0001. The folder is kept.
  EXPECT_EQ(ScreenFamilyMember(base, 1), QStringLiteral("/d/CUSTOME1.SCR"));
  EXPECT_EQ(ScreenFamilyMember(base, 10), QStringLiteral("/d/CUSTOM10.SCR"));
  EXPECT_EQ(ScreenFamilyMember(QStringLiteral("CUST.SCR"), 1), QStringLiteral("CUST0001.SCR"));
}

TEST_F(ScreenFileTest, TheScreenOfATableIsTheMemberWhoseIdNamesIt) {
  const QString table = MakeTable(dir.filePath(QStringLiteral("CUSTOMER.DB")));
  MakeTable(dir.filePath(QStringLiteral("ORDERS.DB")));
  // CUSTOMER.SCR names ORDERS.DB in its header, so it is passed over for the family member whose
  // id is CUSTOMER.DB.
  Write("CUSTOMER.SCR", Screen(Form(), QStringLiteral("ORDERS.DB")));
  const QString chosen = Write("CUSTOME1.SCR", Screen(Form(), QStringLiteral("CUSTOMER.DB")));
  EXPECT_TRUE(SameFileName(FindScreenForDataFile(table), chosen)) << FindScreenForDataFile(table).toStdString();
}

TEST_F(ScreenFileTest, ScreensWithoutIdServeATableOnlyWithoutAlias) {
  const QString table = MakeTable(dir.filePath(QStringLiteral("PARTS.DB")));
  // With no ids, the first member of the family serves the table by its plain path. Reached
  // through the alias SHOP, no screen is found and the result is empty.
  const QString first = Write("PARTS.SCR", Screen(Form()));
  Write("PARTS001.SCR", Screen(Form()));
  EXPECT_TRUE(SameFileName(FindScreenForDataFile(table), first));
  Session().AddStandardAlias(QStringLiteral("SHOP"), dir.path(), QString());
  EXPECT_EQ(FindScreenForDataFile(QStringLiteral("//SHOP:PARTS.DB")), QString());
}

TEST_F(ScreenFileTest, ATableWithoutScreenGetsANumberedDefaultScreen) {
  const QString table = MakeTable(dir.filePath(QStringLiteral("STOCK.DB")), {"bolt"});
  TSysDBBrowseForm first, second;
  // An empty screen name together with a table builds a default screen. Its name carries a number
  // that rises with each default screen, from 0001 to 0002. Its title is the table's path, and its
  // source TempSorc takes the tag passed, here 1.
  first.SysDBBrowseOpen(QString(), table, 1);
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_EQ(first.FileName, QStringLiteral("AUTOSCREENFILE0001"));
  EXPECT_EQ(first.windowTitle(), table);
  EXPECT_NE(first.findChild<TVODBGrid*>(), nullptr);
  auto* sorc = first.findChild<TScreenSorcerer*>(QStringLiteral("TempSorc"));
  ASSERT_NE(sorc, nullptr);
  EXPECT_EQ(sorc->Tag, 1);
  second.SysDBBrowseOpen(QString(), table, 1);
  EXPECT_EQ(second.FileName, QStringLiteral("AUTOSCREENFILE0002"));
  // Linked, the default screen makes the table its own data file.
  second.SortOutDataLinks();
  EXPECT_TRUE(second.HasDataFile);
  EXPECT_EQ(Rt().CurrentDataFileName, table);
}

}  // namespace

namespace {

// A query object's cached changes, when the system closes the window under
// ";DBAPPLY": written and committed, or, when the apply fails, kept pending
// with 30 rather than committed away.
TEST_F(ScreenFileTest, CachedChangesAreCommittedOnlyAfterASuccessfulApply) {
  MakeTable(dir.filePath(QStringLiteral("CUST.DB")), {"Ann"});
  Session().AddStandardAlias(QStringLiteral("DATA"), dir.path(), QString());
  TQuery q;
  q.DatabaseName = QStringLiteral("DATA");
  q.SetSQLText(QStringLiteral("SELECT * FROM CUST"));
  // The query is live and caches its updates, so the change from Ann to Bea stays pending until it
  // is applied.
  q.RequestLive = true;
  q.SetCachedUpdates(true);
  q.Open();
  ASSERT_TRUE(q.Locate(QStringLiteral("NAME"), {QStringLiteral("Ann")}));
  q.Edit();
  q.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("Bea"));
  q.Post();
  ASSERT_TRUE(q.UpdatesPending());
  {
    TSysDBBrowseForm form;
    // The source is parented to the form, so it goes with the form at the end of this block.
    auto* source = new TScreenSorcerer(&form);
    source->Tag = 2;
    source->SetDataSet(&q);
    // Both a system close and the DBAPPLY option are set, so TidyUp applies the cached changes.
    form.SystemClose = true;
    Interp().Cmd.OptDbApply = true;
    // Every update record is made to fail. TidyUp then reports ErrPermissionDenied and keeps the
    // query open with the change still pending.
    q.OnUpdateRecord = [](TDataSet*, TUpdateKind, TUpdateAction& action) { action = uaFail; };
    Rt().ErrorCode = 0;
    form.TidyUp();
    EXPECT_EQ(Rt().ErrorCode, ErrPermissionDenied);
    EXPECT_TRUE(q.UpdatesPending()) << "the user's change is still there";
    EXPECT_TRUE(q.Active());
    q.OnUpdateRecord = nullptr;
    Rt().ErrorCode = 0;
    // Without the failing handler the second TidyUp applies and commits, leaving nothing pending,
    // and the table read afterwards shows Bea.
    form.TidyUp();
    EXPECT_EQ(Rt().ErrorCode, 0);
    EXPECT_FALSE(q.UpdatesPending());
  }
  TTable t;
  t.TableName = dir.filePath(QStringLiteral("CUST.DB"));
  t.Open();
  EXPECT_EQ(t.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("Bea"));
}

}  // namespace
