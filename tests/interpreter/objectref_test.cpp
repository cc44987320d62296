// Object references: how a reference is cut into its record and file parts,
// which parts are evaluated, and what a type after "[." resolves to.
#include <gtest/gtest.h>

#include "interpreter/objectref.h"
#include "interptestsupport.h"
#include "language/evalstate.h"
#include "runtime/runtime.h"
#include "shell/environment.h"

namespace {

// Sets every current-file slot of the runtime to its own path, so each "[.type" row in the table
// can show which slot it resolved to, and gives the evaluator variables that the expression rows
// read.
class ObjectRefTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    Rt().CurrentDocumentFile = QStringLiteral("C:\\DOCS\\LETTER.WP");
    Rt().CurrentProgramFile = QStringLiteral("C:\\PRG\\MAIN.PRG");
    Rt().CurrentDataFileName = QStringLiteral("C:\\DATA\\CUST.DB");
    Rt().CurrentMemoryFile = QStringLiteral("C:\\MEM\\VARS.MEM");
    Rt().CurrentScreenFile = QStringLiteral("C:\\SCR\\CUST.SCR");
    Rt().CurrentFrameSet = QStringLiteral("C:\\SCR\\MAIN.SFD");
    Rt().CurrentQueryObject = QStringLiteral("Q1[C:\\SCR\\CUST.SCR");
    Rt().CurrentDataSelectName = QStringLiteral("C:\\DATA\\ORDERS.DS");
    // Gives the expression text used in the table a known value; the row "LEFT(A[1],2)[X.MEM"
    // expects SM as its name part.
    eval->Variables[QStringLiteral("LEFT(A[1],2)")] = QStringLiteral("SM");
    eval->Variables[QStringLiteral("N")] = QStringLiteral("SMITH");
    // The value keeps spaces round it; the row "@N[@F" expects plain CUST.DAT, so the evaluated
    // file part comes back without them.
    eval->Variables[QStringLiteral("F")] = QStringLiteral("  CUST.DAT ");
    eval->Variables[QStringLiteral("EMPTY")] = QString();
  }
};

// One row per reference: the input text, the current file before the call, then the expected
// return, name, spec, file name, kind and StateCode.
struct RefCase {
  const char* Args;
  const char* CurrentFile;  // the interpreter's current file
  bool Ok;
  const char* Name;
  const char* Spec;
  const char* FileName;
  int Kind;
  int State;
};

// Example: "[.DAT" gives kind okTable and takes its file name from CurrentDataFileName,
// C:\DATA\CUST.DB. Unknown words such as ".XY" or ".MEMORY" fail with StateCode 5, while ".X" and
// "..\A.MEM" pass as plain file names with kind okNone.
TEST_F(ObjectRefTest, TableOfReferences) {
  const RefCase cases[] = {
      {"SMITH[CUST.DAT", "", true, "SMITH", "CUST.DAT", "CUST.DAT", okNone, 0},
      {"SMITH]CUST.DAT", "", true, "SMITH", "CUST.DAT", "CUST.DAT", okNone, 0},
      {"SMITH[CUST.DAT]", "", true, "SMITH", "CUST.DAT", "CUST.DAT", okNone, 0},
      {"  SMITH[  CUST.DAT  ", "", true, "SMITH", "CUST.DAT", "CUST.DAT", okNone, 0},
      {"[CUST.DAT", "", true, "", "CUST.DAT", "CUST.DAT", okNone, 0},
      {"SMITH", "", true, "SMITH", "", "", okNone, 0},
      {"SMITH[", "", true, "SMITH", "", "", okNone, 0},
      {"#5[CUST.DAT", "", true, "#5", "CUST.DAT", "CUST.DAT", okNone, 0},
      {"A[B[C", "", true, "A", "B[C", "B[C", okNone, 0},
      // The type words and the current file each one stands for.
      {"X[.MEM", "", true, "X", ".MEM", "C:\\MEM\\VARS.MEM", okMemory, 0},
      {"[.mem", "", true, "", ".mem", "C:\\MEM\\VARS.MEM", okMemory, 0},
      {"[.DAT", "", true, "", ".DAT", "C:\\DATA\\CUST.DB", okTable, 0},
      {"[.DB", "", true, "", ".DB", "C:\\DATA\\CUST.DB", okTable, 0},
      {"[.TXT", "", true, "", ".TXT", "C:\\DOCS\\LETTER.WP", okDocument, 0},
      {"[.WP", "", true, "", ".WP", "C:\\DOCS\\LETTER.WP", okDocument, 0},
      {"[.VOT", "", true, "", ".VOT", "C:\\DOCS\\LETTER.WP", okDocument, 0},
      {"[.PRG", "", true, "", ".PRG", "C:\\PRG\\MAIN.PRG", okProgram, 0},
      {"[.SCR", "", true, "", ".SCR", "C:\\SCR\\CUST.SCR", okScreen, 0},
      {"[.SFD", "", true, "", ".SFD", "C:\\SCR\\MAIN.SFD", okFrameSet, 0},
      {"[.OBJ", "", true, "", ".OBJ", "Q1[C:\\SCR\\CUST.SCR", okObject, 0},
      {"[.DS", "", true, "", ".DS", "C:\\DATA\\ORDERS.DS", okDataSelect, 0},
      // Types not in the table, and file names that only look like types.
      {"[.ABCD", "", false, "", ".ABCD", ".ABCD", okNone, 5},
      {"[.XY", "", false, "", ".XY", ".XY", okNone, 5},
      {"[.PRX", "", false, "", ".PRX", ".PRX", okNone, 5},
      {"[.MEMORY", "", false, "", ".MEMORY", ".MEMORY", okNone, 5},
      {"[.X", "", true, "", ".X", ".X", okNone, 0},
      {"[..\\A.MEM", "", true, "", "..\\A.MEM", "..\\A.MEM", okNone, 0},
      // An empty reference is the interpreter's current file.
      {"", "C:\\DOCS\\LETTER.WP", true, "", "C:\\DOCS\\LETTER.WP", "C:\\DOCS\\LETTER.WP", okNone, 0},
      {"   ", "", false, "", "", "", okNone, 2},
      // Expression parts are evaluated; brackets inside parentheses do not cut.
      {"LEFT(A[1],2)[X.MEM", "", true, "SM", "X.MEM", "X.MEM", okNone, 0},
      {"@N[@F", "", true, "SMITH", "CUST.DAT", "CUST.DAT", okNone, 0},
      {"@N[.MEM", "", true, "SMITH", ".MEM", "C:\\MEM\\VARS.MEM", okMemory, 0},
      {"@MISSING[X.MEM", "", false, "", "", "", okNone, 5},
      {"SMITH[@MISSING", "", false, "", "", "", okNone, 5},
      // The last character is never looked at: a lone ")" at the end is plain.
      {"A)", "", true, "A)", "", "", okNone, 0},
  };
  for (const RefCase& c : cases) {
    SCOPED_TRACE(c.Args);
    // Each row starts from a reset state. CurrentFileName is set per row, but only the
    // empty-reference row expects it back, as both spec and file name.
    ResetInterpreterState();
    Rt().CurrentFileName = QString::fromLatin1(c.CurrentFile);
    QString name, spec, fileName;
    // Starts at -1 rather than okNone, so a passing row where the parser never wrote the kind
    // cannot match by chance.
    int kind = -1;
    const bool ok = ParseObjectReference(QString::fromLatin1(c.Args), name, spec, fileName, kind);
    EXPECT_EQ(ok, c.Ok);
    EXPECT_EQ(Rt().StateCode, c.State);
    // On failure only the return value and StateCode are checked; the output strings are not
    // compared.
    if (!ok) continue;
    EXPECT_EQ(name, QString::fromLatin1(c.Name));
    EXPECT_EQ(spec, QString::fromLatin1(c.Spec));
    EXPECT_EQ(fileName, QString::fromLatin1(c.FileName));
    EXPECT_EQ(kind, c.Kind);
  }
}

// After a reset OptReload is true. Parsing a reference turns it off unless OptReloadGiven says an
// option set it.
TEST_F(ObjectRefTest, ReloadIsOffUnlessAnOptionAskedForIt) {
  ResetInterpreterState();
  ASSERT_TRUE(Cmd().OptReload);
  QString name, spec, fileName;
  int kind = 0;
  ASSERT_TRUE(ParseObjectReference(QStringLiteral("[X.MEM"), name, spec, fileName, kind));
  EXPECT_FALSE(Cmd().OptReload);

  ResetInterpreterState();
  Cmd().OptReload = true;
  Cmd().OptReloadGiven = true;
  ASSERT_TRUE(ParseObjectReference(QStringLiteral("[X.MEM"), name, spec, fileName, kind));
  EXPECT_TRUE(Cmd().OptReload);
}

// Parsing a reference leaves the evaluator out of assign-target mode, even when it was on before
// the call.
TEST_F(ObjectRefTest, ClearsAssignTargetMode) {
  ResetInterpreterState();
  Ev().AssignTargetMode = true;
  QString name, spec, fileName;
  int kind = 0;
  ASSERT_TRUE(ParseObjectReference(QStringLiteral("A[X.MEM"), name, spec, fileName, kind));
  EXPECT_FALSE(Ev().AssignTargetMode);
}

// KindFromWord takes the word without its dot. DB shares 3 with DAT, and WP, VOT and TXT all give
// 1. PRX has kind 7 here, though "[.PRX" fails with 5 in the table above. Empty or unknown words
// give 0.
TEST_F(ObjectRefTest, KindWordsOfTheResolver) {
  const struct {
    const char* Word;
    int Kind;
  } cases[] = {{"DS", 9},  {"OBJ", 8}, {"PRX", 7}, {"SCR", 5}, {"MEM", 4}, {"SFD", 6},
               {"DAT", 3}, {"DB", 3},  {"PRG", 2}, {"WP", 1},  {"VOT", 1}, {"TXT", 1},
               {"", 0},    {"BMP", 0}, {"FAILED", 0}};
  for (const auto& c : cases) EXPECT_EQ(KindFromWord(QString::fromLatin1(c.Word)), c.Kind) << c.Word;
}

// CutNamePart stops at the first bracket outside parentheses, so "]" inside F(...) does not cut,
// and it removes that bracket from the text. The name has parentheses, so it is not Plain.
// CutFilePart then takes all the rest, "[" included, marks it Plain and leaves the text empty.
TEST_F(ObjectRefTest, CutterKeepsBracketsInsideParentheses) {
  QString text = QStringLiteral("F(A[1],B]2)]REST[X");
  const ReferencePart name = CutNamePart(text);
  EXPECT_EQ(name.Text, QStringLiteral("F(A[1],B]2)"));
  EXPECT_FALSE(name.Plain);
  EXPECT_EQ(text, QStringLiteral("REST[X"));
  const ReferencePart file = CutFilePart(text);
  EXPECT_EQ(file.Text, QStringLiteral("REST[X"));
  EXPECT_TRUE(file.Plain);
  EXPECT_TRUE(text.isEmpty());
}

// Trims the text and rounds half away from zero: 2.5 gives 3, -2.5 gives -3 and " 5.2 " gives 5.
// "X", empty text and 1e20 fail, and n is then not checked.
TEST_F(ObjectRefTest, RecordNumbersRoundHalvesAwayFromZero) {
  const struct {
    const char* Text;
    bool Ok;
    int Number;
  } cases[] = {{"5", true, 5},    {"5.7", true, 6},  {" 5.2 ", true, 5}, {"2.5", true, 3},
               {"-2.5", true, -3}, {"X", false, 0},   {"", false, 0},     {"1e20", false, 0}};
  for (const auto& c : cases) {
    int n = 0;
    EXPECT_EQ(ReferenceNumber(QString::fromLatin1(c.Text), n), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(n, c.Number) << c.Text;
    }
  }
}

// The language's own evaluator computes expression parts.
TEST(ObjectRefLanguage, PartsGoThroughTheEvaluator) {
  // Without the fixture's variables, "CU"+"ST" evaluates to CUST and "X"+".MEM" to X.MEM. The kind
  // stays okNone because X.MEM is a file name, not a "[." type word.
  ResetInterpreterState();
  QString name, spec, fileName;
  int kind = 0;
  ASSERT_TRUE(ParseObjectReference(QStringLiteral("\"CU\"+\"ST\"[\"X\"+\".MEM\""), name, spec,
                                   fileName, kind));
  EXPECT_EQ(name, QStringLiteral("CUST"));
  EXPECT_EQ(spec, QStringLiteral("X.MEM"));
  EXPECT_EQ(kind, okNone);
}

}  // namespace
