// Frame sets in the real main window: GET of a frame-set file opens its
// screens into frames of the document area, 5-pixel dividers between them
// that drag; ";INTO" names frames of the current set; FLUSH closes the set
// and its windows; bad files and missing frames give their codes. Screens
// lock with their caption suffixes and print one page 7.5 inches wide.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPdfWriter>
#include <QProcess>

#include "interpreter/interpstate.h"
#include "runtime/framesets.h"
#include "runtime/mainwindow.h"
#include "runtime/openfiles.h"
#include "runtime/sitetrust.h"
#include "runtime/webfetch.h"
#include "runtime/windowlists.h"
#include "screens/screens.h"
#include "shell/shelltestfixture.h"
#include "screentestdata.h"

using namespace screentest;

namespace {

const QByteArray kShopSfd =
    "VELMORAZAZAZUFRAMEDEFINITION\r\n"
    "The shop\r\n"
    "SET V 200 * 30%\r\n"
    "  FRAME NAME=Left FILE=LEFT.SCR\r\n"
    "  FRAME NAME=Mid FILE=\"MID.SCR\" NOHEAD=Y\r\n"
    "  FRAME NAME=Right FILE=MISSING.SCR\r\n"
    "END\r\n"
    "DEF Right\r\n";

class FrameSetTest : public ShellWindowTest {
 protected:
  void SetUp() override {
    ShellWindowTest::SetUp();
    Write("LEFT.SCR", Screen(Form(QStringLiteral("Left screen"))));
    Write("MID.SCR", Screen(Form(QStringLiteral("Middle screen"))));
    Write("OTHER.SCR", Screen(Form(QStringLiteral("Other screen"))));
    Write("SHOP.SFD", kShopSfd);
    // The document area 1000 pixels wide, as the frame-set example has it.
    QMdiArea* area = Area();
    main->resize(main->width() + 1000 - area->viewport()->width(), main->height());
    QCoreApplication::processEvents();
  }
  QMdiArea* Area() const { return qobject_cast<QMdiArea*>(main->centralWidget()); }
  CommandOutcome Run(const QString& line) {
    const CommandOutcome out = RunIssuedCommand(line);
    QCoreApplication::processEvents();
    return out;
  }
  TSysDBBrowseForm* ScreenIn(const TFrameSet* set, int frame) const {
    return qobject_cast<TSysDBBrowseForm*>(set->Frames[size_t(frame)].Window.data());
  }
  static QMdiSubWindow* Sub(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
};

TEST_F(FrameSetTest, GetOpensTheScreensIntoFramesWithDividers) {
  ASSERT_EQ(Area()->viewport()->width(), 1000);
  const int height = Area()->viewport()->height();
  const CommandOutcome out = Run(QStringLiteral("GE [SHOP.SFD"));
  ASSERT_EQ(out.ErrorCode, 0) << out.StateCode;
  ASSERT_EQ(out.StateCode, 0) << "a frame whose file is missing stays empty";
  const TFrameSet* set = FindFrameSet(Rt().CurrentFrameSet);
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(Rt().CurrentFrameSet.endsWith(QStringLiteral("SHOP.SFD"), Qt::CaseInsensitive));
  EXPECT_EQ(Windows().OpenScreens.Count(), 2);
  TSysDBBrowseForm* left = ScreenIn(set, 0);
  TSysDBBrowseForm* mid = ScreenIn(set, 1);
  ASSERT_TRUE(left && mid);
  EXPECT_EQ(left->windowTitle(), QStringLiteral("Left screen"));
  EXPECT_EQ(set->Frames[2].Window, nullptr);
  EXPECT_EQ(left->Flags.FrameName, QStringLiteral("Left"));
  EXPECT_EQ(mid->Flags.FrameSetName, set->Name);
  // The example's geometry: parts of 200, 490 and 300 at 0, 205 and 700.
  EXPECT_EQ(Sub(left)->geometry(), QRect(0, 0, 200, height));
  EXPECT_EQ(Sub(mid)->geometry(), QRect(205, 0, 490, height));
  EXPECT_TRUE(Sub(mid)->windowFlags().testFlag(Qt::FramelessWindowHint)) << "NOHEAD";
  EXPECT_FALSE(Sub(left)->windowFlags().testFlag(Qt::FramelessWindowHint));
  ASSERT_TRUE(set->Dividers[0] && set->Dividers[1]);
  EXPECT_FALSE(set->Dividers[2]);
  EXPECT_EQ(set->Dividers[0]->geometry(), QRect(200, 0, 5, height));
  EXPECT_EQ(set->Dividers[1]->geometry(), QRect(695, 0, 5, height));
  EXPECT_TRUE(set->Dividers[0]->isVisible());
  EXPECT_EQ(Interp().Kept.OptTargetFrame, QStringLiteral("Right")) << "the DEF line";
  // Frame names read as the files in them.
  const CommandOutcome ev = Run(QStringLiteral("EV X=LEFT"));
  EXPECT_EQ(ev.ErrorCode, 0);

  // Dragging the first bar 50 pixels right widens Left and narrows Mid.
  QWidget* bar = set->Dividers[0];
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 10));
  QMouseEvent move(QEvent::MouseMove, QPointF(52, 10), bar->mapToGlobal(QPointF(52, 10)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(bar, &move);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(52, 10));
  EXPECT_EQ(Sub(left)->geometry(), QRect(0, 0, 250, height));
  EXPECT_EQ(Sub(mid)->geometry(), QRect(255, 0, 440, height));
  EXPECT_EQ(bar->geometry(), QRect(250, 0, 5, height));

  // ";INTO" a frame of the set, and one it does not have.
  EXPECT_EQ(Run(QStringLiteral("GE [OTHER.SCR ;INTO Nowhere")).StateCode, ErrFrameNotFound);
  ASSERT_EQ(Run(QStringLiteral("GE [OTHER.SCR ;INTO Right")).ErrorCode, 0);
  TSysDBBrowseForm* other = ScreenIn(set, 2);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(Sub(other)->geometry(), QRect(700, 0, 300, height));
  // A second window into an occupied NOHEAD frame: the first gets its caption bar back.
  ASSERT_EQ(Run(QStringLiteral("GE [OTHER.SCR ;INTO Mid")).ErrorCode, 0);
  EXPECT_EQ(ScreenIn(set, 1), other);
  EXPECT_EQ(set->Frames[2].Window, nullptr);
  EXPECT_FALSE(Sub(mid)->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(mid->Flags.FrameName.isEmpty());

  // Opening the loaded set again reopens nothing.
  EXPECT_EQ(Run(QStringLiteral("GE [SHOP.SFD")).ErrorCode, 0);
  EXPECT_EQ(Windows().OpenScreens.Count(), 3);

  // FLUSH closes the set and its framed screens without asking.
  QPointer<TSysDBBrowseForm> leftGuard(left);
  const CommandOutcome flushed = Run(QStringLiteral("FL [SHOP.SFD"));
  EXPECT_EQ(flushed.ErrorCode, 0) << flushed.StateCode;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(leftGuard.isNull());
  EXPECT_TRUE(Rt().CurrentFrameSet.isEmpty());
  EXPECT_TRUE(Interp().Kept.OptTargetFrame.isEmpty());
  EXPECT_EQ(FindFrameSet(QStringLiteral("SHOP.SFD")), nullptr);
  EXPECT_EQ(Run(QStringLiteral("GE [OTHER.SCR ;INTO Right")).StateCode, ErrFileNotFound) << "no current frame set";
}

TEST_F(FrameSetTest, BadFilesAndTheTenEntries) {
  QByteArray tooMany = "VELMORAZAZAZUFRAMEDEFINITION\n\nSET V * * *\n";
  for (int group = 0; group < 3; ++group) {
    tooMany += "SET H * * * * * * * *\n";
    for (int i = 0; i < 8; ++i) tooMany += "FRAME NAME=F" + QByteArray::number(group * 8 + i) + "\n";
    tooMany += "END\n";
  }
  Write("MANY.SFD", tooMany);
  Write("NOTASET.SFD", "Hello\nworld\n");
  EXPECT_EQ(Run(QStringLiteral("GE [MANY.SFD")).ErrorCode, ErrInvalidFormat) << "24 frames";
  // Without its tag the file is no frame set (GET would take it for text).
  EXPECT_FALSE(OpenFrameSet(project.filePath(QStringLiteral("NOTASET.SFD"))));
  EXPECT_EQ(Rt().ErrorCode, ErrInvalidFormat);
  EXPECT_TRUE(Rt().CurrentFrameSet.isEmpty());
  for (const TFrameSet& set : Windows().FrameSetTable) EXPECT_TRUE(set.Name.isEmpty()) << "refused files take no entry";
  EXPECT_NE(Run(QStringLiteral("GE [NOSUCH.SFD")).StateCode, 0);

  // Ten sets at most: the eleventh gives 4 until one is closed.
  for (int i = 1; i <= 11; ++i)
    Write(QStringLiteral("S%1.SFD").arg(i).toLatin1().constData(), "VELMORAZAZAZUFRAMEDEFINITION\n\nFRAME NAME=Only\n");
  for (int i = 1; i <= 10; ++i) ASSERT_EQ(Run(QStringLiteral("GE [S%1.SFD").arg(i)).ErrorCode, 0) << i;
  EXPECT_EQ(Run(QStringLiteral("GE [S11.SFD")).ErrorCode, ErrMemoryFull);
  EXPECT_EQ(Run(QStringLiteral("FL [S3.SFD")).ErrorCode, 0);
  EXPECT_EQ(Run(QStringLiteral("GE [S11.SFD")).ErrorCode, 0);
}

TEST_F(FrameSetTest, ActiveChildIsTheWindowInsideItsChildWindow) {
  ASSERT_EQ(Run(QStringLiteral("GE [OTHER.SCR")).ErrorCode, 0);
  auto* screen = qobject_cast<TSysDBBrowseForm*>(Windows().CurrentWindow.data());
  ASSERT_NE(screen, nullptr);
  Area()->setActiveSubWindow(Sub(screen));
  EXPECT_EQ(ActiveChild(), screen);
  Sub(screen)->showMaximized();
  EXPECT_TRUE(ActiveChildMaximised());
}

TEST_F(FrameSetTest, ScreenLocksCarryTheirCaptionSuffixes) {
  ASSERT_EQ(Run(QStringLiteral("GE [OTHER.SCR")).ErrorCode, 0);
  auto* screen = qobject_cast<TSysDBBrowseForm*>(Windows().CurrentWindow.data());
  ASSERT_NE(screen, nullptr);
  struct Case {
    char mode;
    const char* suffix;
  };
  for (const Case c : {Case{'W', "  (Locked for Write)"}, Case{'r', "  (Locked for Read)"}, Case{'E', "  (Locked)"}}) {
    Rt().ErrorCode = 0;
    screen->LockFile(QChar(c.mode));
    ASSERT_EQ(Rt().ErrorCode, 0) << c.mode;
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Other screen") + QString::fromLatin1(c.suffix));
    EXPECT_EQ(Sub(screen)->windowTitle(), screen->windowTitle());
    screen->LockFile(QChar(c.mode));
    EXPECT_EQ(Rt().ErrorCode, ErrAlreadyLocked);
    Rt().ErrorCode = 0;
    screen->UnlockFile();
    EXPECT_EQ(Rt().ErrorCode, 0);
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("Other screen"));
  }
  screen->UnlockFile();
  EXPECT_EQ(Rt().ErrorCode, ErrNoLockPresent);
  // The lock holds against another holder of the file.
  Rt().ErrorCode = 0;
  screen->LockFile(QChar(u'E'));
  FileLock other;
  other.Lock(project.filePath(QStringLiteral("OTHER.SCR")), QChar(u'E'));
  EXPECT_FALSE(other.Locked());
  screen->UnlockFile();
  Rt().ErrorCode = 0;
  other.Lock(project.filePath(QStringLiteral("OTHER.SCR")), QChar(u'E'));
  EXPECT_TRUE(other.Locked());
}

// Reads a PDF's facts with the poppler tools.
QString PopplerOutput(const QString& tool, const QStringList& args) {
  QProcess p;
  p.start(tool, args);
  if (!p.waitForFinished(30000)) return QStringLiteral("<%1 did not finish>").arg(tool);
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(FrameSetTest, PrintFormPrintsTheImageSevenAndAHalfInchesWide) {
  ASSERT_EQ(Run(QStringLiteral("GE [OTHER.SCR")).ErrorCode, 0);
  auto* screen = qobject_cast<TSysDBBrowseForm*>(Windows().CurrentWindow.data());
  ASSERT_NE(screen, nullptr);
  const QString pdf = project.filePath(QStringLiteral("screen.pdf"));
  SetScreenPrintDevice(MakePdfScreenPrintDevice(pdf));
  struct PutBack {
    ~PutBack() { SetScreenPrintDevice(nullptr); }
  } putBack;
  ASSERT_EQ(Run(QStringLiteral("PRINT [OTHER.SCR")).ErrorCode, 0);
  ASSERT_TRUE(QFile::exists(pdf));
  const QString info = PopplerOutput(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("OTHER.SCR - Velmora Vivede"))) << info.toStdString();
  // pdfimages lists the image's pixels and its pixels per inch on the page.
  const QStringList lines = PopplerOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n');
  ASSERT_GE(lines.size(), 3) << lines.join(u'\n').toStdString();
  const QStringList cols = lines[2].simplified().split(u' ');
  ASSERT_GE(cols.size(), 14) << lines[2].toStdString();
  const double pixels = cols[3].toDouble(), ppi = cols[12].toDouble();
  ASSERT_GT(ppi, 0);
  EXPECT_NEAR(pixels / ppi, 7.5, 0.05) << lines[2].toStdString();
  EXPECT_EQ(int(pixels), screen->grab().width());
  // A printer name that is none of the printers prints nothing and sets no error.
  QFile::remove(pdf);
  Interp().Kept.PrinterName = QStringLiteral("NOSUCHPRINTER");
  screen->PrintForm();
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_FALSE(QFile::exists(pdf));
}

// Sets and screens that came from the web open files and run programs only
// from a site the user trusts; the answer is kept, and a silent program
// cannot ask.
TEST_F(FrameSetTest, WebFrameSetsAndScreensRunOnlyFromTrustedSites) {
  auto cached = [this](const char* url) {
    const QString name = CacheName(QString::fromLatin1(url));
    Write(name.toLatin1().constData(), kShopSfd);
    return project.filePath(name);
  };
  const QString untrusted = cached("http://bad.example/app/shop.sfd");
  prompts->ClearHistory();
  prompts->PushResult(mrNo);
  EXPECT_FALSE(OpenFrameSet(untrusted));
  EXPECT_EQ(Rt().ErrorCode, ErrPermissionDenied);
  ASSERT_EQ(prompts->History().size(), 1u);
  EXPECT_TRUE(prompts->History()[0].Text.contains(QStringLiteral("http://bad.example"))) << prompts->History()[0].Text.toStdString();
  EXPECT_EQ(Windows().OpenScreens.Count(), 0) << "none of its files opened";
  for (const TFrameSet& set : Windows().FrameSetTable) EXPECT_TRUE(set.Name.isEmpty());
  Rt().ErrorCode = 0;
  EXPECT_FALSE(OpenFrameSet(untrusted));
  EXPECT_EQ(prompts->History().size(), 1u) << "the answer is kept";

  prompts->PushResult(mrYes);
  Rt().ErrorCode = 0;
  EXPECT_TRUE(OpenFrameSet(cached("http://good.example/shop.sfd")));
  EXPECT_EQ(Windows().OpenScreens.Count(), 2);
  EXPECT_EQ(prompts->History().size(), 2u);
  EXPECT_TRUE(WebSiteTrusted(QStringLiteral("http://good.example/other/page.scr")));
  EXPECT_EQ(prompts->History().size(), 2u);

  // A screen from an untrusted site runs no program.
  auto* screen = qobject_cast<TSysDBBrowseForm*>(Windows().OpenScreens[0].Object.data());
  ASSERT_NE(screen, nullptr);
  const QString own = screen->FileName;
  screen->FileName = QStringLiteral("http://bad.example/app/main.scr");
  RunIssuedCommand(QStringLiteral("EV RAN=0"));
  screen->RunVOCode(QStringLiteral("VOSCRIPT:EV RAN=1"), QString());
  EXPECT_EQ(Rt().ErrorCode, ErrPermissionDenied);
  EXPECT_EQ(Var(QStringLiteral("RAN")).toDouble(), 0);
  screen->FileName = QStringLiteral("http://good.example/main.scr");
  screen->RunVOCode(QStringLiteral("VOSCRIPT:EV RAN=1"), QString());
  EXPECT_EQ(Var(QStringLiteral("RAN")).toDouble(), 1);
  screen->FileName = own;

  // A silent program cannot ask: a new site is refused unasked.
  const size_t asked = prompts->History().size();
  Rt().ProgramRunning = true;
  EXPECT_FALSE(WebSiteTrusted(QStringLiteral("ftp://new.example/x.sfd")));
  Rt().ProgramRunning = false;
  EXPECT_EQ(prompts->History().size(), asked);
  EXPECT_TRUE(WebSiteTrusted(project.filePath(QStringLiteral("SHOP.SFD")))) << "local files are the project's";
}

}  // namespace
