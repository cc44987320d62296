// Start-up and the main window's life: the sequence and its progress texts, the
// failure that stops the program, the three forms, the state kept across runs,
// and the real program started on a small project.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QGuiApplication>

#include "shell/commanddialog.h"
#include "platform/registry.h"
#include "shell/aboutbox.h"
#include "shell/application.h"
#include "shell/config.h"
#include "runtime/folders.h"
#include "shell/mainform.h"
#include "shell/preferences.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "shell/startup.h"
#include "shell/waitcontrol.h"

namespace {

// Creates the parent folders first, so the target may lie in a folder that does not exist yet, and
// truncates any earlier content.
void WriteStartupText(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

struct StartupFixture : testing::Test {
  QTemporaryDir project;
  QString ini;
  void SetUp() override {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // The store file is removed and then the in-memory copy is forgotten, so no saved state from
    // an earlier test reaches this one.
    QFile::remove(RegistryStoreFile());
    ForgetRegistryStore();
    ini = project.filePath("shop.ini");
    QDir().mkpath(project.filePath("data"));
    // DefDirectory and DefDataDir are relative, and the first test expects DefDataDir to resolve
    // under the project folder.
    WriteStartupText(ini, "[Velmora_UserApplication]\r\nApplicationTitle=Shop\r\n[Velmora_Main]\r\nDefDirectory=.\r\n"
                   "DefDataDir=data\r\n");
    SetCommandLine({QStringLiteral("velmora"), ini});
  }
  void TearDown() override {
    // Destroys any forms the test created and removes the working folder that StartUp makes.
    DestroyApplicationForms();
    RemoveWorkingFolder();
  }
};

}  // namespace

TEST_F(StartupFixture, SequenceShowsItsProgressAndReadsTheProject) {
  QStringList shown;
  // The callback captures the local list by reference, so it is cleared again before the list goes
  // out of scope.
  SetStartupStatusDisplay([&](const QString& t) { shown << t; });
  ASSERT_TRUE(StartUp());
  SetStartupStatusDisplay(nullptr);
  // The fourth progress text, "Scripting", is only shown when the main window is first shown, so
  // it is absent here.
  EXPECT_EQ(shown, (QStringList{"Processing Parameters", "Checking Database Requirements", "Loading Preferences"}));
  EXPECT_EQ(Rt().ProjectIniFile, ini);
  EXPECT_EQ(Rt().DefDataDir, WithPathDelimiter(project.filePath("data")));
  // The program appends its own suffix to the INI's ApplicationTitle.
  EXPECT_EQ(Config().ApplicationTitle, QStringLiteral("Shop - Velmora Vivede Rezivud 2018"));
  EXPECT_EQ(Rt().StateCode, 0);
  EXPECT_TRUE(ScriptedPrompts().History().empty());
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(WithoutPathDelimiter(Rt().WorkingFolder)).constData(), &st), 0);
  // Masking the mode with 077 tests the group and other permission bits, which must all be clear.
  EXPECT_EQ(st.st_mode & 077, 0u) << "the working folder is the user's alone";
  EXPECT_TRUE(IsFolder(Rt().WebCacheFolder));
  EXPECT_TRUE(Rt().FilePrinterWords.contains(QStringLiteral("NUL:")));
}

TEST_F(StartupFixture, ABareIniNameMissingFromTheProjectsFolderIsReportedWhereItWasLookedFor) {
  // A name with no folder part is looked up in ProjectsFolder, so the message must name that
  // folder followed by the file.
  SetCommandLine({QStringLiteral("velmora"), QStringLiteral("none.ini")});
  EXPECT_FALSE(StartUp());
  ASSERT_EQ(ScriptedPrompts().History().size(), 1u);
  const QString text = ScriptedPrompts().History()[0].Text;
  EXPECT_TRUE(text.startsWith(QStringLiteral("Initialisation file not found on path ") + Rt().ProjectsFolder +
                              QStringLiteral("none.ini")))
      << text.toStdString();
}

TEST_F(StartupFixture, MissingIniStopsTheProgram) {
  // The INI lies inside a folder that does not exist, so start-up has nothing to read.
  SetCommandLine({QStringLiteral("velmora"), project.filePath("nosuch/none.ini")});
  EXPECT_FALSE(StartUp());
  EXPECT_EQ(Rt().StateCode, ErrShuttingDown);
  EXPECT_TRUE(TerminationRequested());
  EXPECT_NE(TerminationExitCode(), 0);
  ASSERT_EQ(ScriptedPrompts().History().size(), 1u);
  const auto& box = ScriptedPrompts().History()[0];
  EXPECT_TRUE(box.Text.startsWith(QStringLiteral("Initialisation file not found on path")));
  EXPECT_TRUE(box.Text.endsWith(QStringLiteral("\r\rThis program will now terminate.")));
  EXPECT_EQ(box.Caption, QStringLiteral("Error"));
  QStringList shown;
  // After a failed start-up, ShowStartupStatus must no longer pass text to the display.
  SetStartupStatusDisplay([&](const QString& t) { shown << t; });
  ShowStartupStatus(QStringLiteral("Scripting"));
  SetStartupStatusDisplay(nullptr);
  EXPECT_TRUE(shown.isEmpty()) << "a closing system shows no progress";
}

TEST_F(StartupFixture, SecondInstanceGetsAWorkingFolderOfItsOwn) {
  ASSERT_TRUE(StartUp());
  const QString first = Rt().WorkingFolder;
  const int firstLock = WorkingFolders().FolderLockFd;
  // The first descriptor stays open, so its lock is still held; the second StartUp must then make
  // a private UHOME1 subfolder.
  WorkingFolders().FolderLockFd = -1;  // the first instance keeps its lock
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(Rt().WorkingFolder, first + QStringLiteral("UHOME1/"));
  EXPECT_TRUE(WorkingFolders().PrivateFolderCreated);
  RemoveWorkingFolder();
  // The saved descriptor is closed by hand because the state no longer refers to it.
  EXPECT_FALSE(QFileInfo::exists(first + QStringLiteral("UHOME1"))) << "removed when that instance ends";
  ::close(firstLock);
}

TEST_F(StartupFixture, FormsAreMadeInOrderAndTheStateOutlivesTheRun) {
  CreateApplicationForms();
  // The forms are expected in this creation order, with the main form first.
  EXPECT_EQ(Forms().CreationOrder, (QStringList{"SysIntMainForm", "SysIntCommandDialog", "WPToolbarDlg"}));
  TSysIntMainForm* main = Forms().MainForm;
  ASSERT_TRUE(main);
  ASSERT_TRUE(main->StartupSucceeded());
  EXPECT_TRUE(main->SplashBox) << "the first instance shows the splash";
  EXPECT_FALSE(Forms().CommandDialog->isVisible());
  main->show();
  EXPECT_EQ(StartupStatusHistory(),
            (QStringList{"Processing Parameters", "Checking Database Requirements", "Loading Preferences", "Scripting"}));
  EXPECT_FALSE(main->SplashBox) << "gone after the first show";
  EXPECT_EQ(main->windowTitle(), QStringLiteral("Shop - Velmora Vivede Rezivud 2018"));
  // ScaleToRes of -1 goes with the automatic zoom, which must be at least 100.
  EXPECT_GE(Rt().Zoom, 100) << "an automatic zoom";
  EXPECT_EQ(Rt().ScaleToRes, -1);

  TSysIntCommandDialog* cmd = Forms().CommandDialog;
  // The status line's command button brings the command window in its address-bar mode.
  ASSERT_TRUE(main->CommandBut);
  EXPECT_EQ(main->CommandBut->text(), QStringLiteral("Address"));
  main->CommandBut->click();
  EXPECT_TRUE(cmd->isVisible());
  EXPECT_EQ(cmd->Mode(), CommandInputMode::Address);
  cmd->SingleCommand1Click();
  cmd->hide();
  // Twenty-five commands are added, but after the restart only the first twenty (EV X=0 to EV
  // X=19) are expected back.
  for (int i = 0; i < 25; ++i) cmd->CommandCombo->addItem(QStringLiteral("EV X=%1").arg(i));
  cmd->AddressBar1->addItem(QStringLiteral("HOME.SCR"));
  // The zoom bar value is expected to be saved at close and to return as Rt().Zoom after the
  // restart.
  main->ZoomBar->setValue(140);
  EXPECT_TRUE(main->close());
  DestroyApplicationForms();

  // A second start, as after a restart of the program.
  ResetTestState(/*freshHome=*/false);
  // The home folder was kept, so the store file is still on disk; forgetting the cached copy makes
  // the second start read it back from there.
  ForgetRegistryStore();
  SetCommandLine({QStringLiteral("velmora"), ini});
  CreateApplicationForms();
  Forms().MainForm->show();
  cmd = Forms().CommandDialog;
  ASSERT_EQ(cmd->CommandCombo->count(), 20);
  EXPECT_EQ(cmd->CommandCombo->itemText(0), QStringLiteral("EV X=0"));
  EXPECT_EQ(cmd->CommandCombo->itemText(19), QStringLiteral("EV X=19"));
  EXPECT_EQ(cmd->AddressHistory(), (QStringList{"HOME.SCR"}));
  EXPECT_EQ(Rt().Zoom, 140);
  EXPECT_EQ(cmd->Mode(), CommandInputMode::Address);
}

TEST(AboutBox, SplashCarriesTheProgressLine) {
  TAboutBox box;
  EXPECT_EQ(box.windowTitle(), QStringLiteral("About"));
  EXPECT_EQ(box.BuildLine->text(), QStringLiteral("Service Release D. Build No. 142. Built On 10 December 2018"));
  TWait* wait = box.MakeSplash();
  EXPECT_EQ(wait->objectName(), QStringLiteral("WaitDisplay"));
  // The splash's progress control has fixed geometry and a 40 ms interval.
  EXPECT_EQ(wait->geometry(), QRect(8, 292, 395, 25));
  EXPECT_EQ(wait->Interval(), 40);
  EXPECT_EQ(wait->InfoCaption(), QStringLiteral("Initialising"));
  EXPECT_FALSE(box.Button1->isVisible());
  EXPECT_FALSE(box.isModal());
}

TEST(WaitControl, CountsDownAndResets) {
  TWait w;
  // A numeric caption sets the count: "3" steps down to "2", and after the third step the control
  // stops and shows "3" again.
  w.SetCaption(QStringLiteral("3"));
  w.Start();
  EXPECT_TRUE(w.Running());
  w.Step();
  EXPECT_EQ(w.Caption(), QStringLiteral("2"));
  w.Step();
  w.Step();
  EXPECT_FALSE(w.Running());
  EXPECT_EQ(w.Caption(), QStringLiteral("3"));
  TWait none;
  // A caption that is not a number gives the default total of 15, which also becomes the caption.
  none.SetCaption(QStringLiteral("abc"));
  none.Start();
  EXPECT_EQ(none.Total(), 15);
  EXPECT_EQ(none.Caption(), QStringLiteral("15"));
  none.Stop();
}

// The real program on a small project, offscreen: it comes up, and a close
// request of the session (SIGTERM) saves its state and ends it with the
// signal's status, 128 + 15.
TEST(Program, StartsOnAProjectAndExitsCleanly) {
  const QString binary = qEnvironmentVariable("VELMORA_BINARY");
  ASSERT_FALSE(binary.isEmpty()) << "VELMORA_BINARY is set by CTest";
  QTemporaryDir home, project;
  WriteStartupText(project.filePath("tiny.ini"), "[Velmora_Main]\r\nDefDirectory=.\r\n");
  const QString lock = home.filePath("Temp/Velmora Vivede Rezivud/velmora.lock");
  // The program is run twice: once with only the INI and once with an extra VOSCRIPT argument.
  for (const QStringList& args : {QStringList{project.filePath("tiny.ini")},
                                  QStringList{project.filePath("tiny.ini"), QStringLiteral("VOSCRIPT:EV X=1")}}) {
    // The lock left by the previous run is removed, so the wait below only ends once the new
    // process has created its own lock.
    QFile::remove(lock);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELMORA_HOME", home.path());
    p.setProcessEnvironment(env);
    p.start(binary, args);
    ASSERT_TRUE(p.waitForStarted(30000));
    QElapsedTimer t;
    // The loop polls every 20 ms for up to 60 s and stops early if the process ends, so a crash
    // shows up as a missing lock together with its stderr.
    t.start();
    while (!QFileInfo::exists(lock) && p.state() == QProcess::Running && t.elapsed() < 60000) QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(lock)) << p.readAllStandardError().toStdString();
    QThread::msleep(200);
    ::kill(pid_t(p.processId()), SIGTERM);
    // SIGTERM is sent through kill; the process must still end normally, with exit code 128 + 15 =
    // 143.
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 128 + SIGTERM) << "the status tells the signal: " << p.readAllStandardError().toStdString();
    // The store in the temporary home folder must now hold the window and command-history keys
    // written at close.
    QFile store(home.filePath("registry.txt"));
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    const QByteArray text = store.readAll();
    EXPECT_TRUE(text.contains("MainWinWidth")) << "the window state was written at close";
    EXPECT_TRUE(text.contains("SingleCommandCount"));
  }
}
