// Table fields in command lines: reading them in expressions, EVALUATE into
// them, and the data source's program events and calculated fields.
#include "tablefixture.h"

#include "interpreter/interpreter.h"
#include "language/language.h"

namespace {

class TableCommands : public PeopleTableTest {
 protected:
  static void Run(const QString& line) {
    ResetInterpreterState();
    ExecuteCommandLine(line, int(line.size()));
  }
  static QString Var(const QString& name) {
    const QString file = Vars().CurrentMemoryFile();
    const int row = Vars().FindVar(file, name);
    return row < 0 ? QStringLiteral("<none>") : Vars().VarValue(file, row);
  }
};

TEST_F(TableCommands, EvaluateWritesFieldsAndStoreKeepsThem) {
  Open(MakePeople({{"Ann", "Oslo", 20, ""}}));
  Run(QStringLiteral("EV NAME='Bob':AGE=21+1:CITY=NAME+'x'"));
  ASSERT_EQ(Rt().StateCode, 0);
  ASSERT_EQ(Error(), 0);
  EXPECT_EQ(Current()->State(), dsInsert);  // the blank new record took the values
  Run(QStringLiteral("EV X=AGE*2"));
  EXPECT_DOUBLE_EQ(Var(QStringLiteral("X")).toDouble(), 44.0);
  StoreRecord();
  ASSERT_EQ(Error(), 0);
  EXPECT_EQ(Current()->RecordCount(), 2);
  EXPECT_EQ(Field("CITY"), QStringLiteral("Bobx"));
  Run(QStringLiteral("EV N=RECNO"));
  EXPECT_EQ(Var(QStringLiteral("N")), QStringLiteral("2"));
  // A stored record goes into edit state for the next assignment.
  Run(QStringLiteral("EV AGE=50"));
  EXPECT_EQ(Current()->State(), dsEdit);
  Run(QStringLiteral("EV AGE='old'"));
  EXPECT_EQ(Rt().StateCode, ErrInvalidFieldValue);
}

TEST_F(TableCommands, EvaluateIntoAReadOnlyTableFails) {
  Open(MakePeople({{"Ann", "Oslo", 20, ""}}));
  Interp().Kept.ReadOnlyData = true;
  Run(QStringLiteral("EV NAME='Bob'"));
  EXPECT_EQ(Error(), ErrReadOnlyFile);
  Interp().Kept.ReadOnlyData = false;
}

TEST_F(TableCommands, CalculatedFieldsRunTheirCommandsThenTheProgramPairInOrder) {
  Open(MakePeople({{"Ann", "Oslo", 20, ""}, {"Bob", "Rome", 30, ""}}));
  TDataSorcerer* source = DataFiles().CurrentDataSource;
  TTable* t = Current();
  t->Close();
  TVOCalcField twice;
  twice.CalcFieldName = QStringLiteral("TWICE");
  twice.CalcFieldCommand = QStringLiteral("EV TWICE=AGE*2:TRACE=TRACE+'c'");
  twice.CalcFieldDataType = ftInteger;
  source->VOCalcFields.push_back(twice);
  source->OnCalcFieldsProg = QStringLiteral("VOSCRIPT:EV TRACE=TRACE+'p'");
  source->OnStateChangedProg = QStringLiteral("VOSCRIPT:EV STATES=STATES+'s'");
  source->CreateCalcFields();
  source->CreateCalcFields();  // nothing twice over
  RouteDataEvents(source);
  Run(QStringLiteral("EV TRACE='':STATES=''"));
  t->Open();
  t->First();
  ASSERT_NE(t->FindField(QStringLiteral("TWICE")), nullptr);
  EXPECT_EQ(Field("TWICE"), QStringLiteral("40"));
  t->Next();
  EXPECT_EQ(Field("TWICE"), QStringLiteral("60"));
  const QString trace = Var(QStringLiteral("TRACE"));
  EXPECT_TRUE(trace.startsWith(QStringLiteral("cp"))) << trace.toStdString();
  EXPECT_EQ(trace.count(QStringLiteral("cp")) * 2, trace.size()) << trace.toStdString();
  EXPECT_FALSE(Var(QStringLiteral("STATES")).isEmpty());  // the open changed the state
  EXPECT_EQ(Rt().ErrorCode, 0);
  EXPECT_EQ(Rt().StateCode, 0);
  // A calculated field is no data field: opening did not fail on it, and the
  // active data set refuses a new set of fields.
  source->CreateCalcFields();
  EXPECT_EQ(t->FieldCount(), 6);
}

}  // namespace
