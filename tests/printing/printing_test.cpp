/*
 * These tests cover the ASCII printer: the range check on its offset, properties set by name,
 * control-code and translation-table files written and read back, and the errors raised for bad
 * files, for output and by its editors. They also check that print settings get a device mode from
 * the default printer, or raise an error when there is none. The configuration editor and the
 * utility dialogs are shown to report ErrNotSupported. Pair and WriteBytes build files by hand.
 * Rt() is global state shared across tests, so some tests set ProgramFolder or reset ErrorCode
 * before they check it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include "core/errors.h"
#include "printing/printing.h"
#include "runtime/runtime.h"

namespace {

TEST(AsciiPrinter, LeftOffsetIsRangeChecked) {
  // Values 0 through 3800 are accepted, and a value on either side of that range raises an error
  // with its own message. Every case starts from an offset of 7, so a refused value can be shown
  // to leave the offset unchanged.
  struct { int value; const char* error; } cases[] = {
      {0, nullptr}, {12, nullptr}, {3800, nullptr},
      {-1, "Invalid Offset! Value must be positive"}, {3801, "Invalid Offset! Maximum 3800"}};
  for (const auto& c : cases) {
    TAsciiPrinter printer;
    printer.SetLeftOffset(7);
    if (!c.error) {
      printer.SetLeftOffset(c.value);
      EXPECT_EQ(printer.GetLeftOffset(), c.value);
      continue;
    }
    try {
      printer.SetLeftOffset(c.value);
      ADD_FAILURE() << c.value << " was taken";
    } catch (const EAsciiPrintError& e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(c.error));
    }
    EXPECT_EQ(printer.GetLeftOffset(), 7) << "a refused offset changes nothing";
  }
}

TEST(AsciiPrinter, PublishedPropertiesTakeTheirValues) {
  TAsciiPrinter printer;
  printer.setProperty("LeftOffset", 40);
  // LineSpacing keeps only the low byte, so 258 becomes 258 - 256 = 2.
  printer.setProperty("LineSpacing", 258);  // one byte
  // A new printer starts on poLPT1 with SendLineFeed set. The checks come before Port is changed.
  EXPECT_EQ(printer.Port, poLPT1);
  EXPECT_TRUE(printer.SendLineFeed);
  printer.setProperty("Port", int(poDisk));
  printer.setProperty("TransIn", QStringList{QStringLiteral("\u00e9")});
  printer.setProperty("TransOut", QVariant::fromValue(QByteArrayList{QByteArray("\x1b" "e")}));
  EXPECT_EQ(printer.GetLeftOffset(), 40);
  EXPECT_EQ(printer.GetLineSpacing(), 2);
  EXPECT_EQ(printer.Port, poDisk);
  ASSERT_EQ(printer.TransOut.size(), 1);
  EXPECT_EQ(printer.TransOut[0], QByteArray("\x1b" "e"));
}

// Each part of a record is a length byte followed by its bytes. For example, Pair("BoldOn", "zz")
// gives 6, "BoldOn", 2, "zz". A part longer than 255 bytes would not fit in the length byte.
QByteArray Pair(const QByteArray& name, const QByteArray& value) {
  return char(name.size()) + name + char(value.size()) + value;
}

void WriteBytes(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

TEST(AsciiPrinter, ControlCodesRoundTripThroughTheirFile) {
  QTemporaryDir dir;
  // SaveControlCodes adds the program folder to a bare name, so this line points that folder at
  // the temporary directory.
  Rt().ProgramFolder = dir.path() + u'/';
  TAsciiPrinter printer;
  EXPECT_EQ(printer.ControlCodes[ptEpson][ccBoldOn], QByteArray("\x1bG"));
  EXPECT_EQ(printer.ControlCodes[ptIBM][ccSet10cpi], QByteArray("\x12"));
  EXPECT_TRUE(printer.ControlCodes[ptDiablo][ccBoldOn].isEmpty());
  // The 25-byte code is saved, but it loads back as only its first 20 bytes, as the left(20)
  // comparison below expects.
  printer.ControlCodes[ptUser2][ccSet15cpi] = QByteArray(25, 'x');
  printer.SaveControlCodes(QStringLiteral("PRNTCODE"));  // extension and program folder added
  QFile saved(dir.filePath(QStringLiteral("PRNTCODE.PCC")));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  EXPECT_TRUE(bytes.startsWith("AsciiPrinterControlCodes\x06" "BoldOn\x05\x1b(s3B"));
  EXPECT_EQ(bytes.count("BoldOn"), 7);
  TAsciiPrinter loaded;
  // Emptying the table first makes sure every value compared afterwards came from the file and not
  // from the defaults.
  loaded.ControlCodes = ControlCodeTable();
  // The lower-case name still finds PRNTCODE.PCC, the file saved in the program folder.
  loaded.LoadControlCodes(QStringLiteral("prntcode.pcc"));
  for (int t = 0; t < PrinterTypeCount; ++t)
    for (int c = 0; c < ControlCodeCount; ++c)
      EXPECT_EQ(loaded.ControlCodes[t][c], printer.ControlCodes[t][c].left(20)) << t << "," << c;
}

TEST(AsciiPrinter, EveryBoldOnStartsTheNextPrinterType) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("nine.pcc"));
  QByteArray data("AsciiPrinterControlCodes");
  // Each of nine BoldOn values is followed by an unknown name, which is skipped. Per the checks
  // below, the seventh, eighth and ninth BoldOn values land on ptUser2, ptHPPCL and ptEpson, so
  // each BoldOn moves reading on to the next printer type.
  for (int i = 1; i <= 9; ++i) data += Pair("BoldOn", QByteArray(1, char(i))) + Pair("Unknown", "zz");
  // A zero length byte acts as an empty name and ends reading, so "late" is never stored. The
  // 30-byte SubOn value goes to the type that is current at that point.
  data += Pair("SubOn", QByteArray(30, 's')) + QByteArray(1, '\0') + Pair("BoldOff", "late");
  WriteBytes(path, data);
  TAsciiPrinter printer;
  printer.LoadControlCodes(path);
  EXPECT_EQ(printer.ControlCodes[ptHPPCL][ccBoldOn], QByteArray(1, char(8)));
  EXPECT_EQ(printer.ControlCodes[ptEpson][ccBoldOn], QByteArray(1, char(9)));
  EXPECT_EQ(printer.ControlCodes[ptUser2][ccBoldOn], QByteArray(1, char(7)));
  EXPECT_EQ(printer.ControlCodes[ptEpson][ccSubOn], QByteArray(20, 's')) << "cut to 20 bytes";
  EXPECT_TRUE(printer.ControlCodes[ptEpson][ccBoldOff].isEmpty()) << "reading stops at an empty name";
  EXPECT_TRUE(printer.ControlCodes[ptIBM][ccItalicOn].isEmpty()) << "unnamed codes are empty";
}

TEST(AsciiPrinter, TranslationTableRoundTripsAndKeepsAShortLastRecord) {
  QTemporaryDir dir;
  TAsciiPrinter printer;
  // An entry with an empty TransIn is not saved, and its TransOut "skipped" goes with it. An entry
  // with an empty TransOut is saved and read back.
  printer.TransIn = {QStringLiteral("\u00e9"), QString(), QStringLiteral("a")};
  printer.TransOut = {QByteArray("\x1b" "e"), QByteArray("skipped"), QByteArray()};
  const QString path = dir.filePath(QStringLiteral("chars.ctt"));
  printer.SaveTranslationTable(path);
  TAsciiPrinter loaded;
  loaded.LoadTranslationTable(path);
  EXPECT_EQ(loaded.TransIn, QStringList({QStringLiteral("\u00e9"), QStringLiteral("a")}));
  EXPECT_EQ(loaded.TransOut, QByteArrayList({QByteArray("\x1b" "e"), QByteArray()}));
  // The record claims 3 bytes but only "ab" follows it. The short last record is still read, with
  // the bytes that are present.
  WriteBytes(path, QByteArray("AsciiPrinterTranslationTable") + "x\x03" "ab");
  loaded.LoadTranslationTable(path);
  EXPECT_EQ(loaded.TransIn, QStringList{QStringLiteral("x")});
  EXPECT_EQ(loaded.TransOut, QByteArrayList{QByteArray("ab")});
}

TEST(AsciiPrinter, BadFilesRaiseAndChangeNothing) {
  QTemporaryDir dir;
  TAsciiPrinter printer;
  const QString missing = dir.filePath(QStringLiteral("none.pcc"));
  try {
    printer.LoadControlCodes(missing);
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("File Not Found: ") + missing);
  }
  const QString wrong = dir.filePath(QStringLiteral("wrong.ctt"));
  // This file carries the control-code header, so the translation-table loader rejects it. A
  // failed load leaves TransIn and the control codes as they were.
  WriteBytes(wrong, "AsciiPrinterControlCodes");
  printer.TransIn = {QStringLiteral("a")};
  try {
    printer.LoadTranslationTable(wrong);
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid File Format"));
  }
  EXPECT_EQ(printer.TransIn, QStringList{QStringLiteral("a")});
  EXPECT_EQ(printer.ControlCodes, DefaultControlCodes());
  EXPECT_THROW(printer.SaveControlCodes(dir.filePath(QStringLiteral("no/folder/x.pcc"))), EInOutError);
}

TEST(AsciiPrinter, OutputAndEditorsFailLoudly) {
  TAsciiPrinter printer;
  // The printer is on its default port, and sending to it raises EInOutError.
  EXPECT_THROW(printer.SendString("\x1b" "E"), EInOutError);
  EXPECT_FALSE(printer.EditControlCodes());
  EXPECT_EQ(Rt().ErrorCode, ErrNotSupported);
  // ErrorCode is reset so that the second editor has to set it on its own.
  Rt().ErrorCode = 0;
  EXPECT_FALSE(printer.EditTranslationTable());
  EXPECT_EQ(Rt().ErrorCode, ErrNotSupported);
}

TEST(PrintSet, DeviceModeComesFromThePrinterOrRaises) {
  TPrintSet set;
  // The test takes whichever path fits the machine: without a default printer, every device-mode
  // call must raise; with one, the settings must be applied.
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
  // Fields marks exactly the three settings changed above, and nothing else.
  EXPECT_EQ(set.Mode().Fields, DeviceMode::dmOrientation | DeviceMode::dmCopies | DeviceMode::dmPaperSize);
  EXPECT_EQ(set.Printer()->pageLayout().orientation(), QPageLayout::Landscape);
}

TEST(ConfigurationEditor, ReportsThatItCannotRunYet) {
  TINIEditor editor;
  editor.IniFileName = QStringLiteral("VELMORA.INI");
  EXPECT_FALSE(editor.Execute(QStringLiteral("S"), QStringLiteral("Printer")));
  EXPECT_EQ(Rt().ErrorCode, ErrNotSupported);
  using Op = void (TINIEditor::*)();
  // Each operation is called through a member pointer, with ErrorCode cleared beforehand, so every
  // one of them has to report ErrNotSupported itself.
  for (Op op : {&TINIEditor::FillFromEnvironment, &TINIEditor::LoadIniFile, &TINIEditor::ApplySettings}) {
    Rt().ErrorCode = 0;
    (editor.*op)();
    EXPECT_EQ(Rt().ErrorCode, ErrNotSupported);
  }
}

TEST(UtilityDialogs, AnswerNotConfirmedAndKeepTheirLists) {
  QStringList names{QStringLiteral("RED")}, colours{QStringLiteral("255")}, descriptions;
  // Each of these editors and dialogs returns false and leaves the lists it was given unchanged.
  EXPECT_FALSE(TColourEditor::Execute(names, colours));
  EXPECT_FALSE(TDOSColourEditor::Execute(names, colours));
  EXPECT_FALSE(TKeyCodeEditor::Execute(names, colours, descriptions));
  EXPECT_FALSE(TInfoSysDialog::Run());
  EXPECT_EQ(names, QStringList{QStringLiteral("RED")});
  EXPECT_EQ(Rt().ErrorCode, ErrNotSupported);
  TVOPrintSetup setup;
  EXPECT_EQ(setup.windowTitle(), QStringLiteral("Velmora Vivede Printer Setup"));
}

TEST(UtilityDialogs, FontDialogOptionsAreClearedAndRestored) {
  TFontDialogExt dialog;
  dialog.Font = QFont(QStringLiteral("Liberation Serif"), 11);
  dialog.FontOptions &= ~TFontDialogExt::fdSize;
  // No prompt is scripted here, so Execute reports the dialog as not confirmed.
  // SetDefaultFontOptions then turns fdSize back on.
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.Font.family(), QStringLiteral("Liberation Serif")) << "not confirmed: font unchanged";
  dialog.SetDefaultFontOptions();
  EXPECT_EQ(dialog.FontOptions, TFontDialogExt::AllOptions);
}

}  // namespace
