/*
 * Tests IniFile against files given as exact bytes. Lookups ignore case and the first match wins,
 * listings come in file order, and an edit keeps every other line, the file's line endings and its
 * encoding. The checks also cover oversized files, unwritable paths, keys or values that would not
 * read back, and changes made by another writer. Each IniFile looks at the file on disk at every
 * call, so the expected results are given as raw file bytes.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/codec.h"
#include "core/errors.h"
#include "platform/inifile.h"

namespace {

// Each test gets its own temporary folder, and every helper defaults to test.ini. get returns
// empty bytes for a file that does not exist.
struct IniFixture : testing::Test {
  QTemporaryDir dir;
  QString path(const char* name = "test.ini") const { return dir.filePath(QString::fromLatin1(name)); }
  void put(const QByteArray& bytes, const char* name = "test.ini") {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray get(const char* name = "test.ini") const {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

// CRLF lines with comments, including an indented one, a repeated key, a second section that
// differs only in case, integer forms and a line without "=".
const QByteArray kSample =
    "; project settings\r\n"
    "[Velmora_Main]\r\n"
    "DefDirectory = C:\\DATA\\ \r\n"
    "  ; inner comment\r\n"
    "DefDirectory=second wins never\r\n"
    "Quoted=\"  padded  \"\r\n"
    "Odd='single\r\n"
    "\r\n"
    "[velmora_main]\r\n"
    "Later=ignored\r\n"
    "[Velmora_Environment]\r\n"
    "Acc=14\r\n"
    "Hex=$1F\r\n"
    "Hex2=0x20\r\n"
    "Bad=12abc\r\n"
    "NoEquals line\r\n";

}  // namespace

TEST_F(IniFixture, ReadsWithWindowsRules) {
  put(kSample);
  IniFile ini(path());
  struct Case { const char* section; const char* key; const char* expected; } cases[] = {
      {"VELMORA_MAIN", "defdirectory", "C:\\DATA\\"},  // case-insensitive, trimmed, first wins
      {"Velmora_Main", "Quoted", "  padded  "},        // one pair of quotes dropped
      {"Velmora_Main", "Odd", "'single"},              // unmatched quote kept
      {"Velmora_Main", "Later", "dflt"},               // only the first section of a name counts
      {"Velmora_Environment", "Acc", "14"},
      {"Velmora_Environment", "NoEquals line", "dflt"},
      {"Missing", "Acc", "dflt"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ini.ReadString(c.section, c.key, "dflt"), QString::fromLatin1(c.expected)) << c.key;
  // "$1F" reads as 31 and "0x20" as 32. "12abc" is not a whole number, so the default 7 comes back
  // instead of 12.
  EXPECT_EQ(ini.ReadInteger("Velmora_Environment", "Acc", 0), 14);
  EXPECT_EQ(ini.ReadInteger("Velmora_Environment", "Hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("Velmora_Environment", "Hex2", 0), 32);
  EXPECT_EQ(ini.ReadInteger("Velmora_Environment", "Bad", 7), 7);
  // "14" reads as true, and a missing key gives the default.
  EXPECT_TRUE(ini.ReadBool("Velmora_Environment", "Acc", false));
  EXPECT_FALSE(ini.ReadBool("Velmora_Environment", "Missing", false));
}

TEST_F(IniFixture, ListsSectionsAndKeysInFileOrder) {
  put(kSample);
  IniFile ini(path());
  // The repeated section in another case is not listed again.
  EXPECT_EQ(ini.ReadSections(), QStringList({"Velmora_Main", "Velmora_Environment"}));
  // Keys are listed with duplicates, and comment and blank lines are skipped.
  EXPECT_EQ(ini.ReadSection("velmora_main"), QStringList({"DefDirectory", "DefDirectory", "Quoted", "Odd"}));
  EXPECT_EQ(ini.ReadSectionValues("Velmora_Environment").first(), QStringLiteral("Acc=14"));
  EXPECT_EQ(ini.ReadSectionValues("Velmora_Main").mid(0, 2),
            QStringList({"DefDirectory=C:\\DATA\\", "DefDirectory=C:\\DATA\\"}));  // the first value wins
  EXPECT_TRUE(ini.SectionExists("VELMORA_ENVIRONMENT"));
  EXPECT_TRUE(ini.ValueExists("Velmora_Environment", "HEX"));
  EXPECT_FALSE(ini.ValueExists("Velmora_Environment", "Nope"));
}

TEST_F(IniFixture, EditingAKeyKeepsEveryOtherLine) {
  put(kSample);
  IniFile ini(path());
  // The key is found ignoring case and then written as "ACC". The new key goes after the section's
  // last key line, and the new section is added at the end using the file's CRLF line ends.
  ini.WriteString("velmora_environment", "ACC", "16");
  ini.WriteInteger("Velmora_Main", "NewKey", 5);
  ini.WriteBool("Brand New", "Flag", true);
  QByteArray expected = kSample;
  expected.replace("Acc=14", "ACC=16");
  expected.replace("Odd='single\r\n", "Odd='single\r\nNewKey=5\r\n");  // before the blank line
  expected += "[Brand New]\r\nFlag=1\r\n";
  EXPECT_EQ(get(), expected);
  // And a fresh reader sees the values.
  IniFile again(path());
  EXPECT_EQ(again.ReadInteger("Velmora_Environment", "Acc", 0), 16);
  EXPECT_TRUE(again.ReadBool("Brand New", "Flag", false));
}

TEST_F(IniFixture, EraseSectionAndDeleteKey) {
  // An LF file; section and key names are matched ignoring case.
  put("[A]\nx=1\ny=2\n[B]\nz=3\n");
  IniFile ini(path());
  ini.DeleteKey("a", "X");
  EXPECT_EQ(get(), QByteArray("[A]\ny=2\n[B]\nz=3\n"));  // LF file stays LF
  ini.EraseSection("a");
  EXPECT_EQ(get(), QByteArray("[B]\nz=3\n"));
  ini.EraseSection("missing");  // nothing happens
  EXPECT_EQ(get(), QByteArray("[B]\nz=3\n"));
}

TEST_F(IniFixture, EncodingFollowsTheFile) {
  // Byte E9 reads as é, and writing € stores the single byte 0x80.
  put("[S]\nk=caf\xE9\n");  // Windows-1252
  IniFile ansi(path());
  EXPECT_EQ(ansi.ReadString("S", "k", ""), QStringLiteral("caf\u00E9"));
  ansi.WriteString("S", "e", QStringLiteral("\u20AC"));
  EXPECT_EQ(get(), QByteArray("[S]\nk=caf\xE9\ne=\x80\n"));

  put("[S]\nk=caf\xC3\xA9\n", "u.ini");  // UTF-8 stays UTF-8
  IniFile utf(path("u.ini"));
  EXPECT_EQ(utf.ReadString("S", "k", ""), QStringLiteral("caf\u00E9"));
  utf.WriteString("S", "e", QStringLiteral("\u00FC"));
  EXPECT_EQ(get("u.ini"), QByteArray("[S]\nk=caf\xC3\xA9\ne=\xC3\xBC\n"));

  // A new file gets CRLF line ends.
  IniFile fresh(path("new.ini"));  // a character beyond Windows-1252 turns the file to UTF-8
  fresh.WriteString("S", "k", QStringLiteral("\u4E2D"));
  EXPECT_EQ(get("new.ini"), QByteArray("[S]\r\nk=\xE4\xB8\xAD\r\n"));
}

TEST_F(IniFixture, BadInputGivesAClearError) {
  // Garbage reads as lines that hold nothing; it never crashes.
  QByteArray garbage;
  // Multiplying by 7919 and keeping the low byte scatters all 256 byte values through the file.
  for (int i = 0; i < 4096; ++i) garbage += char((i * 7919) & 0xFF);
  put(garbage);
  IniFile ini(path());
  EXPECT_EQ(ini.ReadString("x", "y", "d"), QStringLiteral("d"));

  QFile big(path("big.ini"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  big.resize(IniFile::MaxFileSize + 1);
  big.close();
  // The constructor already reads the file, so the size limit throws there.
  EXPECT_THROW(IniFile(path("big.ini")), EIniFileException);

  // Constructing on a missing folder succeeds, and only the write throws.
  IniFile target(dir.filePath("no/such/folder/x.ini"));
  EXPECT_THROW(target.WriteString("S", "k", "v"), EIniFileException);
  // A key holding "=" would split at that sign when read back, and a value holding a line break
  // would become two lines.
  EXPECT_THROW(ini.WriteString("S", "a=b", "v"), EIniFileException);  // would not read back
  EXPECT_THROW(ini.WriteString("S", "k", "two\nlines"), EIniFileException);
}

TEST_F(IniFixture, ChangesByAnotherWriterAreSeen) {
  put("[S]\r\na=1\r\n");
  // Each read and write goes to the file as it is now, so the second object's key is not lost.
  // After the file is removed, reads give the default.
  IniFile first(path()), second(path());
  second.WriteString("S", "b", "2");
  EXPECT_EQ(first.ReadString("S", "b", ""), QStringLiteral("2"));
  first.WriteString("S", "c", "3");  // does not lose the other writer's key
  EXPECT_EQ(get(), QByteArray("[S]\r\na=1\r\nb=2\r\nc=3\r\n"));
  QFile::remove(path());
  EXPECT_EQ(second.ReadString("S", "a", "gone"), QStringLiteral("gone"));
}

TEST_F(IniFixture, BomAndMissingFinalLineEndAreKept) {
  put("\xEF\xBB\xBF[S]\r\nk=\xC3\xA9");
  IniFile ini(path());
  EXPECT_EQ(ini.ReadString("S", "k", ""), QStringLiteral("\u00E9"));
  ini.WriteString("S", "n", "1");
  // The byte-order mark stays, the new key gets a CRLF separator before it, and the file still
  // ends without a final line end.
  EXPECT_EQ(get(), QByteArray("\xEF\xBB\xBF[S]\r\nk=\xC3\xA9\r\nn=1"));
}

// Only the file's own byte-order mark is taken off: a second one is the first
// character of the first line and stays there, write after write.
TEST_F(IniFixture, ASecondByteOrderMarkIsTextAndSurvivesWrites) {
  const QByteArray bom = "\xEF\xBB\xBF";
  put(bom + bom + "[S]\r\nk=1\r\n");
  // Each round uses a fresh IniFile, so the second mark must survive being read and written again
  // every time.
  for (int round = 0; round < 3; ++round) {
    IniFile ini(path());
    EXPECT_FALSE(ini.SectionExists("S"));  // its line begins with the mark, not with "["
    ini.WriteString("T", "n", QString::number(round));
    const QByteArray after = get();
    EXPECT_TRUE(after.startsWith(bom + bom + "[S]\r\nk=1\r\n")) << after.toStdString();
    EXPECT_EQ(IniFile(path()).ReadString("T", "n", ""), QString::number(round));
  }
}
