// The drive-root table: default C:, set roots, missing drives, the drive of a
// path and the available drives.
#include <gtest/gtest.h>

#include "filefixture.h"
#include "core/errors.h"
#include "runtime/driveroots.h"
#include "runtime/runtime.h"

namespace {

using DriveRootsTest = FileTreeTest;

// Drive letters ignore case, and a drive with no root gives an empty root. AvailableDrives already
// holds "C" before any scan. It is cleared here so the scan has to rebuild it.
TEST_F(DriveRootsTest, OnlyCExistsByDefaultAndIsTheRoot) {
  EXPECT_EQ(DriveRoot(u'C'), "/");
  EXPECT_EQ(DriveRoot(u'c'), "/");
  EXPECT_EQ(DriveRoot(u'D'), "");
  EXPECT_TRUE(DriveExists(u'C'));
  EXPECT_FALSE(DriveExists(u'A'));
  EXPECT_EQ(Rt().AvailableDrives, "C") << "before any scan, as the table stands";
  Rt().AvailableDrives.clear();
  ScanAvailableDrives();
  EXPECT_EQ(Rt().AvailableDrives, "C");
}

// A drive ID that is not a letter raises EConvertError instead of answering false.
TEST_F(DriveRootsTest, ANonLetterIsNoDriveId) {
  try {
    DriveExists(u'1');
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Invalid drive ID");
  }
}

// Roots written with backslashes and a trailing delimiter match the created folders. F's root
// names no folder, so the scan leaves it out. DriveOfPath picks the longest root that contains the
// path, so d/e/x.db belongs to E. Once C has no root, no drive owns /usr/x.
TEST_F(DriveRootsTest, SetRootsGiveDrivesAndTheLongestRootOwnsAPath) {
  const QString d = MakeFolder("d");
  const QString e = MakeFolder("d/e");
  SetDriveRoot(u'd', Root() + "d");
  SetDriveRoot(u'E', Root() + "d\\e\\");
  SetDriveRoot(u'F', Root() + "missing");
  EXPECT_EQ(DriveRoot(u'D'), d);
  EXPECT_EQ(DriveRoot(u'E'), e);
  EXPECT_FALSE(DriveExists(u'F')) << "a root that is no folder";
  ScanAvailableDrives();
  EXPECT_EQ(Rt().AvailableDrives, "CDE");
  EXPECT_EQ(DriveOfPath(Root() + "d/e/x.db"), u'E');
  EXPECT_EQ(DriveOfPath(Root() + "d/x.db"), u'D');
  EXPECT_EQ(DriveOfPath(Root() + "dx/x.db"), u'C') << "a root is a whole folder, not a prefix of a name";
  SetDriveRoot(u'C', QString());
  EXPECT_TRUE(DriveOfPath("/usr/x").isNull());
}

// Inside a drive's root, the current folder is the working folder with a trailing '/'. Outside it,
// the answer is the drive's root. A drive with no root gives an empty string.
TEST_F(DriveRootsTest, TheCurrentFolderOfADrive) {
  MakeFolder("d/sub");
  SetDriveRoot(u'D', Root() + "d");
  ChangeTo("d/sub");
  EXPECT_EQ(DriveCurrentFolder(u'D'), Root() + "d/sub/");
  ChangeTo("");
  EXPECT_EQ(DriveCurrentFolder(u'D'), Root() + "d/");
  EXPECT_EQ(DriveCurrentFolder(u'C'), Root());
  EXPECT_EQ(DriveCurrentFolder(u'Q'), "");
}

}  // namespace
