// Name resolution: memory variables, fields through the name sources, system
// variables, the qualifiers, the forms and the not-found rules.
#include <QDate>
#include <QTime>
#include <QWidget>

#include "langfixture.h"
#include "core/clock.h"
#include "runtime/windowlists.h"
#include "database/datafiles.h"
#include "language/evalstate.h"
#include "runtime/runtime.h"

namespace {

// A table with fields, a data select and a screen, as the later subsystems
// will answer.
class FakeSources : public NameSources {
 public:
  // The requested data file is matched against this name without regard to case.
  QString Table = QStringLiteral("//DEMO:CUSTOMER");
  // Keys are stored upper-case because FindDataField upper-cases the field name before looking it
  // up.
  std::map<QString, QString> Fields;  // upper-case name -> value
  // Its address is returned as the hit's field, so tests can check that the evaluator kept a
  // pointer to this object.
  QObject FieldObject;
  bool FindDataField(const QString& dataFile, const QString& fieldName, NameHit& hit) override {
    if (dataFile.compare(Table, Qt::CaseInsensitive) != 0) return false;
    auto it = Fields.find(fieldName.toUpper());
    if (it == Fields.end()) return false;
    hit.Value = it->second;
    hit.Field = &FieldObject;
    return true;
  }
  // Only MAIN.SCR has objects: QRY.OBJ answers CITY as a query field, EDIT1 answers TEXT with
  // blanks around it, any other EDIT1 property fails with ErrInvalidProperty, and every other
  // object is NoObject.
  PropertyRead ReadObjectProperty(const QString& windowFile, const QString& objectName, const QString& property,
                                  NameHit& hit) override {
    if (windowFile != QLatin1String("MAIN.SCR")) return PropertyRead::NoObject;
    if (objectName == QLatin1String("QRY.OBJ") && property == QLatin1String("CITY")) {
      hit.Value = QStringLiteral("Hull");
      hit.QueryField = true;
      hit.Field = &FieldObject;
      return PropertyRead::Read;
    }
    if (objectName == QLatin1String("EDIT1") && property == QLatin1String("TEXT")) {
      hit.Value = QStringLiteral("  typed  ");
      return PropertyRead::Read;
    }
    if (objectName == QLatin1String("EDIT1")) {
      Rt().StateCode = ErrInvalidProperty;
      return PropertyRead::Failed;
    }
    return PropertyRead::NoObject;
  }
};

// Only the current screen file is overridden, so object qualifiers without a file resolve against
// MAIN.SCR.
class Screen : public SystemState {
 public:
  QString CurrentScreenFile() const override { return QStringLiteral("MAIN.SCR"); }
};

class NamesTest : public LanguageTest {
 protected:
  // Installs the fakes and makes their table the current data file and an open one, so both
  // unqualified field names and the [.DAT] qualifier reach it. Ownership passes to SetNameSources,
  // and the caller keeps a reference.
  FakeSources& UseFakeSources() {
    auto sources = std::make_unique<FakeSources>();
    FakeSources& ref = *sources;
    SetNameSources(std::move(sources));
    Rt().CurrentDataFileName = ref.Table;
    DataFiles().OpenDataFileNames << ref.Table;
    return ref;
  }
  // Resolves a name directly, as the EVALUATE verb does.
  bool Resolve(const QString& name, QString& value) {
    // Codes and the last kind are cleared so that each call's outcome is its own.
    Rt().StateCode = Rt().ErrorCode = 0;
    Ev().LastVariableKind = vkOther;
    return GetVariableValue(name, value);
  }
};

// The lookup ignores case ("TOTAL" and "total" both find "Total"), and by default the blanks
// around the value are stripped.
TEST_F(NamesTest, MemoryVariablesResolveFirst) {
  SetVar(QStringLiteral("Total"), QStringLiteral("  42 "));
  EXPECT_EQ(Eval(QStringLiteral("TOTAL")), QStringLiteral("42"));
  EXPECT_EQ(Ev().LastVariableKind, vkMemoryVariable);
  EXPECT_EQ(Ev().LastVariableCells.MemoryFile, QStringLiteral("MAIN.MEM"));
  // Row 0 is the empty row a new memory file starts with.
  EXPECT_EQ(Ev().LastVariableCells.Row, 1);
  // With stripping off, the stored text comes back unchanged, blanks included.
  Ev().StripAndPadVars = false;
  EXPECT_EQ(Eval(QStringLiteral("total")), QStringLiteral("  42 "));
}

// By default a missing name reads as empty without an error; with LabelNotFound set, the same name
// sets ErrFileNotFound.
TEST_F(NamesTest, AnUndefinedNameIsEmptyUnlessLabelNotFound) {
  EXPECT_EQ(Eval(QStringLiteral("NOSUCH")), QString());
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Ev().LastVariableKind, vkOther);
  Ev().LabelNotFound = true;
  Eval(QStringLiteral("NOSUCH"));
  EXPECT_EQ(State(), ErrFileNotFound);
}

// With the clock fixed at 9:30 on 5 March 2024, TODAY reads 3/5/2024. A memory variable named
// TODAY then shadows it, while %TODAY% still reaches the system value. Kind vkOther marks a system
// variable.
TEST_F(NamesTest, AMemoryVariableHidesASystemVariableButPercentFormDoesNot) {
  SetClock(std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 5), QTime(9, 30))));
  EXPECT_EQ(Eval(QStringLiteral("TODAY")), QStringLiteral("3/5/2024"));
  SetVar(QStringLiteral("TODAY"), QStringLiteral("mine"));
  EXPECT_EQ(Eval(QStringLiteral("TODAY")), QStringLiteral("mine"));
  EXPECT_EQ(Eval(QStringLiteral("%TODAY%")), QStringLiteral("3/5/2024"));
  EXPECT_EQ(Eval(QStringLiteral("WEEKDAY")), QStringLiteral("Tue"));
  EXPECT_EQ(Eval(QStringLiteral("TIME")), QStringLiteral("9:30:00 AM"));
  EXPECT_EQ(Ev().LastVariableKind, vkOther);
}

// ERROR, ZOOM, DEFDATADIR and DATFILE echo the runtime fields set above; the rest are the values
// expected with no further setup.
TEST_F(NamesTest, SystemVariablesThatNeedNoLaterSubsystem) {
  Rt().ReportedError = 40;
  Rt().Zoom = 125;
  Rt().DefDataDir = QStringLiteral("C:\\DATA\\");
  Rt().CurrentDataFileName = QStringLiteral("//DEMO:ORDERS");
  struct SysCase {
    const char* name;
    const char* value;
  };
  const SysCase cases[] = {
      {"ERROR", "40"},       {"DOSERROR", "33"},         {"VERSION", "Program Navigator 2018"},
      {"VERSIONBUILD", "142"}, {"VERSIONMAJOR", "3"},    {"VERSIONMINOR", "12"},
      {"ZOOM", "125"},       {"DEFDATADIR", "C:\\DATA\\"}, {"DATFILE", "//DEMO:ORDERS"},
      {"MEMPAGE", "0"},      {"SCALEBY", "AUTO"},        {"DISPLAYLOCKED", "N"},
      {"EMAILPROTOCOL", "SMTP"}, {"TXTFILECOUNT", "0"},  {"PRINTER", ""},
  };
  for (const SysCase& c : cases) {
    QString value;
    ASSERT_TRUE(GetSystemVariable(QString::fromLatin1(c.name), value)) << c.name;
    EXPECT_EQ(value, QString::fromLatin1(c.value)) << c.name;
  }
  QString value;
  EXPECT_FALSE(GetSystemVariable(QStringLiteral("NOSUCH"), value));
}

// Numbering starts at 1, so TXTFILE_2 is the second document. Zero, negative, non-numeric, empty
// and past-the-count suffixes (5 with three open) are all not found.
TEST_F(NamesTest, NumberedFileNamesExistOnlyForOpenFiles) {
  for (const char* name : {"A.VOT", "B.VOT", "C.VOT"}) Windows().OpenWPDocuments.Add(QString::fromLatin1(name), nullptr);
  QString value;
  EXPECT_TRUE(GetSystemVariable(QStringLiteral("TXTFILE_2"), value));
  EXPECT_EQ(value, QStringLiteral("B.VOT"));
  EXPECT_TRUE(GetSystemVariable(QStringLiteral("TXTFILECOUNT"), value));
  EXPECT_EQ(value, QStringLiteral("3"));
  for (const char* name : {"TXTFILE_0", "TXTFILE_-1", "TXTFILE_X", "TXTFILE_5", "TXTFILE_"})
    EXPECT_FALSE(GetSystemVariable(QString::fromLatin1(name), value)) << name;
}

// "abc~" matches case-insensitively and returns the first match in row order: ALPHA does not
// match, and ABC1 comes before ABC2.
TEST_F(NamesTest, PrefixLookUpFindsTheFirstMatchingVariable) {
  SetVar(QStringLiteral("ALPHA"), QStringLiteral("1"));
  SetVar(QStringLiteral("ABC1"), QStringLiteral("first"));
  SetVar(QStringLiteral("ABC2"), QStringLiteral("second"));
  QString value;
  EXPECT_TRUE(Resolve(QStringLiteral("abc~"), value));
  EXPECT_EQ(value, QStringLiteral("first"));
  // A one-letter subscript ending in "~" is a prefix look-up of the whole text.
  EXPECT_EQ(Eval(QStringLiteral("A(B~")), QString());
  EXPECT_EQ(State(), 0);
  SetVar(QStringLiteral("A(B1)"), QStringLiteral("sub"));
  EXPECT_EQ(Eval(QStringLiteral("A(B~")), QStringLiteral("sub"));
  // In assign mode a prefix that matches nothing is an error, ErrLabelNotFound, rather than an
  // empty read.
  Ev().AssignTargetMode = true;
  EXPECT_FALSE(Resolve(QStringLiteral("ZZ~"), value));
  EXPECT_EQ(State(), ErrLabelNotFound);
}

// With no memory file open, an assignment target creates NONAME1.MEM and adds the variable after
// its empty row.
TEST_F(NamesTest, AnAssignmentTargetIsCreatedInANewMemoryFile) {
  ASSERT_TRUE(Vars().CurrentMemoryFile().isEmpty());
  Ev().AssignTargetMode = true;
  Eval(QStringLiteral("NEWVAR"));
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Vars().CurrentMemoryFile(), QStringLiteral("NONAME1.MEM"));
  // Row 0 is the empty row a new memory file starts with.
  EXPECT_EQ(Vars().FindVar(QStringLiteral("NONAME1.MEM"), QStringLiteral("NEWVAR")), 1);
  EXPECT_EQ(Ev().LastVariableKind, vkMemoryVariable);
  EXPECT_EQ(Ev().LastVariableCells.Row, 1);
  // A qualifier naming a memory file that is not open fails with ErrFileNotFound, even in assign
  // mode.
  Eval(QStringLiteral("X[OTHER.MEM]"));
  EXPECT_EQ(State(), ErrFileNotFound);
}

// With nothing open, the .MEM, .DAT and .SFD qualifiers each give ErrFileNotFound, while an
// unknown extension is a syntax error.
TEST_F(NamesTest, QualifiersNameTheCurrentFileOfAKind) {
  QString value;
  EXPECT_FALSE(Resolve(QStringLiteral("X[.MEM]"), value));
  EXPECT_EQ(State(), ErrFileNotFound);
  EXPECT_FALSE(Resolve(QStringLiteral("X[.DAT]"), value));
  EXPECT_EQ(State(), ErrFileNotFound);
  EXPECT_FALSE(Resolve(QStringLiteral("X[.SFD]"), value));
  EXPECT_EQ(State(), ErrFileNotFound);
  EXPECT_FALSE(Resolve(QStringLiteral("X[.XYZ]"), value));
  EXPECT_EQ(State(), ErrSyntax);
  SetVar(QStringLiteral("X"), QStringLiteral("in mem"));
  EXPECT_TRUE(Resolve(QStringLiteral("X[.MEM]"), value));
  EXPECT_EQ(value, QStringLiteral("in mem"));
  EXPECT_TRUE(Resolve(QStringLiteral("X[MAIN.MEM]"), value));
  EXPECT_EQ(value, QStringLiteral("in mem"));
  // A qualifier on its own yields the name of the current file of that kind.
  EXPECT_TRUE(Resolve(QStringLiteral("[.MEM]"), value));
  EXPECT_EQ(value, QStringLiteral("MAIN.MEM"));
  // The file is open but the name is not in it, which is ErrLabelNotFound.
  EXPECT_FALSE(Resolve(QStringLiteral("Y[MAIN.MEM]"), value));
  EXPECT_EQ(State(), ErrLabelNotFound);
}

// Values are stripped like memory variables, and RECNO reads the value stored under the field name
// _RECNO.
TEST_F(NamesTest, DataFieldsThroughTheNameSources) {
  FakeSources& src = UseFakeSources();
  src.Fields[QStringLiteral("CITY")] = QStringLiteral(" Leeds ");
  src.Fields[QStringLiteral("_RECNO")] = QStringLiteral("7");
  EXPECT_EQ(Eval(QStringLiteral("CITY")), QStringLiteral("Leeds"));
  EXPECT_EQ(Ev().LastVariableKind, vkDataField);
  EXPECT_EQ(Ev().LastVariableField.data(), &src.FieldObject);
  EXPECT_EQ(Eval(QStringLiteral("RECNO")), QStringLiteral("7"));
  QString value;
  // A missing field sets the error code, not the state code, to ErrLabelNotFound.
  EXPECT_FALSE(Resolve(QStringLiteral("NOFIELD[.DAT]"), value));
  EXPECT_EQ(Error(), ErrLabelNotFound);
  EXPECT_TRUE(Resolve(QStringLiteral("[.DAT]"), value));
  EXPECT_EQ(value, src.Table);
}

// A memory variable with an empty value gives way to a field of the same name. An empty variable
// with no such field still resolves as a memory variable, and a non-empty one wins over the field.
TEST_F(NamesTest, AFieldWinsOverAnEmptyMemoryVariable) {
  FakeSources& src = UseFakeSources();
  src.Fields[QStringLiteral("CITY")] = QStringLiteral("Leeds");
  SetVar(QStringLiteral("CITY"), QString());
  EXPECT_EQ(Eval(QStringLiteral("CITY")), QStringLiteral("Leeds"));
  SetVar(QStringLiteral("EMPTY"), QString());
  EXPECT_EQ(Eval(QStringLiteral("EMPTY")), QString());
  EXPECT_EQ(Ev().LastVariableKind, vkMemoryVariable);
  SetVar(QStringLiteral("CITY"), QStringLiteral("York"));
  EXPECT_EQ(Eval(QStringLiteral("CITY")), QStringLiteral("York"));
}

TEST_F(NamesTest, ObjectPropertiesOnTheCurrentScreen) {
  UseFakeSources();
  SetSystemState(std::make_unique<Screen>());
  QString value;
  // A qualifier without an extension is a query object on the current screen.
  EXPECT_TRUE(Resolve(QStringLiteral("CITY[QRY]"), value));
  EXPECT_EQ(value, QStringLiteral("Hull"));
  EXPECT_EQ(Ev().LastVariableKind, vkDataField);
  // An object qualified by its screen file reads the property stripped, records the object's name
  // and has kind vkProperty.
  EXPECT_TRUE(Resolve(QStringLiteral("TEXT[EDIT1[MAIN.SCR]]"), value));
  EXPECT_EQ(value, QStringLiteral("typed"));
  EXPECT_EQ(Ev().LastVariableKind, vkProperty);
  EXPECT_EQ(Ev().LastObjectName, QStringLiteral("EDIT1"));
  // Without the screen file the object's qualifier names no file, so the lookup gives
  // ErrFileNotFound.
  EXPECT_FALSE(Resolve(QStringLiteral("TEXT[EDIT1]"), value));
  EXPECT_EQ(State(), ErrFileNotFound);
  // The state set by the failing source is kept; an object the source does not know gives
  // ErrLabelNotFound instead.
  EXPECT_FALSE(Resolve(QStringLiteral("COLOR[EDIT1[MAIN.SCR]]"), value));
  EXPECT_EQ(State(), ErrInvalidProperty);
  EXPECT_FALSE(Resolve(QStringLiteral("TEXT[NOOBJ[MAIN.SCR]]"), value));
  EXPECT_EQ(State(), ErrLabelNotFound);
}

// A subscripted name evaluates its subscripts and yields the resulting name, so X(I) gives the
// text X(3). @(...) then reads the variable with that name. @P reads P's value, AB, while @(P)
// reads the variable AB.
TEST_F(NamesTest, SubscriptedNamesAndTheIndirectForm) {
  SetVar(QStringLiteral("I"), QStringLiteral("3"));
  SetVar(QStringLiteral("X(3)"), QStringLiteral("third"));
  SetVar(QStringLiteral("X(3,4)"), QStringLiteral("cell"));
  SetVar(QStringLiteral("AB"), QStringLiteral("joined"));
  SetVar(QStringLiteral("P"), QStringLiteral("AB"));
  EXPECT_EQ(Eval(QStringLiteral("X(3)")), QStringLiteral("third"));
  EXPECT_EQ(Eval(QStringLiteral("X(I)")), QStringLiteral("X(3)"));
  EXPECT_EQ(Eval(QStringLiteral("@(X(I))")), QStringLiteral("third"));
  EXPECT_EQ(Eval(QStringLiteral("X(3,4)")), QStringLiteral("cell"));
  EXPECT_EQ(Eval(QStringLiteral("X(1+1*2)")), QStringLiteral("X(3)"));
  EXPECT_EQ(Eval(QStringLiteral("@('A'+'B')")), QStringLiteral("joined"));
  EXPECT_EQ(Eval(QStringLiteral("@P")), QStringLiteral("AB"));
  EXPECT_EQ(Eval(QStringLiteral("@(P)")), QStringLiteral("joined"));
  // An unknown name reads empty, as it does without the indirection.
  EXPECT_EQ(Eval(QStringLiteral("@('NOSUCH')")), QString());
  EXPECT_EQ(State(), 0);
  Ev().LabelNotFound = true;
  Eval(QStringLiteral("@('NOSUCH')"));
  EXPECT_EQ(State(), ErrFileNotFound);
}

// V's text is not a variable name, so @(V) reads empty without an error, and no Q is created by
// the EV in it.
TEST_F(NamesTest, IndirectionReadsANameAndNothingMore) {
  // Data that looks like a command or an expression stays a name.
  SetVar(QStringLiteral("V"), QStringLiteral("EX SYS;EV Q=1"));
  SetVar(QStringLiteral("W"), QStringLiteral("1+1"));
  EXPECT_EQ(Eval(QStringLiteral("@(V)")), QString());
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Vars().FindVar(Vars().CurrentMemoryFile(), QStringLiteral("Q")), -1);
  EXPECT_EQ(Eval(QStringLiteral("@(W)")), QString());
  EXPECT_EQ(State(), 0);
}

// In syntax-check mode any name resolves to "1" with kind vkOther, even with an unknown extension
// and LabelNotFound set.
TEST_F(NamesTest, SyntaxCheckModeReadsEveryNameAsOne) {
  Ev().SyntaxCheckOnly = true;
  Ev().LabelNotFound = true;
  QString value;
  EXPECT_TRUE(Resolve(QStringLiteral("ANYTHING[.XYZ]"), value));
  EXPECT_EQ(value, QStringLiteral("1"));
  EXPECT_EQ(Ev().LastVariableKind, vkOther);
}

// A frame name resolves to the file path of the window shown in it. A frame with no window reads
// empty without an error.
TEST_F(NamesTest, FramesGiveTheFileOfTheirWindow) {
  class Frames : public SystemState {
   public:
    QString CurrentFrameSetFile() const override { return QStringLiteral("C:\\APP\\MAIN.SFD"); }
  };
  SetSystemState(std::make_unique<Frames>());
  QWidget window;
  window.setWindowFilePath(QStringLiteral("C:\\APP\\LIST.SCR"));
  TFrameSet& set = Windows().FrameSetTable[0];
  set.Name = QStringLiteral("MAIN");
  set.FileName = QStringLiteral("C:\\APP\\MAIN.SFD");
  set.Frames[0].Name = QStringLiteral("LEFTPANE");
  set.Frames[0].Window = &window;
  set.Frames[1].Name = QStringLiteral("EMPTYPANE");
  EXPECT_EQ(Eval(QStringLiteral("LEFTPANE")), QStringLiteral("C:\\APP\\LIST.SCR"));
  EXPECT_EQ(Eval(QStringLiteral("EMPTYPANE[.SFD]")), QString());
  EXPECT_EQ(State(), 0);
}

}  // namespace
