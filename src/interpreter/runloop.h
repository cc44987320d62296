// The program run loop, the call stack and the stop routine.
//
// RunProgramLoop runs Programs().CurrentProgram from Programs().CurrentLine while
// Rt().ProgramRunning holds; it is re-entrant: CallLabel runs a nested loop for
// a screen, menu or toolbar action until that call's RE ends it. Each call
// level keeps a FlowLevel in its SavedState: the caller's name, whether an
// action pushed it, the action's saved per-command state and its parameters.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "core/lineforms.h"

#include "interpreter/executor.h"
#include "interpreter/interpstate.h"
#include "runtime/runtime.h"
#include "interpreter/programstate.h"

inline const QString StopReturnProgram = QStringLiteral("***Stop***");

struct FlowLevel {
  QString ReturnProgram;
  bool RestoreState = false;  // pushed by CallLabel
  std::optional<SavedCommandState> Saved;
  std::optional<QStringList> LocalList;
  QString LocalMemoryFile;
};
// The level's data, created on first use.
FlowLevel& FlowOf(TCallLevel& level);

// Run-loop state not kept elsewhere.
struct RunLoopState {
  bool ActionReturnPending = false;
  QString CurrentLineText;  // the line in hand, cleaned
  int ActiveLoops = 0;                    // nested RunProgramLoop calls now
  std::vector<TProgramPanel*> Held;       // programs a loop is running, one entry per loop
  // Lines between two looks at the message loop when nothing asks for it.
  int PumpInterval = 64;
  // The command window's part at the end of a run (shown again, the failing
  // line put into its input); installed by the command window.
  std::function<void(bool failed)> ShowCommandWindow;
  // Receives trace lines (the command window's multi-command editor).
  std::function<void(const QString&)> TraceOutput;
  // Ends the system (EX SYS); installed by the main window.
  std::function<void()> ExitSystem;
  // The running program has begun to wait for the user (EDIT, CREATE of a
  // named object); installed by the main window.
  std::function<void()> UserWaitBegins;
  // The call trace the program editor's check collects: every EXECUTE and CA
  // target, and every transfer to another program, once each.
  bool CallTraceOn = false;
  QStringList CallTraceList;
  // What a line that runs is made into, held by the loop while it runs (a
  // nested loop may refetch its index for another program): the forms of its
  // texts (core/lineforms.h), its cut, and its stored text for the trace.
  struct LineRun : LineForms {
    QString Stored;
    std::shared_ptr<const PreparedCommand> Command;  // null for a "VOSCRIPT:" line
  };
  // The cleaned (and, for a protected program, deciphered) text of each line
  // index as last fetched, kept while the program and the stored line are the
  // same, so a line that runs again is neither cleaned nor deciphered again.
  struct FetchedLine {
    QPointer<TProgramPanel> Program;
    QString Stored;
    QString Text;
    std::shared_ptr<LineRun> Forms;  // made when the line first runs
    int KeyGeneration = 0;
    bool Protected = false;
    bool Skip = false;  // empty or a comment: nothing runs
  };
  std::vector<FetchedLine> Fetched;
  ~RunLoopState();
};
namespace runloop_detail {
extern RunLoopState* g_loop;
RunLoopState& Create();
}  // namespace runloop_detail
inline RunLoopState& RunLoop() { return runloop_detail::g_loop ? *runloop_detail::g_loop : runloop_detail::Create(); }
void ResetRunLoop();

void RunProgramLoop();
void StopProgram();
// A cleared call level on top of the stack; nullptr with StateCode 35 when
// all 32 are in use.
TCallLevel* PushCallLevel();
// Takes back the level a failed call pushed.
void DropCallLevel();
// With call parameters, the call runs in a new memory file of its own, which
// RE closes; false (the level taken back) when it cannot be made.
bool OpenCallMemoryFile(FlowLevel& flow);
void CallLabel(const QString& ref);
void SaveCommandState();
void RestoreCommandState();
// True while some run loop is running program.
bool ProgramHeldByLoop(const TProgramPanel* program);
// Cleans a program or typed line: tabs with the blanks after them, then form
// feeds and line breaks, are removed; the result is trimmed.
QString CleanCommandLine(const QString& line);
