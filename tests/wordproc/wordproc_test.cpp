/*
 * Tests the word-processor windows against shared runtime state. It covers page-size and margin
 * setters that convert units to twips for the window of the current document, file locks with
 * sharing letters, and opening, activating, closing and storing document windows. It also covers
 * reading evaluated variables, operations that report they are unsupported, and program editor
 * windows. Every test goes through global singletons (Rt(), Windows(), Programs(),
 * ScriptedPrompts()): failures show up in Rt().ErrorCode rather than in return values. Windows are
 * found through the open-window lists, so a form must be registered there before a setter that
 * looks it up is called. Scripted prompts take dialog answers in advance and record what was
 * asked.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetricsF>
#include <QTemporaryDir>

#include "printing/printset.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "support/testenv.h"
#include "wordproc/wordproc.h"
#include "runtime/windowlists.h"
#include "interpreter/programstate.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Creates a one-byte file so the path exists on disk; its content x is also what a non-VOT file
// reads back as.
QString WriteFile(const QTemporaryDir& dir, const QString& name) {
  const QString path = dir.filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write("x");
  return path;
}

// A document window listed as open and holding the current document file.
struct CurrentDocument {
  TSysWPEditForm form;
  // The list key is the upper-cased name while the current file is set in lower case, so the
  // passing setter cases show that names are matched without regard to case.
  CurrentDocument() {
    form.FileName = QStringLiteral("C:\\DOCS\\LETTER.VOT");
    Windows().OpenWPDocuments.Add(form.FileName.toUpper(), &form);
    Rt().CurrentDocumentFile = QStringLiteral("c:\\docs\\letter.vot");
  }
};

struct PageCase {
  void (*setter)(const QString&, double);
  const char* unit;
  double value;
  int expected;  // twips stored, or -(error code) when refused
  // The WPPageSettings member the setter writes, so one test body can check any of the setters.
  int WPPageSettings::*field;
};

class PageSetters : public testing::TestWithParam<PageCase> {};

TEST_P(PageSetters, ConvertByUnitAndRefuseWhatLeavesNoPage) {
  const PageCase& c = GetParam();
  CurrentDocument doc;
  // A copy taken before the call, to show that a refused value leaves the field untouched.
  const WPPageSettings before = doc.form.Page;
  c.setter(QString::fromLatin1(c.unit), c.value);
  if (c.expected < 0) {
    EXPECT_EQ(Rt().ErrorCode, -c.expected);
    EXPECT_EQ(doc.form.Page.*c.field, before.*c.field) << "nothing stored";
  } else {
    EXPECT_EQ(Rt().ErrorCode, 0);
    EXPECT_EQ(doc.form.Page.*c.field, c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageSetters,
    testing::Values(PageCase{SetWPPageWidth, "C", 21.0, 11907, &WPPageSettings::PageWidth},
                    PageCase{SetWPPageWidth, "i", 8.25, 11880, &WPPageSettings::PageWidth},
                    PageCase{SetWPPageWidth, "I", 0.9, -33, &WPPageSettings::PageWidth},  // < 1 inch of margins
                    PageCase{SetWPPageWidth, "I", 1.0, 1440, &WPPageSettings::PageWidth},
                    PageCase{SetWPPageWidth, "X", 50.0, -33, &WPPageSettings::PageWidth},
                    PageCase{SetWPPageLength, "c", 29.7, 16840, &WPPageSettings::PageLength},
                    PageCase{SetWPPageLength, "I", 0.9, -33, &WPPageSettings::PageLength},
                    PageCase{SetWPLeftMargin, "I", 0.5, 720, &WPPageSettings::LeftMargin},
                    PageCase{SetWPLeftMargin, "I", 8.1, -33, &WPPageSettings::LeftMargin},
                    PageCase{SetWPLeftMargin, "Q", 1.0, -33, &WPPageSettings::LeftMargin},
                    PageCase{SetWPRightMargin, "C", 2.0, 1134, &WPPageSettings::RightMargin},
                    PageCase{SetWPRightMargin, "I", 7.5, 10800, &WPPageSettings::RightMargin},
                    PageCase{SetWPTopMargin, "I", 10.6, -33, &WPPageSettings::TopMargin},
                    PageCase{SetWPTopMargin, "I", 0.25, 360, &WPPageSettings::TopMargin},
                    PageCase{SetWPBottomMargin, "I", 10.5, 15120, &WPPageSettings::BottomMargin},
                    PageCase{SetWPBottomMargin, "I", 10.6, -33, &WPPageSettings::BottomMargin}));

// With no window open, and then with only a window of another file open, the setter reports
// ErrFileNotFound and changes nothing.
TEST(PageSettings, WithoutAWindowOfTheCurrentDocumentNothingIsSet) {
  SetWPPageWidth(QStringLiteral("I"), 8.0);
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
  // The code is cleared by hand so the second check sees only the second call's result.
  Rt().ErrorCode = 0;
  TSysWPEditForm other;
  other.FileName = QStringLiteral("OTHER.VOT");
  Windows().OpenWPDocuments.Add(QStringLiteral("OTHER.VOT"), &other);
  Rt().CurrentDocumentFile = QStringLiteral("LETTER.VOT");
  SetWPLeftMargin(QStringLiteral("I"), 1.0);
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
}

TEST(PageSettings, TheLastWindowOfTheCurrentFileIsTheOneSet) {
  CurrentDocument first;
  TSysWPEditForm second;
  second.FileName = first.form.FileName;
  // Both windows share the list key; the one added last is the one set, and 4 inches is stored as
  // 5760 twips.
  Windows().OpenWPDocuments.Add(second.FileName, &second);
  SetWPPageWidth(QStringLiteral("I"), 4.0);
  EXPECT_EQ(second.Page.PageWidth, 5760);
  EXPECT_EQ(first.form.Page.PageWidth, WPPageSettings().PageWidth);
}

TEST(PageSettings, CellUnitsFollowTheDocumentFont) {
  CurrentDocument doc;
  QFont font(QStringLiteral("DejaVu Sans Mono"));
  font.setPointSize(12);
  doc.form.SysWPEditor->setFont(font);
  // The F unit counts character cells of the editor font, so the same count gives more twips once
  // the font grows from 12 to 24 points.
  const int one = WPUnitsToTwips(&doc.form, QStringLiteral("F"), 1, false);
  const int eighty = WPUnitsToTwips(&doc.form, QStringLiteral("f"), 80, false);
  ASSERT_GT(one, 0);
  EXPECT_NEAR(eighty, 80 * one, 80);  // the cell is rounded once, the page once
  font.setPointSize(24);
  doc.form.SysWPEditor->setFont(font);
  EXPECT_GT(WPUnitsToTwips(&doc.form, QStringLiteral("F"), 80, false), eighty);
  EXPECT_GT(WPUnitsToTwips(&doc.form, QStringLiteral("F"), 1, true), 0);
  // An unknown unit letter yields -1 instead of a twip count.
  EXPECT_EQ(WPUnitsToTwips(&doc.form, QStringLiteral("Z"), 80, false), -1);
}

TEST(PageSettings, MarginsInsideThePrintersEdgeAreRefused) {
  CurrentDocument doc;
  // The expected code depends on the printer: a zero left margin is refused with 33 only when the
  // unprintable offset has a positive x.
  const QPoint edge = UnprintableOffsetTwips();
  SetWPLeftMargin(QStringLiteral("I"), 0);
  EXPECT_EQ(Rt().ErrorCode, edge.x() > 0 ? 33 : 0);
}

TEST(FileLocks, LockUnlockAndTheirFailureCodes) {
  QTemporaryDir dir;
  TSysWPEditForm form;
  form.setWindowTitle(QStringLiteral("LETTER.VOT"));
  form.FileName = dir.filePath(QStringLiteral("missing.vot"));
  // Locking a file that does not exist fails with ErrFileNotFound, and unlocking with no lock held
  // fails with ErrNoLockPresent.
  form.LockFile(u'E');
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
  Rt().ErrorCode = 0;
  form.UnlockFile();
  EXPECT_EQ(Rt().ErrorCode, ErrNoLockPresent);
  Rt().ErrorCode = 0;

  form.FileName = WriteFile(dir, QStringLiteral("letter.vot"));
  form.LockFile(u'E');
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_TRUE(form.FileLocked());
  // A held lock adds a Locked note to the window title; a second lock is refused and does not add
  // the note twice, and unlocking restores the plain title.
  EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("LETTER.VOT (Locked")));
  form.LockFile(u'E');
  EXPECT_EQ(Rt().ErrorCode, ErrAlreadyLocked);
  EXPECT_EQ(form.windowTitle().count(QStringLiteral("Locked")), 1);
  Rt().ErrorCode = 0;
  form.UnlockFile();
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_FALSE(form.FileLocked());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("LETTER.VOT"));
}

TEST(FileLocks, SharingLettersDecideWhoElseMayLock) {
  QTemporaryDir dir;
  const QString file = WriteFile(dir, QStringLiteral("prog.prx"));
  // Each pair locks the same file through two FileLock objects: only W after W is allowed, every
  // other pair here, including a lower-case one, fails with 23.
  struct { QChar first, second; int code; } cases[] = {
      {u'W', u'W', 0}, {u'W', u'E', 23}, {u'R', u'W', 23}, {u'E', u'R', 23}, {u'e', u'w', 23}};
  for (const auto& c : cases) {
    Rt().ErrorCode = 0;
    FileLock a, b;
    a.Lock(file, c.first);
    ASSERT_TRUE(a.Locked());
    b.Lock(file, c.second);
    EXPECT_EQ(Rt().ErrorCode, c.code) << QString(c.first).toStdString() << QString(c.second).toStdString();
    // A refused lock leaves the second object unlocked.
    EXPECT_EQ(b.Locked(), c.code == 0);
  }
}

TEST(DocumentWindow, ANewDocumentOpensAndFilesReportWhyTheyCannot) {
  QTemporaryDir dir;
  // An empty name opens a blank new document with no error, while a missing file reports
  // ErrFileNotFound.
  std::unique_ptr<TSysWPEditForm> fresh(TSysWPEditForm::CreateAndOpen(QString()));
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_EQ(fresh->SysWPEditor->GetText(), QString());
  std::unique_ptr<TSysWPEditForm> missing(TSysWPEditForm::CreateAndOpen(dir.filePath(QStringLiteral("no.vot"))));
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
  Rt().ErrorCode = 0;
  std::unique_ptr<TSysWPEditForm> existing(TSysWPEditForm::CreateAndOpen(WriteFile(dir, QStringLiteral("a.vot"))));
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_EQ(existing->SysWPEditor->GetText(), QStringLiteral("x")) << "a file that is not a .VOT reads as text";
}

TEST(DocumentWindow, ActivationMakesItTheCurrentDocument) {
  TSysWPEditForm form;
  form.FileName = QStringLiteral("C:\\DOCS\\A.VOT");
  // Activation makes this the current window and records its file as both the current document,
  // the name the page setters look windows up by, and the current file.
  form.FormActivate(nullptr);
  EXPECT_EQ(Windows().CurrentWindow, &form);
  EXPECT_EQ(Rt().CurrentDocumentFile, form.FileName);
  EXPECT_EQ(Rt().CurrentFileName, form.FileName);
}

TEST(DocumentWindow, CloseQueryAsksOnlyForChangesAndKeepsTextItCannotSave) {
  TSysWPEditForm form;
  form.FileName = QStringLiteral("A.VOT");
  // An unmodified window closes without asking anything.
  EXPECT_TRUE(form.FormCloseQuery());
  EXPECT_TRUE(ScriptedPrompts().History().empty());

  form.SysWPEditor->InsertText(QStringLiteral("draft"));
  // Answers are queued before the call; No discards the change and lets the window close.
  ScriptedPrompts().PushResult(mrNo);
  EXPECT_TRUE(form.FormCloseQuery());
  ASSERT_EQ(ScriptedPrompts().History().size(), 1u);
  EXPECT_EQ(ScriptedPrompts().History()[0].Text, QStringLiteral("Save changes to A.VOT?"));

  ScriptedPrompts().PushResult(mrCancel);
  // Cancel keeps the window open.
  EXPECT_FALSE(form.FormCloseQuery());
  ScriptedPrompts().PushResult(mrYes);
  EXPECT_FALSE(form.FormCloseQuery()) << "a new document goes through Save As, which was cancelled: the window stays";
  EXPECT_EQ(ScriptedPrompts().History().back().What, QStringLiteral("save"));
}

TEST(DocumentWindow, StoreChecksTheTargetBeforeItTriesToSave) {
  QTemporaryDir dir;
  // Both default folders point into the temporary directory, so a bare name is saved there.
  Rt().DefWpDir = dir.path() + QLatin1Char('/');
  Rt().DefProgramDir = dir.path() + QLatin1Char('/');
  // URLs are refused with 30 whatever the case of the scheme, a path into a missing folder with 2,
  // and plain paths and bare names save with 0.
  struct { QString name; int code, programCode; } cases[] = {
      {QStringLiteral("http://example.org/a.vot"), 30, 30},
      {QStringLiteral("FTP://host/a.vot"), 30, 30},
      {dir.filePath(QStringLiteral("nofolder/a.vot")), 2, 2},
      {dir.filePath(QStringLiteral("a.vot")), 0, 0},
      {QStringLiteral("B.VOT"), 0, 0}};
  for (const auto& c : cases) {
    TSysWPEditForm form;
    Rt().ErrorCode = 0;
    form.SysWPStore(c.name);
    EXPECT_EQ(Rt().ErrorCode, c.code) << c.name.toStdString();
    // The program editor saves where the document window cannot yet.
    TSysProgEditForm prog;
    Rt().ErrorCode = 0;
    prog.SysWPStore(c.name);
    EXPECT_EQ(Rt().ErrorCode, c.programCode) << c.name.toStdString();
  }
  // The files exist afterwards, so storing really writes them rather than only checking the
  // target.
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("a.vot"))));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("B.VOT")))) << "a name without folder goes to the document folder";
}

TEST(DocumentWindow, ReadingAVariableThatIsNotThereIsError16) {
  TSysWPEditForm form;
  for (const char* n : {"NAME", "TOTAL1"}) {
    TPage0Variable v;
    v.Name = QString::fromLatin1(n);
    v.Number = int(form.VariableTable.size()) + 1;
    form.VariableTable.push_back(v);
  }
  QString text = QStringLiteral("old");
  // An unknown name fails with ErrLabelNotFound and also clears the output text that held old.
  form.SysWPEvalFromText(QStringLiteral("street"), 1, text, false);
  EXPECT_EQ(Rt().ErrorCode, ErrLabelNotFound);
  EXPECT_EQ(text, QString());
  // The exact name, the same name in lower case and TOT~ are all accepted; since the body is
  // empty, each yields an empty string.
  for (const char* name : {"NAME", "name", "TOT~"}) {
    Rt().ErrorCode = 0;
    form.SysWPEvalFromText(QString::fromLatin1(name), 1, text, false);
    EXPECT_EQ(Rt().ErrorCode, 0) << name;
    EXPECT_EQ(text, QString()) << "an empty body holds nothing there";
  }
}

TEST(DocumentWindow, StubsSetTheirFailureCodes) {
  TSysWPEditForm form;
  using Op = void (*)(TSysWPEditForm&);
  // Each of these reports ErrNotSupported; the loop index in the failure message says which one
  // failed.
  const Op ops[] = {
      [](TSysWPEditForm& f) { f.SysWPPrint(); },         [](TSysWPEditForm& f) { f.SysWPGetPage(2); },
      [](TSysWPEditForm& f) { f.SysWPRefreshData(1); },  [](TSysWPEditForm& f) { f.ClearPage(); },
      [](TSysWPEditForm& f) { f.DeletePage(); },         [](TSysWPEditForm& f) { f.PageDown(); },
      [](TSysWPEditForm& f) { f.SysWPSearch(QStringLiteral("a"), QString()); },
      [](TSysWPEditForm& f) { f.SysWPFilePrintItemClick1(); },
      [](TSysWPEditForm& f) { f.SysWPReformatItemClick(); }, [](TSysWPEditForm& f) { f.Nudge(); }};
  for (size_t i = 0; i < std::size(ops); ++i) {
    Rt().ErrorCode = 0;
    ops[i](form);
    EXPECT_EQ(Rt().ErrorCode, ErrNotSupported) << i;
  }
  Rt().ErrorCode = 0;
  // On the WebViewer page, Nudge fails with ErrRecordNotFound instead, and FastEval ends up false
  // even after SysWPSetFastEval.
  form.NotebookPage = QStringLiteral("WebViewer");
  form.SysWPSetFastEval();
  form.Nudge();
  EXPECT_EQ(Rt().ErrorCode, ErrRecordNotFound) << "no browser to move";
  EXPECT_FALSE(form.FastEval);
  Rt().ErrorCode = 0;
  // Merging a missing file reports ErrFileNotFound.
  form.SysWPMerge(QStringLiteral("/no/such/file.vot"));
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
}

TEST(DocumentWindow, ClearAllEmptiesAndEvalCursorsReset) {
  TSysWPEditForm a, b;
  a.SysWPEditor->SetText(QStringLiteral("text"));
  a.EvalCursor = {3, 10, 12};
  b.EvalCursor = {1, 1, 1};
  Windows().OpenWPDocuments.Add(QStringLiteral("A"), &a);
  Windows().OpenWPDocuments.Add(QStringLiteral("B"), &b);
  // Zeroes the eval cursor of every open document window: line, position and maximum.
  ResetAllEvalCursors();
  EXPECT_EQ(a.EvalCursor.Line + a.EvalCursor.Pos + a.EvalCursor.MaxPos, 0);
  EXPECT_EQ(b.EvalCursor.MaxPos, 0);
  // Clearing empties the editor and still marks it modified.
  a.SysWPClearAll();
  EXPECT_EQ(a.SysWPEditor->GetTextLen(), 0);
  EXPECT_TRUE(a.SysWPEditor->Modified);
  // A negative zoom is stored as 0, while 150 is kept as given.
  ShowZoomDialog(&a, -5);
  EXPECT_EQ(a.Zoom, 0);
  ShowZoomDialog(&a, 150);
  EXPECT_EQ(a.Zoom, 150);
}

TEST(ProgramEditor, LinksTheToolbarAndTakesItsName) {
  QWidget bar;
  // The toolbar global is read while the form is built; clearing it right afterwards shows that
  // the form keeps its own pointer.
  ProgramEditorToolbar = &bar;
  TSysProgEditForm form;
  ProgramEditorToolbar = nullptr;
  EXPECT_EQ(form.Toolbar, &bar);
  EXPECT_EQ(form.FileName, QStringLiteral("NONAME1.PRG"));
  form.Editor->SetText(QStringLiteral("GO START"));
  form.ClearAll();
  EXPECT_TRUE(form.IsModified());
  EXPECT_EQ(form.Editor->GetText(), QString());
  Rt().ErrorCode = 0;
  // Opening a missing program file reports ErrFileNotFound.
  std::unique_ptr<TSysProgEditForm> missing(TSysProgEditForm::OpenNew(QStringLiteral("/no/such.prx")));
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
  form.FileName = QStringLiteral("MAIN.PRX");
  // Activating a program editor sets the current program file and makes the editor the current
  // window.
  form.FormActivate(nullptr);
  EXPECT_EQ(Rt().CurrentProgramFile, QStringLiteral("MAIN.PRX"));
  EXPECT_EQ(Windows().CurrentWindow, &form);
}

}  // namespace

// Making room among program editors passes over the editor of a program that
// runs or waits on the call stack.
TEST(ProgramEditorKind, TheRunningProgramsEditorStays) {
  // Only one program editor may be open, so a new PRG window needs this one closed first.
  Windows().PrgMaxFiles = 1;
  // A QPointer turns null once the editor is deleted, which shows at the end whether it was really
  // freed.
  QPointer<TSysProgEditForm> editor = new TSysProgEditForm();
  editor->FileName = QStringLiteral("/progs/P1.PRG");
  editor->Flags.EditMode = true;  // not to be handed back
  Windows().OpenProgramEditors.Add(editor->FileName.toUpper(), editor);
  TProgramPanel running;
  // The running program's caption differs from the editor's file name in case and extension, yet
  // the test expects the editor to count as that program's.
  running.Caption = QStringLiteral("/PROGS/P1.PRX");

  QWidget* form = nullptr;
  Programs().CurrentProgram = &running;
  // While the program is current, no room can be made and the editor stays in the list.
  EXPECT_FALSE(MakeRoomForWindow(QStringLiteral("PRG"), false, form));
  EXPECT_EQ(Windows().OpenProgramEditors.Count(), 1) << "not closed to make room";
  Programs().CurrentProgram = nullptr;
  // A CallDepth of 1 makes slot 1 of the call stack the live entry.
  Programs().CallDepth = 1;
  Programs().CallStack[1].Program = &running;
  EXPECT_FALSE(MakeRoomForWindow(QStringLiteral("PRG"), false, form)) << "nor while it waits on the call stack";
  // Each refusal shows a prompt, two in all.
  EXPECT_EQ(ScriptedPrompts().History().size(), 2u);
  EXPECT_EQ(ScriptedPrompts().History()[0].Text, QStringLiteral("Cannot clear space for new form!"));

  Programs().CallDepth = 0;
  // With nothing running or waiting, the editor is removed from the list and scheduled for
  // deletion; delivering the deferred deletes then frees it.
  EXPECT_TRUE(MakeRoomForWindow(QStringLiteral("PRG"), false, form));
  EXPECT_EQ(Windows().OpenProgramEditors.Count(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(editor.isNull());
}
