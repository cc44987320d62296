// Opening a frame set of n frames, each GETting a screen of 24 controls into
// its frame (the .SFD file read, its dividers made, the screens placed in the
// real main window's document area), beside its peer: GET of the same n
// screens one after another into plain child windows. Items are screens, so
// the report gives the time per screen; closing the windows between runs is
// outside the measure in both. Each run checks that every screen opened (and,
// for the set, sits in its frame).

#include <QCoreApplication>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>

#include "benchsize.h"
#include "benchsystem.h"
#include "interpreter/interpstate.h"
#include "runtime/folders.h"
#include "runtime/framesets.h"
#include "runtime/windowlists.h"
#include "screens/screens.h"
#include "shell/application.h"
#include "shell/mainform.h"
#include "shell/startup.h"

namespace {

// These two helpers build a named stream property, one holding text and one holding an integer.
StreamProperty FsText(const char* name, const QString& value) { return {QString::fromLatin1(name), StreamValue::Str(value)}; }
StreamProperty FsInt(const char* name, qint64 value) { return {QString::fromLatin1(name), StreamValue::Integer(value)}; }

// The form is 300 x 200 with the caption "Screen n". Its 24 controls cycle through label, edit,
// check box and button, four to a row, 70 px apart across and 24 px apart down. For example,
// control 5 sits at Left 78, Top 32. Edits (i % 4 == 1) get no caption.
QByteArray FsScreenBytes(int number) {
  StreamObject form;
  form.ClassName = QStringLiteral("TSysDBBrowseForm");
  form.Name = QStringLiteral("BrowseForm");
  form.Properties = {FsInt("Width", 300), FsInt("Height", 200), FsText("Caption", QStringLiteral("Screen %1").arg(number))};
  static const char* classes[] = {"TVOLabel", "TVOEdit", "TVOCheckBox", "TVOButton"};
  for (int i = 0; i < 24; ++i) {
    StreamObject c;
    c.ClassName = QString::fromLatin1(classes[i % 4]);
    c.Name = QStringLiteral("Control%1").arg(i);
    c.Properties = {FsInt("Left", 8 + (i % 4) * 70), FsInt("Top", 8 + (i / 4) * 24), FsInt("Width", 66),
                    FsInt("Height", 21)};
    if (i % 4 != 1) c.Properties.push_back(FsText("Caption", QStringLiteral("Item %1").arg(i)));
    form.Children.push_back(c);
  }
  ScreenFileContent content;
  content.Form = form;
  return WriteScreenFile(content);
}

// n frames in two columns of stacked frames, each with its screen.
QByteArray FsFrameSetBytes(int n) {
  QByteArray sfd = "VELMORAZAZAZUFRAMEDEFINITION\r\nbench\r\nSET V * *\r\n";
  // The frames are split into two columns, the first taking the odd one. For n=5 that is 3 and 2;
  // for n=1 it is 1 and 0, and the empty column is skipped. Numbering carries on across the
  // columns, so frame Fk always loads Sk.SCR.
  const int columns[2] = {(n + 1) / 2, n / 2};
  int next = 1;
  for (int column = 0; column < 2; ++column) {
    if (columns[column] == 0) continue;
    sfd += "SET H";
    for (int i = 0; i < columns[column]; ++i) sfd += " *";
    sfd += "\r\n";
    for (int i = 0; i < columns[column]; ++i, ++next)
      sfd += "FRAME NAME=F" + QByteArray::number(next) + " FILE=S" + QByteArray::number(next) + ".SCR\r\n";
    sfd += "END\r\n";
  }
  return sfd + "END\r\n";
}

// The real main window over a project of n screens and the frame set.
struct FsProject {
  QTemporaryDir dir;
  // main stays null when a file cannot be written or startup fails; both benchmarks check this
  // before timing.
  TSysIntMainForm* main = nullptr;
  explicit FsProject(int n) {
    const QByteArray folder = dir.path().toUtf8() + '/';
    auto write = [&](const QString& name, const QByteArray& bytes) {
      QFile f(dir.filePath(name));
      return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    // The ini points the default, screen, program and memory folders at the temporary folder, so
    // the screens and SET.SFD resolve there.
    bool ok = write(QStringLiteral("bench.ini"), "[Velmora_Main]\r\nDefDirectory=" + folder + "\r\nDefScreenDir=" +
                                                     folder + "\r\nDefProgramDir=" + folder + "\r\nDefMemDir=" + folder +
                                                     "\r\n");
    for (int i = 1; i <= n; ++i) ok = ok && write(QStringLiteral("S%1.SCR").arg(i), FsScreenBytes(i));
    ok = ok && write(QStringLiteral("SET.SFD"), FsFrameSetBytes(n));
    if (!ok) return;
    ResetSystem();
    SetCommandLine({QStringLiteral("velmora"), dir.filePath(QStringLiteral("bench.ini"))});
    CreateApplicationForms();
    main = Forms().MainForm;
    if (!main || !main->StartupSucceeded()) {
      main = nullptr;
      return;
    }
    // The window is given a fixed size and shown, so the screens are placed in a real, visible
    // document area.
    main->resize(1200, 900);
    main->show();
  }
  // Tears down the forms made by CreateApplicationForms and removes the working folder.
  ~FsProject() {
    DestroyApplicationForms();
    RemoveWorkingFolder();
  }
};

// Deferred deletes are sent explicitly after the other events, so the windows closed by FL are
// destroyed before the open-screen count is checked.
void FsSettle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_OpenFrameSetOfScreens(benchmark::State& state) {
  const int n = int(state.range(0));
  FsProject project(n);
  if (!project.main) {
    state.SkipWithError("the main window did not start");
    return;
  }
  for (auto _ : state) {
    const CommandOutcome out = RunIssuedCommand(QStringLiteral("GE [SET.SFD"));
    const TFrameSet* set = FindFrameSet(Rt().CurrentFrameSet);
    bool placed = out.ErrorCode == 0 && set && Windows().OpenScreens.Count() == n;
    // Beyond the count, each of the n frames must hold a window of its own.
    for (int i = 0; placed && i < n; ++i) placed = set->Frames[size_t(i)].Window != nullptr;
    // Timing pauses before the check and the close, so only the GE that opens the set is measured.
    state.PauseTiming();
    if (!placed) {
      const std::string why = QStringLiteral("a screen did not open into its frame (%1/%2, %3 open)")
                                  .arg(out.ErrorCode)
                                  .arg(out.StateCode)
                                  .arg(Windows().OpenScreens.Count())
                                  .toStdString();
      state.SkipWithError(why.c_str());
      break;
    }
    // FL on the set file closes all its screens at once; the count that follows must drop to zero
    // before the next timed run.
    RunIssuedCommand(QStringLiteral("FL [SET.SFD"));
    FsSettle();
    if (Windows().OpenScreens.Count() != 0) {
      state.SkipWithError("the set did not close its screens");
      break;
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_GetScreensOneAfterAnother(benchmark::State& state) {
  const int n = int(state.range(0));
  FsProject project(n);
  if (!project.main) {
    state.SkipWithError("the main window did not start");
    return;
  }
  for (auto _ : state) {
    bool opened = true;
    // opened is placed after the call so that every GE still runs after a failure, and the count
    // check below reports a failure only after all n were tried.
    for (int i = 1; i <= n; ++i) opened = RunIssuedCommand(QStringLiteral("GE [S%1.SCR").arg(i)).ErrorCode == 0 && opened;
    state.PauseTiming();
    if (!opened || Windows().OpenScreens.Count() != n) {
      state.SkipWithError("a screen did not open");
      break;
    }
    for (int i = 1; i <= n; ++i) RunIssuedCommand(QStringLiteral("FL [S%1.SCR").arg(i));
    FsSettle();
    if (Windows().OpenScreens.Count() != 0) {
      state.SkipWithError("the screens did not close");
      break;
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// Registers each size from 2, 5, 10 and 20 that SizesUpTo lets through, reported in milliseconds.
void FsSizes(benchmark::internal::Benchmark* b) {
  for (int64_t n : SizesUpTo({2, 5, 10, 20})) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_OpenFrameSetOfScreens)->Apply(FsSizes);
BENCHMARK(BM_GetScreensOneAfterAnother)->Apply(FsSizes);

VELMORA_BENCHMARK_MAIN();
