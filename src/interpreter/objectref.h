// Object references: the argument form of most verbs.
//
// A reference is a record or object part, a bracket ("[" or "]"), and a file
// part: NAME[FILE, #5[FILE, NAME[.TYPE, [FILE, [.TYPE, or empty for the current
// file of the interpreter. Either part that holds an expression character
// (" ' $ @ ( )) is evaluated before use; brackets inside parentheses do not
// separate. A file part of a dot and two or three letters names the current
// file of that kind. GET, EDIT and the verbs that take an object all cut their
// argument here, so they agree on what a reference means.
#pragma once

#include <QString>

// The kind of object a reference names.
enum ObjectKind {
  okNone = 0,
  okDocument = 1,
  okProgram = 2,
  okTable = 3,
  okMemory = 4,
  okScreen = 5,
  okFrameSet = 6,
  okProtected = 7,  // only as the result of resolving a file
  okObject = 8,     // a query object of a screen
  okDataSelect = 9,
};

// The kind of a file-kind word as the resolver returns it ("DS", "OBJ", "PRX",
// "SCR", "MEM", "SFD", "DAT", "DB", "PRG", "WP", "VOT", "TXT"); 0 for any other.
int KindFromWord(const QString& word);

// The environment's current file of a kind ("" for none or kind 0).
QString CurrentFileOfKind(int kind);

// What a trimmed file part says: a file name, a type of the table (kind set),
// or a type not in the table (a syntax error).
enum class TypeSpec { FileName, Type, BadType };
TypeSpec ReadTypeSpec(const QString& spec, int& kind);

// One part of a reference as cut from the text, before evaluation.
struct ReferencePart {
  QString Text;
  bool Plain = true;  // no expression character: used as it stands
};

// The record part: the text before the first bracket at parenthesis depth 0 or
// below; the part and its bracket leave text. Without such a bracket the whole
// text is the part (less a bracket at its end).
ReferencePart CutNamePart(QString& text);
// The file part: the whole remaining text less one trailing bracket.
ReferencePart CutFilePart(QString& text);
// A part that is not plain is replaced by its value; false when the evaluation
// set a status word.
bool EvaluatePart(ReferencePart& part);

// A record or page number after "#": the trimmed part read as a number and
// rounded to a whole number, halves away from zero; false when it is no number.
bool ReferenceNumber(const QString& part, int& number);

// Cuts and evaluates a reference. name: the record or object part; spec: the
// file part as written (evaluated, trimmed); fileName: the current file of the
// type when spec is a type, else spec; kind: that type's ObjectKind, else 0.
// Returns false when it set a status word (StateCode 2 for an empty reference
// without a current file, 5 for a type not in the table, or an evaluation's
// code).
bool ParseObjectReference(const QString& args, QString& name, QString& spec, QString& fileName,
                          int& kind);
