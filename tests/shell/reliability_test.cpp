// Hostile and damaged input through the real program: settings that would take
// all memory, date counts past any integer, cut memory files, a kill during
// STORE and a start program that cannot be read.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <signal.h>

#include "language/memfile.h"
#include "support/endtoend.h"

namespace {

class ReliabilityRun : public testing::Test {
 protected:
  void SetUp() override {
    if (VelmoraBinary().isEmpty()) GTEST_SKIP() << "VELMORA_BINARY is set by CTest";
    ASSERT_TRUE(project.Valid());
    ini = project.WriteProjectIni();
  }
  bool AppendToIni(const QString& text) {
    QFile f(ini);
    if (!f.open(QIODevice::Append)) return false;
    return f.write(text.toLatin1()) == text.size();
  }
  // The rows of a memory file of the project, and whether it was whole.
  MemVarList Stored(const QString& name, bool* whole = nullptr) {
    QFile f(project.File(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return ReadNewMemoryFile(f.readAll(), whole);
  }
  QString Value(const QString& memFile, const QString& var) {
    for (const MemVar& v : Stored(memFile))
      if (v.Name == var) return v.Value;
    return QStringLiteral("<none>");
  }
  QStringList Temporaries() {
    return QDir(project.Folder()).entryList({QStringLiteral(".*.vtmp")}, QDir::Files | QDir::Hidden);
  }
  EndToEndProject project;
  QString ini;
};

TEST_F(ReliabilityRun, DigitsBeyondWhatANumberCanShowAreRefusedFromAProgramAndFromTheProjectFile) {
  // From a program: the option fails with its code and nothing is built.
  ASSERT_TRUE(project.Write(QStringLiteral("DIG.PRG"), QStringLiteral("START\tEV A=1 ;DIG 1100000000\n\tEX SYS\n")));
  EndToEndRun run = project.Run(ini, QStringLiteral("EX [DIG.PRG"), 30000);
  ASSERT_TRUE(run.Finished) << run.Output.toStdString();
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Output.contains(QStringLiteral("DIG.PRG"))) << run.Output.toStdString();

  // From the project file: the start goes on with the settings it had, and
  // the user is told which value was not used.
  ASSERT_TRUE(AppendToIni(QStringLiteral("[Velmora_Environment]\nDig=2147483647\nDecimal=2147483647\n")));
  ASSERT_TRUE(project.Write(QStringLiteral("SHOW.PRG"),
                            QStringLiteral("START\tCREATE [.MEM]\n\tEV X=1+0.5\n\tSTORE [N.MEM]\n\tEX SYS\n")));
  run = project.Run(ini, QStringLiteral("EX [SHOW.PRG"), 30000);
  ASSERT_TRUE(run.Finished) << run.Output.toStdString();
  EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
  EXPECT_EQ(Value(QStringLiteral("N.MEM"), QStringLiteral("X")), QStringLiteral("1.50"));
  EXPECT_TRUE(run.Output.contains(QStringLiteral("\"Dig\" value 2147483647"))) << run.Output.toStdString();
  EXPECT_TRUE(run.Output.contains(QStringLiteral("\"Decimal\" value 2147483647"))) << run.Output.toStdString();
}

TEST_F(ReliabilityRun, ADateCountPastTheYearsADateCanHaveIsAnErrorNeverAStoredText) {
  for (const char* expr : {"D-7577757777Y", "D-175777577777777777777", "D+99999999999999999999D", "D+4000000D"}) {
    ASSERT_TRUE(project.Write(QStringLiteral("DATE.PRG"),
                              QStringLiteral("START\tCREATE [.MEM]\n\tEV D=\"01/01/2000\"\n\tEV R=%1\n"
                                             "\tSTORE [D.MEM]\n\tEX SYS\n")
                                  .arg(QLatin1String(expr))));
    QFile::remove(project.File(QStringLiteral("D.MEM")));
    const EndToEndRun run = project.Run(ini, QStringLiteral("EX [DATE.PRG"), 30000);
    ASSERT_TRUE(run.Finished) << expr;
    EXPECT_EQ(run.ExitCode, 1) << expr << ": " << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral("On Line: 3"))) << expr << ": " << run.Output.toStdString();
    EXPECT_FALSE(QFile::exists(project.File(QStringLiteral("D.MEM")))) << expr;
  }
}

TEST_F(ReliabilityRun, ACutMemoryFileIsReportedByNameAndLeftAsItIs) {
  QByteArray whole;
  ASSERT_TRUE(WriteNewMemoryFile({{QStringLiteral("NAME"), QStringLiteral("Ada Lovelace")},
                                  {QStringLiteral("CITY"), QStringLiteral("London")}},
                                 whole));
  ASSERT_TRUE(project.Write(QStringLiteral("OPEN.PRG"), QStringLiteral("START\tGET [CUT.MEM\n\tEX SYS\n")));
  // Inside the header, inside the last value, inside a name.
  for (qsizetype cut : {qsizetype(12), qsizetype(20), whole.size() - 3, qsizetype(26)}) {
    const QByteArray bytes = whole.left(cut);
    QFile f(project.File(QStringLiteral("CUT.MEM")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    const EndToEndRun run = project.Run(ini, QStringLiteral("EX [OPEN.PRG"), 30000);
    ASSERT_TRUE(run.Finished) << cut;
    EXPECT_EQ(run.ExitCode, 1) << cut << ": " << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral("Invalid Format"))) << cut << ": " << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral("CUT.MEM is cut short"))) << cut << ": " << run.Output.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes) << cut;
    f.close();
  }
}

// The kill comes at a random moment of a program that stores without end: the
// file is always the old whole file or the new whole file, and the next write
// into the folder leaves no temporary behind.
TEST_F(ReliabilityRun, AKillDuringStoreLeavesAWholeFileAndNoTemporaryAfterTheNextWrite) {
  // Two thousand rows of 200 bytes make each STORE long enough to be hit.
  const QString value(200, u'x');
  QString program = QStringLiteral("START\tCREATE [.MEM]\n");
  for (int i = 1; i <= 2000; ++i) program += QStringLiteral("\tEV V%1=\"%2\"\n").arg(i).arg(value);
  program += QStringLiteral("LOOP\tSTORE [BIG.MEM]\n\tEX LOOP\n");
  ASSERT_TRUE(project.Write(QStringLiteral("STORE.PRG"), program));
  for (int round = 0; round < 4; ++round) {
    RunOptions options;
    options.Signal = SIGKILL;
    options.SignalAfterMs = 300 + int(QRandomGenerator::global()->bounded(700));
    const EndToEndRun run = project.Run(ini, QStringLiteral("EX [STORE.PRG"), 30000, options);
    ASSERT_TRUE(run.Signalled) << run.Output.toStdString();
    if (QFile::exists(project.File(QStringLiteral("BIG.MEM")))) {
      bool complete = false;
      const MemVarList rows = Stored(QStringLiteral("BIG.MEM"), &complete);
      EXPECT_TRUE(complete) << "round " << round;
      ASSERT_FALSE(rows.empty());
      EXPECT_EQ(rows.back().Name, QStringLiteral("V2000")) << "round " << round;
      EXPECT_EQ(rows.back().Value, value) << "round " << round;
    }
  }
  ASSERT_TRUE(project.Write(QStringLiteral("ONE.PRG"), QStringLiteral("START\tCREATE [.MEM]\n\tEV A=1\n\tSTORE [ONE.MEM]\n\tEX SYS\n")));
  const EndToEndRun run = project.Run(ini, QStringLiteral("EX [ONE.PRG"), 30000);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
  EXPECT_TRUE(Temporaries().isEmpty()) << Temporaries().join(u' ').toStdString();
}

TEST_F(ReliabilityRun, AStartProgramThatIsThereButCannotBeReadSaysWhatIsWrong) {
  QByteArray binary(4096, '\0');
  for (int i = 0; i < binary.size(); ++i) binary[i] = char(QRandomGenerator::global()->bounded(256));
  binary[0] = '\x7f';
  binary[1] = '\0';
  QFile f(project.File(QStringLiteral("BIN.PRG")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(binary);
  f.close();
  ASSERT_TRUE(AppendToIni(QStringLiteral("[Velmora_UserApplication]\nStartProgram=BIN.PRG\n")));
  EndToEndRun run = project.Run(ini, QString(), 30000);
  ASSERT_TRUE(run.Finished) << "the report must not leave an idle window";
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Output.contains(QStringLiteral("Invalid Format"))) << run.Output.toStdString();
  EXPECT_TRUE(run.Output.contains(QStringLiteral("BIN.PRG"))) << run.Output.toStdString();

  // Run from a program, it is the same failure, not "not found".
  ASSERT_TRUE(project.Write(QStringLiteral("CALLER.PRG"), QStringLiteral("START\tEX [BIN.PRG\n")));
  ASSERT_TRUE(project.Write(QStringLiteral("RUN.PRG"), QStringLiteral("START\tEX [CALLER.PRG\n")));
  QFile iniFile(ini);
  ASSERT_TRUE(iniFile.open(QIODevice::ReadOnly));
  QByteArray text = iniFile.readAll();
  iniFile.close();
  text.replace("StartProgram=BIN.PRG", "StartProgram=RUN.PRG");
  ASSERT_TRUE(iniFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
  iniFile.write(text);
  iniFile.close();
  run = project.Run(ini, QString(), 30000);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Output.contains(QStringLiteral("Invalid Format"))) << run.Output.toStdString();
  EXPECT_FALSE(run.Output.contains(QStringLiteral("Not Found"), Qt::CaseInsensitive)) << run.Output.toStdString();
}

TEST_F(ReliabilityRun, AMissingStartProgramStaysSilent) {
  ASSERT_TRUE(AppendToIni(QStringLiteral("[Velmora_UserApplication]\nStartProgram=NOWHERE.PRG\n")));
  RunOptions options;
  options.Signal = SIGTERM;
  options.SignalAfterMs = 1500;
  const EndToEndRun run = project.Run(ini, QString(), 30000, options);
  ASSERT_TRUE(run.Signalled) << "a missing start program ends nothing: " << run.Output.toStdString();
  EXPECT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 128 + SIGTERM) << "ended by the signal alone";
  EXPECT_FALSE(run.Output.contains(QStringLiteral("Error"))) << run.Output.toStdString();
}

// A start script that cannot run ends a headless run with the reason, never an
// idle system: a program that is not there, one whose text holds a NUL byte.
TEST_F(ReliabilityRun, AStartScriptThatCannotRunEndsAHeadlessRunWithTheReason) {
  QByteArray withNul("START\tEV A=1");
  withNul += '\0';
  withNul += "\n\tEX SYS\n";
  QFile f(project.File(QStringLiteral("NUL.PRG")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(withNul);
  f.close();
  struct StartCase {
    const char* Script;
    const char* Says;
  };
  for (const StartCase& c : {StartCase{"EX [NOWHERE.PRG", "NOWHERE"}, StartCase{"EX [NUL.PRG", "NUL.PRG"}}) {
    const EndToEndRun run = project.Run(ini, QString::fromLatin1(c.Script), 30000);
    ASSERT_TRUE(run.Finished) << c.Script << ": " << run.Output.toStdString();
    EXPECT_EQ(run.ExitCode, 1) << c.Script << ": " << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(QStringLiteral("Error: "))) << c.Script << ": " << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(QString::fromLatin1(c.Says), Qt::CaseInsensitive))
        << c.Script << ": " << run.Output.toStdString();
  }
}

// Damaged screen, menu and dBASE files are refused by name with their error,
// and never open as something empty.
TEST_F(ReliabilityRun, DamagedScreenMenuAndTableFilesAreRefusedByName) {
  const auto writeBytes = [this](const QString& name, const QByteArray& bytes) {
    QFile f(project.File(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
  };
  QByteArray noise(3000, '\0');
  for (qsizetype i = 0; i < noise.size(); ++i) noise[i] = char(QRandomGenerator::global()->bounded(256));
  noise[0] = 'x';
  // A dBASE header of one field that claims 4,294,967,295 records and holds one.
  QByteArray dbf(32, '\0');
  dbf[0] = 0x03;
  for (int i = 4; i < 8; ++i) dbf[i] = char(0xFF);
  dbf[8] = char(32 + 32 + 1);
  dbf[10] = 1 + 4;
  QByteArray field(32, '\0');
  field.replace(0, 4, "CODE");
  field[11] = 'C';
  field[16] = 4;
  dbf += field + '\x0D' + QByteArray(" ABCD") + '\x1A';
  struct DamagedCase {
    const char* Name;
    QByteArray Bytes;
    const char* Says;
  };
  const DamagedCase cases[] = {
      {"NOISE.SCR", noise, "Invalid Format"},
      {"EMPTY.SCR", QByteArray(), "Invalid Format"},
      {"NOISE.MNU", noise, "Invalid Format"},
      {"HUGE.DBF", dbf, "4294967295"},
  };
  for (const DamagedCase& c : cases) {
    const QString name = QString::fromLatin1(c.Name);
    ASSERT_TRUE(writeBytes(name, c.Bytes)) << c.Name;
    ASSERT_TRUE(project.Write(QStringLiteral("OPEN.PRG"), QStringLiteral("START\tGET [%1\n\tEX SYS\n").arg(name)));
    const EndToEndRun run = project.Run(ini, QStringLiteral("EX [OPEN.PRG"), 30000);
    ASSERT_TRUE(run.Finished) << c.Name;
    EXPECT_EQ(run.ExitCode, 1) << c.Name << ": " << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(QString::fromLatin1(c.Says))) << c.Name << ": " << run.Output.toStdString();
    EXPECT_TRUE(run.Output.contains(name, Qt::CaseInsensitive)) << c.Name << ": " << run.Output.toStdString();
  }
}

// A memory file of 2 GB is refused by its size before it is read; the system
// goes on and the file is left as it is.
TEST_F(ReliabilityRun, AMemoryFileBeyondTheLimitIsRefusedBeforeItIsRead) {
  QByteArray head;
  ASSERT_TRUE(WriteNewMemoryFile({{QStringLiteral("A"), QStringLiteral("1")}}, head));
  QFile f(project.File(QStringLiteral("HUGE.MEM")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(head);
  // Sparse: the size without the disk space.
  ASSERT_TRUE(f.resize(qint64(2) << 30));
  f.close();
  ASSERT_TRUE(project.Write(QStringLiteral("BIG.PRG"),
                            QStringLiteral("START\tCREATE [.MEM]\n\tGET [HUGE.MEM;ERR L1\n\tEX SYS\n"
                                           "L1\tEV E=ERROR\n\tSTORE [R.MEM]\n\tEX SYS\n")));
  const EndToEndRun run = project.Run(ini, QStringLiteral("EX [BIG.PRG"), 60000);
  ASSERT_TRUE(run.Finished) << run.Output.toStdString();
  EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
  EXPECT_EQ(Value(QStringLiteral("R.MEM"), QStringLiteral("E")), QStringLiteral("4")) << run.Output.toStdString();
  EXPECT_EQ(QFileInfo(project.File(QStringLiteral("HUGE.MEM"))).size(), qint64(2) << 30);

  // Without a handler the report names the file and its size.
  ASSERT_TRUE(project.Write(QStringLiteral("BIG2.PRG"), QStringLiteral("START\tGET [HUGE.MEM\n\tEX SYS\n")));
  const EndToEndRun told = project.Run(ini, QStringLiteral("EX [BIG2.PRG"), 60000);
  ASSERT_TRUE(told.Finished);
  EXPECT_EQ(told.ExitCode, 1);
  EXPECT_TRUE(told.Output.contains(QStringLiteral("HUGE.MEM is too large"))) << told.Output.toStdString();
}

}  // namespace
