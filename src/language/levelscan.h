// One level of an expression cut into its tokens the way the evaluator's
// scanner (NextToken) cuts it, by positions in the text instead of copies:
// the precedence rewrite reads every new expression this way, and the copies
// were most of the cost of a program's first run.
#pragma once

#include <QString>

#include "language/evalstate.h"

struct LevelToken {
  // Operator, Group, FunctionCall, SubscriptedName, TextLiteral or Name (a
  // number is a Name here: the rewrite does not tell them apart).
  TokenKind Kind = TokenKind::None;
  QChar Op;                // an operator's character
  qsizetype Start = 0;     // the text as written, leading blanks included,
  qsizetype Size = 0;      // up to and including a group's or call's ")"
  qsizetype Open = -1;     // where the "(" of a group, call or subscript stands
};

class LevelScanner {
 public:
  explicit LevelScanner(const QString& text);
  // The next token; false at the end of the text, or with the syntax status
  // when a group, call or subscript is not closed (as the scanner leaves it).
  // A quoted text makes the result type text, as the scanner does.
  bool Next(LevelToken& token);
  bool Failed() const { return failed_; }

 private:
  // The position after the ")" closing the "(" at open, or -1 when none does.
  qsizetype GroupEnd(qsizetype open, bool quotes) const;

  const QString& text_;
  qsizetype pos_ = 0;
  qsizetype end_;
  bool failed_ = false;
};
