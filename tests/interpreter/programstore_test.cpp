// The program store: program files of every kind made with the test packer and
// encipherers load into panels with their lines and labels; wrong passwords,
// damage and missing files give their codes; loaded programs are found, reused,
// unloaded and purged; program documents fill panels.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "interpreter/interpstate.h"
#include "interpreter/programstore.h"
#include "interpreter/programtext.h"
#include "platform/componentstream.h"
#include "prxtestpack.h"
#include "runtime/runtime.h"
#include "runtime/webfetch.h"
#include "wordproc/progeditform.h"
#include "runtime/windowlists.h"
#include "interpreter/programstate.h"

namespace {

// Three parallel lists as a program panel holds them: the code lines, the label names, and each
// label's code index written as text.
struct PlainProgram {
  QStringList Code, Labels, LabelLines;
};

PlainProgram Sample(int lines = 6) {
  PlainProgram p;
  for (int i = 0; i < lines; ++i) p.Code << QStringLiteral("EV [N] = N + %1 ;IF N < 99").arg(i);
  p.Code[0] = QStringLiteral("EV [Café] = 'é – ü'");  // bytes beyond ASCII survive
  p.Labels = QStringList{"START", "LOOP"};
  p.LabelLines = QStringList{"0", QString::number(lines / 2)};
  return p;
}

// Wraps a string list as a stream list value, the form that a list box's Items.Strings property
// takes in a component image.
StreamValue Strings(const QStringList& lines) {
  StreamValue v;
  v.Type = StreamValueType::List;
  for (const QString& l : lines) v.List.push_back(StreamValue::Str(l));
  return v;
}

// Builds the component image read back by the loader: a TProgramPanel named Prx1 with three
// TListBox children, Code, Labels and LabelLines, in that order.
QByteArray PanelImage(const QStringList& code, const QStringList& labels, const QStringList& labelLines) {
  StreamObject root;
  root.ClassName = "TProgramPanel";
  root.Name = "Prx1";
  const std::pair<const char*, const QStringList*> lists[] = {
      {"Code", &code}, {"Labels", &labels}, {"LabelLines", &labelLines}};
  for (auto [name, lines] : lists) {
    StreamObject child;
    child.ClassName = "TListBox";
    child.Name = name;
    child.Properties.push_back({"Items.Strings", Strings(*lines)});
    root.Children.push_back(child);
  }
  return WriteComponentImage(root);
}

// A program file as the loader reads it.
QByteArray ProgramFile(char kind, char packing, const PlainProgram& p, const QByteArray& password = {}) {
  // Kind 'P' enciphers each code line with a key taken from its index before the image is built,
  // so the loaded panel holds lines that need DecipherProgramLine.
  QStringList code = p.Code;
  if (kind == 'P')
    for (int i = 0; i < code.size(); ++i) code[i] = prxtest::EncipherLine(code[i], ProgramLineKey(i));
  QByteArray body = PanelImage(code, p.Labels, p.LabelLines);
  // Packing comes before any enciphering, so a reader must decipher first and unpack second.
  if (packing == 'Z') body = prxtest::Pack(body);
  // 'P' and 'X' encipher the whole body with the password key, while 'A' below uses the fixed
  // start key and needs no password.
  if (kind == 'P' || kind == 'X') body = prxtest::Encipher(body, ProgramBodyKey(password));
  if (kind == 'A') {
    // A body shorter than 114 bytes is zero-padded so the start block always has its full length.
    // Only that block, plus six zero bytes, is enciphered; the rest follows unchanged.
    if (body.size() < 114) body.append(QByteArray(114 - int(body.size()), '\0'));
    body = prxtest::Encipher(body.left(114) + QByteArray(6, '\0'), ProgramStartKey()) + body.mid(114);
  }
  // The layout is three lead bytes, the tag, then the kind and packing characters before the body.
  // A kind of ' ' or 'N' and a packing of ' ' or 'N' leave the body as it is.
  return QByteArray("\x01\x02\x03") + ProgramFileTag + kind + packing + body;
}

class ProgramStore : public testing::Test {
 protected:
  // Keys are reset at both ends, and DefProgramDir points into the temporary folder so that bare
  // names such as "report" resolve to files written there.
  void SetUp() override {
    ResetProgramKeys();
    ASSERT_TRUE(dir.isValid());
    Rt().DefProgramDir = dir.path() + "/";
  }
  void TearDown() override {
    ResetProgramKeys();
    // Clearing the fetcher keeps one test's web stub from reaching later tests.
    SetUrlFetcher(nullptr);
  }

  // Returns the full path, which tests compare against captions.
  QString Write(const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }
  static void ExpectLines(const TProgramPanel* panel, const PlainProgram& p) {
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Code, p.Code);
    EXPECT_EQ(panel->Labels, p.Labels);
    EXPECT_EQ(panel->LabelLines, p.LabelLines);
  }

  QTemporaryDir dir;
};

// Every kind and packing pair is loaded from the same 40-line program, with the password both in
// the file and in the command options. The caption is the upper-cased full path.
TEST_F(ProgramStore, EveryKindLoads) {
  struct Case {
    char Kind, Packing;
  } cases[] = {{' ', ' '}, {'N', 'N'}, {' ', 'Z'}, {'X', ' '}, {'X', 'Z'}, {'A', ' '}, {'A', 'Z'}, {'P', ' '}, {'P', 'Z'}};
  const PlainProgram p = Sample(40);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind '" << c.Kind << "' packing '" << c.Packing << "'");
    ResetSystem();
    Interp().Cmd.OptPassword = "opensesame";
    Rt().DefProgramDir = dir.path() + "/";
    const QString path = Write("REPORT.PRX", ProgramFile(c.Kind, c.Packing, p, "opensesame"));
    ASSERT_TRUE(LoadProgramFile("report")) << Rt().ErrorCode;
    EXPECT_EQ(Rt().ErrorCode, 0);
    ASSERT_EQ(Programs().LoadedPrograms.size(), 1u);
    TProgramPanel* panel = Programs().LoadedPrograms.front().get();
    EXPECT_EQ(panel->Caption, path.toUpper());
    EXPECT_EQ(panel->objectName(), "Prx1");
    EXPECT_EQ(panel->Labels, p.Labels);
    EXPECT_EQ(panel->LabelLines, p.LabelLines);
    ASSERT_EQ(panel->Code.size(), p.Code.size());
    // Protected programs keep their lines enciphered in memory and carry the tag; each line
    // deciphers with its own index.
    if (c.Kind == 'P') {
      EXPECT_EQ(panel->Tag, ProtectedLinesTag);
      EXPECT_NE(panel->Code, p.Code);  // the list keeps the enciphered lines
      for (int i = 0; i < p.Code.size(); ++i) EXPECT_EQ(DecipherProgramLine(i, panel->Code[i]), p.Code[i]);
    } else {
      EXPECT_EQ(panel->Tag, 0);
      EXPECT_EQ(panel->Code, p.Code);
    }
  }
}

// The same stored text read with the next index no longer gives the source line, so a line
// deciphers only at its own position.
TEST_F(ProgramStore, LineKeyDependsOnTheIndex) {
  const QString stored = prxtest::EncipherLine("DO 'X'", ProgramLineKey(3));
  EXPECT_EQ(DecipherProgramLine(3, stored), "DO 'X'");
  EXPECT_NE(DecipherProgramLine(4, stored), "DO 'X'");
}

// Files are damaged in several ways. The enciphered kind reports 102 whether the password is wrong
// or the body is cut, plain files report 17, and a broken tag gives 2.
TEST_F(ProgramStore, FailuresGiveTheirCodes) {
  const PlainProgram p = Sample();
  QByteArray damagedStream = ProgramFile(' ', ' ', p);
  damagedStream[21] = 'Q';  // no stream signature
  QByteArray damagedPack = ProgramFile(' ', 'Z', p);
  // Cutting a packed file to 30 bytes leaves the pack incomplete.
  damagedPack.truncate(30);
  QByteArray truncatedX = ProgramFile('X', ' ', p, "pw");
  truncatedX.truncate(truncatedX.size() / 2);
  QByteArray untagged = ProgramFile(' ', ' ', p);
  untagged[5] = '?';
  struct Case {
    const char* What;
    QByteArray File;
    const char* Password;
    int Code;
  } cases[] = {
      {"X with a wrong password", ProgramFile('X', ' ', p, "right"), "wrong", 102},
      {"packed X with a wrong password", ProgramFile('X', 'Z', p, "right"), "wrong", 102},
      {"P with a wrong password", ProgramFile('P', ' ', p, "right"), "", 102},
      {"X cut short", truncatedX, "pw", 102},
      {"plain, damaged stream", damagedStream, "", 17},
      {"plain, damaged packing", damagedPack, "", 17},
      {"A shorter than its start blocks", ProgramFile('A', ' ', p).left(100), "", 17},
      {"no program tag", untagged, "", 2},
  };
  for (const Case& c : cases) {
    ResetSystem();
    Rt().DefProgramDir = dir.path() + "/";
    Write("BAD.PRX", c.File);
    Interp().Cmd.OptPassword = c.Password;
    EXPECT_FALSE(LoadProgramFile("BAD")) << c.What;
    EXPECT_EQ(Rt().ErrorCode, c.Code) << c.What;
    EXPECT_TRUE(Programs().LoadedPrograms.empty()) << c.What;
  }
  // The code is cleared so the missing-file check sees only its own result.
  Rt().ErrorCode = 0;
  EXPECT_FALSE(LoadProgramFile("MISSING"));
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
}

// The same label tables go into an 'X' file and an 'A' file. A bad table gives 102 for the first
// and 17 for the second. A line index may be one past the last line, as "6" with six lines is, but
// "7" is refused.
TEST_F(ProgramStore, LabelTablesMustFitTheirLines) {
  struct Case {
    const char* What;
    QStringList Labels, LabelLines;
    bool Loads;
  } cases[] = {
      {"labels at the first and past the last line", {"A", "B"}, {"0", "6"}, true},
      {"no labels", {}, {}, true},
      {"a label without its line", {"A", "B"}, {"0"}, false},
      {"a line without its label", {"A"}, {"0", "1"}, false},
      {"a line index that is no number", {"A"}, {"one"}, false},
      {"a line index past the end", {"A"}, {"7"}, false},
      {"a negative line index", {"A"}, {"-1"}, false},
  };
  for (const Case& c : cases) {
    ResetSystem();
    Rt().DefProgramDir = dir.path() + "/";
    PlainProgram p = Sample(6);
    p.Labels = c.Labels;
    p.LabelLines = c.LabelLines;
    Write("LABELS.PRX", ProgramFile('X', ' ', p));
    Write("LABELA.PRX", ProgramFile('A', ' ', p));
    EXPECT_EQ(LoadProgramFile("LABELS"), c.Loads) << c.What;
    EXPECT_EQ(Rt().ErrorCode, c.Loads ? 0 : 102) << c.What;
    EXPECT_EQ(LoadProgramFile("LABELA"), c.Loads) << c.What;
    EXPECT_EQ(Rt().ErrorCode, c.Loads ? 0 : 17) << c.What;
    if (c.Loads) ExpectLines(FindLoadedProgram("LABELS"), p);
  }
}

// The fixed seed makes the flips repeat from run to run. Each round flips three random bits at or
// after offset 21, never before it, and every fifth round also truncates there. A file that still
// loads is skipped; any refusal must carry the kind's code and leave nothing loaded.
TEST_F(ProgramStore, MutatedFilesAreRefusedWithTheirCode) {
  QRandomGenerator gen(5);
  const PlainProgram p = Sample(12);
  for (const char* kinds : {"  ", " Z", "XZ", "AZ", "P "}) {
    const QByteArray good = ProgramFile(kinds[0], kinds[1], p);
    for (int round = 0; round < 80; ++round) {
      QByteArray bad = good;
      for (int f = 0; f < 3; ++f) {
        const int at = 21 + int(gen.bounded(quint32(bad.size() - 21)));
        bad[at] = char(bad[at] ^ char(1 << gen.bounded(8)));
      }
      if (round % 5 == 0) bad.truncate(21 + int(gen.bounded(quint32(bad.size() - 21))));
      ResetSystem();
      Rt().DefProgramDir = dir.path() + "/";
      Write("FUZZ.PRX", bad);
      if (LoadProgramFile("FUZZ")) continue;  // a flip inside a line's text still reads
      const int expected = kinds[0] == 'X' || kinds[0] == 'P' ? 102 : 17;
      ASSERT_EQ(Rt().ErrorCode, expected) << kinds << " round " << round;
      ASSERT_TRUE(Programs().LoadedPrograms.empty());
    }
  }
}

// Changing Piece1 alone makes the right password fail with ErrProgramFormat, and ResetProgramKeys
// brings back a key that opens the file.
TEST_F(ProgramStore, KeyPiecesAreSettings) {
  const QByteArray file = ProgramFile('X', ' ', Sample(), "pw");
  Write("KEYED.PRX", file);
  Interp().Cmd.OptPassword = "pw";
  ProgramKeys().Piece1 = "another piece";
  EXPECT_FALSE(LoadProgramFile("KEYED"));
  EXPECT_EQ(Rt().ErrorCode, ErrProgramFormat);
  ResetProgramKeys();
  EXPECT_TRUE(LoadProgramFile("KEYED"));
}

// Loading the same file again, by full path after a load by bare name, reuses the panel object and
// replaces all three lists. The tag drops back to 0 because the new file is plain.
TEST_F(ProgramStore, ReloadReusesThePanelAndReplacesItsLines) {
  const QString path = Write("MAIN.PRX", ProgramFile('X', 'Z', Sample(4)));
  ASSERT_TRUE(LoadProgramFile("MAIN"));
  TProgramPanel* first = Programs().LoadedPrograms.front().get();
  PlainProgram other = Sample(9);
  other.Labels = QStringList{"ONLY"};
  other.LabelLines = QStringList{"8"};
  Write("MAIN.PRX", ProgramFile(' ', ' ', other));
  ASSERT_TRUE(LoadProgramFile(path));
  ASSERT_EQ(Programs().LoadedPrograms.size(), 1u);
  EXPECT_EQ(Programs().LoadedPrograms.front().get(), first);
  ExpectLines(first, other);
  EXPECT_EQ(first->Tag, 0);
}

// A reload that fails frees the panel: the panel leaves the loaded list, CurrentProgram is
// cleared, and the QPointer sees the deletion.
TEST_F(ProgramStore, FailedReloadUnloadsTheProgram) {
  Write("MAIN.PRX", ProgramFile(' ', ' ', Sample()));
  ASSERT_TRUE(LoadProgramFile("MAIN"));
  Programs().CurrentProgram = Programs().LoadedPrograms.front().get();
  QPointer<TProgramPanel> panel = Programs().CurrentProgram.data();
  // Cut to its first 40 bytes, the file must fail with ErrInvalidFormat.
  Write("MAIN.PRX", ProgramFile(' ', ' ', Sample()).left(40));
  EXPECT_FALSE(LoadProgramFile("MAIN"));
  EXPECT_EQ(Rt().ErrorCode, ErrInvalidFormat);
  EXPECT_TRUE(Programs().LoadedPrograms.empty());
  EXPECT_TRUE(Programs().CurrentProgram.isNull());
  EXPECT_TRUE(panel.isNull());
}

// The web fetch hands a program over in memory, as a fetch without caching does.
void FetchHolding(const QByteArray& bytes) {
  // The stub ignores its integer argument. It puts the bytes where the loader picks up an
  // in-memory program and names a cache path from the URL, without writing any file there.
  SetUrlFetcher([bytes](const QString& url, int, QString& local) {
    Web().PendingScriptStream = bytes;
    local = Rt().WebCacheFolder + CacheName(url);
  });
}

// The loader takes the held bytes and empties PendingScriptStream afterwards, even when they hold
// no program. The caption is the URL as given, and the bare name REPORT finds the panel.
TEST_F(ProgramStore, HeldProgramLoadsOnceFromMemory) {
  Rt().WebCacheFolder = dir.path() + "/cache/";
  FetchHolding(ProgramFile('X', 'Z', Sample(), ""));
  ASSERT_TRUE(LoadProgramFile("HTTP://SITE.EXAMPLE/APP/REPORT.PRX")) << Rt().ErrorCode;
  EXPECT_TRUE(Web().PendingScriptStream.isEmpty());
  EXPECT_EQ(Programs().LoadedPrograms.front()->Caption, "HTTP://SITE.EXAMPLE/APP/REPORT.PRX");
  ExpectLines(Programs().LoadedPrograms.front().get(), Sample());
  EXPECT_EQ(FindLoadedProgram("REPORT"), Programs().LoadedPrograms.front().get());

  FetchHolding("not a program at all");
  EXPECT_FALSE(LoadProgramFile("HTTP://SITE.EXAMPLE/APP/OTHER.PRX"));
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
  EXPECT_TRUE(Web().PendingScriptStream.isEmpty());

  SetUrlFetcher(nullptr);  // nothing to fetch from: not found
  EXPECT_FALSE(LoadProgramFile("HTTP://SITE.EXAMPLE/APP/OTHER.PRX"));
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
}

// Panels are named Prx1, Prx2 in load order. Lookup ignores case and folder, and accepts .prg as
// well as a bare name.
TEST_F(ProgramStore, FindByBareNameAndUnload) {
  QDir(dir.path()).mkdir("apps");
  Write("apps/REPORT.PRX", ProgramFile(' ', ' ', Sample()));
  Write("MENU.PRX", ProgramFile(' ', ' ', Sample()));
  ASSERT_TRUE(LoadProgramFile(dir.filePath("apps/report.prg")));
  ASSERT_TRUE(LoadProgramFile("menu"));
  TProgramPanel* report = Programs().LoadedPrograms[0].get();
  EXPECT_EQ(report->objectName(), "Prx1");
  EXPECT_EQ(Programs().LoadedPrograms[1]->objectName(), "Prx2");
  EXPECT_EQ(FindLoadedProgram("REPORT"), report);
  EXPECT_EQ(FindLoadedProgram("report.prg"), report);
  EXPECT_EQ(FindLoadedProgram(dir.filePath("apps/REPORT.PRX")), report);
  EXPECT_EQ(FindLoadedProgram("REPORT.TXT"), report);  // the extension becomes .PRX
  EXPECT_EQ(FindLoadedProgram("NOTHERE"), nullptr);

  // Unloading the current program also clears CurrentProgram.
  Programs().CurrentProgram = report;
  UnloadProgram("REPORT");
  EXPECT_TRUE(Programs().CurrentProgram.isNull());
  ASSERT_EQ(Programs().LoadedPrograms.size(), 1u);
  EXPECT_EQ(FindLoadedProgram("REPORT"), nullptr);
  UnloadProgram("REPORT");  // not loaded: nothing happens
  EXPECT_EQ(Programs().LoadedPrograms.size(), 1u);
}

// A is current, B has an unmodified editor, C a modified one, and D has nothing. Editors are keyed
// by the caption with its four-character extension swapped for .PRG, and the third editor matches
// no loaded program.
TEST_F(ProgramStore, PurgeKeepsTheCurrentProgramAndProgramsBeingEdited) {
  for (const char* n : {"A.PRX", "B.PRX", "C.PRX", "D.PRX"}) Write(n, ProgramFile(' ', ' ', Sample()));
  for (const char* n : {"A", "B", "C", "D"}) ASSERT_TRUE(LoadProgramFile(n));
  auto captionOf = [](int i) { return Programs().LoadedPrograms[size_t(i)]->Caption; };
  Programs().CurrentProgram = Programs().LoadedPrograms[0].get();
  auto* idle = new TSysProgEditForm();
  auto* busy = new TSysProgEditForm();
  busy->Editor->Modified = true;
  auto* last = new TSysProgEditForm();
  QPointer<TSysProgEditForm> idleWatch = idle;
  Windows().OpenProgramEditors.Add(captionOf(1).chopped(4) + ".PRG", idle);
  Windows().OpenProgramEditors.Add(captionOf(2).chopped(4) + ".PRG", busy);
  Windows().OpenProgramEditors.Add(dir.filePath("OTHER.PRG").toUpper(), last);

  // The purge frees D, keeps A, and keeps B and C because each has an editor; B's unmodified
  // editor is closed.
  PurgeLoadedPrograms();
  ASSERT_EQ(Programs().LoadedPrograms.size(), 3u);  // D freed; A current; B and C edited
  EXPECT_EQ(FindLoadedProgram("D"), nullptr);
  EXPECT_EQ(Windows().OpenProgramEditors.Count(), 2);  // the idle editor of B closed
  // The closed editor is deleted through a deferred delete, so posted deletes are sent before its
  // pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(idleWatch.isNull());

  PurgeLoadedPrograms();  // B has no editor any more
  EXPECT_EQ(FindLoadedProgram("B"), nullptr);
  EXPECT_NE(FindLoadedProgram("A"), nullptr);
  EXPECT_NE(FindLoadedProgram("C"), nullptr);
  // The remaining forms belong to the test and are deleted here.
  delete busy;
  delete last;
}

TEST(ProgramPanel, FillFromDocumentLines) {
  TProgramPanel panel;
  // The editor's reading: a line without a tab holds only a label, blanks in a
  // label do not count.
  FillProgramPanel(panel, {"start\tEV [A] = 1", "\tDO 'X'", "only", "Lo op \tEV [A] = A + 1 ;IF A < 9",
                           "\tEX LOOP", "end\t"});
  EXPECT_EQ(panel.Code, (QStringList{"EV [A] = 1", "DO 'X'", "", "EV [A] = A + 1 ;IF A < 9", "EX LOOP", ""}));
  EXPECT_EQ(panel.Labels, (QStringList{"START", "ONLY", "LOOP", "END"}));
  EXPECT_EQ(panel.LabelLines, (QStringList{"0", "2", "3", "5"}));
  // With two tabs after a label, one tab is no separator.
  SetNeedTwoTabsSource([] { return true; });
  FillProgramPanel(panel, {"LAB\tGO", "LAB2\t\tGO"});
  // The source is cleared so later fills are not read in two-tab mode.
  SetNeedTwoTabsSource(nullptr);
  // "LAB\tGO" has a single tab, so the whole line becomes a label over an empty code line, while
  // "LAB2\t\tGO" splits at its two tabs.
  EXPECT_EQ(panel.Code, QStringList({"", "GO"}));
  EXPECT_EQ(panel.Labels, QStringList({"LAB\tGO", "LAB2"}));
}

// Plain text is split at CR LF with no empty line after the last break, and the single byte 0xE9
// reads as é.
TEST_F(ProgramStore, ProgramDocuments) {
  QStringList lines;
  const QString text = Write("TEXT.PRG", "START\tEV [A] = 'caf\xe9'\r\n\tEX START\r\n");
  ASSERT_TRUE(ReadProgramDocument(text, lines));
  EXPECT_EQ(lines, (QStringList{"START\tEV [A] = 'café'", "\tEX START"}));

  const QString rich = Write("RICH.PRG", "{\\rtf1\\ansi START\\tab EX START\\par}");
  // The word processor's reader reads rich programs; without a reader they are 17.
  Rt().ErrorCode = 0;
  // With the default reader, the rich text's \tab becomes the tab between label and code.
  EXPECT_TRUE(ReadProgramDocument(rich, lines));
  EXPECT_EQ(lines, QStringList{"START\tEX START"});
  // Removing the reader makes rich documents fail with ErrInvalidFormat and leaves the output list
  // empty.
  SetProgramDocumentReader(nullptr);
  Rt().ErrorCode = 0;
  EXPECT_FALSE(ReadProgramDocument(rich, lines));
  EXPECT_EQ(Rt().ErrorCode, ErrInvalidFormat);
  EXPECT_TRUE(lines.isEmpty());

  // A reader set in its place supplies its lines unchanged.
  SetProgramDocumentReader([](const QByteArray&, QStringList& out) {
    out = QStringList{"START\tEX START"};
    return true;
  });
  Rt().ErrorCode = 0;
  EXPECT_TRUE(ReadProgramDocument(rich, lines));
  EXPECT_EQ(lines, QStringList{"START\tEX START"});
  SetProgramDocumentReader(nullptr);

  // A missing document gives ErrFileNotFound.
  EXPECT_FALSE(ReadProgramDocument(dir.filePath("NONE.PRG"), lines));
  EXPECT_EQ(Rt().ErrorCode, ErrFileNotFound);
}

}  // namespace

namespace {

// A closing screen lets go of an event program: it goes only when no other
// screen uses it and it is neither called nor running.
TEST_F(ProgramStore, AClosingScreenReleasesAProgramNothingElseHolds) {
  // Each case sets what holds EVENTS when A.SCR closes: its screen list, a call-stack entry,
  // CurrentProgram, whether a program is running, and the label passed to the release.
  struct Case {
    const char* What;
    QStringList Screens;  // the screens using it before the close of A.SCR
    bool OnCallStack, Current, Running;
    const char* Label;
    bool Stays;
  };
  const QString a = QStringLiteral("A.SCR"), b = QStringLiteral("B.SCR");
  const Case cases[] = {
      {"only this screen", {a}, false, false, false, "START", false},
      {"another screen too", {a, b}, false, false, false, "START", true},
      {"called from a running program", {a}, true, false, false, "START", true},
      {"the program that runs", {a}, false, true, true, "START", true},
      {"current but not running", {a}, false, true, false, "START", false},
      {"no label given", {a}, false, false, false, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // State is reset every round so that a call stack or current program left by the previous case
    // cannot hold the panel.
    ResetProgramState();
    Rt().ProgramRunning = c.Running;
    Write("EVENTS.PRX", ProgramFile(' ', ' ', Sample()));
    ASSERT_TRUE(LoadProgramFile("EVENTS"));
    QPointer<TProgramPanel> panel = Programs().LoadedPrograms.front().get();
    panel->Screens = c.Screens;
    if (c.OnCallStack) {
      Programs().CallDepth = 1;
      // Slot 1 is filled with CallDepth 1, so the stack holds exactly one call, and it names this
      // panel.
      Programs().CallStack[1].Program = panel.data();
    }
    if (c.Current) Programs().CurrentProgram = panel.data();
    // Worked case: with screens {A.SCR, B.SCR} the release drops A.SCR, but B.SCR still holds the
    // program; with only A.SCR and nothing else holding it, the panel is freed.
    ReleaseScreenProgram(QStringLiteral("EVENTS"), QString::fromLatin1(c.Label), a);
    EXPECT_EQ(!panel.isNull(), c.Stays);
    // When the program stays and a label was given, A.SCR must be gone from its screens; with an
    // empty label the list is not checked.
    if (panel && *c.Label) {
      EXPECT_FALSE(panel->Screens.contains(a));
    }
  }
  // The running flag and program state are cleared so nothing from the cases carries over.
  Rt().ProgramRunning = false;
  ResetProgramState();
  // A program that is not loaded: nothing happens.
  ReleaseScreenProgram(QStringLiteral("NOTLOADED"), QStringLiteral("START"), a);
  EXPECT_TRUE(Programs().LoadedPrograms.empty());
}

}  // namespace
