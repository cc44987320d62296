// Windows-style names on Linux: expansion, case-insensitive finds, name
// comparison, default extensions and numbered files.
#include <gtest/gtest.h>

#include "filefixture.h"
#include "runtime/driveroots.h"
#include "runtime/filenames.h"
#include "runtime/runtime.h"

namespace {

using FileNamesTest = FileTreeTest;

// D: is mapped to ddrive/ and the process works in work/ on C:, whose root is the file-system
// root. Both delimiters are accepted and ".." is folded, and a trailing delimiter is kept.
TEST_F(FileNamesTest, ExpandFileNameMapsDrivesDelimitersAndDots) {
  MakeFolder("work/sub");
  MakeFolder("ddrive/inner");
  ChangeTo("work");
  SetDriveRoot(u'D', Root() + "ddrive");
  struct Case {
    QString Name, Expected;
  } cases[] = {
      {"report.txt", Root() + "work/report.txt"},
      {"sub\\..\\sub/a.b", Root() + "work/sub/a.b"},
      {"C:\\etc\\hosts", "/etc/hosts"},
      {"c:/etc", "/etc"},
      {"\\etc\\hosts", "/etc/hosts"},
      {"D:\\inner\\X.DB", Root() + "ddrive/inner/X.DB"},
      {"D:X.DB", Root() + "ddrive/X.DB"},  // the process is not on D: so D:'s current folder is its root
      {"C:X.DB", Root() + "work/X.DB"},    // the process is on C: (the file-system root)
      {"E:\\X.DB", ""},                    // no root for E:
      {"sub\\", Root() + "work/sub/"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandFileName(c.Name), c.Expected) << c.Name.toStdString();
}

// Orders.DB sits beside orders.db.bak, so the extensionless "orders" must not match by prefix or
// by the longer name.
TEST_F(FileNamesTest, ExistingFilesAreFoundWithoutRegardToCase) {
  const QString real = Write("Data/Customers/Orders.DB");
  Write("Data/Customers/orders.db.bak");
  ChangeTo("");
  struct Case {
    QString Name, Found;
  } cases[] = {
      {"Data/Customers/Orders.DB", real},
      {"DATA\\CUSTOMERS\\ORDERS.DB", real},
      {"data/customers/orders.db", real},
      {"data/customers/orders", ""},
      {"nothing/orders.db", ""},
  };
  // FindExistingPath takes an expanded name and returns the spelling on disk. FileExists takes the
  // raw name and agrees with whether a path was found.
  for (const Case& c : cases) {
    EXPECT_EQ(FindExistingPath(ExpandFileName(c.Name)), c.Found) << c.Name.toStdString();
    EXPECT_EQ(FileExists(c.Name), !c.Found.isEmpty()) << c.Name.toStdString();
  }
  EXPECT_FALSE(FileExists("DATA")) << "a folder is no file";
  // LongFileName gives the on-disk spelling when a file is found; otherwise it gives the name as
  // passed, backslashes included.
  EXPECT_EQ(LongFileName("data\\CUSTOMERS\\orders.db"), real);
  EXPECT_EQ(LongFileName("data\\none.db"), "data\\none.db") << "nothing found: the name itself";
}

// The two files differ only by case, so the lookup must prefer the exact spelling. For "ReadMe",
// "README" wins because uppercase letters sort below lowercase ones.
TEST_F(FileNamesTest, AnExactMatchWinsOverOtherCases) {
  const QString upper = Write("mix/README");
  const QString lower = Write("mix/readme");
  EXPECT_EQ(FindExistingPath(Root() + "mix/readme"), lower);
  EXPECT_EQ(FindExistingPath(Root() + "mix/README"), upper);
  // Neither written form: the smallest of the names, whatever the folder order.
  EXPECT_EQ(FindExistingPath(Root() + "mix/ReadMe"), upper);
}

// Only existing folders take their on-disk case (Letters). The new file's name and a missing
// folder (Sub) keep the spelling given.
TEST_F(FileNamesTest, ANewFileKeepsItsNameBelowTheFoldersFound) {
  MakeFolder("Letters");
  ChangeTo("");
  EXPECT_EQ(LocalFileName("LETTERS\\New Letter.VOT"), Root() + "Letters/New Letter.VOT");
  EXPECT_EQ(LocalFileName("letters/Sub/X.txt"), Root() + "Letters/Sub/X.txt");
}

// The first lookup misses in a folder that exists, and the file written after it must still be
// found despite the folder-listing cache.
TEST_F(FileNamesTest, AFileMadeAfterALookIsSeen) {
  MakeFolder("fresh");
  EXPECT_EQ(FindExistingPath(Root() + "fresh/NEW.TXT"), "");
  const QString made = Write("fresh/new.txt");
  EXPECT_EQ(FindExistingPath(Root() + "fresh/NEW.TXT"), made);
}

// The drive colon also ends a folder part, so "C:X" has one. A dot inside a folder name is no
// extension.
TEST_F(FileNamesTest, NameParts) {
  EXPECT_EQ(ExtractFilePath("C:\\DOCS\\REPORT.VOT"), "C:\\DOCS\\");
  EXPECT_EQ(ExtractFileName("C:REPORT.VOT"), "REPORT.VOT");
  EXPECT_EQ(ExtractFileExt("/a.b/file"), "");
  EXPECT_EQ(ExtractFileExt("x/file.tar.gz"), ".gz");
  EXPECT_EQ(FileNameWithoutExt("C:\\DOCS\\REPORT.VOT"), "REPORT");
  EXPECT_TRUE(HasFolderPart("C:X"));
  EXPECT_FALSE(HasFolderPart("REPORT.VOT"));
}

// A name without a folder or extension matches on the base name alone. An extension, or a folder
// given in A, must match as well. Web addresses compare by their last segment. Relative names are
// expanded against work/ and compared without case.
TEST_F(FileNamesTest, SameFileNameAnswersAsWrittenAgainstHeld) {
  MakeFolder("work");
  ChangeTo("work");
  struct Case {
    QString A, B;
    bool Same;
  } cases[] = {
      {"REPORT", "C:\\DOCS\\REPORT.VOT", true},
      {"REPORT.TXT", "C:\\DOCS\\REPORT.VOT", false},
      {"report.vot", "/docs/REPORT.VOT", true},
      {"PAGE.HTM", "HTTP://www.example.com/site/page.htm", true},
      {"PAGE.HTM", "http://www.example.com/site/other.htm", false},
      {"C:\\DOCS\\REPORT.VOT", "/docs/report.vot", true},
      {"\\docs\\report", "/DOCS/REPORT.VOT", true},
      {"sub\\x.scr", Root() + "work/SUB/X.SCR", true},
      {"sub\\x.scr", Root() + "work/X.SCR", false},
      {"ORDERS", "ORDERS", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SameFileName(c.A, c.B), c.Same) << c.A.toStdString() << " vs " << c.B.toStdString();
}

// The kind's extensions are tried in order, and the first existing file wins with the base name's
// case kept. Here that gives "CUSTOMER.DB" though the file is customer.db. If nothing matches the
// result is "". A name that exists is returned unchanged, and a missing name with an extension
// gives "".
TEST_F(FileNamesTest, AddDefaultExtensionTriesTheKindsExtensionsInOrder) {
  Write("x/CUSTOMER.SCR");
  Write("x/customer.db");
  Write("x/NOTE");
  ChangeTo("x");
  struct Case {
    QString Name, Kind, Expected;
  } cases[] = {
      {"CUSTOMER", "", "CUSTOMER.DB"},  // ".DB" comes before ".SCR"
      {"CUSTOMER", "SCR", "CUSTOMER.SCR"},
      {"CUSTOMER", "DAT", "CUSTOMER.DB"},
      {"CUSTOMER", "WP", ""},
      {"CUSTOMER.VOT", "", ""},  // an extension is never replaced
      {"NOTE", "SCR", "NOTE"},   // an existing name stands as it is
      {"customer.scr", "DAT", "customer.scr"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AddDefaultExtension(c.Name, c.Kind), c.Expected) << c.Name.toStdString() << "/" << c.Kind.toStdString();
}

// Number is where the search starts and is left one past the hit. From 1, REPORT03 is found and
// number becomes 4. Searching from 4 finds nothing and leaves 101, so numbers end at 100. AB is
// zero-padded to AB000012, and the result uses that built uppercase name, not the disk's. With 0,
// an existing unnumbered LOG.TXT is the hit and number becomes 1.
TEST_F(FileNamesTest, NumberedFilesPadTheBaseNameToEightCharacters) {
  const QString three = Write("n/REPORT03.TXT");
  const QString twelve = Write("n/ab000012.txt");
  int number = 1;
  EXPECT_EQ(FindNumberedFile(Root() + "n/REPORT.TXT", number), Root() + "n/REPORT03.TXT");
  EXPECT_EQ(number, 4);
  EXPECT_EQ(FindNumberedFile(Root() + "n/REPORT.TXT", number), "");
  EXPECT_EQ(number, 101);
  number = 0;
  EXPECT_EQ(FindNumberedFile(Root() + "n/AB.TXT", number), Root() + "n/AB000012.TXT");
  EXPECT_EQ(number, 13);
  const QString self = Write("n/LOG.TXT");
  number = 0;
  EXPECT_EQ(FindNumberedFile(self, number), self);
  EXPECT_EQ(number, 1);
  (void)three;
  (void)twelve;
}

}  // namespace
