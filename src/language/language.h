// Expressions, variables and built-in functions.
//
//   expressionservice.h  the seam the interpreter evaluates through (Evaluate,
//                        IsPlainText, BracketPrecedence, EvalCondition)
#pragma once

#include "language/expressionservice.h"
