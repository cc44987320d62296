/*
 * Tests the folder-name helpers: trailing-delimiter handling, the temp and special folders under
 * the home, "{name}" macro expansion, command-line tokens and environment values. It also tests
 * the save, open and folder prompts answered by the scripted prompt service. Several tests set the
 * shared runtime or scripted prompt state, then read it back after the call.
 */
#include <QDir>
#include <gtest/gtest.h>

#include "runtime/folders.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"

namespace {
const QString S(const char* s) { return QString::fromUtf8(s); }
}

// Trailing delimiters are removed, doubled ones included, except where the delimiter is the root
// itself as in "C:\\", "\\" or "/".
TEST(Folders, WithoutPathDelimiterKeepsTheRoot) {
  struct Case { const char* in; const char* want; } cases[] = {
      {"C:\\DATA\\\\", "C:\\DATA"}, {"C:\\", "C:\\"}, {"C:", "C:"}, {"\\", "\\"},
      {"\\\\server\\share\\", "\\\\server\\share"}, {"/home/u/", "/home/u"}, {"/", "/"}, {"", ""}};
  for (auto c : cases) EXPECT_EQ(WithoutPathDelimiter(S(c.in)), S(c.want)) << c.in;
}

// An empty name stays empty rather than becoming a bare delimiter. A name already ending in "\\"
// is left as it is.
TEST(Folders, WithPathDelimiter) {
  EXPECT_EQ(WithPathDelimiter(S("")), S(""));
  EXPECT_EQ(WithPathDelimiter(S("/a")), S("/a/"));
  EXPECT_EQ(WithPathDelimiter(S("C:\\a\\")), S("C:\\a\\"));
}

TEST(Folders, TempFolderEndsWithADelimiterAndLivesUnderTheHome) {
  const QString t = TempFolder();
  EXPECT_TRUE(t.endsWith(u'/'));
  EXPECT_TRUE(IsFolder(t));
  EXPECT_TRUE(t.startsWith(QDir(VelmoraHome()).absolutePath())) << t.toStdString();
}

// Macro names match without case. "{USERDOCS} \\x" shows that the space and delimiter after the
// brace are dropped in favour of the folder's own delimiter. An unknown special folder name gives
// "".
TEST(Folders, SpecialFoldersAndMacros) {
  const QString docs = SpecialFolderPath(S("userdocs"));
  EXPECT_FALSE(docs.isEmpty());
  EXPECT_TRUE(docs.startsWith(VelmoraHome()));
  EXPECT_EQ(SpecialFolderPath(S("nosuch")), S(""));
  EXPECT_EQ(ExpandFolderMacros(S("{userdocs}\\Velmora Vivede\\Rezivud\\")),
            WithPathDelimiter(docs) + S("Velmora Vivede\\Rezivud\\"));
  EXPECT_EQ(ExpandFolderMacros(S("{USERDOCS} \\x")), WithPathDelimiter(docs) + S("x"));
  EXPECT_EQ(ExpandFolderMacros(S("/plain/path/")), S("/plain/path/"));
}

// An unknown macro is replaced by the folder of the project ini file.
TEST(Folders, UnknownMacroFallsBackToTheProjectFolder) {
  Rt().ProjectIniFile = S("/projects/demo/velmora.ini");
  EXPECT_EQ(ExpandFolderMacros(S("{bogus}data")), S("/projects/demo/data"));
}

// A token containing a space is quoted when the line after the program is rebuilt. ParamAt past
// the last argument gives "".
TEST(Folders, CommandLineTokens) {
  SetCommandLine({S("/opt/my app/velmora"), S("/data/my file.ini")});
  EXPECT_EQ(ParamAt(1), S("/data/my file.ini"));
  EXPECT_EQ(ParamAt(2), S(""));
  EXPECT_EQ(CommandLineAfterProgram(), S("\"/data/my file.ini\""));
  SetCommandLine({S("velmora"), S("a.ini"), S("VOSCRIPT:EV X=1")});
  EXPECT_EQ(ParamAt(2), S("VOSCRIPT:EV X=1")) << "one argument stays one token";
}

TEST(Folders, LongEnvironmentValuesComeWhole) {
  const QByteArray value(1000, 'v');
  qputenv("VELMORA_TEST_LONG", value);
  EXPECT_EQ(EnvironmentValue(S("VELMORA_TEST_LONG")).size(), 1000);
  EXPECT_EQ(EnvironmentValue(S("VELMORA_TEST_UNSET_X")), S(""));
}

// The answer "/tmp/report" gets ".vot" added, and the chosen filter 1 replaces 2. A cancel returns
// false and leaves both name and filter as they were.
TEST(Folders, SavePromptAddsTheDefaultExtensionAndCancelChangesNothing) {
  QString name = S("start.vot");
  int filter = 2;
  ScriptedPrompts().Push({mrOk, true, S("/tmp/report"), 1});
  EXPECT_TRUE(PromptSaveFileName(S("Save As"), name, S("/tmp"), filter, S("Documents|*.vot|All|*.*"), S("vot")));
  EXPECT_EQ(name, S("/tmp/report.vot"));
  EXPECT_EQ(filter, 1);
  ScriptedPrompts().PushCancel();
  EXPECT_FALSE(PromptOpenFileName(S("Open"), name, S("/tmp"), filter, S("All|*.*"), S("")));
  EXPECT_EQ(name, S("/tmp/report.vot"));
  EXPECT_EQ(filter, 1);
}

// The prompt is shown the start folder without its trailing "/", and the answer comes back as
// typed.
TEST(Folders, PickFolderStartsWithoutTrailingDelimiter) {
  QString folder = S("/data/projects/");
  ScriptedPrompts().PushText(S("/data/other"));
  EXPECT_TRUE(PickFolder(S("Choose"), folder, false));
  EXPECT_EQ(folder, S("/data/other"));
  EXPECT_EQ(ScriptedPrompts().History().back().Text, S("/data/projects"));
}
