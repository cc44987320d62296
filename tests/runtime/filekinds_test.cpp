// Kind detection by the tag at byte 3 and by extension, and the screen file's
// table id.
#include <gtest/gtest.h>

#include "filefixture.h"
#include "runtime/filekinds.h"
#include "runtime/runtime.h"
#include "runtime/webfetch.h"

namespace {

using FileKindsTest = FileTreeTest;

// Each case writes the bytes under the given name and expects a kind. A tag at byte 3 outranks the
// extension, so a tagged ".TXT" is still SCR. An untagged ".scr", ".prx" or unknown extension
// falls back to WP.
TEST_F(FileKindsTest, TheTagDecidesFirstThenTheExtension) {
  struct Case {
    QString Name;
    QByteArray Bytes;
    QString Kind;
  } cases[] = {
      {"customer.scr", Tagged("VELMORAZAZAZUSCR"), "SCR"},
      {"CUSTOMER.TXT", Tagged("VELMORAZAZAZUSCR"), "SCR"},  // a renamed screen is still a screen
      {"plain.scr", Tagged("NOT A SCREEN TAG"), "WP"},
      {"vars.bin", Tagged("VELMORAZAZAZUMEM"), "MEM"},
      {"main.mnu", Tagged("VEVAVORUVIDOVARE"), "MNU"},
      {"frames.x", Tagged("MORAZAZAZUFRAMED"), "SFD"},
      {"start.dat", Tagged("VELMORAZAZAZUPRX"), "PRX"},
      {"short.scr", "0123456789", "WP"},  // ten bytes: no tag, and ".SCR" alone is no screen
      {"short.db", "0123456789", "DAT"},
      {"list.CSV", "a,b", "DAT"},
      {"t.asc", "", "DAT"},
      {"prog.prg", "x", "PRG"},
      {"q.ds", "x", "DS"},
      {"bar.tbr", "x", "TBR"},
      {"proj.ini", "x", "INI"},
      {"s.spr", "x", "SPR"},
      {"old.mem", "old memory file", "MEM"},
      {"p.prx", "untagged program", "WP"},
      {"letter.vot", "x", "WP"},
      {"noext", "x", "WP"},
  };
  // Write returns the full path under the tree, so DetectFileKind reads a real file. The case name
  // is streamed so a failure shows which row broke.
  for (const Case& c : cases) EXPECT_EQ(DetectFileKind(Write(c.Name, c.Bytes)), c.Kind) << c.Name.toStdString();
}

// A folder named like a screen and a path that does not exist both give "FAILED" rather than a
// kind taken from the extension.
TEST_F(FileKindsTest, AFileThatCannotBeOpenedIsFailed) {
  MakeFolder("LOCKED.SCR");
  EXPECT_EQ(DetectFileKind(Root() + "LOCKED.SCR"), "FAILED");
  EXPECT_EQ(DetectFileKind(Root() + "missing.db"), "FAILED");
}

// The written spelling differs from the asked one in every segment, so the lookup must match
// folders and file without regard to case.
TEST_F(FileKindsTest, ANameInAnotherCaseIsRead) {
  Write("Screens/Customer.Scr", Tagged("VELMORAZAZAZUSCR"));
  EXPECT_EQ(DetectFileKind(Root() + "SCREENS/CUSTOMER.SCR"), "SCR");
}

// With a held stream set on the web state, the kind comes from those bytes even though nothing
// exists at the path.
TEST_F(FileKindsTest, AHeldProgramIsReadFromThePendingStream) {
  Web().PendingScriptStream = Tagged("VELMORAZAZAZUPRX");
  EXPECT_EQ(DetectFileKind(Root() + "not-on-disk.prx"), "PRX");
}

// The id runs from offset 26 to the first zero byte, or to the end of the file. A file shorter
// than 26 bytes, or one that is missing, gives "".
TEST_F(FileKindsTest, TheTableIdRunsFromByte26ToAZero) {
  QByteArray bytes(26, 'h');
  EXPECT_EQ(ReadScreenTableId(Write("a.scr", bytes + "ORDERS.DB" + QByteArray(1, '\0') + "rest")), "ORDERS.DB");
  EXPECT_EQ(ReadScreenTableId(Write("b.scr", bytes + "//WORK:CUST")), "//WORK:CUST");
  EXPECT_EQ(ReadScreenTableId(Write("c.scr", "short")), "");
  EXPECT_EQ(ReadScreenTableId(Root() + "none.scr"), "");
}

// ".dbf" maps to DAT, while ".CSV" is not among the default extensions and gives "". Kinds without
// a default folder, and the empty kind, give "".
TEST(FileKindTable, DefaultExtensionsAndFolders) {
  EXPECT_EQ(DefaultExtensionOrder().size(), 15);
  EXPECT_EQ(DefaultExtensionOrder().front(), ".DB");
  EXPECT_EQ(KindOfDefaultExtension(".dbf"), "DAT");
  EXPECT_EQ(KindOfDefaultExtension(".CSV"), "");
  Rt().DefScreenDir = "/s/";
  Rt().ProjectsFolder = "/p/";
  EXPECT_EQ(DefaultFolderOfKind("MNU"), "/s/");
  EXPECT_EQ(DefaultFolderOfKind("SPR"), "/p/");
  EXPECT_EQ(DefaultFolderOfKind("SFD"), "");
  EXPECT_EQ(DefaultFolderOfKind(""), "");
}

}  // namespace
