// The search order of ResolveFileName over a small folder tree, web names
// through the fetch seam, database tables, and FindOpenFile's lists.
#include <gtest/gtest.h>

#include <QWidget>

#include "filefixture.h"
#include "interpreter/interpstate.h"
#include "platform/database/database.h"
#include "screens/browseform.h"
#include "runtime/driveroots.h"
#include "runtime/fileresolve.h"
#include "runtime/runtime.h"
#include "runtime/webfetch.h"
#include "runtime/windowlists.h"
#include "interpreter/programstate.h"
#include "database/datafiles.h"

namespace {

// Screen() writes this tag at byte 3, so DetectFileKind reports SCR for those files.
const QByteArray ScreenTag = "VELMORAZAZAZUSCR";

// The tree: the process works in work/ on C:, drive D: is ddrive/, and the
// screen, data and library folders are set.
class ResolveTest : public FileTreeTest {
 protected:
  // Every test starts in work/ with the screen, data and library folders set and D: mapped to
  // ddrive/. ScanAvailableDrives runs after SetDriveRoot so that D: is listed as available.
  void SetUp() override {
    FileTreeTest::SetUp();
    for (const char* f : {"work", "screens", "data", "lib", "ddrive", "action", "progs"}) MakeFolder(f);
    ChangeTo("work");
    Rt().DefScreenDir = Root() + "screens/";
    Rt().DefDataDir = Root() + "data/";
    Rt().DefLibDir = Root() + "lib/";
    SetDriveRoot(u'D', Root() + "ddrive");
    ScanAvailableDrives();
  }
  // The fetch and alias seams are reset, so a lambda capturing one test's locals is not left
  // installed for the next test.
  void TearDown() override {
    SetUrlFetcher(nullptr);
    SetAliasTableLister(nullptr);
    FileTreeTest::TearDown();
  }
  QString Screen(const QString& relative) { return Write(relative, Tagged(ScreenTag.constData())); }
  // Resolves Name with the expected kind; gives the path found relative to the
  // tree ("" when none) and leaves the kind in Kind.
  QString Resolve(const QString& name, QString& kind) {
    // Paths under the tree come back relative. Web addresses and alias names are returned as
    // given.
    QString full;
    ResolveFileName(name, full, kind);
    return full.startsWith(Root()) ? full.mid(Root().size()) : full;
  }
  QString Resolve(const QString& name, const char* kind = "SCR") {
    QString k = QString::fromLatin1(kind);
    return Resolve(name, k);
  }
  // Setting CurrentProgram and ProgramRunning makes the caption's folder a search place. The panel
  // is a fixture member so the pointer stays valid for the whole test.
  void RunProgram(const QString& caption) {
    program_.Caption = caption;
    Programs().CurrentProgram = &program_;
    Rt().ProgramRunning = true;
  }

 private:
  TProgramPanel program_;
};

// Each step adds a copy in an earlier place, so each expectation shows that place outranking the
// ones before it. The order runs D:, then C:'s current folder, then the library, then the screen
// folder.
TEST_F(ResolveTest, TheScreenFolderComesFirstThenTheLibraryThenTheDrives) {
  Screen("ddrive/CUSTOMER.SCR");
  EXPECT_EQ(Resolve("CUSTOMER"), "ddrive/CUSTOMER.SCR");
  Screen("work/Customer.scr");
  EXPECT_EQ(Resolve("CUSTOMER"), "work/Customer.scr") << "C: comes before D:, in its current folder";
  Screen("lib/customer.SCR");
  EXPECT_EQ(Resolve("CUSTOMER"), "lib/customer.SCR");
  Screen("screens/CUSTOMER.SCR");
  QString kind = "SCR";
  EXPECT_EQ(Resolve("customer", kind), "screens/CUSTOMER.SCR");
  EXPECT_EQ(kind, "SCR");
  EXPECT_EQ(Rt().ErrorCode, 0);
}

TEST_F(ResolveTest, AnyKindTriesNoDefaultFolderAndTablesBeforeScreens) {
  Screen("screens/CUSTOMER.SCR");
  EXPECT_EQ(Resolve("CUSTOMER", ""), "");
  Screen("lib/CUSTOMER.SCR");
  Write("lib/CUSTOMER.DB");
  QString kind;
  EXPECT_EQ(Resolve("CUSTOMER", kind), "lib/CUSTOMER.DB");
  EXPECT_EQ(kind, "DAT");
}

// DriveLok lists drive letters that are not searched. A drive listed as available but with no root
// is skipped as well.
TEST_F(ResolveTest, LockedAndMissingDrivesAreSkipped) {
  Screen("ddrive/ORDERS.SCR");
  Rt().DriveLok = "AD";
  EXPECT_EQ(Resolve("ORDERS"), "");
  EXPECT_EQ(Rt().ErrorCode, 0) << "nothing found is no error of the resolution";
  Rt().DriveLok.clear();
  SetDriveRoot(u'D', QString());  // D: is gone though still listed as available
  EXPECT_EQ(Resolve("ORDERS"), "");
}

// A name that expands onto a locked drive gives "" and leaves ErrorCode at 0. This holds whether
// it is written with "C:" or relative to the current folder.
TEST_F(ResolveTest, ANameOnALockedDriveIsRefusedSilently) {
  const QString full = Screen("work/sub/X.SCR");
  EXPECT_EQ(Resolve("SUB\\X"), "work/sub/X.SCR");
  Rt().DriveLok = "C";
  EXPECT_EQ(Resolve("C:" + full), "");
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_EQ(Resolve("sub\\x"), "") << "relative names land on C: too";
}

// ActionBaseFolder is searched before the screen folder and emptied by the lookup, so the second
// resolve falls back to screens/.
TEST_F(ResolveTest, TheActionBaseFolderServesOnce) {
  Screen("action/MENU.SCR");
  Screen("screens/MENU.SCR");
  Rt().ActionBaseFolder = Root() + "action/";
  EXPECT_EQ(Resolve("MENU"), "action/MENU.SCR");
  EXPECT_EQ(Rt().ActionBaseFolder, "");
  EXPECT_EQ(Resolve("MENU"), "screens/MENU.SCR");
}

// A base folder equal to the library folder, compared without case, stays set. The running
// program's folder is then searched as if no base folder existed.
TEST_F(ResolveTest, TheLibraryAsBaseFolderIsNeitherTriedNorCleared) {
  Screen("progs/MENU.SCR");
  Screen("screens/MENU.SCR");
  Rt().ActionBaseFolder = (Root() + "LIB/").toUpper();
  RunProgram(Root() + "progs/MAIN.PRX");
  EXPECT_EQ(Resolve("MENU"), "progs/MENU.SCR") << "the program's folder is tried instead";
  EXPECT_EQ(Rt().ActionBaseFolder, (Root() + "LIB/").toUpper());
}

// Any other base folder takes the place of the running program's folder. Here it holds no
// MENU.SCR, so screens/ serves.
TEST_F(ResolveTest, ABaseFolderSkipsTheProgramsFolder) {
  Screen("progs/MENU.SCR");
  Screen("screens/MENU.SCR");
  Rt().ActionBaseFolder = Root() + "action/";
  RunProgram(Root() + "progs/MAIN.PRX");
  EXPECT_EQ(Resolve("MENU"), "screens/MENU.SCR");
}

// A caption with a folder makes that folder the search place, and a bare caption means the current
// folder. With no program running, neither is tried and screens/ is used.
TEST_F(ResolveTest, TheRunningProgramsFolderOrTheCurrentFolder) {
  Screen("progs/MENU.SCR");
  Screen("work/MENU.SCR");
  Screen("screens/MENU.SCR");
  RunProgram(Root() + "progs/MAIN.PRX");
  EXPECT_EQ(Resolve("MENU"), "progs/MENU.SCR");
  RunProgram("MAIN.PRX");
  EXPECT_EQ(Resolve("MENU"), "work/MENU.SCR");
  Rt().ProgramRunning = false;
  EXPECT_EQ(Resolve("MENU"), "screens/MENU.SCR");
}

// The kind passed in is only a wish: a file found is re-detected, and an untagged .SCR turns it
// into WP.
TEST_F(ResolveTest, TheKindComesFromTheFileFound) {
  Write("screens/PLAIN.SCR", "no tag in this file at all");
  QString kind = "SCR";
  EXPECT_EQ(Resolve("PLAIN", kind), "screens/PLAIN.SCR");
  EXPECT_EQ(kind, "WP");
  kind = "SCR";
  EXPECT_EQ(Resolve("NOTHING", kind), "");
  EXPECT_EQ(kind, "SCR") << "a name not found leaves the kind";
}

// "FILE:" and http names come back unchanged with kind WP and set WebPageMode.
TEST_F(ResolveTest, WebPagesGoToTheViewerUnchanged) {
  QString kind = "SCR";
  EXPECT_EQ(Resolve("FILE:C:\\pages\\index.htm", kind), "FILE:C:\\pages\\index.htm");
  EXPECT_EQ(kind, "WP");
  EXPECT_TRUE(Web().WebPageMode);
  kind.clear();
  EXPECT_EQ(Resolve("http://www.example.com/page.htm", kind), "http://www.example.com/page.htm");
  EXPECT_EQ(kind, "WP");
  Screen("screens/MENU.SCR");
  EXPECT_EQ(Resolve("MENU"), "screens/MENU.SCR");
  EXPECT_FALSE(Web().WebPageMode) << "a local name clears it";
}

// With no fetcher installed, a web name fails with ErrShuttingDown. A web base folder whose fetch
// fails lets the local search go on. ErrorCode is reset when the file is found there and becomes
// ErrFileNotFound when it is not. An ftp address sets StateCode to ErrPermissionDenied.
TEST_F(ResolveTest, WithoutTheWebClientsAFetchFailsWithItsCode) {
  EXPECT_EQ(Resolve("http://www.example.com/app/menu.scr"), "");
  EXPECT_EQ(Rt().ErrorCode, ErrShuttingDown);
  Rt().ErrorCode = 0;
  Screen("screens/MENU.SCR");
  Rt().ActionBaseFolder = "http://www.example.com/app/";
  EXPECT_EQ(Resolve("MENU.SCR"), "screens/MENU.SCR");
  EXPECT_EQ(Rt().ErrorCode, 0) << "found elsewhere: the failed fetch is forgotten";
  Rt().ActionBaseFolder = "http://www.example.com/app/";
  EXPECT_EQ(Resolve("OTHER.SCR"), "");
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
  Rt().ErrorCode = 0;
  Resolve("ftp://host/dir/menu.scr");
  EXPECT_EQ(Rt().StateCode, ErrPermissionDenied);
}

// The file comes from the local search, so it keeps its detected kind and web page mode stays off.
TEST_F(ResolveTest, ALocalFileFoundAfterAWebBaseIsNoWebPage) {
  Screen("screens/MENU.SCR");
  Rt().ActionBaseFolder = "http://www.example.com/app/";
  QString kind = "SCR";
  EXPECT_EQ(Resolve("MENU", kind), "screens/MENU.SCR");
  EXPECT_EQ(kind, "SCR");
  EXPECT_FALSE(Web().WebPageMode);
}

// The relative name keeps its own case and is joined to the folder of the program's address. It is
// fetched with kind 1, and the local copy the fetcher returns is the result.
TEST_F(ResolveTest, RelativeNamesOfAWebProgramAreFetchedFromItsAddress) {
  const QString cached = Screen("cache/menu.scr");
  QStringList asked;
  SetUrlFetcher([&](const QString& url, int kind, QString& local) {
    asked << url;
    EXPECT_EQ(kind, 1);
    local = cached;
  });
  RunProgram("http://www.example.com/app/main.prx");
  QString kind = "SCR";
  EXPECT_EQ(Resolve("MENU.SCR", kind), "cache/menu.scr");
  EXPECT_EQ(kind, "SCR");
  EXPECT_EQ(asked, QStringList{"http://www.example.com/app/MENU.SCR"});
}

// The cached copy lies on C: while DriveLok is "C", yet it is returned.
TEST_F(ResolveTest, AFetchedFileIsNotRefusedForItsDrive) {
  const QString cached = Screen("cache/menu.scr");
  SetUrlFetcher([&](const QString&, int, QString& local) { local = cached; });
  Rt().DriveLok = "C";
  EXPECT_EQ(Resolve("http://www.example.com/menu.scr"), "cache/menu.scr");
}

// The fetcher fills the held stream, so the kind is PRX from those bytes and the cache path never
// exists on disk.
TEST_F(ResolveTest, AHeldProgramNeedNotExistOnDisk) {
  SetUrlFetcher([&](const QString&, int, QString& local) {
    Web().PendingScriptStream = Tagged("VELMORAZAZAZUPRX");
    local = Root() + "cache/http;,,site,main.prx";
  });
  QString kind = "PRX";
  EXPECT_EQ(Resolve("http://site/main.prx", kind), "cache/http;,,site,main.prx");
  EXPECT_EQ(kind, "PRX");
}

// "//ALIAS:TABLE" names go through the lister. A match returns the table as the lister spells it,
// with kind DAT. An unknown table or alias gives "" and clears the kind.
TEST_F(ResolveTest, DatabaseTablesComeFromTheAliasList) {
  SetAliasTableLister([](const QString& alias, QStringList& tables) {
    if (alias.compare("WORK", Qt::CaseInsensitive) != 0) return false;
    tables = {"CUSTOMER", "ORDERS"};
    return true;
  });
  QString kind;
  EXPECT_EQ(Resolve("//WORK:orders", kind), "//WORK:ORDERS");
  EXPECT_EQ(kind, "DAT");
  kind = "DAT";
  EXPECT_EQ(Resolve("//WORK:INVOICES", kind), "");
  EXPECT_EQ(kind, "");
  kind = "DAT";
  EXPECT_EQ(Resolve("//OTHER:ORDERS", kind), "");
  EXPECT_EQ(kind, "");
}

// This repeats the alias rules through real session aliases over created tables. ResetSession runs
// before and after so no other test sees WORK.
TEST_F(ResolveTest, TheEnginesAliasesListTheirTables) {
  ResetSession();
  const QString folder = MakeFolder("tables");
  for (const char* name : {"CUSTOMER.DB", "ORDERS.DB"}) {
    TTable table;
    table.TableName = folder + name;
    table.FieldDefs.Add("NAME", ftString, 20);
    table.CreateTable();
  }
  Session().AddStandardAlias("WORK", folder, "");
  QString kind;
  EXPECT_EQ(Resolve("//WORK:orders", kind), "//WORK:ORDERS");
  EXPECT_EQ(kind, "DAT");
  kind = "DAT";
  EXPECT_EQ(Resolve("//work:INVOICES", kind), "");
  EXPECT_EQ(kind, "");
  kind = "DAT";
  EXPECT_EQ(Resolve("//NOALIAS:ORDERS", kind), "");
  EXPECT_EQ(kind, "");
  ResetSession();
}

class FindOpenTest : public ResolveTest {};

// With an empty kind, open tables are checked before screens, and the alias is matched without
// case. Among screens with the same name, the later registration is found. A name with a folder
// picks the screen at that path. With kind WP, nothing is found and the kind is kept.
TEST_F(FindOpenTest, ListsInTheirOrderAndTheirDirection) {
  TSysDataFileInfo table;
  table.Alias = "WORK";
  table.TableName = "CUSTOMER.DB";
  DataFiles().OpenDataFileTable.Add(table);
  QWidget first, second;
  Windows().OpenScreens.Add("/A/CUSTOMER.SCR", &first);
  Windows().OpenScreens.Add("/B/CUSTOMER.SCR", &second);
  TSysDSFileInfo select;
  select.FileName = "/Q/SALES.DS";
  DataFiles().OpenDataSelectTable.Add(select);
  Windows().FrameSetTable[3].FileName = "/F/MAIN.SFD";

  struct Case {
    QString Name, KindIn, FullName, KindOut;
  } cases[] = {
      {"CUSTOMER", "", "//WORK:CUSTOMER.DB", "DAT"},
      {"CUSTOMER", "SCR", "/B/CUSTOMER.SCR", "SCR"},  // the last registered first
      {"\\a\\customer.scr", "", "/A/CUSTOMER.SCR", "SCR"},
      {"//OTHER:CUSTOMER", "", "", ""},               // an alias is a table or nothing
      {"//work:customer", "", "//WORK:CUSTOMER.DB", "DAT"},
      {"sales", "", "/Q/SALES.DS", "DS"},
      {"main.sfd", "", "/F/MAIN.SFD", "SFD"},
      {"CUSTOMER", "WP", "", "WP"},
  };
  for (const Case& c : cases) {
    QString full, kind = c.KindIn;
    FindOpenFile(c.Name, full, kind);
    EXPECT_EQ(full, c.FullName) << c.Name.toStdString() << "/" << c.KindIn.toStdString();
    EXPECT_EQ(kind, c.KindOut) << c.Name.toStdString() << "/" << c.KindIn.toStdString();
  }
}

// OBJ names are looked up among the current screen's child objects named "SQLQuery" plus the base
// name. A hit gives "NAME[screen file]". Without CurrentScreenFile set, nothing is found.
TEST_F(FindOpenTest, QueryObjectsOfTheCurrentScreen) {
  TSysDBBrowseForm screen;
  screen.FileName = "/S/ENTRY.SCR";
  QObject query(&screen);
  query.setObjectName("SQLQueryOrders");
  Windows().OpenScreens.Add("/S/ENTRY.SCR", &screen);
  QString full, kind = "OBJ";
  FindOpenFile("ORDERS.OBJ", full, kind);
  EXPECT_EQ(full, "") << "no current screen";
  Rt().CurrentScreenFile = "/S/ENTRY.SCR";
  FindOpenFile("ORDERS.OBJ", full, kind);
  EXPECT_EQ(full, "ORDERS[/S/ENTRY.SCR]");
  EXPECT_EQ(kind, "OBJ");
  FindOpenFile("INVOICES.OBJ", full, kind);
  EXPECT_EQ(full, "");
}

// The open screen is preferred over a file on disk. Once the list is cleared, the disk copy is
// found. An empty name gives "" and leaves the kind alone.
TEST_F(FindOpenTest, ResolveOpenOrFilePrefersTheOpenFile) {
  Screen("screens/CUSTOMER.SCR");
  QWidget open;
  Windows().OpenScreens.Add("/ELSEWHERE/CUSTOMER.SCR", &open);
  QString full, kind = "SCR";
  ResolveOpenOrFile("CUSTOMER", full, kind);
  EXPECT_EQ(full, "/ELSEWHERE/CUSTOMER.SCR");
  Windows().OpenScreens.Clear();
  ResolveOpenOrFile("CUSTOMER", full, kind);
  EXPECT_EQ(full, Root() + "screens/CUSTOMER.SCR");
  kind = "KEEP";
  ResolveOpenOrFile("", full, kind);
  EXPECT_EQ(full, "");
  EXPECT_EQ(kind, "KEEP");
}

}  // namespace
