// Registry and settings built-ins on a fresh registry store (every test has
// its own per-user folder): REGREAD, REGWRITE, REGAPP, REGPROJECT, SYSVAR.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "builtinfixture.h"
#include "platform/registry.h"
#include "runtime/folders.h"
#include "runtime/windowlists.h"

namespace {

using SystemBuiltins = HookedBuiltinTest;

TEST_F(SystemBuiltins, RegistryValuesWrittenAndRead) {
  {
    // The inner block ends this Registry before the built-ins open the same store.
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Flags"), true));
    reg.WriteInteger(QStringLiteral("On"), 1);
    reg.WriteInteger(QStringLiteral("Off"), 0);
  }
  // The last argument is a Y or N flag: Y writes even into a key the fresh store lacks, while N or
  // an empty flag leaves a missing key alone and returns N. REGREAD matches key and name in any
  // case and reads the integers 1 and 0 as Y and N. A missing key gives 16.
  Check({
      {"REGWRITE", "\\Software\\Test, Name, Smith, Y", "Y"},
      {"REGREAD", "\\Software\\Test, Name", "Smith"},
      {"REGREAD", "\\SOFTWARE\\TEST, NAME", "Smith"},
      {"REGWRITE", "\\Software\\Test, Name, Y", "Y"},  // three arguments: the third is the flag
      {"REGREAD", "\\Software\\Test, Name", ""},
      {"REGWRITE", "\\Software\\Test, Name, 'Jones'", "", 33},
      {"REGWRITE", "\\Software\\Missing, Name, x, N", "N"},
      {"REGWRITE", "\\Software\\Missing, Name, x,", "N"},
      {"REGWRITE", "\\Software\\Test, Name, x, Q", "", 33},
      {"REGWRITE", "\\Software\\Test, , x, Y", "", 33},
      {"REGREAD", "\\Software\\Flags, On", "Y"},
      {"REGREAD", "\\Software\\Flags, Off", "N"},
      {"REGREAD", "\\Software\\Flags, Nothing", ""},
      {"REGREAD", "\\Software\\Missing, Name", "", 16},
      {"REGREAD", "\\Software\\Test", "", 33},
      {"REGREAD", "\\Software\\Test, ", "", 33},
  });
  // Shows that the N flag created nothing.
  Registry reg;
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\Software\\Missing")));
}

// Fixture with a temporary folder that SetPaths records as both roots.
class RegisterEntries : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    // A temporary folder that could not be made would leave an empty path, so the test stops here.
    ASSERT_TRUE(root_.isValid());
  }
  // The applications root is written without a trailing slash and the projects root with one; the
  // results below still join each with a single slash.
  void SetPaths() {
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(ProductRegistryKey() + QStringLiteral("Config"), true));
    reg.WriteString(QStringLiteral("Applications Path"), root_.path());
    reg.WriteString(QStringLiteral("Projects Path"), root_.path() + QStringLiteral("/projects/"));
  }
  // Integers come back as decimal text, so one comparison covers both kinds; a missing key gives
  // "<no key>".
  QString Value(const QString& key, const QString& name) {
    Registry reg;
    if (!reg.OpenKeyReadOnly(ProductRegistryKey() + key)) return QStringLiteral("<no key>");
    return reg.GetDataType(name) == RegDataType::Integer ? QString::number(reg.ReadInteger(name))
                                                         : reg.ReadString(name);
  }
  QTemporaryDir root_;
};

// No roots are recorded without SetPaths, so both built-ins fail with 104.
TEST_F(RegisterEntries, WithoutTheNavigatorsFoldersGives104) {
  Check({{"REGAPP", "Demo, Y", "", 104}, {"REGPROJECT", "Demo, N", "", 104}});
}

TEST_F(RegisterEntries, NewEntriesGetAFolderAndTheirValues) {
  SetPaths();
  const QString folder = root_.path() + QStringLiteral("/Demo/");
  EXPECT_EQ(Call("REGAPP", "Demo, My demo, Copyright 2024, START.PRG, BEGIN, Y"), folder);
  EXPECT_EQ(State(), 0);
  EXPECT_TRUE(QFileInfo(folder).isDir());
  const QString key = QStringLiteral("Applications\\Demo");
  EXPECT_EQ(Value(key, "Path"), folder);
  EXPECT_EQ(Value(key, "Description"), "My demo");
  EXPECT_EQ(Value(key, "Copyright"), "Copyright 2024");
  EXPECT_EQ(Value(key, "StartProg"), "START.PRG");
  EXPECT_EQ(Value(key, "StartLabel"), "BEGIN");
  EXPECT_EQ(Value(key, "New Window"), "1");

  // Registered again: the folder stays, given values replace the old ones.
  EXPECT_EQ(Call("REGAPP", "Demo, Other, , , , N"), folder);
  EXPECT_EQ(Value(key, "Description"), "Other");
  EXPECT_EQ(Value(key, "Copyright"), "Copyright 2024");
  EXPECT_EQ(Value(key, "New Window"), "0");

  // A new name whose folder exists already is numbered.
  QDir(root_.path()).mkdir(QStringLiteral("Used"));
  // The folder "Used" exists though no entry has that name, so the entry and its folder become
  // "Used(1)" and nothing goes under "Used".
  EXPECT_EQ(Call("REGAPP", "Used, Y"), root_.path() + QStringLiteral("/Used(1)/"));
  EXPECT_EQ(Value(QStringLiteral("Applications\\Used(1)"), "New Window"), "1");
  EXPECT_EQ(Value(QStringLiteral("Applications\\Used"), "Path"), "<no key>");

  // REGPROJECT follows the same rules under the projects root and the Projects key.
  EXPECT_EQ(Call("REGPROJECT", "Plan, Planning, , , , N"), root_.path() + QStringLiteral("/projects/Plan/"));
  EXPECT_EQ(Value(QStringLiteral("Projects\\Plan"), "Description"), "Planning");
}

TEST_F(RegisterEntries, BadArguments) {
  SetPaths();
  Check({
      {"REGAPP", "Demo, Maybe", "", 33},  // two arguments: the second is the flag
      {"REGAPP", "Y", "", 33},            // no name
      {"REGAPP", ", Y", "", 33},
  });
  // In syntax-check mode REGAPP returns empty and makes no folder.
  Ev().SyntaxCheckOnly = true;
  EXPECT_EQ(Call("REGAPP", "Checked, Y"), "");
  Ev().SyntaxCheckOnly = false;
  EXPECT_FALSE(QFileInfo::exists(root_.path() + QStringLiteral("/Checked")));
}

TEST_F(SystemBuiltins, SysVarChangesLimitsAndFolders) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // With the hook cleared, a folder is accepted if it exists or can be made.
  BuiltinHooks().CheckDefaultDirectory = nullptr;  // folders that exist or can be made
  // Limits take a number or number text, and names match in any case; an unknown name or a value
  // that is not a number gives 33.
  Check({
      {"SYSVAR", "'WPMAX', 3", ""},
      {"SYSVAR", "'memmax', '4'", ""},
      {"SYSVAR", "'SCRMAX', 'many'", "", 33},
      {"SYSVAR", "'X', 1", "", 33},
  });
  EXPECT_EQ(Windows().WPMaxFiles, 3);
  EXPECT_EQ(Windows().MemMaxFiles, 4);
  const QString sub = dir.path() + QStringLiteral("/data");
  EXPECT_EQ(Call("SYSVAR", QStringLiteral("'DEFDATADIR', '%1'").arg(sub)), "");
  EXPECT_EQ(State(), 0);
  // The value is upper-cased; the existing levels keep their case.
  EXPECT_EQ(Rt().DefDataDir, dir.path() + QStringLiteral("/DATA/"));
  EXPECT_TRUE(QFileInfo(dir.path() + QStringLiteral("/DATA")).isDir());
  // A value that is no local folder is still taken: upper-cased, with a slash added.
  Call("SYSVAR", "'DEFPUBDIR', 'http://example.com/pub'");
  EXPECT_EQ(Rt().DefPubDir, "HTTP://EXAMPLE.COM/PUB/");
  // The project's own check decides where it is installed.
  BuiltinHooks().CheckDefaultDirectory = [](const QString& key, QString&) { return key != "DefLibDir"; };
  const QString before = Rt().DefLibDir;
  Call("SYSVAR", QStringLiteral("'DEFLIBDIR', '%1'").arg(sub));
  EXPECT_EQ(Rt().DefLibDir, before);
}

TEST_F(SystemBuiltins, InfoSysWritesThroughTheReportService) {
  QString file, memoryFile;
  // INFOSYS passes both file names, upper-cased, to this hook.
  BuiltinHooks().WriteSystemInfo = [&](const QString& f, const QString& m) {
    file = f;
    memoryFile = m;
  };
  EXPECT_EQ(Call("INFOSYS", "'info.txt', 'info.mem'"), "");
  // Cleared at once, because the lambda holds references to locals of this test.
  BuiltinHooks().WriteSystemInfo = nullptr;
  EXPECT_EQ(file, "INFO.TXT");
  EXPECT_EQ(memoryFile, "INFO.MEM");
  // A single argument ends in state 54.
  Call("INFOSYS", "'x.txt'");
  EXPECT_EQ(State(), 54);
}

}  // namespace
