// Built-in functions that ask the user or act on windows and evaluation:
// OPENDLG, SAVEDLG, MESSAGE, BEEP, INKEY, ZOOM, BACK, FORWARD, EXTRACT, TOKEN,
// CASCADE, TILE, ARRANGE, PRISET, EVAL and EXPR.
//
// Every question goes through the prompt service (runtime/prompts.h), so tests
// and runs without a user answer them; the window, document and history
// functions reach the layers above through builtinservices.h.
#pragma once

#include <QString>

void BuiltinOpenDlg(const QString& args, QString& result);
void BuiltinSaveDlg(const QString& args, QString& result);
void BuiltinMessage(const QString& args, QString& result);
void BuiltinBeep(const QString& args, QString& result);
// Waits for one key; a run without a user gets an empty result at once.
void BuiltinInKey(const QString& args, QString& result);
void BuiltinZoom(const QString& args, QString& result);
void BuiltinBack(const QString& args, QString& result);
void BuiltinForward(const QString& args, QString& result);
void BuiltinExtract(const QString& args, QString& result);
void BuiltinToken(const QString& args, QString& result);
// The forms without arguments: the expression text stays as the result.
void BuiltinCascade(const QString& args, QString& result);
void BuiltinTile(const QString& args, QString& result);
void BuiltinArrange(const QString& args, QString& result);
void BuiltinPriSet(const QString& args, QString& result);
void BuiltinEval(const QString& args, QString& result);
void BuiltinExpr(const QString& args, QString& result);
