// The openers, the window limits and the window stack, with stand-in windows
// for the kinds (the real windows cannot load files yet) and the real ones for
// the failure codes they give now.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>

#include "filefixture.h"
#include "interpreter/interpstate.h"
#include "screens/browseform.h"
#include "runtime/fileresolve.h"
#include "runtime/openfiles.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "screens/screens.h"
#include "interpreter/programstate.h"

namespace {

// A stand-in file window: it lists itself under the file it loads, leaves its
// list when it closes, and can refuse to close.
class StandInWindow : public QWidget {
 public:
  // The kind name is kept so the window can find its kind's list through WindowKindFor when it
  // loads and when it leaves, and so StandInKind::Flags can tell whether a window belongs to the
  // kind asking.
  explicit StandInWindow(QString kind) : kind_(std::move(kind)) {}
  // Leaving on destruction as well as on close means a window deleted without a close event, as in
  // TearDown or a window on the stack that goes out of scope, leaves no entry behind in its kind's
  // list.
  ~StandInWindow() override { Leave(); }
  // The path given to the last Load; a second Load to the same window overwrites it.
  QString FileName;
  // The runtime reads these through StandInKind::Flags, and tests set Free, EditMode and Reload
  // here directly.
  WindowEditFlags Flags;
  // When true, closeEvent ignores the event, so the window stays open and keeps its list entry.
  bool RefuseClose = false;
  // Counts calls to Load, so a test can tell whether an already open file was read again; tests
  // reset it by hand between cases.
  int Loads = 0;
  // Filled by StandInKind::MakeVar with one "name=value" string per call, in call order.
  QStringList Vars;
  const QString& KindName() const { return kind_; }
  // Adds the window to its kind's list under the upper-cased path, or renames its existing entry.
  // A reused window therefore stays a single entry: loading A.VOT and then B.VOT leaves one entry,
  // named with the upper-cased path of B.VOT.
  void Load(const QString& name) {
    ++Loads;
    FileName = name;
    NamedList<QWidget>& list = WindowKindFor(kind_)->List();
    const int at = list.IndexOfObject(this);
    if (at >= 0) list[at].Name = name.toUpper();
    else list.Add(name.toUpper(), this);
  }

 protected:
  // This closeEvent stands for a window whose user may still refuse to close it.
  void closeEvent(QCloseEvent* e) override {
    // Returning before Leave keeps the refusing window listed, so the opener sees that no room was
    // made.
    if (RefuseClose) return e->ignore();
    Leave();
    e->accept();
  }

 private:
  // Removes this window from its kind's list if it is there.
  void Leave() {
    WindowKind* kind = WindowKindFor(kind_);
    // The kind can be gone when a window outlives ResetWindowKinds, so a missing kind counts as
    // not listed.
    const int at = kind ? kind->List().IndexOfObject(this) : -1;
    // Deleting by the index just found touches only this window's entry and leaves the others in
    // place.
    if (at >= 0) kind->List().Delete(at);
  }
  QString kind_;
};

// One instance is installed for each of WP, PRG and MEM. It makes StandInWindows and reports on
// them through the WindowKind overrides the runtime calls.
class StandInKind : public WindowKind {
 public:
  using WindowKind::WindowKind;
  // QPointer entries become null when their window is deleted, so a test can check with isNull
  // that a failed window is gone, and TearDown deletes only the windows still alive.
  std::vector<QPointer<StandInWindow>> Made;
  // Incremented on each call to Activate.
  int Activations = 0;

  // Yields null for any widget that is not a StandInWindow.
  static StandInWindow* Of(QWidget* w) { return dynamic_cast<StandInWindow*>(w); }
  // A window is answered for only by the kind whose name it carries. A StandInWindow of another
  // kind, or a widget that is not a StandInWindow, gives nullptr.
  WindowEditFlags* Flags(QWidget* w) const override {
    StandInWindow* s = Of(w);
    return s && s->KindName() == Kind() ? &s->Flags : nullptr;
  }
  QString FileName(QWidget* w) const override { return Of(w)->FileName; }
  // The parent argument is ignored, so each window is top-level. Each one is recorded in Made
  // before it is returned.
  QWidget* Create(QWidget*) override {
    auto* w = new StandInWindow(Kind());
    Made.push_back(w);
    return w;
  }
  // A failed load sets ErrPermissionDenied and leaves the window unlisted and its Loads unchanged.
  // The failure test reads that code back as 30.
  void Open(QWidget* w, const QString& name) override {
    // Only the file's own name decides: the test's random folder may spell "bad" too.
    if (QFileInfo(name).fileName().contains("BAD", Qt::CaseInsensitive)) Rt().ErrorCode = ErrPermissionDenied;
    else Of(w)->Load(name);
  }
  // Makes the given window the current one, the value the tests check after each opening.
  void Activate(QWidget* w) override {
    ++Activations;
    Windows().CurrentWindow = w;
  }
  // Records each variable as one "name=value" string, so the call-parameter test can compare the
  // whole list at once.
  void MakeVar(QWidget* w, const QString& name, const QString& value) override { Of(w)->Vars << name + "=" + value; }
};

// Screens stand in with the real screen window and counted stages.
// The screens' own kind, counting loads and stages and loading no file.
class StandInScreens : public ScreenKind {
 public:
  // Counters the screen tests read: Loads for Open, Validations for ValidateDataConnections,
  // Refreshes for ApplyTextVars.
  int Loads = 0, Validations = 0, Refreshes = 0;
  // A real screen window, so that the screen code's casts to TSysDBBrowseForm and the fields the
  // tests set (ActionsRunning, KeepOpen) are real.
  QWidget* Create(QWidget*) override { return new TSysDBBrowseForm; }
  // Reads no file: it only counts the call, sets the name and lists the window under the
  // upper-cased name the first time. An equal Loads after a second open shows that no reload
  // happened.
  void Open(QWidget* w, const QString& name) override {
    ++Loads;
    Of(w)->FileName = name;
    if (List().IndexOfObject(w) < 0) List().Add(name.toUpper(), w);
  }
  // Only sets the current window; this kind keeps no count of activations.
  void Activate(QWidget* w) override { Windows().CurrentWindow = w; }
  void ValidateDataConnections(QWidget*) override { ++Validations; }
  void ApplyTextVars(QWidget*) override { ++Refreshes; }
  // The stages not counted here are left empty, so opening a screen runs no condition or data-link
  // work.
  void ApplyConditions(QWidget*) override {}
  void SortOutDataLinks(QWidget*) override {}
};

class WindowListsTest : public FileTreeTest {
 protected:
  void SetUp() override {
    FileTreeTest::SetUp();
    // BAD.VOT exists on disk, so its failure comes from StandInKind::Open's check of the name and
    // not from a missing file.
    for (const char* f : {"docs/A.VOT", "docs/B.VOT", "docs/BAD.VOT", "progs/P1.PRG", "progs/P2.PRG"}) Write(f);
    // The memory and screen files carry their tags so that the opener takes them for files of
    // their kinds; the tag strings are used exactly as they stand.
    Write("mem/M.MEM", Tagged("VELMORAZAZAZUMEM"));
    Write("screens/S1.SCR", Tagged("VELMORAZAZAZUSCR"));
    Write("screens/S2.SCR", Tagged("VELMORAZAZAZUSCR"));
    // With OptReload off, opening a file that is already open only shows it again. The reload test
    // turns it on case by case.
    Interp().Cmd.OptReload = false;
    // kinds_ keeps raw pointers because InstallWindowKind takes ownership of each kind.
    for (const char* k : {"WP", "PRG", "MEM"}) {
      auto kind = std::make_unique<StandInKind>(k);
      kinds_[k] = kind.get();
      InstallWindowKind(std::move(kind));
    }
  }
  // Windows are deleted while their kinds are still installed, so their destructors find the lists
  // and leave them. Deleting a null QPointer's data does nothing.
  void TearDown() override {
    for (auto& [name, kind] : kinds_)
      for (auto& w : kind->Made) delete w.data();
    // Flushes deferred deletions posted by windows closed during the test, before ResetWindowKinds
    // removes the kinds those windows look up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ResetWindowKinds();
    FileTreeTest::TearDown();
  }
  StandInKind& Documents() { return *kinds_["WP"]; }
  StandInKind& Programs() { return *kinds_["PRG"]; }
  StandInKind& Memories() { return *kinds_["MEM"]; }
  QString Doc(const char* name) { return Root() + "docs/" + name; }
  // Opens a document and, when that fails, says where the opening stopped.
  testing::AssertionResult OpenDoc(const char* name) {
    if (OpenDocumentWindow(Doc(name))) return testing::AssertionSuccess();
    QString full, kind = QStringLiteral("WP");
    // The codes are read before ResolveOpenOrFile runs, because that call may set them again, and
    // ErrorCode is cleared so the resolution starts clean.
    const int error = Rt().ErrorCode, state = Rt().StateCode;
    Rt().ErrorCode = 0;
    ResolveOpenOrFile(Doc(name), full, kind);
    return testing::AssertionFailure() << "error " << error << ", state " << state << ", resolved to '"
                                       << full.toStdString() << "' as " << kind.toStdString() << ", windows made "
                                       << Documents().Made.size();
  }
  // Counts prompts whose text matches exactly, across the whole prompt history of the run.
  int Messages(const QString& text) {
    int n = 0;
    for (const auto& asked : ScriptedPrompts().History()) n += asked.Text == text;
    return n;
  }

 private:
  // Keyed by the kind names WP, PRG and MEM used in SetUp.
  std::map<QString, StandInKind*> kinds_;
};

TEST_F(WindowListsTest, AnOpenedDocumentIsListedCurrentAndRecorded) {
  // The lower-case name is found on disk as A.VOT. The window keeps the file's own spelling, and
  // the list holds the upper-cased full path.
  ASSERT_TRUE(OpenDoc("a.vot"));
  ASSERT_EQ(Documents().Made.size(), 1u);
  StandInWindow* w = Documents().Made[0];
  EXPECT_EQ(w->FileName, Doc("A.VOT")) << "the file's own name, found without regard to case";
  EXPECT_EQ(Windows().OpenWPDocuments.IndexOf(Doc("A.VOT").toUpper()), 0);
  EXPECT_EQ(Windows().CurrentWindow, w);
  EXPECT_EQ(Rt().CurrentDocumentFile, Doc("A.VOT"));
  EXPECT_EQ(Rt().CurrentFileName, Doc("A.VOT"));
  EXPECT_EQ(Windows().NavigationHistory, QStringList{Doc("A.VOT")});
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->Flags.Hidden);
}

TEST_F(WindowListsTest, AtTheLimitAnIdleWindowIsUsedAgain) {
  ASSERT_TRUE(OpenDoc("A.VOT"));
  ASSERT_TRUE(OpenDoc("B.VOT"));
  // With the default limit of one document, the one window is loaded twice rather than a second
  // window being made.
  ASSERT_EQ(Documents().Made.size(), 1u) << "WPMaxFiles 1: the same window loads the second file";
  EXPECT_EQ(Documents().Made[0]->Loads, 2);
  EXPECT_EQ(Windows().OpenWPDocuments.Count(), 1);
  EXPECT_EQ(Windows().OpenWPDocuments[0].Name, Doc("B.VOT").toUpper());
}

TEST_F(WindowListsTest, AnEditedWindowIsAskedToCloseAndMayRefuse) {
  ASSERT_TRUE(OpenDoc("A.VOT"));
  StandInWindow* first = Documents().Made[0];
  // Free false marks the window as being edited, so it is asked to close instead of being reused.
  first->Flags.Free = false;  // the user is editing it
  first->RefuseClose = true;
  // The refused close makes the opening fail with the one message, and the old window stays listed
  // with its file.
  EXPECT_FALSE(OpenDocumentWindow(Doc("B.VOT")));
  EXPECT_EQ(Messages("Cannot clear space for new form!"), 1);
  EXPECT_EQ(Documents().Made.size(), 1u);
  EXPECT_EQ(Windows().OpenWPDocuments[0].Name, Doc("A.VOT").toUpper());

  // Once the close is allowed, the edited window goes and a new window takes its place, so the
  // list still holds one entry.
  first->RefuseClose = false;
  EXPECT_TRUE(OpenDocumentWindow(Doc("B.VOT")));
  EXPECT_EQ(Documents().Made.size(), 2u) << "the edited window closed and a new one opened";
  EXPECT_EQ(Windows().OpenWPDocuments.Count(), 1);
  EXPECT_EQ(Windows().OpenWPDocuments[0].Object, Documents().Made[1]);
}

TEST_F(WindowListsTest, AnOpenFileIsShownAgainAndReloadedOnlyWhenAllowed) {
  // The limit is raised so A and B stay open side by side.
  Windows().WPMaxFiles = 5;
  ASSERT_TRUE(OpenDoc("A.VOT"));
  ASSERT_TRUE(OpenDoc("B.VOT"));
  StandInWindow* a = Documents().Made[0];
  struct Case {
    bool OptReload, WindowReload;
    int Loads;
  } cases[] = {{false, true, 1}, {true, false, 1}, {true, true, 2}};
  for (const Case& c : cases) {
    a->Loads = 1;
    Interp().Cmd.OptReload = c.OptReload;
    a->Flags.Reload = c.WindowReload;
    // The short name "a" still finds the open A.VOT, so the window is shown again rather than a
    // new one being made.
    ASSERT_TRUE(OpenDocumentWindow("a"));
    EXPECT_EQ(a->Loads, c.Loads) << c.OptReload << c.WindowReload;
    EXPECT_EQ(Windows().CurrentWindow, a);
  }
  EXPECT_EQ(Documents().Made.size(), 2u);
  // A file that was already open becomes current under its upper-cased list name, not under its
  // spelling on disk.
  EXPECT_EQ(Rt().CurrentDocumentFile, Doc("A.VOT").toUpper()) << "an open file goes by its list name";
}

TEST_F(WindowListsTest, TheDisplayLockKeepsAWindowHiddenUntilAnOpeningWithoutIt) {
  // Under the display lock the window is made and loaded but kept hidden, and no navigation entry
  // is recorded.
  Interp().Cmd.DisplayLock = true;
  ASSERT_TRUE(OpenDoc("A.VOT"));
  StandInWindow* w = Documents().Made[0];
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(w->Flags.Hidden);
  EXPECT_TRUE(IsWindowHidden(w));
  EXPECT_TRUE(Windows().NavigationHistory.isEmpty()) << "nothing recorded under the lock";
  Interp().Cmd.DisplayLock = false;
  // Opening again with the lock off shows the hidden window and clears its hidden flag.
  ASSERT_TRUE(OpenDoc("A.VOT"));
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(IsWindowHidden(w));
}

TEST_F(WindowListsTest, ABackgroundOpeningServesOnce) {
  // The background flag serves one opening only. The window loads invisibly, the flag is cleared,
  // and the next opening shows the window.
  Windows().OpenInBackground = true;
  ASSERT_TRUE(OpenDoc("A.VOT"));
  StandInWindow* w = Documents().Made[0];
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(w->isEnabled()) << "enabled again once loaded";
  EXPECT_FALSE(Windows().OpenInBackground);
  ASSERT_TRUE(OpenDoc("A.VOT"));
  EXPECT_TRUE(w->isVisible());
}

TEST_F(WindowListsTest, FailuresCloseTheNewWindowAndKeepTheirCode) {
  struct Case {
    QString Name;
    int Error;
  } cases[] = {
      {Doc("BAD.VOT"), 30},                    // the window's own load failed
      {Doc("NONE.VOT"), 2},                    // no such file
      {Root() + "screens/S1.SCR", 2},          // a screen is no document
  };
  for (const Case& c : cases) {
    Rt().ErrorCode = 0;
    EXPECT_FALSE(OpenDocumentWindow(c.Name));
    EXPECT_EQ(Rt().ErrorCode, c.Error) << c.Name.toStdString();
    EXPECT_EQ(Windows().OpenWPDocuments.Count(), 0);
  }
  // The closed BAD.VOT window is deleted through a deferred deletion, so posted events are flushed
  // before Made is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Documents().Made.size(), 1u);
  EXPECT_TRUE(Documents().Made[0].isNull()) << "the window made for BAD.VOT is gone";
}

TEST_F(WindowListsTest, NavigationHistoryDropsOnlyAnImmediateRepeat) {
  Windows().WPMaxFiles = 5;
  // An opening of the file that is already last in the history adds nothing, so A, A, B, A records
  // three entries and the index points at the last one, 2.
  for (const char* name : {"A.VOT", "A.VOT", "B.VOT", "A.VOT"}) ASSERT_TRUE(OpenDocumentWindow(Doc(name)));
  EXPECT_EQ(Windows().NavigationHistory, (QStringList{Doc("A.VOT"), Doc("B.VOT"), Doc("A.VOT")}));
  EXPECT_EQ(Windows().NavigationIndex, 2);
  // With navigation off, and then while stepping through the history, an opening records nothing,
  // so the count stays at 3.
  Interp().Kept.NavigationOn = false;
  ASSERT_TRUE(OpenDoc("B.VOT"));
  Interp().Kept.NavigationOn = true;
  Windows().NavigatingHistory = true;
  ASSERT_TRUE(OpenDoc("B.VOT"));
  EXPECT_EQ(Windows().NavigationHistory.size(), 3);
}

TEST_F(WindowListsTest, CallParametersBecomeVariablesUnquotedOnlyWhenQuoted) {
  // Paired double or single quotes are removed. An unpaired quote, as in HALF, is kept, and EMPTY
  // with two quotes becomes empty.
  Rt().CallParameters = {"CITY=\"Paris\"", "CODE='7'", "RAW=plain", "HALF=\"open", "EMPTY=\"\""};
  ASSERT_TRUE(OpenMemoryWindow(Root() + "mem/M.MEM"));
  EXPECT_EQ(Memories().Made[0]->Vars,
            (QStringList{"CITY=Paris", "CODE=7", "RAW=plain", "HALF=\"open", "EMPTY="}));
  EXPECT_EQ(Rt().CurrentMemoryFile, Root() + "mem/M.MEM");
}

TEST_F(WindowListsTest, MakeRoomWithoutReuseClosesTheOldestFirst) {
  // With a limit of two, A and B fill the document list, so MakeRoomForWindow must close one of
  // them.
  Windows().WPMaxFiles = 2;
  ASSERT_TRUE(OpenDoc("A.VOT"));
  ASSERT_TRUE(OpenDoc("B.VOT"));
  QWidget* form = nullptr;
  // Without reuse, the oldest window, A, is closed and no window comes back in form.
  EXPECT_TRUE(MakeRoomForWindow("WP", false, form));
  EXPECT_EQ(form, nullptr);
  ASSERT_EQ(Windows().OpenWPDocuments.Count(), 1);
  EXPECT_EQ(Windows().OpenWPDocuments[0].Name, Doc("B.VOT").toUpper());
  // A kind without a limit needs no room, so the call succeeds.
  EXPECT_TRUE(MakeRoomForWindow("DAT", false, form)) << "only the four window kinds have limits";
}

TEST_F(WindowListsTest, ScreensWithActionsRunningAreNotClosedForRoom) {
  // One screen at most, so opening S2 must first deal with S1.
  Windows().ScrMaxFiles = 1;
  auto kind = std::make_unique<StandInScreens>();
  StandInScreens& screens = *kind;
  InstallWindowKind(std::move(kind));
  ASSERT_TRUE(OpenScreenWindow(Root() + "screens/S1.SCR"));
  auto* first = qobject_cast<TSysDBBrowseForm*>(Windows().OpenScreens[0].Object.data());
  // A screen in edit mode that is still running actions cannot be closed for room, so the second
  // opening fails.
  first->Flags.EditMode = true;
  first->ActionsRunning = 1;
  EXPECT_FALSE(OpenScreenWindow(Root() + "screens/S2.SCR"));
  first->ActionsRunning = 0;
  // Once the actions have stopped, KeepOpen does not block closing. The screen is closed by the
  // system, KeepOpen is cleared, and S2 loads.
  first->KeepOpen = true;
  EXPECT_TRUE(OpenScreenWindow(Root() + "screens/S2.SCR"));
  EXPECT_TRUE(first->SystemClose);
  EXPECT_FALSE(first->KeepOpen);
  EXPECT_EQ(screens.Loads, 2);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Screen windows are not in any StandInKind's Made list, so the test deletes the ones still
  // listed itself.
  for (const auto& item : Windows().OpenScreens) delete item.Object.data();
}

TEST_F(WindowListsTest, AnOpenScreenRunsItsDataStagesAgainOnlyOnReload) {
  auto kind = std::make_unique<StandInScreens>();
  StandInScreens& screens = *kind;
  InstallWindowKind(std::move(kind));
  const QString s1 = Root() + "screens/S1.SCR";
  ASSERT_TRUE(OpenScreenWindow(s1));
  EXPECT_EQ(screens.Loads, 1);
  EXPECT_EQ(screens.Validations, 1);
  EXPECT_EQ(Rt().CurrentScreenFile, s1);
  // A short name that matches the open S1 shows it again without a load or a validation.
  ASSERT_TRUE(OpenScreenWindow("s1.scr"));
  EXPECT_EQ(screens.Loads, 1) << "without ;REL the file is not read again";
  EXPECT_EQ(screens.Validations, 1);
  // OptRefresh evaluates the text variables again without a reload; OptReload then repeats both
  // the load and the validation.
  Interp().Cmd.OptRefresh = true;
  ASSERT_TRUE(OpenScreenWindow(s1));
  EXPECT_EQ(screens.Refreshes, 1) << ";REF evaluates the text variables again";
  Interp().Cmd.OptReload = true;
  ASSERT_TRUE(OpenScreenWindow(s1));
  EXPECT_EQ(screens.Loads, 2);
  EXPECT_EQ(screens.Validations, 2);
  for (const auto& item : Windows().OpenScreens) delete item.Object.data();
}

using RealWindowsTest = FileTreeTest;

// Runs the real window kinds. The three failing openings must leave no window listed and no
// current window, and the program editor must open and list itself.
TEST_F(RealWindowsTest, TheWindowsNotBuiltYetReportTheirCodes) {
  // A document from a newer version is refused (27) and its window goes.
  const QString doc = Write("docs/A.VOT", "{\\rtf1{\\comment Velmora Vivede Text File9F}x}");
  const QString program = Write("progs/P1.PRG");
  const QString memory = Write("mem/M.MEM", Tagged("VELMORAZAZAZUMEM"));
  const QString screen = Write("screens/S1.SCR", Tagged("VELMORAZAZAZUSCR"));
  struct Case {
    bool (*Open)(const QString&);
    QString Name;
    int Error;
  } cases[] = {
      {OpenDocumentWindow, doc, 27},
      // The memory-file window is built: a tag without a readable component stream is 17.
      {OpenMemoryWindow, memory, 17},
      // So is the screen window: a tag without a readable screen is 17 too.
      {OpenScreenWindow, screen, 17},
  };
  for (const Case& c : cases) {
    Rt().ErrorCode = 0;
    EXPECT_FALSE(c.Open(c.Name)) << c.Name.toStdString();
    EXPECT_EQ(Rt().ErrorCode, c.Error) << c.Name.toStdString();
  }
  EXPECT_EQ(Windows().OpenWPDocuments.Count() + Windows().OpenProgramEditors.Count() + Windows().OpenScreens.Count(), 0);
  EXPECT_EQ(Windows().OpenMemoryFileList.Count(), 0);
  EXPECT_EQ(Windows().CurrentWindow, nullptr);
  // The program editor is built: its window opens and lists itself.
  Rt().ErrorCode = 0;
  EXPECT_TRUE(OpenProgramWindow(program));
  EXPECT_EQ(Rt().ErrorCode, 0);
  ASSERT_EQ(Windows().OpenProgramEditors.Count(), 1);
  // Deleting the editor window removes its list entry, as the count that follows checks.
  delete Windows().OpenProgramEditors[0].Object.data();
  EXPECT_EQ(Windows().OpenProgramEditors.Count(), 0);
}

TEST_F(WindowListsTest, TheStackKeepsTheOrderOfHandingOver) {
  // Both windows start in edit mode, so the test can see that popping one clears only that
  // window's edit mode.
  StandInWindow a("WP"), b("WP");
  a.Flags.EditMode = b.Flags.EditMode = true;
  PushWindow(&a);
  // Pushing the window that is already on top adds nothing, so three pushes give two entries.
  PushWindow(&a);
  PushWindow(&b);
  EXPECT_EQ(Windows().WindowStack.size(), 2);
  EXPECT_EQ(Windows().TopWindow, &b);
  PopWindow();
  EXPECT_FALSE(b.Flags.EditMode);
  EXPECT_TRUE(a.Flags.EditMode);
  EXPECT_EQ(Windows().TopWindow, &a);
  {
    // This window is destroyed while it is on the stack, which leaves a null entry on top.
    StandInWindow gone("WP");
    PushWindow(&gone);
  }
  // Popping that null entry brings back a, the window under it.
  PopWindow();  // a window destroyed on top leaves only its empty entry
  EXPECT_EQ(Windows().TopWindow, &a);
  PopWindow();
  EXPECT_EQ(Windows().TopWindow, nullptr);
  EXPECT_TRUE(Windows().WindowStack.isEmpty());
  // Popping an empty stack has no effect.
  PopWindow();  // an empty stack stays so
  EXPECT_TRUE(Windows().WindowStack.isEmpty());
}

TEST_F(WindowListsTest, OnlyFileWindowsAreHiddenOrEdited) {
  // A widget that is no file window has no flags, so it is never hidden or being edited.
  QWidget plain;
  EXPECT_FALSE(IsWindowHidden(&plain));
  EXPECT_FALSE(IsBeingEdited(&plain));
  StandInWindow w("MEM");
  // A window counts as being edited when EditMode is on or when Free is false; with both at their
  // defaults it does not.
  EXPECT_FALSE(IsBeingEdited(&w));
  w.Flags.EditMode = true;
  EXPECT_TRUE(IsBeingEdited(&w));
  w.Flags.EditMode = false;
  w.Flags.Free = false;
  EXPECT_TRUE(IsBeingEdited(&w));
}

// Names anywhere under the owner count, so Panel2 on a nested widget is taken too, and the
// comparison ignores case, so PANEL3 blocks the number 3.
TEST(ComponentNames, TheFirstFreeNumberIgnoringCase) {
  QWidget owner;
  QWidget inner(&owner);
  QObject one(&owner), two(&inner), three(&owner);
  one.setObjectName("Panel1");
  two.setObjectName("Panel2");
  EXPECT_EQ(MakeUniqueComponentName("Panel", &owner), "Panel3");
  three.setObjectName("PANEL3");
  EXPECT_EQ(MakeUniqueComponentName("Panel", &owner), "Panel4");
  EXPECT_EQ(MakeUniqueComponentName("Edit", &owner), "Edit1");
}

TEST(CallParameters, QuotesGoOnlyInPairs) {
  // Only the text after the first = is the value, and quotes are removed only when the same quote
  // closes it. A name with no = gives an empty value.
  EXPECT_EQ(CallParameterValue("A=\"x\""), "x");
  EXPECT_EQ(CallParameterValue("A='x'"), "x");
  EXPECT_EQ(CallParameterValue("A=x"), "x");
  EXPECT_EQ(CallParameterValue("A=\"x'"), "\"x'");
  EXPECT_EQ(CallParameterValue("A=\""), "\"");
  EXPECT_EQ(CallParameterValue("A=x=\"y\""), "x=\"y\"");
  EXPECT_EQ(CallParameterValue("A"), "");
}

}  // namespace
