// File and folder built-ins on a temporary folder tree: name parts, existence,
// attributes, dates, renames, copies (local and to web servers), the listing
// into memory variables and the folder prompt.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "builtinfixture.h"
#include "../support/testenv.h"
#include "platform/ftpclient.h"
#include "runtime/errorcodes.h"
#include "runtime/prompts.h"

namespace {

class FileBuiltins : public HookedBuiltinTest {
 protected:
  void SetUp() override {
    HookedBuiltinTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    Make("a.txt", "alpha");
    Make("b.TXT", "bravo");
    Make("c.dat", "charlie");
    Make(".h.txt", "hidden");
    Make("r.txt", "read only");
    QFile::setPermissions(Path("r.txt"), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    QDir(dir_.path()).mkdir(QStringLiteral("sub"));
  }
  void TearDown() override {
    QFile::setPermissions(Path("r.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    HookedBuiltinTest::TearDown();
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  void Make(const QString& name, const QByteArray& bytes) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray Read(const QString& name) const {
    QFile f(Path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // Runs a table whose texts hold "%D" for the folder of the tree.
  void CheckIn(std::initializer_list<BuiltinCase> cases) {
    for (const BuiltinCase& c : cases) {
      const QString args = QString::fromUtf8(c.Args).replace(QLatin1String("%D"), dir_.path());
      const QString expected = QString::fromUtf8(c.Result).replace(QLatin1String("%D"), dir_.path());
      const QString result = Call(QString::fromLatin1(c.Name), args);
      const std::string label = QStringLiteral("%1(%2)").arg(QLatin1String(c.Name), args).toStdString();
      EXPECT_EQ(State(), c.Code) << label;
      if (c.Code == 0) {
        EXPECT_EQ(result, expected) << label;
      }
    }
  }
  QTemporaryDir dir_;
};

TEST_F(FileBuiltins, NameParts) {
  Check({
      {"FILENAME", "C:\\A\\B.TXT", "B.TXT"},
      {"FILENAMES", "C:\\A\\B.TXT", "B.TXT"},  // compared by its first letters
      {"FILENAME", "'HTTP://www.example.com/docs/'", ""},
      {"FILENAME", "'HTTP://www.example.com/docs/page.htm'", "page.htm"},
      {"FILEPATH", "C:\\A\\B.TXT", "C:\\A\\"},
      {"FILEPATH", "'FTP://host/dir/file.txt'", "FTP://host/dir/"},
      {"FILEPATH", "B.TXT", ""},
      {"FILEEXT", "C:\\A\\B.TXT", ".TXT"},
      {"FILEEXT", "C:\\A.B\\C", ""},
  });
}

TEST_F(FileBuiltins, ExistenceAttributesAndDeletion) {
  CheckIn({
      {"FILEEXISTS", "%D/a.txt", "Y"},
      {"FILEEXISTS", "%D/A.TXT", "Y"},  // found without regard to case
      {"FILEEXISTS", "%D/zz.txt", "N"},
      {"FILEEXISTS", "'%D/b.txt'", "Y"},
      {"FILEATTR", "%D/a.txt", "32"},
      {"FILEATTR", "%D/r.txt", "33"},
      {"FILEATTR", "%D/.h.txt", "34"},
      {"FILEATTR", "%D/sub", "16"},
      {"FILEATTR", "%D/zz.txt", "-1"},
      {"FILEDELETE", "%D/zz.txt", "N"},
      {"FILEDELETE", "%D/C.DAT", "Y"},
      {"FILEEXISTS", "%D/c.dat", "N"},
  });
}

TEST_F(FileBuiltins, SyntaxCheckDeletesNothingAndAnswersN) {
  Ev().SyntaxCheckOnly = true;
  EXPECT_EQ(Call("FILEDELETE", Path("a.txt")), "N");
  Ev().SyntaxCheckOnly = false;
  EXPECT_TRUE(QFileInfo::exists(Path("a.txt")));
}

TEST_F(FileBuiltins, SetAttributesAddsTheLetters) {
  CheckIn({
      {"FILESETATTR", "'%D/a.txt', 'R'", "0"},
      {"FILEATTR", "%D/a.txt", "33"},
      {"FILESETATTR", "'%D/a.txt', 'rr'", "0"},  // 1 + 1 = 2: hidden, no longer read-only
      {"FILEATTR", "%D/a.txt", "32"},
      {"FILESETATTR", "'%D/a.txt', 'N'", "0"},  // 63 holds the read-only bit
      {"FILEATTR", "%D/a.txt", "33"},
      {"FILESETATTR", "'%D/a.txt', ''", "0"},
      {"FILESETATTR", "'%D/zz.txt', 'R'", "", 107},
      {"FILESETATTR", "'%D/a.txt'", "", 5},
  });
}

TEST_F(FileBuiltins, DatesSetAndRead) {
  CheckIn({
      {"FILESETDATE", "'%D/a.txt', '3/10/2024 1:02:03 PM'", "0"},
      {"FILEDATE", "%D/a.txt", "3/10/2024 1:02:03 PM"},
      {"FILEDATE", "%D/zz.txt", "", 2},
      {"FILESETDATE", "'%D/zz.txt', '3/10/2024'", "", 2},
      {"FILESETDATE", "'%D/a.txt', 'soon'", "", 107},
  });
}

TEST_F(FileBuiltins, RenamesAndExtensions) {
  CheckIn({
      {"FILERENAME", "'%D/a.txt', '%D/a2.txt'", "Y"},
      {"FILEEXISTS", "%D/a2.txt", "Y"},
      {"FILERENAME", "'%D/a2.txt', '%D/b.TXT'", "N", 107},  // the target exists
      {"FILERENAME", "'%D/zz.txt', '%D/yy.txt'", "N", 107},
      {"FILESETEXT", "'%D/a2.txt', '.bak'", "%D/a2.bak"},
      {"FILESETEXT", "'%D/zz.txt', '.bak'", "", 107},
  });
  EXPECT_EQ(Read("a2.bak"), "alpha");
}

TEST_F(FileBuiltins, CopiesLocally) {
  CheckIn({
      {"FILECOPY", "'%D/a.txt', '%D/sub/copy.txt'", ""},
      {"FILECOPY", "'%D/b.txt', '%D/sub/copy.txt'", ""},  // over an existing copy
      {"FILECOPY", "'%D/zz.txt', '%D/sub/z.txt'", "", 107},
      {"FILECOPY", "'%D/a.txt', 'HTTP://www.example.com/a.txt'", "", 33},
      {"FILECOPY", "'FILE://x/a.txt', '%D/f.txt'", "", 107},
      {"FILECOPY", "'%D/a.txt'", "", 5},
  });
  EXPECT_EQ(Read("sub/copy.txt"), "bravo");
  EXPECT_FALSE(QFileInfo::exists(Path("sub/z.txt")));
  Ev().SyntaxCheckOnly = true;
  Call("FILECOPY", QStringLiteral("'%1', '%2'").arg(Path("a.txt"), Path("sub/checked.txt")));
  Ev().SyntaxCheckOnly = false;
  EXPECT_FALSE(QFileInfo::exists(Path("sub/checked.txt")));
}

TEST_F(FileBuiltins, HttpSourcesComeThroughTheHttpService) {
  BuiltinHooks().HttpDownload = [](const QString& url, QByteArray& data, QString&) {
    data = url.endsWith(QLatin1String("empty")) ? QByteArray() : QByteArray("page of ") + url.toLatin1();
    return true;
  };
  CheckIn({
      {"FILECOPY", "'HTTP://example.com/p', '%D/p.htm'", ""},
      {"FILECOPY", "'HTTP://example.com/empty', '%D/e.htm'", "", 30},
  });
  BuiltinHooks().HttpDownload = nullptr;
  EXPECT_EQ(Read("p.htm"), "page of HTTP://example.com/p");
  EXPECT_EQ(Call("FILECOPY", QStringLiteral("'HTTP://example.com/p', '%1'").arg(Path("q.htm"))), "");
  EXPECT_EQ(State(), 30);  // no HTTP client
}

TEST_F(FileBuiltins, FtpAsksForALoginAndCancelGives140) {
  ScriptedPrompts().PushCancel();
  CheckIn({{"FILECOPY", "'%D/a.txt', 'FTP://127.0.0.1:1/in/a.txt'", "", 140}});
  ASSERT_EQ(ScriptedPrompts().History().size(), 1u);
  EXPECT_EQ(ScriptedPrompts().History()[0].What, "input");
}

TEST_F(FileBuiltins, FtpNamesThatCannotBeUsed) {
  CheckIn({
      {"FILECOPY", "'%D/a.txt', 'FTP://u:p@127.0.0.1:1/'", "", 107},   // no remote file
      {"FILECOPY", "'%D/a.txt', 'FTP://u:p@127.0.0.1:1'", "", 107},
      {"FILECOPY", "'%D/zz.txt', 'FTP://u:p@127.0.0.1:1/in/zz.txt'", "", 30},  // nothing to send
  });
}

// A user name and password given for one host are never offered to another.
TEST_F(FileBuiltins, FtpCredentialsBelongToTheirHost) {
  FtpClientMain().ConnectTimeoutSeconds = 2;
  // Nothing listens on port 1: the transfer fails after the login was taken.
  CheckIn({{"FILECOPY", "'%D/a.txt', 'FTP://alice:secret@127.0.0.1:1/in/a.txt'", "", 30}});
  EXPECT_EQ(FtpClientMain().UserName, "alice");
  EXPECT_FALSE(ErrorInfo().LastErrorDescription.isEmpty());
  // The same host keeps them: no question.
  CheckIn({{"FILECOPY", "'%D/a.txt', 'FTP://127.0.0.1:1/in/b.txt'", "", 30}});
  EXPECT_TRUE(ScriptedPrompts().History().empty());
  // Another host asks again; Cancel sends nothing.
  ScriptedPrompts().PushCancel();
  CheckIn({{"FILECOPY", "'%D/a.txt', 'FTP://localhost:1/in/a.txt'", "", 140}});
  ASSERT_EQ(ScriptedPrompts().History().size(), 1u);
  EXPECT_TRUE(FtpClientMain().UserName.isEmpty());
  EXPECT_TRUE(FtpClientMain().PassWord.isEmpty());
  EXPECT_EQ(FtpClientMain().HostName, "localhost");
}

TEST_F(FileBuiltins, FtpLoginAnsweredAtThePrompt) {
  FtpClientMain().ConnectTimeoutSeconds = 2;
  ScriptedPrompts().PushText(QStringLiteral("bob"));
  ScriptedPrompts().PushText(QStringLiteral("pw"));
  CheckIn({{"FILECOPY", "'FTP://127.0.0.1:1/out/x.txt', '%D/x.txt'", "", 30}});
  EXPECT_EQ(FtpClientMain().UserName, "bob");
  EXPECT_EQ(FtpClientMain().HostDirName, "/out/");
  EXPECT_EQ(FtpClientMain().HostFileName, "x.txt");
  EXPECT_FALSE(QFileInfo::exists(Path("x.txt")));
}

TEST_F(FileBuiltins, ListsIntoMemoryVariablesByKind) {
  SetVar(QStringLiteral("KEEP"), QStringLiteral("1"));
  struct {
    const char* Kinds;
    QStringList Names;
  } cases[] = {
      {"N", {"a.txt", "b.TXT"}},
      {"R", {"r.txt"}},
      {"NR", {"a.txt", "b.TXT", "r.txt"}},
      {"H", {}},
      {"AH", {".h.txt", "a.txt", "b.TXT", "r.txt"}},
      {"X", {}},
  };
  for (const auto& c : cases) {
    Store().ClearAllStartingWith(Vars().CurrentMemoryFile(), QStringLiteral("F("));
    const QString result = Call("FILELIST", QStringLiteral("'*.txt', '%1', '%2'").arg(dir_.path(), c.Kinds));
    EXPECT_EQ(State(), 0) << c.Kinds;
    EXPECT_EQ(result, QString::number(c.Names.size())) << c.Kinds;
    for (int i = 0; i < c.Names.size(); ++i)
      EXPECT_EQ(Eval(QStringLiteral("F(%1)").arg(i + 1)), c.Names[i]) << c.Kinds;
  }
  // Two arguments list the normal files.
  EXPECT_EQ(Call("FILELIST", QStringLiteral("'*.DAT', '%1'").arg(dir_.path())), "1");
  EXPECT_EQ(Eval("F(1)"), "c.dat");
  Ev().SyntaxCheckOnly = true;
  EXPECT_EQ(Call("FILELIST", QStringLiteral("'*', '%1', 'N'").arg(dir_.path())), "0");
  Ev().SyntaxCheckOnly = false;
  EXPECT_EQ(Call("FILELIST", "'*'"), "");
  EXPECT_EQ(State(), 5);
}

TEST_F(FileBuiltins, ListWithoutAMemoryFileIsFileNotFound) {
  ASSERT_TRUE(Vars().CurrentMemoryFile().isEmpty());
  Call("FILELIST", QStringLiteral("'*.txt', '%1', 'N'").arg(dir_.path()));
  EXPECT_EQ(State(), 2);
}

TEST_F(FileBuiltins, FolderPromptAndEnvironment) {
  ScriptedPrompts().PushText(Path("sub"));
  EXPECT_EQ(Call("DIR", QStringLiteral("'%1'").arg(dir_.path())), Path("sub"));
  ASSERT_EQ(ScriptedPrompts().History().size(), 1u);
  EXPECT_EQ(ScriptedPrompts().History()[0].Caption, "Select Folder");
  EXPECT_EQ(ScriptedPrompts().History()[0].Text, dir_.path());
  ScriptedPrompts().PushCancel();
  EXPECT_EQ(Call("DIR", ""), "");
  EXPECT_EQ(State(), 0);

  qputenv("VELMORA_TEST_VALUE", "forty two");
  Check({
      {"GETENV", "VELMORA_TEST_VALUE", "forty two"},
      {"GETENV", "VELMORA_TEST_NO_SUCH_VALUE", ""},
      {"GETFOLDER", "NO SUCH FOLDER", ""},
  });
  Ev().SyntaxCheckOnly = true;
  EXPECT_EQ(Call("GETENV", "VELMORA_TEST_VALUE"), "");
  Ev().SyntaxCheckOnly = false;
  qunsetenv("VELMORA_TEST_VALUE");
}

// Through the evaluator: the key IL compares the names before the arguments.
TEST_F(FileBuiltins, KeyComparesNamesFirst) {
  EXPECT_EQ(Eval(QStringLiteral("FILEEXISTS(%1/a.txt)").arg(dir_.path())), "Y");
  Eval("FILEZAP(x)");
  EXPECT_EQ(State(), 54);
  Eval("ZIRCON(x)");  // the key of DIR, no name of it
  EXPECT_EQ(State(), 5);
}

}  // namespace
