// Lists, combo boxes and trees filled from memory variables.
//
// A family of variables of the current memory file, named after one letter
// and an opening parenthesis ("A(1)", "A(2)" ...), gives the items; the
// values are the texts shown. Tree variables name their parent and node,
// T(parent,name) or T(parent,name,image), parent "0" for the top level. The
// tree's order (parents before children) is a pure function, bounded so that
// a cycle among parents ends: it stops after one pass per entry and the nodes
// of the cycle, which no known parent can take, are left out and reported.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

class QComboBox;
class QListWidget;
class TVOTreeView;

struct MemoryTreeEntry {
  QString Name;    // the variable's name as in the memory file
  QString Value;   // the node's text
  QString Parent;  // trimmed, upper case; "0" for the top level
  QString Node;    // trimmed, upper case
  int Image = -1;
  QString Between;  // the raw text between the first "," and the first ")"
};

// The name and value pairs of the current memory file's variables. False when
// there is none to read: ErrorCode 2 ("No memory file") without a current
// memory file, no error when its window is closed.
bool MemoryFileRows(QVector<QPair<QString, QString>>& rows);
// The list and combo items of a letter: names longer than 3 characters,
// non-empty values, in file order (reversed with Reverse).
QStringList MemoryListItems(const QVector<QPair<QString, QString>>& rows, QChar letter, bool reverse);
// The tree entries of a letter in file order (names longer than 4 characters).
QVector<MemoryTreeEntry> MemoryTreeEntries(const QVector<QPair<QString, QString>>& rows, QChar letter);
// Orders the entries so that parents come before their children. Cycle is set
// when the ordering had to stop before it settled (parents forming a cycle).
QVector<MemoryTreeEntry> OrderMemoryTree(QVector<MemoryTreeEntry> entries, bool* cycle = nullptr);

void FillComboFromMemory(QComboBox* combo, QChar letter);
void FillListFromMemory(QListWidget* list, QChar letter);
void FillTreeFromMemory(TVOTreeView* tree, QChar letter);
