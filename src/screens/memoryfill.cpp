// Controls filled from memory variables (see memoryfill.h).
#include "screens/memoryfill.h"

#include <QComboBox>
#include <QListWidget>

#include "controls/vocontrols.h"
#include "core/statuscodes.h"
#include "interpreter/interpstate.h"
#include "language/varstore.h"
#include "memfiles/memeditor.h"
#include "memfiles/memfilestore.h"
#include "runtime/errorcodes.h"
#include "runtime/runtime.h"

namespace {

// Matches the letter in either case followed directly by "(": "a(3)" counts for 'A'. Names shorter
// than two characters never match.
bool MemFillInFamily(const QString& name, QChar letter) {
  return name.size() >= 2 && name[0].toUpper() == letter.toUpper() && name[1] == u'(';
}

}  // namespace

bool MemoryFileRows(QVector<QPair<QString, QString>>& rows) {
  rows.clear();
  const QString file = Vars().CurrentMemoryFile();
  // Only a missing current memory file sets an error. A null editor just returns false, leaving
  // the rows empty.
  if (file.isEmpty()) {
    Rt().ErrorCode = ErrFileNotFound;
    ErrorInfo().LastErrorDescription = QStringLiteral("No memory file");
    return false;
  }
  TSysMemEditor* editor = MemoryFileStore::Editor(file);
  if (!editor) return false;
  const MemGrid& grid = editor->Grid();
  for (int r = 0; r < grid.RowCount(); ++r) rows.append({grid.Row(r).Name, grid.Row(r).Value});
  return true;
}

QStringList MemoryListItems(const QVector<QPair<QString, QString>>& rows, QChar letter, bool reverse) {
  QStringList items;
  for (const auto& [name, value] : rows)
    if (name.size() > 3 && MemFillInFamily(name, letter) && !value.isEmpty()) items << value;
  if (reverse) std::reverse(items.begin(), items.end());
  return items;
}

QVector<MemoryTreeEntry> MemoryTreeEntries(const QVector<QPair<QString, QString>>& rows, QChar letter) {
  QVector<MemoryTreeEntry> out;
  for (const auto& [name, value] : rows) {
    if (name.size() <= 4 || !MemFillInFamily(name, letter)) continue;
    // Without a comma there is no parent/node split. "T(0,A)" (6 characters) passes the length
    // test, "T(0)" does not.
    const qsizetype comma = name.indexOf(u',');
    if (comma < 0) continue;  // no parent and name: nothing to place
    MemoryTreeEntry e;
    e.Name = name;
    e.Value = value;
    // Example: "T(0, Home,2)" gives Parent "0", Between " Home,2", Node "HOME" and Image 2.
    // Between stays untrimmed and is what OrderMemoryTree compares against Parent.
    e.Parent = name.mid(2, comma - 2).trimmed().toUpper();
    qsizetype close = name.indexOf(u')', comma + 1);
    if (close < 0) close = name.size();
    e.Between = name.mid(comma + 1, close - comma - 1);
    const qsizetype second = e.Between.indexOf(u',');
    e.Node = (second < 0 ? e.Between : e.Between.left(second)).trimmed().toUpper();
    if (second >= 0) {
      bool ok = false;
      const int image = e.Between.mid(second + 1).trimmed().toInt(&ok);
      // If the text after the second comma is not a number, Image stays at -1.
      e.Image = ok ? image : -1;
    }
    out << e;
  }
  return out;
}

QVector<MemoryTreeEntry> OrderMemoryTree(QVector<MemoryTreeEntry> entries, bool* cycle) {
  const int n = int(entries.size());
  // Moving seen together with entries keeps each flag on its own entry, so a top-level entry is
  // moved forward at most once.
  QVector<bool> seen(n, false);  // top-level entries move once, travelling with their entry
  auto move = [&](int from, int to) {
    entries.move(from, to);
    seen.move(from, to);
  };
  bool moved = true;
  // One pass per entry settles any order that can settle; more means a cycle.
  for (int pass = 0; moved && pass <= n; ++pass) {
    moved = false;
    for (int i = 0; i < n; ++i) {
      // A child pulls the first entry whose Between equals its Parent in front of itself when that
      // entry comes later. With no such entry, nothing moves.
      if (entries[i].Parent != u"0") {
        for (int j = 0; j < n; ++j) {
          if (entries[j].Between != entries[i].Parent) continue;
          if (j > i) {
            move(j, i);
            moved = true;
          }
          break;
        }
      } else if (!seen[i]) {
        seen[i] = true;
        for (int j = 0; j < i; ++j)
          if (entries[j].Parent != u"0") {
            move(i, j);
            moved = true;
            break;
          }
      }
    }
  }
  // Being still unsettled after n+1 passes means some parents name each other.
  if (cycle) *cycle = moved;
  return entries;
}

void FillComboFromMemory(QComboBox* combo, QChar letter) {
  QVector<QPair<QString, QString>> rows;
  if (!combo || !MemoryFileRows(rows)) return;
  combo->clear();
  combo->addItems(MemoryListItems(rows, letter, Interp().Cmd.OptReverse));
}

void FillListFromMemory(QListWidget* list, QChar letter) {
  QVector<QPair<QString, QString>> rows;
  if (!list || !MemoryFileRows(rows)) return;
  list->clear();
  list->addItems(MemoryListItems(rows, letter, Interp().Cmd.OptReverse));
}

void FillTreeFromMemory(TVOTreeView* tree, QChar letter) {
  QVector<QPair<QString, QString>> rows;
  if (!tree || !MemoryFileRows(rows)) return;
  bool cycle = false;
  const QVector<MemoryTreeEntry> ordered = OrderMemoryTree(MemoryTreeEntries(rows, letter), &cycle);
  // Painting is held off while the whole tree is cleared and rebuilt, then turned back on.
  tree->setUpdatesEnabled(false);
  tree->ClearNodes();
  for (const MemoryTreeEntry& e : ordered)
    tree->AddNamedNode(e.Parent == u"0" ? QStringLiteral("ROOT") : e.Parent, e.Node, e.Image, e.Value);
  tree->setUpdatesEnabled(true);
  if (cycle) {
    // What could be placed is shown; the program learns why the rest is not.
    Rt().StateCode = ErrInvalidFormat;
    ErrorInfo().LastErrorDescription = QStringLiteral("Tree variables of %1 name each other as parents").arg(letter);
  }
}
