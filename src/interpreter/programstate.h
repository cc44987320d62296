// The interpreter's program state: the loaded programs, the program that runs
// and its line, and the call stack.
//
// One plain object with one instance (Programs()), owned by the interpreter;
// the run loop, the flow verbs and the program store read and write it. The
// flags the message hooks share (a program runs, a break was asked) are in the
// shared record (runtime/runtime.h).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <any>
#include <array>
#include <memory>
#include <vector>

// A loaded program: its lines without labels, the upper-case label names and the
// line index of each label. The panel's name is "Prx" and a number, its caption
// the program name.
class TProgramPanel : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList Code MEMBER Code)
  Q_PROPERTY(QStringList Labels MEMBER Labels)
  Q_PROPERTY(QStringList LabelLines MEMBER LabelLines)
  Q_PROPERTY(QString Caption MEMBER Caption)

 public:
  explicit TProgramPanel(QObject* owner = nullptr) : QObject(owner) {}

  QStringList Code;
  QStringList Labels;
  QStringList LabelLines;
  QStringList Screens;  // the screens that use the program
  QString Caption;
  int Tag = 0;  // 1000: the lines are enciphered one by one
};

// A local variable of a call level.
struct LocalVariable {
  QString Name;
  QString Value;
};

// One level of the program call stack. Level 0 is not used; 1 to 32 are.
struct TCallLevel {
  QPointer<TProgramPanel> Program;  // the caller's program
  int ReturnLine = 0;               // the caller's next line
  std::any SavedState;              // the caller's per-command state, kept by the interpreter
  std::vector<LocalVariable> Locals;
  void Clear() { *this = TCallLevel(); }
};

constexpr int CallStackLevels = 33;
constexpr int MaxCallDepth = CallStackLevels - 1;

struct ProgramState {
  QPointer<TProgramPanel> CurrentProgram;
  int CurrentLine = 0;
  std::array<TCallLevel, CallStackLevels> CallStack;
  int CallDepth = 0;
  std::vector<std::unique_ptr<TProgramPanel>> LoadedPrograms;  // owned, in load order

  // Frees the call levels from the deepest down; each level's locals go once.
  void ReleaseCallStack();
};

namespace programstate_detail {
extern ProgramState g_programs;
}  // namespace programstate_detail
inline ProgramState& Programs() { return programstate_detail::g_programs; }
// Back to no program: every program unloaded, the call stack released.
void ResetProgramState();
