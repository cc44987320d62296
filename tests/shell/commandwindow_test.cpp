// The command window's pages offscreen: the file browser's pages, names and
// commands (hostile file names included), the "Commands" page, the folder
// settings and places, the input's popup menu and the main-window buttons.
#include <QApplication>
#include <QTest>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "database/tabletools.h"
#include "shell/commandbrowser.h"
#include "shell/commanddialog.h"
#include "platform/database/session.h"
#include "printing/filelist.h"
#include "interpreter/runlooptestsupport.h"
#include "core/convert.h"
#include "runtime/folders.h"
#include "shell/mainform.h"
#include "shell/environment.h"
#include "language/evalstate.h"
#include "runtime/runtime.h"

namespace {

// What the executor and an object reference make of a command: the option
// pieces cut from the right of the line, and the file part after "[" less its
// trailing "]", evaluated as GET and the other verbs evaluate it.
struct CutCommand {
  // Set when FindPieceStart, asked from the last character of the text after the first space,
  // finds where an option piece starts. A name that leaks a ";" piece out of its quotes shows up
  // here.
  bool OptionCut = false;
  // Everything after the first "[" with one trailing "]" dropped. If the command has no "[",
  // indexOf gives -1 and mid(0) keeps the whole command.
  QString FilePart;
  QString Value;
  bool EvaluatedCleanly = false;
};

CutCommand Cut(const QString& command) {
  CutCommand out;
  // -1 when there is no "[", which makes mid(bracket + 1) start at 0.
  const int bracket = int(command.indexOf(u'['));
  // With no space, indexOf gives -1 and the whole command is scanned. For "GET [\"X.PRG\"]" the
  // text is "[\"X.PRG\"]".
  const QString options = command.mid(command.indexOf(u' ') + 1);
  out.OptionCut = FindPieceStart(options, int(options.size()) - 1) >= 0;
  out.FilePart = command.mid(bracket + 1);
  // Only one bracket is chopped. For "GET [\"a]b.db\"]" this leaves "\"a]b.db\"", so a "]" inside
  // the name stays in the part that is evaluated.
  if (out.FilePart.endsWith(u']')) out.FilePart.chop(1);
  // Both codes are zeroed first so that an error left by an earlier evaluation cannot make
  // EvaluatedCleanly false here.
  Rt().ErrorCode = Rt().StateCode = 0;
  // BracketPrecedence rewrites the text before Evaluate works on Ev().ExpressionString in place.
  // The result is read back from that same field two lines down.
  Ev().ExpressionString = Expressions().BracketPrecedence(out.FilePart);
  Expressions().Evaluate();
  out.Value = Ev().ExpressionString;
  // Clean only if neither the error code nor the state code was set by this one evaluation.
  out.EvaluatedCleanly = Rt().ErrorCode == 0 && Rt().StateCode == 0;
  return out;
}

// Evaluates a whole argument (the option forms and "ex win" take theirs so).
QString Evaluated(const QString& argument) {
  // Same steps as Cut, but on the bare argument. Failures are reported with the argument text, and
  // the value is still returned so the caller's own comparison also runs.
  Rt().ErrorCode = Rt().StateCode = 0;
  Ev().ExpressionString = Expressions().BracketPrecedence(argument);
  Expressions().Evaluate();
  EXPECT_EQ(Rt().ErrorCode, 0) << argument.toStdString();
  EXPECT_EQ(Rt().StateCode, 0) << argument.toStdString();
  return Ev().ExpressionString;
}

// Creates the parent folders first, so nested paths such as "more/Z.PRG" work. The default content
// is the single byte "x". On a failed open, ASSERT_TRUE returns from this function only, and the
// calling test carries on.
void WriteFile(const QString& path, const QByteArray& bytes = QByteArray("x")) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

// The fixture points the program, screen, library and projects folders under the run loop test's
// folder and creates them. Each test therefore starts from folders holding only the files it
// writes itself.
class CommandBrowserTest : public RunLoopTest {
 protected:
  void SetUp() override {
    RunLoopTest::SetUp();
    // Trace starts off because the key-press test checks that "EC TRACE ON" and "EC TRACE OFF"
    // switch it.
    Interp().TraceOn = false;
    RunLoop().TraceOutput = nullptr;
    // The trailing "/" matters: tests build paths by plain concatenation such as DefProgramDir +
    // "X.PRG", and expected commands compare against those strings.
    Rt().DefProgramDir = folder + QStringLiteral("/progs/");
    Rt().DefScreenDir = folder + QStringLiteral("/screens/");
    Rt().DefLibDir = folder + QStringLiteral("/lib/");
    Rt().ProjectsFolder = folder + QStringLiteral("/projects/");
    // mkpath on each folder; an already existing folder is not an error.
    for (const QString& f : {Rt().DefProgramDir, Rt().DefScreenDir, Rt().DefLibDir, Rt().ProjectsFolder})
      QDir().mkpath(f);
  }
  // Picks the file page by caption. If no tab matches, the index stays put and the assertion
  // reports the wrong caption; if two tabs matched, the last one would win.
  void Page(TSysIntCommandDialog& d, const char* caption) {
    for (int i = 0; i < d.PageControl1->count(); ++i)
      if (d.PageControl1->tabText(i) == QLatin1String(caption)) d.PageControl1->setCurrentIndex(i);
    ASSERT_EQ(d.PageControl1->tabText(d.PageControl1->currentIndex()), QLatin1String(caption));
  }
  // Shows the folder and selects the file of that name in the file list.
  void Select(TSysIntCommandDialog& d, const QString& folderPath, const QString& file) {
    d.ShowFolder(folderPath);
    const auto items = d.FileList->findItems(file, Qt::MatchExactly);
    // Exactly one exact match is required; a name hidden by the mask gives 0 and stops the test.
    ASSERT_EQ(items.size(), 1) << file.toStdString();
    d.FileList->setCurrentItem(items.front());
  }
};

// ---------------------------------------------------------------- quoting

TEST(CommandNames, HostileNamesStayOneNameThroughTheExecutorAndTheEvaluator) {
  // Each name carries something that could end a quote, a bracket, a ";" command piece or an
  // expression (quotes, brackets, parentheses, "+", "$", "@", runs of spaces, a path with ";").
  // The round trip must give the name back unchanged.
  const QStringList names = {
      QStringLiteral("CUSTOMER.DB"),
      QStringLiteral("A\".DB];EX SYS"),
      QStringLiteral("it's.db"),
      QStringLiteral("both'and\".db"),
      QStringLiteral("x;EX SYS"),
      QStringLiteral("x;REM y.db"),
      QStringLiteral("x;ask y.db"),
      QStringLiteral("a]b.db"),
      QStringLiteral("a[b.db"),
      QStringLiteral("[[x.db"),
      QStringLiteral("a[b]c.db"),
      QStringLiteral("f(x).db"),
      QStringLiteral(")(.db"),
      QStringLiteral("$HOME.db"),
      QStringLiteral("@(N).db"),
      QStringLiteral("x'+SECRET+'y.db"),
      QStringLiteral("x\"+SECRET+\"y.db"),
      QStringLiteral("my  file name .db"),
      QStringLiteral("/tmp/a;b/c'd [e.db"),
      QStringLiteral("'"),
      QStringLiteral("\""),
      QStringLiteral("12;rem34"),  // pieces that read as numbers still join as text
      QStringLiteral("1[2"),
      QStringLiteral("1'2\"3"),
  };
  // For every name the GET command must hold no option piece, must evaluate without error codes,
  // and must evaluate to exactly the name.
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QString command = OpenCommandFor(name);
    ASSERT_TRUE(command.startsWith(QStringLiteral("GET [")));
    const CutCommand cut = Cut(command);
    EXPECT_FALSE(cut.OptionCut) << command.toStdString();
    EXPECT_TRUE(cut.EvaluatedCleanly) << command.toStdString();
    EXPECT_EQ(cut.Value, name) << command.toStdString();
    // The same name in the other commands the browser writes.
    const QString edit = BrowserEditCommand(QStringLiteral("Execute"), name);
    // The edit command built for "Execute" must give the same value back. Cut is called twice, and
    // each call evaluates afresh.
    EXPECT_EQ(Cut(edit).Value, name);
    EXPECT_FALSE(Cut(edit).OptionCut);
  }
}

// Contrast case: with a name just wrapped in double quotes, each of these three commands goes
// wrong in a different way.
TEST(CommandNames, PlainQuotesWouldNotHoldTheseNames) {
  // The cases above matter: quoting alone lets each of these out.
  EXPECT_TRUE(Cut(QStringLiteral("GET [\"x;REM y.db\"]")).OptionCut);
  // The "[" inside the name leaves the value different from the name.
  EXPECT_NE(Cut(QStringLiteral("GET [\"a[b.db\"]")).Value, QStringLiteral("a[b.db"));
  // The embedded quote closes the string early, so "+SECRET+" is evaluated as part of the
  // expression rather than kept as text.
  EXPECT_NE(Cut(QStringLiteral("GET [\"x\"+SECRET+\"y.db\"]")).Value, QStringLiteral("x\"+SECRET+\"y.db"));
}

// Menus, toolbars and configuration files open through ";" option forms. Each name includes one
// with ";", quotes, parentheses or "[".
TEST(CommandNames, OptionFormsKeepTheNameAsTheirOneArgument) {
  for (const QString& name : {QStringLiteral("MAIN.MNU"), QStringLiteral("a;REM b.mnu"), QStringLiteral("x')(;\".tbr"),
                              QStringLiteral("c[.ini")}) {
    SCOPED_TRACE(name.toStdString());
    const QString command = OpenCommandFor(name);
    // The whole text is one option piece starting at its ";".
    EXPECT_EQ(FindPieceStart(command, int(command.size()) - 1), 0) << command.toStdString();
    // The argument after the first space, e.g. "\"C:/X/MAIN.MNU\"" for the MENU form, evaluates to
    // the name.
    EXPECT_EQ(Evaluated(command.mid(command.indexOf(u' ') + 1)), name);
  }
  EXPECT_EQ(OpenCommandFor(QStringLiteral("C:/X/MAIN.MNU")), QStringLiteral(";MENU \"C:/X/MAIN.MNU\""));
  EXPECT_EQ(OpenCommandFor(QStringLiteral("T.TBR")), QStringLiteral(";TBAR \"T.TBR\""));
  EXPECT_EQ(OpenCommandFor(QStringLiteral("P.INI")), QStringLiteral(";INI \"P.INI\""));
}

// A tab, newline or carriage return in a name gives an empty command instead of a quoted one.
TEST(CommandNames, ControlCharactersCannotBeCarried) {
  EXPECT_TRUE(QuotedCommandName(QStringLiteral("a\tb.db")).isEmpty());
  EXPECT_TRUE(OpenCommandFor(QStringLiteral("a\nEX SYS")).isEmpty());
  EXPECT_TRUE(BrowserEditCommand(QStringLiteral("Format"), QStringLiteral("a\rb")).isEmpty());
  // An empty name is still quoted, as two double quotes.
  EXPECT_EQ(QuotedCommandName(QString()), QStringLiteral("\"\""));
}

TEST(CommandNames, OutsideDocumentsOpenWithTheNameInDoubleQuotesInsideSingleQuotes) {
  // The name goes in double quotes, and that whole text goes in single quotes.
  EXPECT_EQ(OutsideDocumentCommand(QStringLiteral("C:\\X\\BOOK.XLS")), QStringLiteral("ex win '\"C:\\X\\BOOK.XLS\"'"));
  for (const QString& name : {QStringLiteral("C:\\X\\BOOK.XLS"), QStringLiteral("it's a book.xls"),
                              QStringLiteral("x';EX SYS;'.xls"), QStringLiteral("a [b.xls")}) {
    SCOPED_TRACE(name.toStdString());
    const QString command = OutsideDocumentCommand(name);
    ASSERT_TRUE(command.startsWith(QStringLiteral("ex win ")));
    // 7 is the length of "ex win ", so argument starts at the opening single quote.
    const QString argument = command.mid(7);
    // A negative result means no option piece was found in the argument, even for the name
    // containing "';EX SYS;'".
    EXPECT_LT(FindPieceStart(argument, int(argument.size()) - 1), 0);
    const QString value = Evaluated(argument);
    // Evaluation strips the single quotes and keeps the double quotes around the name.
    EXPECT_EQ(value, u'"' + name + u'"');
    // The program starter takes the whole quoted name as the file, no parameters.
    EXPECT_EQ(PosOutsideQuotes(QStringLiteral(" "), value), 0);
  }
  // A double quote in the name would end the starter's quotes early.
  EXPECT_TRUE(OutsideDocumentCommand(QStringLiteral("a\" b.xls")).isEmpty());
}

// Each row gives a name, the kind the browser reports for it, the expected command and the
// expected address-bar text. An empty Address means the address bar is not used for that file.
TEST(CommandNames, GetChoosesByKindAndExtension) {
  struct Case {
    const char* Name;
    const char* Kind;
    const char* Command;
    const char* Address;
  };
  const Case cases[] = {
      {"BOOK.XLS", "WP", "ex win '\"BOOK.XLS\"'", ""},
      {"PIC.PNG", "FAILED", "ex win '\"PIC.PNG\"'", ""},
      {"LETTER.VOT", "WP", "GET [\"LETTER.VOT\"]", "LETTER.VOT"},
      {"NOTES.TXT", "WP", "GET [\"NOTES.TXT\"]", "NOTES.TXT"},
      {"CUSTOMER.SCR", "SCR", "GET [\"CUSTOMER.SCR\"]", "CUSTOMER.SCR"},
      {"MAIN.MNU", "MNU", ";MENU \"MAIN.MNU\"", ""},
      {"BAR.TBR", "TBR", ";TBAR \"BAR.TBR\"", ""},
      {"Q.DS", "DS", "GET [\"Q.DS\"]", ""},
      {"P.INI", "INI", ";INI \"P.INI\"", "P.INI"},
      {"//DEMO:CUSTOMER", "DAT", "GET [\"//DEMO:CUSTOMER\"]", "//DEMO:CUSTOMER"},
      {"A;B.SCR", "SCR", "GET [\"A;B.SCR\"]", ""},  // the address bar would cut it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const BrowserCommand command = BrowserOpenCommand(QString::fromLatin1(c.Name), QString::fromLatin1(c.Kind));
    EXPECT_EQ(command.Command, QString::fromLatin1(c.Command));
    EXPECT_EQ(command.Address, QString::fromLatin1(c.Address));
  }
}

// ---------------------------------------------------------------- pages

TEST_F(CommandBrowserTest, APageChangeSetsTheMaskAndTheButtons) {
  // One row per file page: its caption, file masks, Open caption, Edit caption and whether Create
  // shows.
  struct Case {
    const char* Page;
    QStringList Mask;
    const char* Open;
    const char* Edit;  // nullptr: hidden
    bool Create;
  };
  const Case cases[] = {
      {"Data Selects", {"*.ds"}, "Get", "Format", true},
      {"Data Tables", {"*.asc", "*.db", "*.dbf"}, "Get", "Format", true},
      {"Data Entry", {"*.scr"}, "Get", "Format", true},
      {"Programs", {"*.prg"}, "Get", "Execute", true},
      {"Documents", {"*.htm", "*.html", "*.rtf", "*.txt", "*.vot"}, "Get", nullptr, true},
      {"Memory", {"*.mem"}, "Get", nullptr, true},
      {"Toolbars", {"*.tbr"}, "Load", "Format", true},
      {"Menus", {"*.mnu"}, "Load", "Format", true},
      {"FrameSets", {"*.sfd"}, "Get", nullptr, true},
      {"Configuration", {"*.ini", "*.spr"}, "Load", "Format", true},
      {"All", {"*.*"}, "Get", nullptr, false},
  };
  // Eleven pages are expected, matching the eleven rows.
  TSysIntCommandDialog d;
  ASSERT_EQ(d.PageControl1->count(), 11);
  // Backwards, so that every case is a change of page.
  for (int i = 10; i >= 0; --i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.Page);
    Page(d, c.Page);
    // Each change of page replaces the file list's masks, e.g. "Data Tables" gives three masks and
    // "All" gives "*.*".
    EXPECT_EQ(d.FileList->MaskList(), c.Mask);
    EXPECT_EQ(d.OpenBut->text(), QLatin1String(c.Open));
    EXPECT_EQ(d.EditBut->isHidden(), c.Edit == nullptr);
    if (c.Edit) {
      EXPECT_EQ(d.EditBut->text(), QLatin1String(c.Edit));
    }
    EXPECT_EQ(d.NewBut->isHidden(), !c.Create);
    EXPECT_EQ(d.NewBut->text(), QStringLiteral("Create"));
    // Only "Data Tables" shows the database selection panel.
    EXPECT_EQ(d.SelectDatabasePanel->isHidden(), QLatin1String(c.Page) != u"Data Tables");
    EXPECT_FALSE(d.FileList->isHidden());
  }
}

// The outer tab control holds the five command pages.
TEST_F(CommandBrowserTest, TheWindowHasItsPagesAndPanels) {
  TSysIntCommandDialog d;
  QStringList pages;
  for (int i = 0; i < d.CommandControl->count(); ++i) pages << d.CommandControl->tabText(i);
  EXPECT_EQ(pages, QStringList({"Files", "Settings", "Utilities", "Commands", "Go"}));
  // Address-bar mode hides the utilities panel and shows both Go panels; multi-command mode
  // switches them back.
  d.AddressBarMenuClick();
  EXPECT_TRUE(d.UtilPanel->isHidden());
  EXPECT_FALSE(d.GoButPanel->isHidden());
  EXPECT_FALSE(d.GoPanel->isHidden());
  d.MultiCommand1Click();
  EXPECT_FALSE(d.UtilPanel->isHidden());
  EXPECT_TRUE(d.GoButPanel->isHidden());
  EXPECT_TRUE(d.GoPanel->isHidden());
}

// Files in the default program folder or the library folder are named bare in the command; any
// other folder keeps its full path.
TEST_F(CommandBrowserTest, GetWritesTheCommandWithoutTheDefaultOrLibraryFolder) {
  WriteFile(Rt().DefProgramDir + QStringLiteral("X.PRG"));
  WriteFile(Rt().DefLibDir + QStringLiteral("LIB.PRG"));
  const QString other = folder + QStringLiteral("/other/");
  WriteFile(other + QStringLiteral("Y.PRG"));
  TSysIntCommandDialog d;
  Page(d, "Programs");
  struct Case {
    QString Folder, File, Command;
  };
  const Case cases[] = {
      {Rt().DefProgramDir, "X.PRG", "GET [\"X.PRG\"]"},
      {Rt().DefLibDir, "LIB.PRG", "GET [\"LIB.PRG\"]"},
      {other, "Y.PRG", "GET [\"" + other + "Y.PRG\"]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File.toStdString());
    Select(d, c.Folder, c.File);
    d.OpenButClick();
    ASSERT_FALSE(d.CommandHistory().isEmpty());
    // front() is the newest entry: every round checks it after another Open click.
    EXPECT_EQ(d.CommandHistory().front(), c.Command);  // put into the input and run
  }
}

// A tab in the file name cannot be put into a command.
TEST_F(CommandBrowserTest, ANameNoCommandCanCarryIsReportedAndNothingRuns) {
  WriteFile(Rt().DefProgramDir + QStringLiteral("bad\tname.PRG"));
  TSysIntCommandDialog d;
  Page(d, "Programs");
  Select(d, Rt().DefProgramDir, QStringLiteral("bad\tname.PRG"));
  d.OpenButClick();
  // Open reports ErrInvalidArgument, and Edit reports a second time. Neither adds anything to the
  // history or the input box.
  EXPECT_EQ(Rt().ErrorCode, ErrInvalidArgument);
  EXPECT_EQ(Reports(), 1);
  d.EditButClick();
  EXPECT_EQ(Reports(), 2);
  EXPECT_TRUE(d.CommandHistory().isEmpty());
  EXPECT_EQ(d.CommandCombo->currentText(), QString());
}

TEST_F(CommandBrowserTest, ExecuteAndFormatPutTheCaptionBeforeTheName) {
  WriteFile(Rt().DefProgramDir + QStringLiteral("X.PRG"));
  WriteFile(Rt().DefScreenDir + QStringLiteral("it's;REM.scr"));
  TSysIntCommandDialog d;
  // In multi-command mode, Execute and Format append to the editor instead of the single box.
  d.MultiCommand1Click();
  Page(d, "Programs");
  Select(d, Rt().DefProgramDir, QStringLiteral("X.PRG"));
  d.EditButClick();
  Page(d, "Data Entry");
  Select(d, Rt().DefScreenDir, QStringLiteral("it's;REM.scr"));
  d.EditButClick();
  // Appended to the editor, one per line; each ran from its own line.
  EXPECT_EQ(d.WPRichText1->GetLines(),
            QStringList({"EXECUTE [\"X.PRG\"]", "FORMAT [\"it's;\"+\"REM.scr\"]"}));
  EXPECT_EQ(Cut(d.WPRichText1->GetLines().back()).Value, QStringLiteral("it's;REM.scr"));
}

TEST_F(CommandBrowserTest, GetOnAnOutsideDocumentRunsItsProgramCommand) {
  const QString x = folder + QStringLiteral("/X/");
  WriteFile(x + QStringLiteral("BOOK.XLS"));
  TSysIntCommandDialog d;
  // The dialog is put in address-bar mode first, so this test shows the mode switch back to
  // Single.
  d.AddressBarMenuClick();
  Page(d, "All");
  Select(d, x, QStringLiteral("BOOK.XLS"));
  d.OpenButClick();
  EXPECT_EQ(d.Mode(), CommandInputMode::Single);
  // The outside document keeps its full path, since the X folder is no default folder.
  EXPECT_EQ(d.CommandHistory().front(), QStringLiteral("ex win '\"") + x + QStringLiteral("BOOK.XLS\"'"));
}

TEST_F(CommandBrowserTest, TheAddressBarLoadsAPlainNameItself) {
  WriteFile(Rt().DefScreenDir + QStringLiteral("NOTES.TXT"));
  WriteFile(Rt().DefScreenDir + QStringLiteral("A;B.TXT"));
  TSysIntCommandDialog d;
  d.AddressBarMenuClick();
  Page(d, "All");
  Select(d, Rt().DefScreenDir, QStringLiteral("NOTES.TXT"));
  d.OpenButClick();
  // A plain name in the default screen folder is sent to the address bar, bare and without a GET.
  EXPECT_EQ(d.Mode(), CommandInputMode::Address);
  EXPECT_EQ(d.AddressHistory(), QStringList({"NOTES.TXT"}));
  // A name the bar would cut goes through the single box as a quoted GET.
  Select(d, Rt().DefScreenDir, QStringLiteral("A;B.TXT"));
  d.OpenButClick();
  EXPECT_EQ(d.Mode(), CommandInputMode::Single);
  EXPECT_EQ(d.CommandHistory(), QStringList({"GET [\"A;B.TXT\"]"}));
}

// Create writes the page's "FORMAT" or "CREATE" command with only an extension in brackets.
TEST_F(CommandBrowserTest, CreateWritesThePagesCommandAndFrameSetsNone) {
  TSysIntCommandDialog d;
  Page(d, "Configuration");
  d.NewButClick();
  EXPECT_EQ(d.CommandHistory(), QStringList({"FORMAT [.INI]"}));
  Page(d, "FrameSets");
  // The input is cleared before "FrameSets" so that an empty box afterwards shows that Create
  // wrote nothing there.
  d.CommandCombo->clearEditText();
  d.NewButClick();
  EXPECT_EQ(d.CommandHistory(), QStringList({"FORMAT [.INI]"}));
  EXPECT_EQ(d.CommandCombo->currentText(), QString());
  struct Case {
    const char* Page;
    const char* Command;
  };
  for (const Case& c : {Case{"Data Selects", "FORMAT [.DS]"}, Case{"Data Tables", "FORMAT [.DB]"},
                        Case{"Data Entry", "FORMAT [.SCR]"}, Case{"Programs", "CREATE [.PRG]"},
                        Case{"Documents", "CREATE [.VOT]"}, Case{"Memory", "CREATE [.MEM]"},
                        Case{"Toolbars", "FORMAT [.TBR]"}, Case{"Menus", "FORMAT [.MNU]"}}) {
    Page(d, c.Page);
    d.NewButClick();
    EXPECT_EQ(d.CommandHistory().front(), QLatin1String(c.Command)) << c.Page;
  }
  // The table designers the button opened are windows of their own: close them.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<TSysDBFormat*>(w)) delete w;
}

TEST_F(CommandBrowserTest, AnAliasShowsItsTablesAndNamesThemByAlias) {
  const QString data = folder + QStringLiteral("/data/");
  // The file begins with SQLite's header string and is padded out to 24 bytes, so it is taken as a
  // table under the alias folder.
  WriteFile(data + QStringLiteral("CUSTOMER.DB"), QByteArray("SQLite format 3\0padding", 24));
  Session().AddStandardAlias(QStringLiteral("DEMO"), data, QString());
  TSysIntCommandDialog d;
  Page(d, "Data Tables");
  ASSERT_EQ(d.SourceAliasCombo->itemText(0), QStringLiteral("<none>"));
  ASSERT_GE(d.SourceAliasCombo->findText(QStringLiteral("DEMO")), 1);
  // Choosing an alias swaps the folder tree and the file list for the alias's table list.
  d.SourceAliasCombo->setCurrentText(QStringLiteral("DEMO"));
  EXPECT_FALSE(d.SourceDBList->isHidden());
  EXPECT_TRUE(d.FileList->isHidden());
  EXPECT_TRUE(d.DirectoryView->isHidden());
  ASSERT_EQ(d.SourceDBList->count(), 1);
  d.SourceDBList->setCurrentRow(0);
  // The table is named "//ALIAS:TABLE" without its extension, both when selected and in the
  // publish list.
  EXPECT_EQ(d.SelectedEntryName(), QStringLiteral("//DEMO:CUSTOMER"));
  EXPECT_EQ(d.PublishEntries(), QStringList({"//DEMO:CUSTOMER"}));
  // The alias stays chosen over a change of page; "<none>" brings the files back.
  Page(d, "Programs");
  EXPECT_TRUE(d.SourceDBList->isHidden());
  Page(d, "Data Tables");
  EXPECT_EQ(d.SourceAliasCombo->currentText(), QStringLiteral("DEMO"));
  d.SourceAliasCombo->setCurrentIndex(0);
  EXPECT_FALSE(d.FileList->isHidden());
  // Removes the DEMO alias so it cannot show up in later tests.
  ResetSession();
}

// The folder popup holds four actions. Index 0 sets the current page's own default folder, e.g.
// "Configuration" sets DefScreenDir. On "Menus", index 2 sets the library folder and index 3 the
// publish folder.
TEST_F(CommandBrowserTest, FolderSettingsOfTheFolderPopup) {
  const QString chosen = folder + QStringLiteral("/chosen");
  QDir().mkpath(chosen);
  struct Case {
    const char* Page;
    int Setting;
    QString RunTimeState::*Field;
    QString Value;
  };
  const Case cases[] = {
      {"Data Tables", 0, &RunTimeState::DefDataDir, chosen + u'/'},
      {"Programs", 0, &RunTimeState::DefProgramDir, chosen + u'/'},
      {"Documents", 0, &RunTimeState::DefWpDir, chosen + u'/'},
      {"Memory", 0, &RunTimeState::DefMemDir, chosen + u'/'},
      {"Configuration", 0, &RunTimeState::DefScreenDir, chosen + u'/'},
      {"Menus", 2, &RunTimeState::DefLibDir, chosen + u'/'},
      {"Menus", 3, &RunTimeState::DefPubDir, chosen + u'/'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Page);
    // A new dialog for every row, so each row starts from the dialog's first page.
    TSysIntCommandDialog d;
    Page(d, c.Page);
    d.ShowFolder(chosen);
    const QList<QAction*> items = d.PopupMenu2->actions();
    ASSERT_EQ(items.size(), 4);
    items[c.Setting]->trigger();
    // Each stored folder gets a trailing "/" even though chosen was shown without one.
    EXPECT_EQ(Rt().*(c.Field), c.Value);
  }
  TSysIntCommandDialog d;
  d.ShowFolder(chosen);
  // Action 1 sets six default folders to the chosen folder at once. It puts the publish folder in
  // a "Published" subfolder.
  d.PopupMenu2->actions()[1]->trigger();
  for (auto field : {&RunTimeState::DefWpDir, &RunTimeState::DefScreenDir,
                     &RunTimeState::DefProgramDir, &RunTimeState::DefMemDir,
                     &RunTimeState::DefDataDir, &RunTimeState::DefFormatDir})
    EXPECT_EQ(Rt().*field, chosen + u'/');
  EXPECT_EQ(Rt().DefPubDir, chosen + QStringLiteral("/Published/"));
}

// Showing a folder picks its place in the combo, and any other folder gives "Custom". Picking a
// place shows its folder, except "Custom", which shows nothing new.
TEST_F(CommandBrowserTest, PlacesFollowTheFolderAndTheFolderFollowsThePlace) {
  Rt().DefBackupDir = folder + QStringLiteral("/backup/");
  QDir().mkpath(Rt().DefBackupDir);
  const QString custom = folder + QStringLiteral("/custom");
  QDir().mkpath(custom);
  TSysIntCommandDialog d;
  Page(d, "Programs");
  struct Case {
    QString Folder;
    const char* Place;
  };
  // On "Programs" the default program folder counts as "Current Project".
  for (const Case& c : {Case{Rt().DefLibDir, "My Template Library"}, Case{Rt().ProjectsFolder, "My Projects"},
                        Case{Rt().DefBackupDir, "Backup Folder"}, Case{Rt().DefProgramDir, "Current Project"},
                        Case{custom, "Custom"}}) {
    d.ShowFolder(c.Folder);
    EXPECT_EQ(d.PlacesCombo->currentText(), QLatin1String(c.Place)) << c.Place;
  }
  d.PlacesCombo->setCurrentText(QStringLiteral("My Template Library"));
  EXPECT_TRUE(SameFolder(d.DirectoryView->Directory, Rt().DefLibDir));
  d.PlacesCombo->setCurrentText(QStringLiteral("Custom"));  // changes nothing
  EXPECT_TRUE(SameFolder(d.DirectoryView->Directory, Rt().DefLibDir));
  // "Current Project" is the page's own folder; Configuration's is the projects folder.
  Page(d, "Configuration");
  d.PlacesCombo->setCurrentText(QStringLiteral("Current Project"));
  EXPECT_TRUE(SameFolder(d.DirectoryView->Directory, Rt().ProjectsFolder));
  // "My Documents" resolves to the "userdocs" special folder, checked here through the "All" page
  // without the dialog.
  EXPECT_TRUE(SameFolder(FolderOfPlace(QStringLiteral("My Documents"), *FindBrowserPage(QStringLiteral("All"))),
                         SpecialFolderPath(QStringLiteral("userdocs"))));
}

TEST_F(CommandBrowserTest, TheDriveBoxAndTheFolderListFollowEachOther) {
  TSysIntCommandDialog d;
  // The first drive entry has a "c: " caption. In these tests choosing it shows "/", and choosing
  // "Home" shows the home folder.
  ASSERT_TRUE(d.NewDriveComboBox1->itemText(0).startsWith(QStringLiteral("c: ")));
  d.ShowFolder(Rt().DefLibDir);
  const QString drive = d.NewDriveComboBox1->currentText();
  EXPECT_TRUE(drive.startsWith(u"c: ") || drive == u"Home");  // the folder lies under one of them
  d.NewDriveComboBox1->setCurrentIndex(d.NewDriveComboBox1->findText(QStringLiteral("Home")));
  EXPECT_TRUE(SameFolder(d.DirectoryView->Directory, QDir::homePath()));
  d.NewDriveComboBox1->setCurrentIndex(0);
  EXPECT_EQ(d.DirectoryView->Directory, QStringLiteral("/"));
  EXPECT_TRUE(d.NewDriveComboBox1->currentText().startsWith(QStringLiteral("c: ")));
  // Opening a sub-folder shows its files.
  WriteFile(Rt().DefLibDir + QStringLiteral("sub/A.ds"));
  Page(d, "Data Selects");
  d.ShowFolder(Rt().DefLibDir);
  // findItems must find the "sub" folder. front() on an empty result would be undefined, and the
  // preceding WriteFile guarantees the folder exists.
  d.DirectoryView->setCurrentItem(d.DirectoryView->findItems(QStringLiteral("sub"), Qt::MatchExactly).front());
  d.DirectoryView->OpenCurrent();
  ASSERT_EQ(d.FileList->count(), 1);
  EXPECT_EQ(d.FileList->item(0)->text(0), QStringLiteral("A.ds"));
  // A folder that matches no named place shows as "Custom".
  EXPECT_EQ(d.PlacesCombo->currentText(), QStringLiteral("Custom"));
}

TEST_F(CommandBrowserTest, ClicksAndKeysMoveTheListsAndADoubleClickGetsTheFile) {
  WriteFile(Rt().DefProgramDir + QStringLiteral("X.PRG"));
  WriteFile(Rt().DefProgramDir + QStringLiteral("more/Z.PRG"));
  WriteFile(Rt().DefProgramDir + QStringLiteral("more/notes.txt"));
  TSysIntCommandDialog d;
  // The window is shown and sized so the click positions below come from real item rectangles.
  d.resize(900, 600);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  d.CommandControl->setCurrentIndex(0);
  Page(d, "Programs");
  d.ShowFolder(Rt().DefProgramDir);
  // A click on a folder opens it, the file list follows with the page's mask.
  const QList<QListWidgetItem*> more = d.DirectoryView->findItems(QStringLiteral("more"), Qt::MatchExactly);
  ASSERT_EQ(more.size(), 1);
  QTest::mouseClick(d.DirectoryView->viewport(), Qt::LeftButton, {},
                    d.DirectoryView->visualItemRect(more.front()).center());
  // QTRY_VERIFY polls until the folder has changed, since the click is handled through the event
  // loop.
  QTRY_VERIFY(d.DirectoryView->Directory.endsWith(QStringLiteral("/more")));
  // The message is streamed only on failure. Opening a folder also changes the process's current
  // folder.
  EXPECT_TRUE(SameFolder(QDir::currentPath(), d.DirectoryView->Directory)) << "the process's folder follows";
  // notes.txt is filtered out by the "*.prg" mask, so only Z.PRG is listed.
  ASSERT_EQ(d.FileList->count(), 1);
  QTreeWidgetItem* z = d.FileList->item(0);
  EXPECT_EQ(z->text(0), QStringLiteral("Z.PRG"));
  // Report view with the browser's columns.
  EXPECT_EQ(d.FileList->GetViewStyle(), TFileList::vsReport);
  EXPECT_EQ(d.FileList->headerItem()->text(2), QStringLiteral("Modified"));
  // A double click runs "Get".
  const QRect zAt = d.FileList->visualItemRect(z);
  // The item must lie inside the viewport, or the clicks would miss it; the message prints both
  // rectangles.
  ASSERT_TRUE(zAt.isValid() && d.FileList->viewport()->rect().contains(zAt.center()))
      << zAt.x() << "," << zAt.y() << " " << zAt.width() << "x" << zAt.height() << " in "
      << d.FileList->viewport()->width() << "x" << d.FileList->viewport()->height();
  int doubles = 0;
  // Counts the list's double-click signal so the test can tell a real double click from two single
  // ones.
  QObject::connect(d.FileList, &QTreeWidget::itemDoubleClicked, [&] { ++doubles; });
  // A double click is a press, then the double-click event.
  QTest::mousePress(d.FileList->viewport(), Qt::LeftButton, {}, zAt.center());
  QTest::mouseRelease(d.FileList->viewport(), Qt::LeftButton, {}, zAt.center());
  QTest::mouseDClick(d.FileList->viewport(), Qt::LeftButton, {}, zAt.center());
  EXPECT_EQ(doubles, 1);
  // The selected file name is the full path, and Get writes that path because "more" is not a
  // default folder.
  EXPECT_EQ(d.FileList->SelectedFileName(), Rt().DefProgramDir + QStringLiteral("more/Z.PRG"));
  ASSERT_FALSE(d.CommandHistory().isEmpty());
  EXPECT_EQ(d.CommandHistory().front(),
            QStringLiteral("GET [\"") + Rt().DefProgramDir + QStringLiteral("more/Z.PRG\"]"));
  // The drive box by keys: the last entry is the home folder, the first drive C:'s root.
  d.NewDriveComboBox1->setFocus();
  // With the focus on the drive box, End and Home step to its last and first entries, and each
  // change moves the folder view.
  QTest::keyClick(d.NewDriveComboBox1, Qt::Key_End);
  EXPECT_TRUE(SameFolder(d.DirectoryView->Directory, QDir::homePath()));
  QTest::keyClick(d.NewDriveComboBox1, Qt::Key_Home);
  EXPECT_EQ(d.DirectoryView->Directory, QStringLiteral("/"));
}

// ---------------------------------------------------------------- other pages

TEST_F(CommandBrowserTest, CommandButtonsPutTheirWordAndRunItWhenAsked) {
  TSysIntCommandDialog d;
  d.AddressBarMenuClick();
  // In address mode a command button switches to the single box and puts its word there, plus one
  // trailing space, without running it.
  d.Button26Click(QStringLiteral("NUDGE ;RVS"));
  EXPECT_EQ(d.Mode(), CommandInputMode::Single);
  EXPECT_EQ(d.CommandCombo->currentText(), QStringLiteral("NUDGE ;RVS "));
  EXPECT_TRUE(d.CommandHistory().isEmpty());  // not run
  d.MultiCommand1Click();
  d.WPRichText1->SetText(QStringLiteral("EC TRACE ON"));
  d.Button26Click(QStringLiteral("GET"));
  // In multi-command mode the word is appended as a new line after the editor's existing text.
  EXPECT_EQ(d.WPRichText1->GetLines(), QStringList({"EC TRACE ON", "GET "}));
  d.SingleCommand1Click();
  // With "Execute Command when clicked" checked, the word is both written and run.
  d.ExecuteCommand->setChecked(true);
  d.Button26Click(QStringLiteral("QUIT"));
  EXPECT_EQ(d.CommandHistory(), QStringList({"QUIT "}));
  EXPECT_EQ(Reports(), 1);  // "Program Execution Finished"
}

TEST_F(CommandBrowserTest, TheCommandsPageHasItsTwentyFourWords) {
  TSysIntCommandDialog d;
  // Page index 3 is "Commands" in the order checked by TheWindowHasItsPagesAndPanels.
  QWidget* page = d.CommandControl->widget(3);
  QStringList words;
  for (QPushButton* b : page->findChildren<QPushButton*>()) words << b->text();
  EXPECT_EQ(words.size(), 24);
  EXPECT_TRUE(words.contains(QStringLiteral("NUDGE ;RVS")));
  EXPECT_TRUE(words.contains(QStringLiteral("CONTINUE")));
  EXPECT_EQ(d.ExecuteCommand->text(), QStringLiteral("Execute Command when clicked"));
}

TEST_F(CommandBrowserTest, MainWindowButtonsThatHaveNoHandlerYetSaySo) {
  // MainWindowHandlerOf maps a button caption to the name of the handler it runs.
  EXPECT_EQ(TSysIntCommandDialog::MainWindowHandlerOf(QStringLiteral("Colour Mapping")), QStringLiteral("No1Click"));
  EXPECT_EQ(TSysIntCommandDialog::MainWindowHandlerOf(QStringLiteral("Docs")),
            QStringLiteral("SysIntUtilitiesWordProcessorItemClick"));
  EXPECT_EQ(TSysIntCommandDialog::MainWindowHandlerOf(QStringLiteral("Exit Sys")),
            QStringLiteral("SysIntFileExitSysItemClick"));
  TSysIntCommandDialog d;
  QPushButton* colours = nullptr;
  for (QPushButton* b : d.CommandControl->findChildren<QPushButton*>())
    if (b->text() == u"Colour Mapping") colours = b;
  ASSERT_NE(colours, nullptr);
  colours->click();
  // "Colour Mapping" reaches No1Click, which sets ErrNotSupported and reports once.
  EXPECT_EQ(Rt().ErrorCode, ErrNotSupported);
  EXPECT_EQ(Reports(), 1);
  // The designers this system does not have say they are under development.
  ScriptedPrompts().ClearHistory();
  TSysIntCommandDialog::RunMainWindowItem(QStringLiteral("ScreenDesigner1Click"));
  ASSERT_EQ(Reports(), 1);
  EXPECT_TRUE(LastReport().startsWith(QStringLiteral("Sorry, this feature is still under development.")));
}

// With a main window "Exit Sys" runs its exit (the shell's tests cover that);
// without one nothing is there to end, and the button does not pretend.
TEST_F(CommandBrowserTest, ExitSysWithoutAMainWindowIsReportedNotDone) {
  // Precondition: no main window exists, otherwise the button would run a real exit.
  ASSERT_EQ(SysIntMainForm(), nullptr);
  TSysIntCommandDialog d;
  QPushButton* exit = nullptr;
  for (QPushButton* b : d.UtilPanel->findChildren<QPushButton*>())
    if (b->text() == u"Exit Sys") exit = b;
  ASSERT_NE(exit, nullptr);
  exit->click();
  EXPECT_EQ(Rt().ErrorCode, ErrNotSupported);
  EXPECT_EQ(Reports(), 1);
}

TEST_F(CommandBrowserTest, PopupMenuEnablingFollowsTheInput) {
  TSysIntCommandDialog d;
  // Clipboard text enables Paste; with nothing selected in the input, Cut stays disabled.
  QGuiApplication::clipboard()->setText(QStringLiteral("EC TRACE ON"));
  d.CommandCombo->setEditText(QStringLiteral("GET [X.DB]"));
  // Deselecting makes sure setEditText left no selection behind before the menu is checked.
  d.CommandCombo->lineEdit()->deselect();
  d.PopupMenu1Popup();
  EXPECT_TRUE(d.Paste1->isEnabled());
  EXPECT_FALSE(d.Cut1->isEnabled());
  EXPECT_TRUE(d.SingleCommand1->isEnabled()) << "the way back from the address bar";
  EXPECT_TRUE(d.MultiCommand1->isEnabled());
  EXPECT_FALSE(d.AddressBarMenu->isChecked());
  // Select All makes Cut, Copy and Delete available the next time the menu opens.
  d.SelectAll1Click();
  d.PopupMenu1Popup();
  EXPECT_TRUE(d.Cut1->isEnabled());
  EXPECT_TRUE(d.Copy1->isEnabled());
  EXPECT_TRUE(d.Delete1->isEnabled());
  // Cut moves the input's text to the clipboard and empties the box; Paste puts it back.
  d.Cut1Click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("GET [X.DB]"));
  EXPECT_EQ(d.CommandCombo->currentText(), QString());
  d.Paste1Click();
  EXPECT_EQ(d.CommandCombo->currentText(), QStringLiteral("GET [X.DB]"));
  d.SetCommandHistory({"A", "B"});
  // In single mode Clear All empties the command history.
  d.ClearAll1Click();
  EXPECT_TRUE(d.CommandHistory().isEmpty());
  d.AddressBarMenuClick();
  d.PopupMenu1Popup();
  EXPECT_TRUE(d.AddressBarMenu->isChecked());
  d.MultiCommand1Click();
  d.WPRichText1->SetText(QStringLiteral("ONE\rTWO"));
  // In multi-command mode Clear All empties the editor instead.
  d.ClearAll1Click();
  EXPECT_EQ(d.WPRichText1->GetText(), QString());
}

// The single box takes real key presses on whatever widget has the focus: a
// command typed there runs on Enter (and stays) or on Tab (and the box empties).
TEST_F(CommandBrowserTest, TabInTheSingleBoxRunsTheCommandAndEmptiesTheBox) {
  TSysIntCommandDialog d;
  d.SingleCommand1Click();
  d.show();
  // The window must be active for key clicks to reach the focused widget the way real typing does.
  d.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
  d.CommandCombo->setFocus();
  // The widget that has the focus after focusing the box is kept, so the test can check later that
  // Tab did not move the focus.
  QWidget* focus = QApplication::focusWidget();
  ASSERT_TRUE(focus);
  QTest::keyClicks(focus, QStringLiteral("EC TRACE ON"));
  EXPECT_EQ(d.CommandCombo->currentText(), QStringLiteral("EC TRACE ON"));
  // Tab runs the typed text, records it in the history and empties the box.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(Interp().TraceOn);
  EXPECT_EQ(d.CommandCombo->currentText(), QString());
  EXPECT_EQ(d.CommandHistory(), QStringList({"EC TRACE ON"}));
  EXPECT_EQ(QApplication::focusWidget(), focus) << "Tab ran the command instead of moving the focus";
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("EC TRACE OFF"));
  // Return runs the command and leaves its text in the box.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(Interp().TraceOn);
  EXPECT_EQ(d.CommandCombo->currentText(), QStringLiteral("EC TRACE OFF"));
  // Enter runs the same text again, so the trace stays off.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
  EXPECT_FALSE(Interp().TraceOn);
  // Alt+Enter in the editor runs its line (on release) without a new line.
  d.MultiCommand1Click();
  d.WPRichText1->SetText(QStringLiteral("EC TRACE ON"));
  d.WPRichText1->MoveCaretToEnd();
  // The press and the release are sent as separate events, so the test can show that the line runs
  // on the release.
  QKeyEvent altEnterDown(QEvent::KeyPress, Qt::Key_Return, Qt::AltModifier);
  QKeyEvent altEnterUp(QEvent::KeyRelease, Qt::Key_Return, Qt::AltModifier);
  QApplication::sendEvent(d.WPRichText1, &altEnterDown);
  EXPECT_FALSE(Interp().TraceOn);
  QApplication::sendEvent(d.WPRichText1, &altEnterUp);
  EXPECT_TRUE(Interp().TraceOn);
  // The editor still holds its single line: Alt+Enter added no new line.
  EXPECT_EQ(d.WPRichText1->GetLines(), QStringList({"EC TRACE ON"}));
}
