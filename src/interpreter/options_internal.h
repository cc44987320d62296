// Shared steps of the option protocol, used by the handler families only.
#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>

#include "interpreter/interpstate.h"
#include "runtime/runtime.h"
#include "language/evalstate.h"

namespace opt {

inline bool Checking() { return Ev().SyntaxCheckOnly; }
inline bool StatusClear() { return Rt().ErrorCode == 0 && Rt().StateCode == 0; }
// The setting may be written: no failure and not checking syntax.
inline bool MayApply() { return StatusClear() && !Checking(); }
inline void Fail(int code = 33) { Rt().StateCode = code; }
// The settings that outlive the command line.
inline KeptOptions& Kept() { return Interp().Kept; }

// Takes the first word of words (tried in order) that begins the piece and
// returns its index, leaving the rest of the piece; -1 and StateCode 5 when none.
int TakeWord(QString& piece, std::initializer_list<const char*> words);
// Takes the word and returns the trimmed rest; false (StateCode 5) when the word
// is not there.
bool TakeArgument(QString& piece, const char* word, QString& argument);
bool TakeArgument(QString& piece, std::initializer_list<const char*> words, QString& argument,
                  int* which = nullptr);

// Blanks (32) only, both ends.
QString Trim(const QString& s);
// Evaluates the argument unless it is plain text, and trims the result. False
// when the evaluation failed (its code stays).
bool EvaluateUnlessPlain(QString& argument);
// Always evaluates.
bool EvaluateAlways(QString& argument);

// Whole number by the platform's integer reading.
bool WholeNumber(const QString& text, int& value);
// A floating-point number rounded to a whole number, halves away from zero.
bool RoundedNumber(const QString& text, int& value);
// "Y" or "N" as the first letter after upper-casing; false for anything else.
bool YesNo(const QString& text, bool& value);

// The common yes/no option: required, evaluated unless plain, first letter Y/N;
// writes target when allowed.
void YesNoOption(QString piece, const char* word, bool& target);

}  // namespace opt

// Handlers by family (registered in the option table).
namespace opt {
// options_conditions.cpp
void ALL(const QString&);
void ASK(const QString&);
void DEB(const QString&);
void FIR(const QString&);
void HLD(const QString&);
void KEY(const QString&);
void LAS(const QString&);
void PRT(const QString&);
void PSW(const QString&);
void REF(const QString&);
void REL(const QString&);
void RVS(const QString&);
void SQL(const QString&);
void VAR(const QString&);
void ZIP(const QString&);
void PAR(const QString&);  // ;PARTIAL, ;PARAMS, or the paragraph options
// options_errors.cpp
void CAL(const QString&);
void ERR(const QString&);
void ESC(const QString&);
void ONE(const QString&);
void PAG(const QString&);
void TIM(const QString&);
// options_locks.cpp
void RDO(const QString&);
void SHO(const QString&);
// options_ascii.cpp
void ATT(const QString&);
void CTL(const QString&);
void ENL(const QString&);
void JUS(const QString&);
// options_printer.cpp
void PageMeasure(const QString&);  // ;WID ;LEN ;LEF ;RIG ;TOP ;BOT
void CPY(const QString&);
void PDF(const QString&);
void POR(const QString&);
void PRE(const QString&);
void PRI(const QString&);
void PSI(const QString&);
void PSO(const QString&);
// options_mainwindow.cpp
void INI(const QString&);
void INT(const QString&);
void MEN(const QString&);
void NAV(const QString&);
void OBJ(const QString&);
void PRC(const QString&);
void SCA(const QString&);
void STA(const QString&);
void SYN(const QString&);
void TAR(const QString&);
void TAS(const QString&);
void TBA(const QString&);
void TIT(const QString&);
void TRA(const QString&);
void ZOO(const QString&);
// options_internet.cpp
void EML(const QString&);
void FTP(const QString&);
void HTT(const QString&);
void POP(const QString&);
void SMT(const QString&);
// options_database.cpp
void DBA(const QString&);
void DBC(const QString&);
void DBP(const QString&);
// options_fonts.cpp
void FON(const QString&);
void ParagraphOption(const QString&);
void STY(const QString&);
}  // namespace opt
