/*
 * Tests the registry store: a file-backed tree of keys holding typed values, reached through
 * Registry, and through RegistryIniFile, which treats a key's subkeys as INI sections and their
 * values as entries. The fixture deletes the store file and calls ForgetRegistryStore, so each
 * test starts empty. The same call made in mid-test stands for a restart: the next access must
 * reload from the file. The tests cover case-insensitive names that keep their first spelling,
 * damaged and foreign files, RegistryBatch as a single save, and two forked processes writing at
 * once.
 */
#include <QFile>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/errors.h"
#include "platform/registry.h"

namespace {

struct RegistryFixture : testing::Test {
  // The file goes first and the in-memory copy second, so the next access finds nothing to load
  // and cannot see an earlier test's writes.
  void SetUp() override {
    QFile::remove(RegistryStoreFile());
    ForgetRegistryStore();
  }
};

// A deep path whose key names contain spaces, shared by the restart and INI tests.
const QString kBase = QStringLiteral("\\Software\\Velmora Vivede Software\\Velmora Vivede\\Rezivud");

}  // namespace

TEST_F(RegistryFixture, ValuesOfEachKindSurviveARestart) {
  {
    Registry r;
    ASSERT_TRUE(r.OpenKey(kBase + "\\Status", true));
    // Quotes, a newline, a backslash, a non-Latin-1 sign, a tab and a control character: each must
    // be escaped by the file format to come back intact.
    r.WriteString("Text", QStringLiteral("line \"one\"\nline\\two \u20AC\t\u0001"));
    r.WriteInteger("Int", -360);
    // The explicit length of 3 keeps QByteArray from stopping at the leading zero byte.
    r.WriteBinaryData("Blob", QByteArray("\x00\xFF\x10", 3));
    // An empty string still makes a value; the read side checks only that it exists.
    r.WriteString("Empty", "");
  }
  // Drops the process's copy so that every read below comes from the file the writes above
  // produced.
  ForgetRegistryStore();
  Registry r;
  // Upper-cased base, lower-case "status" and a trailing backslash must all name the key written
  // above.
  ASSERT_TRUE(r.OpenKeyReadOnly(kBase.toUpper() + "\\status\\"));
  EXPECT_EQ(r.ReadString("text"), QStringLiteral("line \"one\"\nline\\two \u20AC\t\u0001"));
  EXPECT_EQ(r.ReadInteger("INT"), -360);
  EXPECT_EQ(r.ReadBinaryData("Blob"), QByteArray("\x00\xFF\x10", 3));
  EXPECT_TRUE(r.ValueExists("Empty"));
  EXPECT_EQ(r.GetDataType("Int"), RegDataType::Integer);
  EXPECT_EQ(r.GetDataType("Blob"), RegDataType::Binary);
  EXPECT_EQ(r.GetDataType("Text"), RegDataType::String);
  // The reads above used other cases, yet names come back in write order with the spelling they
  // were written with.
  EXPECT_EQ(r.GetValueNames(), QStringList({"Text", "Int", "Blob", "Empty"}));
  // The store is private to its owner.
  EXPECT_EQ(QFile::permissions(RegistryStoreFile()) & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST_F(RegistryFixture, WrongKindAndMissingValues) {
  Registry r;
  ASSERT_TRUE(r.OpenKey("\\Software\\T", true));
  r.WriteInteger("N", 5);
  r.WriteString("S", "x");
  // A value of the wrong kind throws rather than being converted.
  EXPECT_THROW(r.ReadString("N"), ERegistryException);
  EXPECT_THROW(r.ReadInteger("S"), ERegistryException);
  EXPECT_THROW(r.ReadInteger("Missing"), ERegistryException);
  // The two readers differ on a missing value: ReadInteger throws, ReadString gives an empty
  // string.
  EXPECT_EQ(r.ReadString("Missing"), QString());
  EXPECT_EQ(r.GetDataType("Missing"), RegDataType::Unknown);
  r.WriteString("n", "now text");  // a value changes kind; its name keeps its case
  EXPECT_EQ(r.ReadString("N"), QStringLiteral("now text"));
  // Still two names: the write to "n" replaced "N" in its place rather than adding a third entry.
  EXPECT_EQ(r.GetValueNames(), QStringList({"N", "S"}));
}

TEST_F(RegistryFixture, KeysEnumerateAndDelete) {
  Registry r;
  ASSERT_TRUE(r.OpenKey("\\Software\\Grids\\1.1", true));
  ASSERT_TRUE(r.OpenKey("GridA", true));  // relative to the open key
  r.WriteString("Line1Fields", "A,B");
  // After CloseKey, CreateKey takes an absolute path and makes GridB without opening it.
  r.CloseKey();
  ASSERT_TRUE(r.CreateKey("\\Software\\Grids\\1.1\\GridB"));
  // OpenKey with false does not create a missing key.
  EXPECT_FALSE(r.OpenKey("\\Software\\Grids\\2", false));
  ASSERT_TRUE(r.OpenKey("\\Software\\Grids\\1.1", false));
  // Subkeys are listed in the order they were made.
  EXPECT_EQ(r.GetKeyNames(), QStringList({"GridA", "GridB"}));
  EXPECT_TRUE(r.HasSubKeys());
  EXPECT_TRUE(r.KeyExists("\\SOFTWARE\\grids\\1.1\\grida"));
  EXPECT_TRUE(r.DeleteKey("\\Software\\Grids"));  // with everything under it
  EXPECT_FALSE(r.KeyExists("\\Software\\Grids\\1.1\\GridA"));
  // The key is already gone, so a second delete reports false.
  EXPECT_FALSE(r.DeleteKey("\\Software\\Grids"));
  // The delete removed Grids and everything under it, but not its parent.
  EXPECT_TRUE(r.KeyExists("\\Software"));

  ASSERT_TRUE(r.OpenKey("\\Software\\V", true));
  r.WriteInteger("a", 1);
  // DeleteValue matches names case-insensitively and reports false once nothing is left to delete.
  EXPECT_TRUE(r.DeleteValue("A"));
  EXPECT_FALSE(r.DeleteValue("A"));
  EXPECT_FALSE(r.ValueExists("a"));
}

TEST_F(RegistryFixture, RootsAreSeparate) {
  Registry user(RegRoot::CurrentUser), machine(RegRoot::LocalMachine);
  ASSERT_TRUE(machine.OpenKey("\\SOFTWARE\\Engine\\INIT", true));
  machine.WriteString("VERSION", "4.0");
  // The same path written under LocalMachine is absent under CurrentUser.
  EXPECT_FALSE(user.KeyExists("\\SOFTWARE\\Engine\\INIT"));
  // A fresh Registry object sees the write, so the data lives in the shared store and not in the
  // object that wrote it.
  EXPECT_TRUE(Registry(RegRoot::LocalMachine).KeyExists("\\SOFTWARE\\Engine\\INIT"));
}

TEST_F(RegistryFixture, PathsFromProgramsAreChecked) {
  // Leading and trailing separators, the empty path and the root are accepted. A doubled
  // separator, "." or ".." pieces and control characters are refused.
  struct Case { const char* path; bool valid; } cases[] = {
      {"\\Software\\A", true}, {"Software\\A\\", true}, {"", true},        {"\\", true},
      {"Software\\\\A", false}, {"Software\\..\\A", false}, {"..", false}, {"A\\.\\B", false},
      {"A\nB", false},
  };
  Registry r;
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidRegistryPath(QString::fromLatin1(c.path)), c.valid) << c.path;
    if (!c.valid) {
      // An invalid path is refused even when OpenKey is asked to create it.
      EXPECT_FALSE(r.OpenKey(QString::fromLatin1(c.path), true)) << c.path;
    }
  }
  EXPECT_FALSE(IsValidRegistryPath(QString(256, u'x')));
  // ".." would lead back to \Software, but the path is refused before it is resolved.
  EXPECT_FALSE(Registry().KeyExists("\\Software\\..\\Software"));
}

TEST_F(RegistryFixture, IniView) {
  RegistryIniFile ini(kBase);
  // Reads on an empty store give the caller's default.
  EXPECT_EQ(ini.ReadString("DATE Preferences", "ShortDateFormat", "dd/mm/yy"), QStringLiteral("dd/mm/yy"));
  EXPECT_EQ(ini.ReadInteger("Status", "MainWinTop", 7), 7);
  ini.WriteInteger("Status", "MainWinTop", 120);
  ini.WriteBool("Status", "FullScreenMode", true);
  ini.WriteString("Status", "Digits", "42");
  ini.WriteString("Status", "Words", "abc");
  ini.WriteString("DATE Preferences", "DateSeparator", "");
  // Section and entry names are matched case-insensitively.
  EXPECT_EQ(ini.ReadInteger("STATUS", "mainwintop", 7), 120);
  // An integer reads back as its decimal text.
  EXPECT_EQ(ini.ReadString("Status", "MainWinTop", ""), QStringLiteral("120"));
  EXPECT_EQ(ini.ReadInteger("Status", "Digits", 0), 42);
  // Text that is not a number gives the default and does not throw, unlike Registry::ReadInteger.
  EXPECT_EQ(ini.ReadInteger("Status", "Words", -1), -1);
  EXPECT_TRUE(ini.ReadBool("Status", "FullScreenMode", false));
  EXPECT_EQ(ini.ReadString("DATE Preferences", "DateSeparator", "/"), QString());  // stored empty
  // Sections come back in the order they were first written.
  EXPECT_EQ(ini.ReadSections(), QStringList({"Status", "DATE Preferences"}));
  EXPECT_EQ(ini.ReadSection("Status"), QStringList({"MainWinTop", "FullScreenMode", "Digits", "Words"}));
  ini.DeleteKey("Status", "Words");
  EXPECT_FALSE(ini.ValueExists("Status", "Words"));
  ini.EraseSection("Status");
  EXPECT_FALSE(ini.SectionExists("Status"));
  // EraseSection took the section's values with it, so reads fall back to the default.
  EXPECT_EQ(ini.ReadInteger("Status", "MainWinTop", 7), 7);
}

// A damaged line is left out and kept as it stands; every good line is read and
// the store still takes writes, which leave the damaged line where it was.
TEST_F(RegistryFixture, ADamagedLineIsKeptAndTheRestStillWorks) {
  const QByteArray damagedValue = "\"x\"=dword:zz";
  const QByteArray damagedKey = "[HKEY_NOWHERE\\Odd]";
  {
    QFile f(RegistryStoreFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("VELMORA REGISTRY 1\n[HKEY_CURRENT_USER\\Software]\n" + damagedValue +
            "\n\"good\"=dword:00000007\n" + damagedKey + "\n\"lost\"=sz:\"under the odd key\"\n");
  }
  EXPECT_EQ(RegistryIniFile("").ReadInteger("Software", "good", 0), 7);
  EXPECT_EQ(RegistryIniFile("").ReadInteger("Software", "x", 3), 3) << "a damaged value reads as missing";
  const QStringList damage = TakeRegistryDamage();
  // Three reports; only the first two are checked here, for the file name and the line numbers.
  ASSERT_EQ(damage.size(), 3);
  EXPECT_TRUE(damage[0].contains(RegistryStoreFile()));
  EXPECT_TRUE(damage[0].contains(QStringLiteral("line 3")));
  EXPECT_TRUE(damage[1].contains(QStringLiteral("line 5")));
  // TakeRegistryDamage empties the list, so each report is given only once.
  EXPECT_TRUE(TakeRegistryDamage().isEmpty()) << "said once";

  // A write after loading a damaged file must keep the unread lines in place; the reads and file
  // checks below confirm it.
  RegistryIniFile("").WriteInteger("Software", "added", 9);
  ForgetRegistryStore();
  EXPECT_EQ(RegistryIniFile("").ReadInteger("Software", "added", 0), 9);
  EXPECT_EQ(RegistryIniFile("").ReadInteger("Software", "good", 0), 7);
  QFile f(RegistryStoreFile());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray after = f.readAll();
  EXPECT_TRUE(after.contains(damagedValue)) << after.toStdString();
  EXPECT_TRUE(after.contains(damagedKey));
  EXPECT_TRUE(after.contains("under the odd key"));
}

// A file that does not begin with the store's header is not ours: never written.
TEST_F(RegistryFixture, AFileThatIsNoStoreIsNeverOverwritten) {
  {
    QFile f(RegistryStoreFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("something else entirely\n");
  }
  // A snapshot of the foreign file, so any change to it can be seen.
  const QByteArray before = [] { QFile f(RegistryStoreFile()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
  EXPECT_EQ(RegistryIniFile("Software").ReadInteger("S", "v", 3), 3);
  // Reads give defaults, but a write throws instead of replacing a file that lacks the store
  // header.
  EXPECT_THROW(RegistryIniFile("Software").WriteInteger("S", "v", 3), ERegistryException);
  QFile f(RegistryStoreFile());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
}

TEST_F(RegistryFixture, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kEach = 40;
  // The key is made before the fork, so both processes start from a store file that already holds
  // it.
  ASSERT_TRUE(Registry().CreateKey("\\Software\\Shared"));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int rc = 0;
    try {
      // fork copied the parent's in-memory store into the child; dropping that copy makes the
      // child work from the file.
      ForgetRegistryStore();
      for (int i = 0; i < kEach; ++i) RegistryIniFile("\\Software\\Shared").WriteInteger("Child", QString::number(i), i);
    } catch (...) {
      rc = 1;
    }
    // _exit skips gtest's exit handling in the child, leaving the parent as the only reporter; the
    // exit code carries the child's result.
    _exit(rc);
  }
  // Each process writes 40 values to its own section at the same time. Afterwards both sections
  // must hold 40, so neither process's save wiped out the other's.
  for (int i = 0; i < kEach; ++i) RegistryIniFile("\\Software\\Shared").WriteInteger("Parent", QString::number(i), i);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  RegistryIniFile ini("\\Software\\Shared");  // the child's writes are seen without a restart
  EXPECT_EQ(ini.ReadSection("Child").size(), kEach);
  EXPECT_EQ(ini.ReadSection("Parent").size(), kEach);
  // The child's last write, i = 39, is present.
  EXPECT_EQ(ini.ReadInteger("Child", QString::number(kEach - 1), -1), kEach - 1);
}

// A batch of writes is one save of the store: nothing reaches the file until
// it ends, readings inside it see its writes, and what it wrote survives a
// restart; another process waits for the batch and then loses nothing.
TEST_F(RegistryFixture, ABatchOfWritesIsOneAtomicSave) {
  ASSERT_TRUE(Registry().CreateKey("\\Software\\Batch"));
  // Gives an empty array when the file does not exist yet.
  auto fileBytes = [] {
    QFile f(RegistryStoreFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray before = fileBytes();
  {
    RegistryBatch batch;
    RegistryIniFile ini("\\Software\\Batch");
    for (int i = 0; i < 25; ++i) ini.WriteInteger("Status", QStringLiteral("V%1").arg(i), i);
    ini.WriteString("History", "Command0", "EX [LOOPS.PRG");
    EXPECT_EQ(ini.ReadInteger("Status", "V24", -1), 24) << "a reading inside the batch sees its writes";
    // The file is byte for byte as it was before the 25 writes.
    EXPECT_EQ(fileBytes(), before) << "nothing is saved before the batch ends";
    {
      RegistryBatch inner;  // a nested batch saves with the outer one
      ini.WriteInteger("Status", "Inner", 7);
      // Save on a nested batch leaves the file untouched while the outer batch is open.
      inner.Save();
      EXPECT_EQ(fileBytes(), before);
    }
    batch.Save();
    EXPECT_NE(fileBytes(), before);
  }
  ForgetRegistryStore();
  RegistryIniFile ini("\\Software\\Batch");
  // 26 values: V0 to V24, plus the "Inner" value from the nested batch.
  EXPECT_EQ(ini.ReadSection("Status").size(), 26);
  EXPECT_EQ(ini.ReadInteger("Status", "V13", -1), 13);
  // A value beginning with "[", the same character that opens a key line in the file, reads back
  // as text.
  EXPECT_EQ(ini.ReadString("History", "Command0", ""), "EX [LOOPS.PRG");

  // An unsaved batch saves at its end; a writer in another process at the
  // same time loses nothing either way round.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int rc = 0;
    try {
      ForgetRegistryStore();
      // The child writes while the parent may be inside its batch below.
      RegistryIniFile("\\Software\\Batch").WriteInteger("Child", "Seen", 1);
    } catch (...) {
      rc = 1;
    }
    _exit(rc);
  }
  {
    // This batch is never saved explicitly; leaving the scope saves it.
    RegistryBatch batch;
    RegistryIniFile("\\Software\\Batch").WriteInteger("Status", "Late", 1);
    RegistryIniFile("\\Software\\Batch").WriteInteger("Status", "Later", 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  RegistryIniFile after("\\Software\\Batch");
  EXPECT_EQ(after.ReadInteger("Status", "Late", -1), 1);
  EXPECT_EQ(after.ReadInteger("Status", "Later", -1), 2);
  // The writes of both processes are present, whichever one saved first.
  EXPECT_EQ(after.ReadInteger("Child", "Seen", -1), 1);
}
