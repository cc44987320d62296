// The system-information memory file: the facts of the machine and of a file
// or table, the failures (2, 30, 37), and the dialog behind Utilities >
// Generate System Information, answered through the scripted prompt service.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QMenuBar>
#include <QDialog>
#include <gtest/gtest.h>

#include "core/clock.h"
#include "language/builtinservices.h"
#include "memfiles/memeditor.h"
#include "platform/database/database.h"
#include "printing/utilitydialogs.h"
#include "runtime/windowlists.h"
#include "shell/systeminfo.h"
#include "shelltestfixture.h"

namespace {

class SystemInfoTest : public ShellWindowTest {
 protected:
  void SetUp() override {
    // The clock is fixed before the base SetUp, so the time and date values written into memory
    // files are predictable.
    SetClock(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 4), QTime(15, 5, 7))));
    ShellWindowTest::SetUp();
  }
  void TearDown() override {
    ShellWindowTest::TearDown();
    SetClock(nullptr);
  }
  // The value of a variable in the open memory file of that name ("" when
  // the file or the variable is missing).
  TSysMemEditor* Memory(const QString& name) const {
    // Matches on "/" plus the name, case-insensitively, so "INFO.MEM" does not match a file such
    // as "XINFO.MEM".
    const NamedList<QWidget>& open = Windows().OpenMemoryFileList;
    for (int i = 0; i < open.Count(); ++i)
      if (auto* e = qobject_cast<TSysMemEditor*>(open[i].Object.data()))
        if (e->FileName.endsWith(u'/' + name, Qt::CaseInsensitive)) return e;
    return nullptr;
  }
  QString Value(const QString& file, const char* variable) const {
    TSysMemEditor* e = Memory(file);
    // Two different markers distinguish a missing memory file from a missing variable in test
    // failures.
    if (!e) return QStringLiteral("<no memory file>");
    const int row = e->Grid().Find(QString::fromLatin1(variable));
    return row < 0 ? QStringLiteral("<none>") : e->Grid().Row(row).Value;
  }
};

TEST_F(SystemInfoTest, SystemFactsGoIntoANewMemoryFileAndTheCurrentOneStays) {
  // A new memory file is opened first so that a current one exists to be preserved.
  Trigger("SysIntFileNewMemory1");
  const QString before = Rt().CurrentMemoryFile;
  ASSERT_FALSE(before.isEmpty());
  // As a running program calls it: the new window stays hidden and the
  // current memory file stays.
  Rt().ProgramRunning = true;
  // With ProgramRunning set, the call acts as if it came from a running program.
  WriteSystemInfo(QString(), QString());
  Rt().ProgramRunning = false;
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_EQ(Rt().CurrentMemoryFile, before);
  const QString mem = QStringLiteral("INFOSYS.MEM");
  ASSERT_NE(Memory(mem), nullptr);
  EXPECT_FALSE(Memory(mem)->isVisible());
  // All date fields come from the fixed clock, not the real time.
  EXPECT_EQ(Value(mem, "AscTime"), QStringLiteral("Wed Mar 04 2026 3:05:07 PM"));
  EXPECT_EQ(Value(mem, "Day"), QStringLiteral("Wednesday"));
  EXPECT_EQ(Value(mem, "DayNum"), QStringLiteral("04"));
  EXPECT_EQ(Value(mem, "Month"), QStringLiteral("March"));
  EXPECT_EQ(Value(mem, "Year"), QStringLiteral("2026"));
  EXPECT_EQ(Value(mem, "Win_Type"), QStringLiteral("Unknown"));
  // Only the length is checked, since the value depends on the machine.
  EXPECT_EQ(Value(mem, "Win_Minor_Ver").size(), 2);
  EXPECT_EQ(Value(mem, "Current_Path"), QDir::currentPath());
  EXPECT_EQ(Value(mem, "Default_Drive"), QStringLiteral("C:"));
  EXPECT_GT(Value(mem, "Disk_Capacity").toLongLong(), 0);
  EXPECT_GT(Value(mem, "Disk_Capacity_C").toLongLong(), 0);
  EXPECT_NE(Value(mem, "Free_Disk_Space_C"), QStringLiteral("<none>"));
  EXPECT_EQ(Value(mem, "INI_File"), Rt().ProjectIniFile);
  EXPECT_EQ(Value(mem, "File"), QStringLiteral("<none>"));
  // The extension is always ".MEM"; a second call reuses the open window,
  // which now comes to the front.
  WriteSystemInfo(QString(), QStringLiteral("infosys.txt"));
  EXPECT_TRUE(Memory(mem)->isVisible());
  // Counts list entries whose name contains INFOSYS; exactly one means the second call reused the
  // window.
  int windows = 0;
  for (int i = 0; i < Windows().OpenMemoryFileList.Count(); ++i)
    windows += Windows().OpenMemoryFileList[i].Name.contains(QStringLiteral("INFOSYS")) ? 1 : 0;
  EXPECT_EQ(windows, 1);
}

TEST_F(SystemInfoTest, AFileAndATableAreDescribed) {
  // The text has 12 bytes, which should appear as File_Size.
  Write("NOTE.TXT", "twelve bytes");
  // A name without an extension gets ".MEM", so "FACTS" is looked up as FACTS.MEM.
  WriteSystemInfo(QStringLiteral("NOTE.TXT"), QStringLiteral("FACTS"));
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_EQ(Value("FACTS.MEM", "File_Size"), QStringLiteral("12"));
  EXPECT_EQ(Value("FACTS.MEM", "File_Type"), QStringLiteral("WP"));
  EXPECT_TRUE(Value("FACTS.MEM", "File").endsWith(QStringLiteral("NOTE.TXT")));
  EXPECT_FALSE(Value("FACTS.MEM", "File_Date").isEmpty());

  // The table has four fields, a primary index on _RecNo, DEF_NAME expected as the default index,
  // and BYCITY as the one secondary index.
  TTable t;
  t.TableName = project.filePath(QStringLiteral("CITIES.DB"));
  t.FieldDefs.Add(QStringLiteral("_RecNo"), ftAutoInc);
  t.FieldDefs.Add(QStringLiteral("NAME"), ftString, 20, true);
  t.FieldDefs.Add(QStringLiteral("CITY"), ftString, 24);
  t.FieldDefs.Add(QStringLiteral("BORN"), ftDate);
  t.IndexDefs.Add(QString(), QStringLiteral("_RecNo"), ixPrimary);
  t.IndexDefs.Add(QStringLiteral("DEF_NAME"), QStringLiteral("NAME"), ixCaseInsensitive);
  t.IndexDefs.Add(QStringLiteral("BYCITY"), QStringLiteral("CITY"), 0);
  t.CreateTable();
  t.Open();
  for (const char* name : {"Ann", "Bob"}) {
    t.Append();
    t.FieldByName(QStringLiteral("NAME"))->SetAsString(QString::fromLatin1(name));
    t.Post();
  }
  // The table is closed before WriteSystemInfo reads it from disk.
  t.Close();
  WriteSystemInfo(QStringLiteral("CITIES.DB"), QStringLiteral("TABLE.MEM"));
  EXPECT_EQ(Rt().ErrorCode, 0);
  // Field entries are numbered from 1 in definition order, so F2 is NAME; with one secondary index
  // there is no Secondary_Index_2.
  const QMap<const char*, QString> expected{
      {"File_Type", QStringLiteral("DAT")},     {"Record_Count", QStringLiteral("2")},
      {"Field_Count", QStringLiteral("4")},     {"F1_Type", QStringLiteral("Auto-Inc")},
      {"F2", QStringLiteral("NAME")},           {"F2_Type", QStringLiteral("Alpha")},
      {"F2_Size", QStringLiteral("20")},        {"F2_Required", QStringLiteral("Y")},
      {"F3_Required", QStringLiteral("N")},     {"F4_Type", QStringLiteral("Date")},
      {"Default_Index_Name", QStringLiteral("DEF_NAME")}, {"Default_Index_Fields", QStringLiteral("NAME")},
      {"Secondary_Index_1_Name", QStringLiteral("BYCITY")}, {"Secondary_Index_1_Fields", QStringLiteral("CITY")},
      {"Primary_Index_Fields", QStringLiteral("_RecNo")}};
  for (auto it = expected.begin(); it != expected.end(); ++it)
    EXPECT_EQ(Value("TABLE.MEM", it.key()), it.value()) << it.key();
  EXPECT_EQ(Value("TABLE.MEM", "Secondary_Index_2_Name"), QStringLiteral("<none>"));
}

TEST_F(SystemInfoTest, FailuresLeaveTheirCode) {
  const struct {
    const char* file;
    const char* memory;
    int code;
  } cases[] = {
      {"NOWHERE.TXT", "", ErrFileNotFound},
      {"", "NO_SUCH_FOLDER/INFO.MEM", ErrBadDirectoryName},
      {"BROKEN.DB", "", ErrPermissionDenied},
  };
  // A file ending in .DB whose content is not a table is expected to give ErrPermissionDenied.
  Write("BROKEN.DB", "this is no table at all");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // ErrorCode is cleared for each case, so a code left by the previous case cannot make this one
    // pass.
    Rt().ErrorCode = 0;
    QString memory = QString::fromLatin1(c.memory);
    // A non-empty memory name is put under the project folder; an empty one leaves the default.
    if (!memory.isEmpty()) memory = project.filePath(memory);
    WriteSystemInfo(QString::fromLatin1(c.file), memory);
    EXPECT_EQ(Rt().ErrorCode, c.code);
  }
  // The case with the missing folder must not leave a window open.
  EXPECT_EQ(Memory(QStringLiteral("INFO.MEM")), nullptr);
}

TEST_F(SystemInfoTest, TheMenuItemAsksForTheFilesAndCancelWritesNothing) {
  Write("NOTE.TXT", "abc");
  int shown = 0;
  // The handler runs once per dialog shown: the first time it browses and cancels, the second time
  // it types names and clicks OK.
  prompts->SetDialogHandler([&](QDialog& dialog) {
    ++shown;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("System and File Information"));
    auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("FileNameEdit"));
    auto* memory = dialog.findChild<QLineEdit*>(QStringLiteral("MemFileEdit"));
    EXPECT_TRUE(file && memory);
    if (!file || !memory) return int(QDialog::Rejected);
    EXPECT_EQ(memory->text(), QStringLiteral("INFOSYS.MEM"));
    if (shown == 1) {
      // Browsing picks the file; Cancel then writes nothing.
      prompts->PushText(project.filePath(QStringLiteral("NOTE.TXT")));
      // The browse button takes the text queued just before as its chosen file.
      QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("FileBrowse")), Qt::LeftButton);
      EXPECT_EQ(file->text(), project.filePath(QStringLiteral("NOTE.TXT")));
      QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("CancelBtn")), Qt::LeftButton);
      // The Cancel click sets the dialog's result, which is returned as the answer.
      return dialog.result();
    }
    QTest::keyClicks(file, QStringLiteral("NOTE.TXT"));
    // The default INFOSYS.MEM is cleared before typing, and "ABOUT" then becomes ABOUT.MEM.
    memory->clear();
    QTest::keyClicks(memory, QStringLiteral("ABOUT"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
    return dialog.result();
  });
  Trigger("GenerateSystemInfo1");
  EXPECT_EQ(shown, 1);
  // After the cancel, no INFOSYS.MEM window may exist.
  EXPECT_EQ(Memory(QStringLiteral("INFOSYS.MEM")), nullptr);
  Trigger("GenerateSystemInfo1");
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(Value("ABOUT.MEM", "File_Size"), QStringLiteral("3")) << ReportedCodes();
  EXPECT_EQ(Rt().ReportedError, 0);
  ASSERT_NE(Memory(QStringLiteral("ABOUT.MEM")), nullptr);
  // Started from the menu, the new memory window is shown, unlike the hidden window of a running
  // program.
  EXPECT_TRUE(Memory(QStringLiteral("ABOUT.MEM"))->isVisible());
}

TEST(FieldTypeNames, EveryCodeHasItsName) {
  const struct {
    int type;
    const char* name;
  } cases[] = {{1, "Alpha"},    {2, "Integer"},  {3, "Integer"},        {4, "Word"},     {5, "Boolean"},
               {17, "Boolean"}, {6, "Float"},    {7, "Currency"},       {8, "BCD"},      {9, "Date"},
               {10, "Time"},    {11, "DateTime"}, {12, "Byte"},         {13, "Variable Bytes"},
               {14, "Auto-Inc"}, {15, "Blob"},   {16, "Memo"},          {0, "Unknown Data Type"},
               {18, "Unknown Data Type"}, {0x80 | 9, "Date"}};
  for (const auto& c : cases) EXPECT_EQ(FieldTypeName(c.type), QString::fromLatin1(c.name)) << c.type;
}

}  // namespace
