// The evaluator's process-wide state: the frame stack, the depth, the result
// variables that callers read after an evaluation, and the few settings that
// change how names and numbers come out.
//
// It is one plain object with one instance (Ev()), after the run-time state of
// the shell: the interpreter resets the depth before every command, start-up
// allocates the frames, and tests reset the whole of it. The in/out text itself
// is Ev().ExpressionString.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

// Kinds of the tokens of an expression.
enum class TokenKind : unsigned char {
  Operator = 0,
  FunctionCall = 1,
  TextLiteral = 2,
  Name = 3,
  SubscriptedName = 4,
  Number = 5,
  Group = 6,
  None = 255,  // no token: the text was empty (StateCode 5 is set)
};

// LastResultType values.
enum ResultType { rtOther = 0, rtText = 1, rtNumber = 2 };

// LastVariableKind values: what the last operand turned out to be.
enum VariableKind {
  vkDataField = 0,
  vkMemoryVariable = 1,
  vkProperty = 2,
  vkExpression = 3,
  vkExtract = 4,
  vkOther = 5,  // system variable, syntax-check placeholder, unresolved name, signed operand
};

// One level of evaluation. The fields keep the working values of the level so
// that no level allocates anything of its own.
struct EvalFrame {
  int CloseParenPos = 0;
  int SavedTokenCacheIndex = -1;
  QString ArgText;
  TokenKind Kind = TokenKind::None;
  QString Token;
  int FunctionKey = 0;
  QString Left;   // becomes the result
  QString Right;
  int LeftVariableKind = vkOther;
  int LeftResultType = rtOther;
  QPointer<QObject> LeftField;
  bool SameType = false, CompatibleTypes = false;
  bool SavedAssignTargetMode = false;
  long double Work = 0;
  QString Rest;             // the text still to be read at this level
  QString RightBeforeDate;  // the right operand's own text, for date units
};

// The row of a memory file that holds the variable a name resolved to.
struct VariableCell {
  QString MemoryFile;  // upper-case display name of the memory file
  int Row = -1;        // 0-based row of the variable, -1 none
  bool IsValid() const { return Row >= 0; }
};

constexpr int EvalStackFrames = 60;
// Nesting allowed while only checking syntax; deeper levels stop quietly.
constexpr int SyntaxCheckDepth = 7;

struct EvaluatorState {
  // The evaluator's in/out text: the expression in, the result out.
  QString ExpressionString;
  std::vector<EvalFrame> Frames;  // EvalFrameStack
  int Capacity = 0;               // 60 once InitEvalStack has run
  int EvalDepth = 0;              // active Evaluate calls; frame EvalDepth-1 is in use

  int LastResultType = rtOther;
  int LastVariableKind = vkOther;
  QPointer<QObject> LastVariableField;    // the field of a kind-0 operand (borrowed)
  QPointer<QObject> LastVariableDataSet;  // its data source, or the object of a property
  VariableCell LastVariableCells;
  QString LastObjectName, LastPropertyName;  // what a property name resolved to

  // The number display of results: at least IntegerDigits digits before the
  // point and DecimalPlaces after it (";DIG", ";DEC", the project's "Dig" and
  // "Decimal"), as the picture built from them; SetNumberDisplay sets all three.
  int IntegerDigits = 1;
  int DecimalPlaces = 2;
  QString NumberPicture = QStringLiteral("0.00");
  bool SyntaxCheckOnly = false;
  bool AssignTargetMode = false;
  int TokenCacheIndex = -1;  // no token cache is built: always -1
  // A form without arguments (CASCADE, TILE, ...) has acted: the levels unwind
  // and the outermost one leaves its expression text as the result.
  bool EvaluationEnded = false;

  // Project settings read by name resolution (the configuration fills them).
  bool StripAndPadVars = true;
  bool LabelNotFound = false;
};

namespace evalstate_detail {
extern EvaluatorState* g_state;
EvaluatorState& Create();
}  // namespace evalstate_detail
inline EvaluatorState& Ev() {
  return evalstate_detail::g_state ? *evalstate_detail::g_state : evalstate_detail::Create();
}
// Back to the start values; the frame stack is allocated again.
void ResetEvaluatorState();

// The most digits a number shown can use: a double has at most 309 before the
// point, and 324 after it reach its smallest value. ";DIG" and ";DEC" refuse more.
constexpr int MaxIntegerDigits = 309;
constexpr int MaxDecimalPlaces = 324;

// The number picture of integerDigits zeros, then "." and decimalPlaces zeros
// when there are decimals ("" for none of either: numbers as they come).
QString BuildNumberPicture(int integerDigits, int decimalPlaces);
// Sets the number display and builds its picture once.
void SetNumberDisplay(int integerDigits, int decimalPlaces);

// Allocates the frame stack (60 frames). Start-up calls it once.
void InitEvalStack();

// A built-in that finds a construct it accepts but advises against reports it
// here while only syntax is checked (kind 1: redundant); the interpreter keeps
// it with the command.
void ReportSyntaxWarning(int kind);
void SetSyntaxWarningHook(std::function<void(int)> hook);
