// The file browser's lists: masks, attributes, dates and sizes as tables of
// cases; the file list's columns, filters and sorting over a real folder; the
// folder list and the drive box; files dropped on the list.
#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QStyleHints>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <unistd.h>

#include "core/datetime.h"
#include "core/formatsettings.h"
#include "printing/filelist.h"
#include "runtime/driveroots.h"
#include "runtime/errorcodes.h"
#include "runtime/runtime.h"

namespace {

// Makes any missing parent folders, then an empty file, or one resized to the given size.
void MakeFile(const QString& path, qint64 size = 0) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  if (size > 0) {
    ASSERT_TRUE(f.resize(size));  // sparse: no disk is spent
  }
}

// setFileTime only works on an open file, hence the read-write open.
void SetModified(const QString& path, const QDateTime& when) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// Column 0 texts in display order, so the comparisons also check the sort.
QStringList Captions(const TFileList& list) {
  QStringList out;
  for (int i = 0; i < list.count(); ++i) out << list.item(i)->text(0);
  return out;
}

TEST(FileMasks, ParseAndMatchAsTheBrowserReadsThem) {
  struct Case {
    const char* Text;
    const char* Masks;  // joined by ";" as the list reads back
  };
  // Empty text becomes "*". Commas, semicolons and spaces separate masks, which are lower-cased,
  // sorted and made unique. "report" gains a star at both ends, "rep?rt" a trailing star only, and
  // "Main.PRG" stays exact.
  const Case parses[] = {
      {"", "*"},
      {"*.PRG,*.txt", "*.prg;*.txt"},
      {" *.txt ; *.prg ", "*.prg;*.txt"},
      {"report", "*report*"},
      {"rep?rt", "rep?rt*"},
      {"a*", "a*"},
      {"Main.PRG", "main.prg"},
      {"*.prg;*.PRG", "*.prg"},
  };
  for (const Case& c : parses) {
    QStringList list;
    ParseMaskList(QString::fromLatin1(c.Text), list, true, false);
    EXPECT_EQ(list.join(u';'), QLatin1String(c.Masks)) << c.Text;
  }

  struct Match {
    const char* Name;
    const char* Mask;
    bool Exact, Matches;
  };
  // "*.*" needs a dot, and "?" takes exactly one character, the last one included. With Exact off,
  // "xmain.prg" matches "main.prg"; with Exact on it does not.
  const Match matches[] = {
      {"anything", "*", true, true},
      {"a.b", "*.*", true, true},
      {"noext", "*.*", true, false},
      {"main.prg", "main.prg", true, true},
      {"xmain.prg", "main.prg", true, false},
      {"xmain.prg", "main.prg", false, true},
      {"ab.c", "a?.c", true, true},
      {"abc", "ab?", true, true},  // the last character too
      {"ab", "ab?", true, false},
      {"one-two-three", "one*three", true, true},
      {"a.prg.prg", "*.prg", true, true},  // the literal also binds to its last place
      {"a.prg.txt", "*.prg", true, false},
      {"report.txt", "*report*", true, true},
  };
  for (const Match& m : matches)
    EXPECT_EQ(MatchMask(QString::fromLatin1(m.Name), QString::fromLatin1(m.Mask), m.Exact), m.Matches)
        << m.Name << " " << m.Mask;
  QStringList list;
  ParseMaskList(QStringLiteral("*.PRG"), list, true, false);
  EXPECT_TRUE(MatchesMaskList(QStringLiteral("MAIN.PRG"), list, true, false));
  // An empty mask list matches nothing, not everything.
  EXPECT_FALSE(MatchesMaskList(QStringLiteral("MAIN.PRG"), QStringList(), true, false));
}

TEST(FileMasks, FoldersAreSortedOnceEachWithTheirDelimiter) {
  QStringList folders;
  // The doubled ";;" entry and the repeated /tmp/zeta are dropped, and each folder ends up with a
  // trailing slash.
  ParseFolderList(folders, QStringLiteral("/tmp/zeta;/tmp/Alpha/;;/tmp/zeta"));
  EXPECT_EQ(folders, QStringList({"/tmp/Alpha/", "/tmp/zeta/"}));
}

TEST(FileAttributes, LettersAndFilters) {
  // Letters come in a fixed order per group: D, R, H and A, S, T.
  EXPECT_EQ(AttributeLetters(faDirectory | faReadOnly | faHidden), QStringLiteral("DRH"));
  EXPECT_EQ(AttributeLetters(faArchive | faSystem | faTemporary), QStringLiteral("AST"));
  EXPECT_EQ(AttributeLetters(0), QString());
  const TFileTypes byDefault = FileTypeBit(ftArchive) | FileTypeBit(ftReadonly);
  struct Case {
    unsigned Attributes;
    TFileTypes Types;
    bool Accepted;
  };
  // A plain file passes any filter. Archive needs ftArchive; hidden, system and temporary files
  // pass only under ftAll.
  const Case cases[] = {
      {0, byDefault, true},
      {faReadOnly | faArchive, byDefault, true},
      {faHidden, byDefault, false},
      {faSystem, byDefault, false},
      {faTemporary, byDefault, false},
      {faArchive, FileTypeBit(ftReadonly), false},
      {0, FileTypeBit(ftReadonly), true},
      {faHidden | faSystem | faTemporary, FileTypeBit(ftAll), true},
      {faDirectory | faHidden, byDefault, false},  // folders obey the same rules
  };
  for (const Case& c : cases) EXPECT_EQ(FileTypeAccepted(c.Attributes, c.Types), c.Accepted) << c.Attributes;
}

TEST(FileTimes, DatesReadBackInTheProjectFormat) {
  // Default formats read dates month first.
  ResetFormats();
  const int year = QDate::currentDate().year();
  struct Case {
    const char* Text;
    bool Ok;
    int Y, M, D, h, m;
  };
  // 12 AM is hour 0 and 12 PM is hour 12. Four-digit years are also moved by 100 years into
  // 1981..2080: 1975 gives 2075 and 2095 gives 1995. A month name is read, "-" separates like "/",
  // and a missing year takes the current one.
  const Case cases[] = {
      {"12/31/2020  3:45 PM", true, 2020, 12, 31, 15, 45},
      {"1/2/2021  12:05 AM", true, 2021, 1, 2, 0, 5},
      {"1/2/2021  12:05 PM", true, 2021, 1, 2, 12, 5},
      {"3/4/79", true, 2079, 3, 4, 0, 0},   // two-digit years stay in 1981..2080
      {"3/4/1975", true, 2075, 3, 4, 0, 0},
      {"3/4/2095", true, 1995, 3, 4, 0, 0},
      {"Mar/4/2020", true, 2020, 3, 4, 0, 0},
      {"3-4-2020 10:30", true, 2020, 3, 4, 10, 30},
      {"3/4", true, year, 3, 4, 0, 0},
      {"13/4/2020", false, 0, 0, 0, 0, 0},
      {"3/4/2020  13:00 PM", false, 0, 0, 0, 0, 0},
      {"3/4/2020  soon", false, 0, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    double got = 0;
    const bool ok = DateTimeFromText(QString::fromLatin1(c.Text), got);
    ASSERT_EQ(ok, c.Ok) << c.Text;
    if (!ok) continue;
    // The parser yields a day count; this turns it back into a date and time for the checks.
    const QDateTime t = DateTimeFromDays(got);
    EXPECT_EQ(t.date(), QDate(c.Y, c.M, c.D)) << c.Text;
    EXPECT_EQ(t.time().hour(), c.h) << c.Text;
    EXPECT_EQ(t.time().minute(), c.m) << c.Text;
  }
  // A day-first format reads the day first, and what FileTimeText writes reads back.
  Formats().ShortDateFormat = QStringLiteral("d.M.yyyy");
  // The separator is set together with the format, so "4.3.2020" splits into day 4, month 3.
  Formats().DateSeparator = u'.';
  double got = 0;
  ASSERT_TRUE(DateTimeFromText(QStringLiteral("4.3.2020"), got));
  EXPECT_EQ(DateTimeFromDays(got).date(), QDate(2020, 3, 4));
  const QDateTime when(QDate(2021, 7, 9), QTime(18, 7));
  // What FileTimeText writes reads back to the exact same minute under the day-first format.
  ASSERT_TRUE(DateTimeFromText(FileTimeText(when), got)) << FileTimeText(when).toStdString();
  EXPECT_EQ(DateTimeFromDays(got), when);
  // Restores the defaults so later tests do not inherit the day-first format.
  ResetFormats();
}

TEST(FileSizes, TenCharactersAndSixtyFourBits) {
  // Right-aligned to ten characters.
  EXPECT_EQ(FileSizeText(42), QStringLiteral("        42"));
  // Three gigabytes already fills all ten places and is past the 32-bit signed range.
  EXPECT_EQ(FileSizeText(3LL << 30), QStringLiteral("3221225472"));
  // Twelve gigabytes needs eleven digits and is shown in full, not cut to ten.
  EXPECT_EQ(FileSizeText(12LL << 30), QStringLiteral("12884901888"));
}

// A click on a header section, far enough from the last not to make a double click.
void ClickHeader(TFileList& list, int section) {
  // Clicks 5 pixels into the section, after a delay longer than the double-click interval.
  QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, {},
                    QPoint(list.header()->sectionViewportPosition(section) + 5, 5),
                    QGuiApplication::styleHints()->mouseDoubleClickInterval() + 10);
}

class FileListTest : public testing::Test {
 protected:
  // Each test gets its own folder, removed when the test ends.
  QTemporaryDir dir;
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(FileListTest, ListsWhatItsMasksAndFiltersLetThrough) {
  MakeFile(Path("MAIN.PRG"));
  MakeFile(Path("notes.txt"));
  MakeFile(Path("a.prg.prg"));
  MakeFile(Path(".hidden.prg"));
  MakeFile(Path("noext"));
  QDir(dir.path()).mkpath(QStringLiteral("sub"));
  TFileList list;
  list.SetDirectory(dir.path());
  // The folder reads back with a trailing slash.
  EXPECT_EQ(list.GetDirectory(), dir.path() + u'/');
  // Folders first ("..", then "sub"), then files by name; the hidden file is left out.
  EXPECT_EQ(Captions(list), QStringList({"..", "sub", "a.prg.prg", "MAIN.PRG", "notes.txt"}));
  list.SetDisplayParentDir(false);
  EXPECT_EQ(Captions(list), QStringList({"sub", "a.prg.prg", "MAIN.PRG", "notes.txt"}));
  list.SetDisplayDirectory(false);
  list.SetMask(QStringLiteral("*.PRG"));
  // The mask reads back lower-cased.
  EXPECT_EQ(list.Mask(), QStringLiteral("*.prg"));
  // The mask matches MAIN.PRG without regard to case; notes.txt and noext fall out, and
  // .hidden.prg stays hidden.
  EXPECT_EQ(Captions(list), QStringList({"a.prg.prg", "MAIN.PRG"}));
  // ftAll lets the hidden file back in.
  list.SetFileTypes(FileTypeBit(ftAll));
  EXPECT_EQ(Captions(list), QStringList({".hidden.prg", "a.prg.prg", "MAIN.PRG"}));
  list.SetMask(QString());  // every file
  // All five files; folders are off, so "sub" is not counted.
  EXPECT_EQ(list.count(), 5);
  // A folder that cannot be listed adds nothing; the other still lists.
  list.SetDirectory(dir.path() + QStringLiteral(";") + dir.path() + QStringLiteral("/gone"));
  // The semicolon splits two folders; the missing one adds nothing, and the count stays at 5.
  EXPECT_EQ(list.count(), 5);
}

TEST_F(FileListTest, ColumnsShowSizesAndDatesAndSortByClicks) {
  MakeFile(Path("a-small.txt"), 42);
  // Three gigabytes, sparse, so a 32-bit size would overflow.
  MakeFile(Path("b-big.dat"), 3LL << 30);
  MakeFile(Path("c-mid.txt"), 900);
  QDir(dir.path()).mkpath(QStringLiteral("folder"));
  SetModified(Path("a-small.txt"), QDateTime(QDate(2020, 1, 1), QTime(9, 0)));
  SetModified(Path("b-big.dat"), QDateTime(QDate(2022, 6, 1), QTime(9, 0)));
  SetModified(Path("c-mid.txt"), QDateTime(QDate(2021, 3, 1), QTime(21, 0)));
  TFileList list;
  list.SetDisplayParentDir(false);
  list.SetDirectory(dir.path());
  list.resize(600, 300);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  // The folder comes first, then files by name.
  EXPECT_EQ(Captions(list), QStringList({"folder", "a-small.txt", "b-big.dat", "c-mid.txt"})) << "by name";
  ASSERT_EQ(list.columnCount(), 4);  // Name, Size, Type, Modified
  EXPECT_EQ(list.headerItem()->text(3), QStringLiteral("Modified"));
  const QTreeWidgetItem* small = list.findItems(QStringLiteral("a-small.txt"), Qt::MatchExactly).value(0);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->text(1), QStringLiteral("        42"));
  // A folder's size cell is empty.
  EXPECT_EQ(list.findItems(QStringLiteral("folder"), Qt::MatchExactly).value(0)->text(1), QString());

  // A click on Modified shows the newest first, a second click the oldest; the folder stays first.
  ClickHeader(list, 3);
  EXPECT_EQ(Captions(list), QStringList({"folder", "b-big.dat", "c-mid.txt", "a-small.txt"}));
  ClickHeader(list, 3);
  EXPECT_EQ(Captions(list), QStringList({"folder", "a-small.txt", "c-mid.txt", "b-big.dat"}));
  // The second click on the same column turned the order to descending.
  EXPECT_TRUE(list.Descending());
  // Sizes order as numbers, past 2 GB too (descending is still on).
  list.SetSortColumn(fiSize);
  // Sorting by size keeps the descending order: 3 GB, 900, 42.
  EXPECT_EQ(Captions(list), QStringList({"folder", "b-big.dat", "c-mid.txt", "a-small.txt"}));
  // A column that is not shown, and fiAll, change nothing.
  list.SetSortColumn(fiPath);
  list.SetSortColumn(fiAll);
  // Both calls were ignored, and size stays the sort column.
  EXPECT_EQ(list.SortColumn(), fiSize);
  // A new list starts ascending again.
  TFileList fresh;
  // The sort direction belongs to each list and is not shared.
  EXPECT_FALSE(fresh.Descending());
}

TEST_F(FileListTest, AllColumnsWhenAsked) {
  MakeFile(Path("doc.txt"), 5);
  TFileList list;
  list.SetDisplayDirectory(false);
  list.SetViewColumns(FileInfoBit(fiAll));
  list.SetDirectory(dir.path());
  // fiAll shows ten columns; the checks below read the columns at indexes 4, 7, 8 and 9.
  ASSERT_EQ(list.columnCount(), 10);
  const QTreeWidgetItem* item = list.item(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(7), QStringLiteral("doc.txt"));  // the short name is the long name
  EXPECT_EQ(item->text(8), QStringLiteral(".txt"));
  // The path column holds the folder with its trailing slash.
  EXPECT_EQ(item->text(9), dir.path() + u'/');
  EXPECT_FALSE(item->text(4).isEmpty());  // created
}

TEST_F(FileListTest, DroppedFilesArrive) {
  MakeFile(Path("a.txt"));
  TFileList list;
  list.resize(300, 200);
  list.show();
  QStringList got;
  list.OnFileDrop = [&](const QStringList& files, int, int) { got = files; };
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(Path("a.txt"))});
  QDropEvent refused(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list.viewport(), &refused);
  // The drop was sent without a drag-enter while files were not accepted, and OnFileDrop did not
  // fire.
  EXPECT_TRUE(got.isEmpty()) << "not accepting files by default";
  list.SetAcceptFiles(true);
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list.viewport(), &enter);
  // Once files are accepted, the drag-enter is accepted.
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list.viewport(), &drop);
  // OnFileDrop receives local file paths.
  EXPECT_EQ(got, QStringList({Path("a.txt")}));
}

// ---------------------------------------------------------------- folders and drives

TEST_F(FileListTest, TheFolderListShowsThePathDownAndItsSubFolders) {
  QDir(dir.path()).mkpath(QStringLiteral("beta/inner"));
  QDir(dir.path()).mkpath(QStringLiteral("Alpha"));
  // The hidden folder is not listed among the sub-folders.
  QDir(dir.path()).mkpath(QStringLiteral(".secret"));
  MakeFile(Path("beta/file.txt"));
  TNewDirectoryListBox folders;
  QLabel label;
  folders.DirLabel = &label;
  int changes = 0;
  folders.OnChange = [&](TNewDirectoryListBox*) { ++changes; };
  ASSERT_TRUE(folders.SetDirectory(dir.path()));
  // Setting the folder also changes the process's working folder.
  EXPECT_EQ(QDir::currentPath(), QFileInfo(dir.path()).canonicalFilePath()) << "the process's folder follows";
  EXPECT_EQ(label.text(), folders.Directory);
  // Counts the separators in the cleaned path: "/tmp/abc" has 2, giving rows "/", "tmp" and "abc"
  // (0 to 2), then the two sub-folders at rows 3 and 4.
  const int pieces = int(QDir::cleanPath(folders.Directory).count(u'/'));
  ASSERT_EQ(folders.count(), pieces + 1 + 2);  // the root, each piece, then two sub-folders
  EXPECT_EQ(folders.item(0)->text(), QStringLiteral("/"));
  EXPECT_EQ(folders.item(pieces + 1)->text(), QStringLiteral("Alpha"));
  EXPECT_EQ(folders.item(pieces + 2)->text(), QStringLiteral("beta"));
  EXPECT_EQ(folders.currentRow(), pieces) << "the current folder is selected";

  // Enter opens the selected folder.
  folders.setCurrentRow(pieces + 2);
  folders.setFocus();
  QTest::keyClick(&folders, Qt::Key_Return);
  EXPECT_TRUE(folders.Directory.endsWith(QStringLiteral("/beta")));
  // One change from the first SetDirectory and one from the Enter key.
  EXPECT_EQ(changes, 2);
  // The root item goes back up.
  EXPECT_EQ(folders.GetItemPath(0), QStringLiteral("/"));
  // "[inner]" is a folder of the current drive, a file's path moves to its folder.
  ASSERT_TRUE(folders.SetDirectory(QStringLiteral("[inner]")));
  EXPECT_TRUE(folders.Directory.endsWith(QStringLiteral("/beta/inner")));
  ASSERT_TRUE(folders.SetDirectory(Path("beta/file.txt")));
  EXPECT_TRUE(folders.Directory.endsWith(QStringLiteral("/beta")));
  // A folder that is not there gives 2 and keeps the list.
  const QString before = folders.Directory;
  const int rows = folders.count();
  // Cleared so the check sees only the code this call sets.
  Rt().ErrorCode = 0;
  EXPECT_FALSE(folders.SetDirectory(Path("nowhere/deeper")));
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
  EXPECT_EQ(folders.Directory, before);
  EXPECT_EQ(folders.count(), rows);
  if (geteuid() != 0) {  // the superuser reads every folder
    QDir(dir.path()).mkpath(QStringLiteral("closed"));
    // No permissions at all, so the folder cannot be listed.
    QFile::setPermissions(Path("closed"), QFileDevice::Permissions());
    Rt().ErrorCode = 0;
    EXPECT_FALSE(folders.SetDirectory(Path("closed")));
    EXPECT_EQ(Rt().ErrorCode, ErrPermissionDenied);
    // Owner permissions come back so the temporary folder can be removed.
    QFile::setPermissions(Path("closed"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
}

TEST_F(FileListTest, TheDriveBoxMovesItsFolderListAndRefusesAMissingDrive) {
  // Drive D is mapped to the test's temporary folder.
  SetDriveRoot(u'D', dir.path());
  QDir(dir.path()).mkpath(QStringLiteral("inside"));
  TNewDirectoryListBox folders;
  TNewDriveComboBox drives;
  drives.SetDirList(&folders);
  drives.BuildList();
  // Drives are listed in letter order, with lower-case letters by default.
  ASSERT_TRUE(drives.itemText(0).startsWith(QStringLiteral("c: ")));
  ASSERT_TRUE(drives.itemText(1).startsWith(QStringLiteral("d: ")));
  ASSERT_TRUE(drives.SetDrive(u'D'));
  EXPECT_EQ(drives.Drive(), QChar(u'd'));
  EXPECT_EQ(QDir::cleanPath(folders.Directory), QFileInfo(dir.path()).canonicalFilePath());
  // On a mapped drive, the drive's root heads the folder list in place of "/".
  EXPECT_EQ(folders.item(0)->text(), dir.path() + u'/') << "the drive's root heads the list";
  // A path on another drive moves the box first.
  ASSERT_TRUE(folders.SetDirectory(QStringLiteral("/")));
  // "/" belongs to drive c, so the box switched to it.
  EXPECT_TRUE(drives.currentText().startsWith(QStringLiteral("c: ")));
  // A drive with no root is refused; the box keeps what it showed.
  Rt().ErrorCode = 0;
  // Q has no root mapped.
  EXPECT_FALSE(drives.SetDrive(u'Q'));
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
  EXPECT_TRUE(drives.currentText().startsWith(QStringLiteral("c: ")));
  EXPECT_EQ(folders.Directory, QStringLiteral("/"));
  drives.TextCase = TNewDriveComboBox::tcUpperCase;
  drives.BuildList();
  // With tcUpperCase, BuildList shows upper-case drive letters.
  EXPECT_TRUE(drives.itemText(0).startsWith(QStringLiteral("C: ")));
}

}  // namespace
