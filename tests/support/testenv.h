// Shared helpers of the test programs.
#pragma once

#include <QString>
#include <ostream>

class ScriptedPromptService;

// Puts the run time, format settings, clock and prompts back to a fresh start,
// with a new per-user folder; runs before every test. A test that restarts the
// system as the same user keeps the folder (freshHome false).
void ResetTestState(bool freshHome = true);
// The scripted prompt service every test runs with.
ScriptedPromptService& ScriptedPrompts();

// Readable QString values in test failures (this header is included in every test).
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
