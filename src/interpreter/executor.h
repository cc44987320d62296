// The command-line executor: the one entry of every command of the language.
//
// ExecuteCommandLine strips a "VOSCRIPT:" prefix, reads the verb as a two-letter
// code, cuts the ";" options off the end of the line from right to left and runs
// each through its handler, then runs the verb through DispatchVerb (verbs.h).
// Outcomes are only in the status words ErrorCode and StateCode; the executor
// never shows a message. Issuers run ResetInterpreterState first.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

// The line's verb code when the line starts with ";" (options only, no verb).
constexpr int NoVerbCode = 999;

// First letter upper-cased in the high byte, second in the low byte; a one-letter
// word has a blank as its second letter.
constexpr int MakeVerbCode(char16_t first, char16_t second) { return (int(first) << 8) | int(second); }
int VerbCodeOfWord(const QString& word);

// The first four characters of a piece, upper-cased, ";" in the top byte; 0 for
// a piece shorter than four characters.
uint32_t OptionCodeOfPiece(const QString& piece);
constexpr uint32_t MakeOptionCode(const char (&word)[5]) {
  return (uint32_t(uint8_t(word[0])) << 24) | (uint32_t(uint8_t(word[1])) << 16) |
         (uint32_t(uint8_t(word[2])) << 8) | uint32_t(uint8_t(word[3]));
}

// Runs one command line; lineLength is the length of line.
void ExecuteCommandLine(const QString& line, int lineLength);

// A command line cut once, for a caller that runs the same text again and
// again (the run loop keeps one with each program line). Null for a line
// whose text is evaluated before it runs ("VOSCRIPT:"), which only
// ExecuteCommandLine runs.
struct PreparedCommand;
std::shared_ptr<const PreparedCommand> PrepareCommand(const QString& line);
// ExecuteCommandLine of the text the command was cut from; the caller holds it.
void ExecutePreparedCommand(const PreparedCommand& command);

// Where a verb keeps what it makes of its argument, beside the cut of the
// command that runs it: a form that depends on the argument's text alone,
// made on the verb's first run (Form null until then) and kept while the cut
// is. Null when args is not the argument of the command whose verb runs now
// (a verb called by another one, or with a text of its own), or when the
// place holds the form of another tag (each maker has its own).
struct ArgumentForm {
  const void* Tag = nullptr;
  std::shared_ptr<const void> Form;
};
ArgumentForm* KeptArgumentForm(const QString& args, const void* tag);

// The start of the option piece that ends at end (0-based), scanning left over
// quotes and parentheses; -1 when there is none.
int FindPieceStart(const QString& text, int end);
