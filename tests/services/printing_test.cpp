/*
 * Checks printer-side classes one by one: TAsciiPrinter's offset range, its property setters and
 * its file operations that throw, and TPrintSet's device mode, whose path depends on whether the
 * machine has a default printer. The editors and utility dialogs are checked to return false and
 * leave Rt().ErrorCode at 998, with the lists and font passed in unchanged. The file and folder
 * list widgets are filled from temporary folders and checked for mask filtering, selection and
 * folder opening. Several tests read the shared Rt().ErrorCode, so loops clear it before each step
 * they check.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include "platform/errors.h"
#include "printing/printing.h"
#include "shell/runtime.h"

namespace {

TEST(AsciiPrinter, LeftOffsetIsRangeChecked) {
  // Bounds are 0 to 3800 inclusive; -1 and 3801 sit just outside, each with its own message.
  struct { int value; const char* error; } cases[] = {
      {0, nullptr}, {12, nullptr}, {3800, nullptr},
      {-1, "Invalid Offset! Value must be positive"}, {3801, "Invalid Offset! Maximum 3800"}};
  for (const auto& c : cases) {
    TAsciiPrinter printer;
    // A known value of 7 is set first so a refused offset can be seen to leave it in place.
    printer.SetLeftOffset(7);
    if (!c.error) {
      printer.SetLeftOffset(c.value);
      EXPECT_EQ(printer.GetLeftOffset(), c.value);
      continue;
    }
    try {
      printer.SetLeftOffset(c.value);
      // Reaching this line means SetLeftOffset returned without throwing.
      ADD_FAILURE() << c.value << " was taken";
    } catch (const EPrinterError& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(c.error));
    }
    EXPECT_EQ(printer.GetLeftOffset(), 7) << "a refused offset changes nothing";
  }
}

TEST(AsciiPrinter, PublishedPropertiesTakeTheirValues) {
  TAsciiPrinter printer;
  printer.setProperty("LeftOffset", 40);
  // Only one byte is kept: 258 - 256 = 2, as checked below.
  printer.setProperty("LineSpacing", 258);  // one byte
  printer.setProperty("Port", int(poDisk));
  printer.setProperty("TransIn", QStringList{QStringLiteral("\u00e9")});
  // TransOut takes a QByteArrayList wrapped in a QVariant; TransIn is set but not read back.
  printer.setProperty("TransOut", QVariant::fromValue(QByteArrayList{QByteArray("\x1b" "e")}));
  EXPECT_EQ(printer.GetLeftOffset(), 40);
  EXPECT_EQ(printer.GetLineSpacing(), 2);
  EXPECT_EQ(printer.Port, poDisk);
  ASSERT_EQ(printer.TransOut.size(), 1);
  EXPECT_EQ(printer.TransOut[0], QByteArray("\x1b" "e"));
}

TEST(AsciiPrinter, OutputAndTableFilesFailLoudly) {
  TAsciiPrinter printer;
  // Reading the table files throws EReadError; sending and saving throw EInOutError.
  EXPECT_THROW(printer.SendString("\x1b" "E"), EInOutError);
  EXPECT_THROW(printer.LoadControlCodes(QStringLiteral("PRNTCODE.PCC")), EReadError);
  EXPECT_THROW(printer.LoadTranslationTable(QStringLiteral("CHARTRNS.CTT")), EReadError);
  EXPECT_THROW(printer.SaveControlCodes(QStringLiteral("PRNTCODE.PCC")), EInOutError);
  EXPECT_THROW(printer.SaveTranslationTable(QStringLiteral("CHARTRNS.CTT")), EInOutError);
  // The edit methods don't throw: they return false and set 998, so the code is cleared between
  // the two.
  EXPECT_FALSE(printer.EditControlCodes());
  EXPECT_EQ(Rt().ErrorCode, 998);
  Rt().ErrorCode = 0;
  EXPECT_FALSE(printer.EditTranslationTable());
  EXPECT_EQ(Rt().ErrorCode, 998);
}

TEST(PrintSet, DeviceModeComesFromThePrinterOrRaises) {
  TPrintSet set;
  // Only one branch runs, chosen by whether the machine has a default printer.
  if (QPrinterInfo::defaultPrinter().isNull()) {
    try {
      set.LoadDeviceMode(false);
      FAIL() << "no printer, yet a device mode";
    } catch (const EPrinterError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Error retrieving DeviceMode"));
    }
    EXPECT_FALSE(set.HasDeviceMode());
    EXPECT_THROW(set.SetOrientation(DMORIENT_LANDSCAPE), EPrinterError);
    EXPECT_THROW(set.SetCopies(2), EPrinterError);
    EXPECT_THROW(set.RefreshPrinter(), EPrinterError);
    // With no printer the unprintable offset is (0,0).
    EXPECT_EQ(UnprintableOffsetTwips(), QPoint(0, 0));
    return;
  }
  set.LoadDeviceMode(false);
  set.SetOrientation(DMORIENT_LANDSCAPE);
  set.SetCopies(3);
  set.SetPaperSize(9);  // A4
  EXPECT_EQ(set.GetOrientation(), DMORIENT_LANDSCAPE);
  EXPECT_EQ(set.GetCopies(), 3);
  EXPECT_EQ(set.GetPaperSize(), 9);
  // The field flags are exactly the three bits for the three setters called above.
  EXPECT_EQ(set.Mode().Fields, DeviceMode::dmOrientation | DeviceMode::dmCopies | DeviceMode::dmPaperSize);
  // The landscape setting reaches the QPrinter's page layout, not only the stored mode.
  EXPECT_EQ(set.Printer()->pageLayout().orientation(), QPageLayout::Landscape);
}

// Execute and each of the three members are expected to set 998; the code is cleared before each
// so every member must set it itself.
TEST(ConfigurationEditor, ReportsThatItCannotRunYet) {
  TINIEditor editor;
  editor.IniFileName = QStringLiteral("VELMORA.INI");
  EXPECT_FALSE(editor.Execute(QStringLiteral("S"), QStringLiteral("Printer")));
  EXPECT_EQ(Rt().ErrorCode, 998);
  using Op = void (TINIEditor::*)();
  for (Op op : {&TINIEditor::FillFromEnvironment, &TINIEditor::LoadIniFile, &TINIEditor::ApplySettings}) {
    Rt().ErrorCode = 0;
    (editor.*op)();
    EXPECT_EQ(Rt().ErrorCode, 998);
  }
}

TEST(UtilityDialogs, AnswerNotConfirmedAndKeepTheirLists) {
  QStringList names{QStringLiteral("RED")}, colours{QStringLiteral("255")}, descriptions;
  // Each editor returns false and the lists passed in stay as they were.
  EXPECT_FALSE(TColourEditor::Execute(names, colours));
  EXPECT_FALSE(TDOSColourEditor::Execute(names, colours));
  EXPECT_FALSE(TKeyCodeEditor::Execute(names, colours, descriptions));
  EXPECT_FALSE(TInfoSysDialog::Run());
  EXPECT_EQ(names, QStringList{QStringLiteral("RED")});
  EXPECT_EQ(Rt().ErrorCode, 998);
  TVOPrintSetup setup;
  EXPECT_EQ(setup.windowTitle(), QStringLiteral("Velmora Vivede Printer Setup"));
}

TEST(UtilityDialogs, FontDialogOptionsAreClearedAndRestored) {
  TFontDialogExt dialog;
  dialog.Font = QFont(QStringLiteral("Liberation Serif"), 11);
  // Clears only the size bit; SetDefaultFontOptions below must restore it along with all the
  // others.
  dialog.Options &= ~TFontDialogExt::fdSize;
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.Font.family(), QStringLiteral("Liberation Serif")) << "not confirmed: font unchanged";
  dialog.SetDefaultFontOptions();
  EXPECT_EQ(dialog.Options, TFontDialogExt::AllOptions);
}

// Creates an empty file; the ASSERT only leaves this helper, so a failed open shows as a failure
// but the test goes on.
void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(FileBrowser, ListsTheFilesOfItsFoldersThatMatchTheMask) {
  QTemporaryDir a, b;
  Touch(a.filePath(QStringLiteral("MAIN.PRX")));
  Touch(a.filePath(QStringLiteral("notes.txt")));
  Touch(a.filePath(QStringLiteral("pic.bmp")));
  Touch(b.filePath(QStringLiteral("other.prx")));
  TFileList list;
  // The spaces around ';' are dropped, as GetDirectory shows, and with no mask all four files of
  // both folders are listed.
  list.SetDirectory(a.path() + QStringLiteral(" ; ") + b.path());
  EXPECT_EQ(list.GetDirectory(), a.path() + u';' + b.path());
  EXPECT_EQ(list.count(), 4);
  // The mask is split at ';' and trimmed, and matching ignores case: "*.prx" takes MAIN.PRX and
  // other.prx, "*.TXT" takes notes.txt, and pic.bmp is dropped.
  list.SetMask(QStringLiteral("*.prx; *.TXT"));
  EXPECT_EQ(list.Mask(), QStringList({QStringLiteral("*.prx"), QStringLiteral("*.TXT")}));
  QStringList shown;
  for (int i = 0; i < list.count(); ++i) shown << list.item(i)->text();
  EXPECT_EQ(shown, QStringList({QStringLiteral("MAIN.PRX"), QStringLiteral("notes.txt"), QStringLiteral("other.prx")}));
  // With no current row the selected name is empty.
  EXPECT_EQ(list.SelectedFileName(), QString());
  list.setCurrentRow(2);
  // Row 2 is other.prx from the second folder, returned with its full path.
  EXPECT_EQ(list.SelectedFileName(), b.filePath(QStringLiteral("other.prx")));
  // An empty mask lists all four files again.
  list.SetMask(QString());
  EXPECT_EQ(list.count(), 4);
  EXPECT_FALSE(list.CanEditInPlace());
}

TEST(FileBrowser, FolderListOpensTheSelectedFolder) {
  QTemporaryDir root;
  QDir(root.path()).mkpath(QStringLiteral("beta/inner"));
  QDir(root.path()).mkpath(QStringLiteral("Alpha"));
  TNewDirectoryListBox folders;
  int changes = 0;
  folders.OnChange = [&](TNewDirectoryListBox*) { ++changes; };
  folders.Directory = root.path();
  folders.UpdateList();
  // "..", Alpha and beta, with ".." first.
  ASSERT_EQ(folders.count(), 3);
  EXPECT_EQ(folders.item(0)->text(), QStringLiteral(".."));
  EXPECT_EQ(folders.item(1)->text(), QStringLiteral("Alpha"));
  folders.setCurrentRow(2);
  // Opening beta lists ".." and inner; by then the change callback has run twice across the first
  // fill and the opening.
  folders.OpenCurrent();
  EXPECT_EQ(folders.Directory, root.filePath(QStringLiteral("beta")));
  EXPECT_EQ(folders.count(), 2);
  EXPECT_EQ(changes, 2);
  TNewDriveComboBox drives;
  drives.DirList = &folders;
  // SetDrive sets 998 and leaves the folder list where it was.
  drives.SetDrive(u'D');
  EXPECT_EQ(Rt().ErrorCode, 998);
  EXPECT_EQ(folders.Directory, root.filePath(QStringLiteral("beta")));
}

}  // namespace
