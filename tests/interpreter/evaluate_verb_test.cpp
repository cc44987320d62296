// EVALUATE end to end: command lines through ExecuteCommandLine with the
// language's evaluator, into memory variables of the memory-file windows, and
// the targets of subsystems still to come reporting their codes.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "memfiles/memfiles.h"
#include "interpreter/interpreter.h"
#include "language/language.h"
#include "runtime/errorcodes.h"
#include "runtime/runtime.h"
#include "wordproc/wpeditform.h"
#include "runtime/windowlists.h"
#include "language/evalstate.h"
#include "core/formatsettings.h"

namespace {

// LEFT(text,n) for these tests; the library's built-ins are not needed here.
void TestLeft(const QString& args, QString& result) {
  const int comma = FindArgComma(args);
  QString text, count;
  if (comma <= 0 || !EvaluateText(TrimBlanks(args.left(comma - 1)), text) ||
      !EvaluateText(TrimBlanks(args.mid(comma)), count))
    return;
  result = text.left(count.toInt());
}

class EvaluateVerbTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetInterpreterGlobals();
    SetExpressionService(nullptr);
    const int key = MakeFunctionKey(QStringLiteral("LEFT"));
    if (const BuiltinKeyEntry* old = FindFunctionKey(key)) saved_ = *old;
    BuiltinKeyEntry entry;
    entry.Key = key;
    entry.Candidates.push_back({QStringLiteral("LEFT"), NameCompare::Full, TestLeft, rtText, false});
    RegisterFunctionKey(entry);
  }
  void TearDown() override {
    BuiltinKeyEntry back = saved_;
    back.Key = MakeFunctionKey(QStringLiteral("LEFT"));
    RegisterFunctionKey(back);
  }

  static void Run(const QString& line) {
    ResetInterpreterState();
    ExecuteCommandLine(line, int(line.size()));
  }
  static QString Var(const QString& name) {
    const QString file = Vars().CurrentMemoryFile();
    const int row = Vars().FindVar(file, name);
    return row < 0 ? QStringLiteral("<none>") : Vars().VarValue(file, row);
  }
  static int State() { return Rt().StateCode; }
  static int Error() { return Rt().ErrorCode; }

  BuiltinKeyEntry saved_;
};

TEST_F(EvaluateVerbTest, ANewNameWithNoMemoryFileOpenMakesTheHiddenOne) {
  ASSERT_EQ(Windows().OpenMemoryFileList.Count(), 0);
  Run(QStringLiteral("EV NEWVAR=5"));
  ASSERT_EQ(State(), 0);
  ASSERT_EQ(Error(), 0);
  EXPECT_EQ(Vars().CurrentMemoryFile(), QStringLiteral("NONAME1.MEM"));
  ASSERT_NE(CurrentMemoryEditor(), nullptr);
  EXPECT_TRUE(CurrentMemoryEditor()->isHidden());
  EXPECT_EQ(Var(QStringLiteral("newvar")), QStringLiteral("5"));
}

TEST_F(EvaluateVerbTest, AssignmentsSurviveASaveAndAReopen) {
  QTemporaryDir dir;
  Run(QStringLiteral("EV NAME='Smithers'"));
  Run(QStringLiteral("EV X=LEFT(NAME,3)"));
  ASSERT_EQ(State(), 0);
  EXPECT_EQ(Var(QStringLiteral("X")), QStringLiteral("Smi"));
  Run(QStringLiteral("EV X=X+'th':COUNT=2*3+1"));
  ASSERT_EQ(State(), 0);
  EXPECT_EQ(Var(QStringLiteral("X")), QStringLiteral("Smith"));
  EXPECT_EQ(Var(QStringLiteral("COUNT")), QStringLiteral("7.00"));

  const QString path = dir.filePath(QStringLiteral("KEPT.MEM"));
  CurrentMemoryEditor()->MemStore(path);
  ASSERT_EQ(Error(), 0);
  CurrentMemoryEditor()->close();
  EXPECT_EQ(Vars().CurrentMemoryFile(), QString());

  TSysMemEditor* reopened = CreateMemoryEditor();
  reopened->SysMemEditorOpen(path);
  ASSERT_EQ(Error(), 0);
  EXPECT_EQ(Var(QStringLiteral("X")), QStringLiteral("Smith"));
  EXPECT_EQ(Var(QStringLiteral("NAME")), QStringLiteral("Smithers"));
  Run(QStringLiteral("EV X=LEFT(X,2)"));
  EXPECT_EQ(Var(QStringLiteral("X")), QStringLiteral("Sm"));
}

TEST_F(EvaluateVerbTest, StatementsSplitAtColonsOutsideQuotesAndBracketedFileNames) {
  Run(QStringLiteral("EV A=1:B=A+1"));
  ASSERT_EQ(State(), 0);
  EXPECT_EQ(Var(QStringLiteral("A")), QStringLiteral("1"));
  EXPECT_EQ(Var(QStringLiteral("B")), QStringLiteral("2.00"));
  Run(QStringLiteral("EV T='a:b':U=\"c:d\""));
  ASSERT_EQ(State(), 0);
  EXPECT_EQ(Var(QStringLiteral("T")), QStringLiteral("a:b"));
  EXPECT_EQ(Var(QStringLiteral("U")), QStringLiteral("c:d"));
  // The drive colon stays inside the reference (a file not open: 2), so Z=2
  // is the next statement and does not run after the failure.
  Run(QStringLiteral("EV X=Y[C:\\DATA\\A.MEM]:Z=2"));
  EXPECT_EQ(State(), ErrFileNotFound);
  EXPECT_EQ(Var(QStringLiteral("Z")), QStringLiteral("<none>"));
  // A reference to the open memory file by its name resolves, and Z=2 runs.
  Run(QStringLiteral("EV Y=4"));
  const QString current = Vars().CurrentMemoryFile();
  Run(QStringLiteral("EV X=Y[%1]:Z=2").arg(current));
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Var(QStringLiteral("X")), QStringLiteral("4"));
  EXPECT_EQ(Var(QStringLiteral("Z")), QStringLiteral("2"));
}

TEST_F(EvaluateVerbTest, ABareTargetIsEvaluatedInPlace) {
  Run(QStringLiteral("EV X='1+5':Y='2*4'"));
  ASSERT_EQ(State(), 0);
  EXPECT_EQ(Var(QStringLiteral("X")), QStringLiteral("1+5"));
  Run(QStringLiteral("EV X:Y"));
  ASSERT_EQ(State(), 0);
  EXPECT_EQ(Var(QStringLiteral("X")), QStringLiteral("6.00"));
  EXPECT_EQ(Var(QStringLiteral("Y")), QStringLiteral("8.00"));
  Run(QStringLiteral("EV E=''"));
  Run(QStringLiteral("EV E"));
  EXPECT_EQ(State(), ErrLabelNotFound);
}

TEST_F(EvaluateVerbTest, AnEmptyFamilyAssignmentRemovesTheFamily) {
  Run(QStringLiteral("EV TMP1=1:TMP2=2:KEEP=3:tmpX=4"));
  ASSERT_EQ(State(), 0);
  Run(QStringLiteral("EV TMP~="));
  ASSERT_EQ(State(), 0);
  EXPECT_EQ(Var(QStringLiteral("TMP1")), QStringLiteral("<none>"));
  EXPECT_EQ(Var(QStringLiteral("TMPX")), QStringLiteral("<none>"));
  EXPECT_EQ(Var(QStringLiteral("KEEP")), QStringLiteral("3"));
  // No such family: nothing happens and no code is left.
  Run(QStringLiteral("EV TMP~="));
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Error(), 0);
  // A family with a value sets its first member.
  Run(QStringLiteral("EV K~=9"));
  EXPECT_EQ(Var(QStringLiteral("KEEP")), QStringLiteral("9"));
}

TEST_F(EvaluateVerbTest, FailuresEndTheCommandWithTheirCodes) {
  struct Case {
    const char* Line;
    int State;
  } cases[] = {
      {"EV", 5},
      {"EV   ", 5},
      {"EV A=(1", 5},
      {"EV B=1:C=(:D=2", 5},
  };
  for (const Case& c : cases) {
    Run(QString::fromLatin1(c.Line));
    EXPECT_EQ(State(), c.State) << c.Line;
  }
  EXPECT_EQ(Var(QStringLiteral("B")), QStringLiteral("1"));
  EXPECT_EQ(Var(QStringLiteral("D")), QStringLiteral("<none>"));
}

TEST_F(EvaluateVerbTest, SyntaxCheckStoresNothing) {
  Run(QStringLiteral("EV A=1"));
  Ev().SyntaxCheckOnly = true;
  Run(QStringLiteral("EV A=2:B=3"));
  Ev().SyntaxCheckOnly = false;
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Var(QStringLiteral("A")), QStringLiteral("1"));
  EXPECT_EQ(Var(QStringLiteral("B")), QStringLiteral("<none>"));
}

TEST_F(EvaluateVerbTest, EnterStoresTheWholeArgumentAsPlainText) {
  Run(QStringLiteral("EV V=0"));
  EnterAssignActive() = true;
  ResetInterpreterState();
  VerbEvaluate(QStringLiteral("V=1+2:W"));
  EnterAssignActive() = false;
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Var(QStringLiteral("V")), QStringLiteral("1+2:W"));
}

// A property target goes to the property setter, which reports a name that is
// no property (CAPTION: the caption is TEXT) in the error number.
class PropertyNames : public NameSources {
 public:
  QObject object;
  PropertyRead ReadObjectProperty(const QString&, const QString&, const QString& property, NameHit& hit) override {
    if (property != QLatin1String("CAPTION")) return PropertyRead::NoObject;
    hit.Value = QStringLiteral("old");
    hit.DataSet = &object;
    return PropertyRead::Read;
  }
};

TEST_F(EvaluateVerbTest, PropertyTargetsGoToThePropertySetter) {
  SetNameSources(std::make_unique<PropertyNames>());
  Run(QStringLiteral("EV CAPTION='New'"));
  EXPECT_EQ(Error(), ErrInvalidProperty);
  EXPECT_EQ(Var(QStringLiteral("CAPTION")), QStringLiteral("<none>"));
}

class FieldNames : public NameSources {
 public:
  QObject field, dataSet;
  bool FindDataField(const QString&, const QString& name, NameHit& hit) override {
    if (name != QLatin1String("PRICE")) return false;
    hit.Value = QStringLiteral("1");
    hit.Field = &field;
    hit.DataSet = &dataSet;
    return true;
  }
};

TEST_F(EvaluateVerbTest, FieldTargetsNeedAnActiveDataSet) {
  auto names = std::make_unique<FieldNames>();
  FieldNames* sources = names.get();
  SetNameSources(std::move(names));
  Rt().CurrentDataFileName = QStringLiteral("//DATA:PRICES");
  Run(QStringLiteral("EV PRICE=2"));
  EXPECT_EQ(Error(), ErrLostConnection);
  sources->dataSet.setProperty("Active", true);
  Run(QStringLiteral("EV PRICE=2"));
  EXPECT_EQ(Error(), ErrNotSupported);  // the field's value is not handed to the table yet
}

}  // namespace

// The number display options change what assignments write, and keep doing so
// for the commands after them.
TEST_F(EvaluateVerbTest, TheNumberDisplayOptionsChangeWhatIsWritten) {
  const struct {
    const char* line;
    const char* name;
    const char* stored;
  } cases[] = {
      {"EV A=1+1", "A", "2.00"},
      {"EV B=1+1 ;DEC 3", "B", "2.000"},
      {"EV C=10/4", "C", "2.500"},
      {"EV D=1+1 ;DIG 3", "D", "002.000"},
      {"EV E=1/3 ;DEC 0", "E", "000"},
      {"EV F=2.5+1 ;DEC F", "F", "3.5"},
  };
  for (const auto& c : cases) {
    Run(QString::fromLatin1(c.line));
    EXPECT_EQ(State(), 0) << c.line;
    EXPECT_EQ(Var(QString::fromLatin1(c.name)), QString::fromLatin1(c.stored)) << c.line;
  }
}

// A name qualified by the bare name of an open memory file is found there,
// as the file-name rules find the file; a missing variable in it is 16, a file
// that is not open 2.
TEST_F(EvaluateVerbTest, AQualifierNamesAnOpenMemoryFileByItsBareName) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Old.mem"));
  QByteArray bytes;
  ASSERT_TRUE(WriteNewMemoryFile({{QStringLiteral("ALPHA"), QStringLiteral("kept")}}, bytes));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  Windows().MemMaxFiles = 2;
  Run(QStringLiteral("GET [") + path);
  ASSERT_EQ(State(), 0);

  const struct {
    const char* line;
    int state;
    const char* value;
  } cases[] = {
      {"EV Q=ALPHA[OLD.MEM]", 0, "kept"},
      {"EV Q=ALPHA[old.mem]", 0, "kept"},
      {"EV Q=BETA[OLD.MEM]", ErrLabelNotFound, nullptr},
      {"EV Q=ALPHA[NOPE.MEM]", ErrFileNotFound, nullptr},
  };
  // Once while the file is the current memory file, once while another one is.
  for (bool another : {false, true}) {
    if (another) Run(QStringLiteral("CREATE [.MEM]"));
    ASSERT_EQ(Vars().CurrentMemoryFile() == path.toUpper(), !another);
    for (const auto& c : cases) {
      Run(QString::fromLatin1(c.line));
      EXPECT_EQ(State(), c.state) << c.line;
      if (c.value) {
        EXPECT_EQ(Var(QStringLiteral("Q")), QString::fromLatin1(c.value)) << c.line;
      }
    }
  }
}

// STORE under a new name of a memory file holding a value longer than the
// file form carries is refused before anything is touched: the window keeps
// its name, it stays the current memory file, and later assignments land in it.
TEST_F(EvaluateVerbTest, StoringAValueTooLongForTheFileLosesNothing) {
  QTemporaryDir dir;
  const QString kept = dir.filePath(QStringLiteral("KEPT.MEM"));
  Run(QStringLiteral("EV A=\"short\""));
  Run(QStringLiteral("STORE [") + kept);
  ASSERT_EQ(State() + Error(), 0);
  ASSERT_EQ(Vars().CurrentMemoryFile(), kept.toUpper());
  const QByteArray before = [&] { QFile f(kept); f.open(QIODevice::ReadOnly); return f.readAll(); }();

  Run(QStringLiteral("EV LONGNAME=\"") + QString(300, u'x') + u'"');
  ASSERT_EQ(State(), 0);
  const QString other = dir.filePath(QStringLiteral("OTHER.MEM"));
  Run(QStringLiteral("STORE [") + other);
  EXPECT_EQ(Error(), ErrRecordTooSmall);
  EXPECT_TRUE(ErrorInfo().LastErrorDescription.contains(QStringLiteral("LONGNAME")));
  EXPECT_TRUE(ErrorInfo().LastErrorDescription.contains(QStringLiteral("255")));
  EXPECT_FALSE(QFile::exists(other));
  EXPECT_EQ(Vars().CurrentMemoryFile(), kept.toUpper()) << "the window keeps its name";
  Run(QStringLiteral("EV B=\"later\""));
  EXPECT_EQ(Vars().CurrentMemoryFile(), kept.toUpper()) << "no new memory file took the assignment";
  EXPECT_EQ(Var(QStringLiteral("A")), QStringLiteral("short"));
  EXPECT_EQ(Var(QStringLiteral("B")), QStringLiteral("later"));
  EXPECT_EQ(Var(QStringLiteral("LONGNAME")).size(), 300);
  QFile f(kept);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before) << "the stored file is untouched";

  // A store that fails for another reason (no such folder) renames nothing either.
  Run(QStringLiteral("EV LONGNAME=\"fits\""));
  Run(QStringLiteral("STORE [") + dir.filePath(QStringLiteral("nofolder/X.MEM")));
  EXPECT_NE(State() + Error(), 0);
  EXPECT_EQ(Vars().CurrentMemoryFile(), kept.toUpper());
}

namespace {

TEST_F(EvaluateVerbTest, AStatementRunAgainReadsItsValueAsAFreshOneUnderTheSeparatorOfItsTime) {
  // The same statement again and again beside a statement of the same value
  // met for the first time (a target of its own): the same value and codes,
  // whichever decimal separator stands at each run.
  Run(QStringLiteral("EV T='abc'"));
  Run(QStringLiteral("EV N=4"));
  const char* const values[] = {"'1'+'2'", "1+2*3", "2,5+1", "2.5+1", "(N+1)*2", "T+1", "N-1,5*2", "(1+2", "'a:b'+N",
                               "1.5*2+1", "1,5*2+1", "N*1,5-1", "2-1.5^2", "1,5E1*2-1"};
  int fresh = 0;
  for (const char* v : values) {
    for (const QChar separator : {QChar(u'.'), QChar(u','), QChar(u'.'), QChar(u',')}) {
      Formats().DecimalSeparator = separator;
      const QString value = QString::fromLatin1(v);
      const QString name = QStringLiteral("F") + QString::number(++fresh);
      Run(QStringLiteral("EV ") + name + u'=' + value);
      const int state = State(), error = Error();
      const QString expected = Var(name);
      Run(QStringLiteral("EV X=") + value);
      EXPECT_EQ(State(), state) << v << " " << char(separator.unicode());
      EXPECT_EQ(Error(), error) << v;
      if (state == 0) {
        EXPECT_EQ(Var(QStringLiteral("X")), expected) << v << " " << char(separator.unicode());
      }
    }
  }
  Formats().DecimalSeparator = u'.';
}

}  // namespace
