// Expressions, variables and built-in functions.
//
// Read this first. Every value of the command language is text. A command hands
// an expression to Evaluate through Ev().ExpressionString (evaluator.h); the
// evaluator keeps its depth, result kinds and number picture in Ev()
// (evalstate.h). Names resolve through GetVariableValue (names.h) to memory
// variables (the store behind varstore.h), fields of the current table, object
// properties, frames and system variables (sysvars.h); function calls go
// through the key table (functable.h); conditions of ";IF" options and screens
// go through EvalCondition (conditions.h). Tables, screens and windows are
// reached through the small service interfaces NameSources and SystemState,
// which their subsystems install; the language includes only the run time and
// the layers below it, and no widgets. It owns the evaluator's state (Ev(),
// with the number display), the built-in table and the style records.
#pragma once

#include "language/argscan.h"     // the argument steps the built-ins share
#include "language/builtins.h"    // the built-in functions and RegisterBuiltins
#include "language/builtinservices.h"  // what the built-ins need from the layers above
#include "language/conditions.h"  // EvalCondition: relations and compound conditions
#include "language/dateunits.h"   // month and year steps of date arithmetic
#include "language/evalstate.h"   // the evaluator's state: frames, depth, result kinds
#include "language/expressionservice.h"  // the seam the interpreter evaluates through
#include "language/evaluator.h"   // Evaluate, the precedence rewrite, text scanners
#include "language/functable.h"   // the built-in function table by two-letter key
#include "language/levelscan.h"   // one level of an expression cut by positions
#include "language/names.h"       // GetVariableValue and the name sources
#include "language/styles.h"      // the style records of style sheets
#include "language/sysvars.h"     // system variables and the state they read
#include "language/varstore.h"    // the memory-variable store seam
#include "language/memfile.h"     // .MEM bytes: the new, component-stream and text-mode forms
#include "language/memfilegrid.h" // the rows of a memory file with their name index

// Start-up of the language: the evaluator's frames, the built-ins in the
// function table and the seed of RANDOM from the clock; registers the
// language's reset. Once.
void InitLanguage();

// Puts the evaluator state, the variable store, the name sources and the
// system state back to their start values, with the built-ins registered.
void ResetLanguageState();
