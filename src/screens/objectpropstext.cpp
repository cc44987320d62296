// The text, list, tree and tab properties by name: memo lines and paragraphs
// through the editor's line and paragraph operations, selections, the
// document window's evaluation line, items of combo and list boxes (from
// memory variables too), named tree nodes, lookup fields and tab controls
// (rows of the table in objectpropsrows.h).
#include <QLineEdit>

#include "controls/vocontrols.h"
#include "controls/vomemos.h"
#include "core/convert.h"
#include "core/statuscodes.h"
#include "interpreter/interpstate.h"
#include "language/varstore.h"
#include "memfiles/memeditor.h"
#include "memfiles/memfilestore.h"
#include "platform/database/datasource.h"
#include "platform/database/dataset.h"
#include "platform/database/fields.h"
#include "runtime/errorcodes.h"
#include "runtime/runtime.h"
#include "screens/objectpropsrows.h"
#include "wordproc/wpeditform.h"

using namespace objprops;

namespace {

// ---- Memory variables into controls ----

struct PropMemoryEntry {
  // Name is the whole variable name from the memory file's grid row, and Value is that row's text.
  QString Name, Value;
};

// The variables of the current memory file named letter + "("; false with
// ErrorCode 2 when there is no current memory file.
bool PropMemoryFamily(QChar letter, std::vector<PropMemoryEntry>& out) {
  // An empty name means no memory file is current, and only that case fails. A file with no open
  // editor below still succeeds and adds nothing.
  const QString file = Vars().CurrentMemoryFile();
  if (file.isEmpty()) {
    Rt().ErrorCode = ErrFileNotFound;
    ErrorInfo().LastErrorDescription = QStringLiteral("No memory file");
    return false;
  }
  TSysMemEditor* editor = MemoryFileStore::Editor(file);
  if (!editor) return true;
  // The prefix is matched without regard to case, so letter "l" also takes variables named L(...).
  const QString prefix = QString(letter) + u'(';
  const MemGrid& grid = editor->Grid();
  for (int r = 0; r < grid.RowCount(); ++r) {
    const auto& row = grid.Row(r);
    // Rows are taken in grid order, and out is appended to, never cleared, so a caller's earlier
    // entries stay in front.
    if (row.Name.startsWith(prefix, Qt::CaseInsensitive)) out.push_back({row.Name, row.Value});
  }
  return true;
}

// The values of the family for a list or combo box, in grid order (reversed with ";RVS").
bool PropItemsOfFamily(QChar letter, QStringList& items) {
  std::vector<PropMemoryEntry> family;
  // With no memory file this returns at once, with the error already set and items untouched.
  if (!PropMemoryFamily(letter, family)) return false;
  for (const PropMemoryEntry& e : family)
    if (e.Name.size() > 3 && !e.Value.isEmpty()) items << e.Value;
  // Before reversing, the loop above drops names of three characters or fewer (such as "L()") and
  // empty values. OptReverse is then applied to what is left.
  if (Interp().Cmd.OptReverse) std::reverse(items.begin(), items.end());
  return true;
}

// One tree node read from a variable name. For example, "T(0,A,3)" gives Parent "0", Key "A,3",
// Name "A" and Image 3, with Value the variable's text.
struct PropTreeEntry {
  QString Parent, Name, Value, Key;  // Key: the text between the first "," and the first ")"
  // Stays -1 when the key has no second part or that part is not a whole number.
  int Image = -1;
};

// Replaces the whole tree with the family's nodes. With no memory file it returns before touching
// the tree, keeping the error PropMemoryFamily set.
void PropFillTreeFromMemory(TVOTreeView* tree, QChar letter) {
  std::vector<PropMemoryEntry> family;
  if (!PropMemoryFamily(letter, family)) return;
  std::vector<PropTreeEntry> entries;
  for (const PropMemoryEntry& e : family) {
    // A name of four characters or fewer cannot hold a letter, "(", a parent, a comma and a node
    // name.
    if (e.Name.size() <= 4) continue;
    const qsizetype comma = e.Name.indexOf(u','), close = e.Name.indexOf(u')');
    // Skipped when the comma comes before index 2, or when ")" comes before the comma or is
    // missing (indexOf gives -1).
    if (comma < 2 || close < comma) continue;
    PropTreeEntry t;
    // Parent and Name are trimmed and upper-cased. Key is kept raw, and the ordering below
    // compares it against Parent.
    t.Parent = e.Name.mid(2, comma - 2).trimmed().toUpper();
    t.Key = e.Name.mid(comma + 1, close - comma - 1);
    const QStringList parts = t.Key.split(u',');
    t.Name = parts.value(0).trimmed().toUpper();
    if (parts.size() > 1) {
      bool ok = false;
      const int image = parts[1].trimmed().toInt(&ok);
      t.Image = ok ? image : -1;
    }
    t.Value = e.Value;
    entries.push_back(t);
  }
  // Parents before their children; one pass per entry at most, so that a
  // cycle of parents ends.
  for (size_t pass = 0; pass <= entries.size(); ++pass) {
    bool moved = false;
    bool rootSeen = false;
    // Within a pass, only the first root entry (Parent "0") is moved ahead of the first non-root
    // entry, and only when it lies after it. Later root entries keep their places.
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].Parent == u"0") {
        if (rootSeen) continue;
        rootSeen = true;
        size_t first = i;
        // first stays at i when every entry is a root, so nothing moves.
        for (size_t j = 0; j < entries.size(); ++j)
          if (entries[j].Parent != u"0") {
            first = j;
            break;
          }
        if (first < i) {
          PropTreeEntry e = entries[i];
          entries.erase(entries.begin() + qsizetype(i));
          entries.insert(entries.begin() + qsizetype(first), e);
          moved = true;
        }
        continue;
      }
      // For any other entry, the nearest later entry whose Key equals this Parent is moved in
      // front of it. The scan then continues with the entry just pushed back.
      for (size_t j = i + 1; j < entries.size(); ++j) {
        if (entries[j].Key != entries[i].Parent) continue;
        PropTreeEntry e = entries[j];
        entries.erase(entries.begin() + qsizetype(j));
        entries.insert(entries.begin() + qsizetype(i), e);
        moved = true;
        break;
      }
    }
    // Stop early once a whole pass has changed nothing.
    if (!moved) break;
  }
  // Painting is off while the tree is cleared and refilled. Nodes are added in the settled order,
  // and parent "0" is placed under the node named ROOT.
  tree->setUpdatesEnabled(false);
  tree->ClearNodes();
  for (const PropTreeEntry& e : entries)
    tree->AddNamedNode(e.Parent == u"0" ? QStringLiteral("ROOT") : e.Parent, e.Name, e.Image, e.Value);
  tree->setUpdatesEnabled(true);
}

// CRLF is replaced before a lone CR so that one break gives exactly one split. For example,
// "a\r\nb\rc" gives a, b, c, and a trailing break gives an empty last line.
QStringList PropLinesOf(const QString& text) {
  QString t = text;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(u'\r', u'\n');
  return t.split(u'\n');
}

// ---- Memos ----

// The memo, or 47 for any other object.
TWPCustomRichText* TextMemo(Call& c) {
  // Callers only test the pointer; nullptr means 47 has already been set.
  TWPCustomRichText* m = MemoOf(c.Object);
  if (!m) NoProperty(c);
  return m;
}

// The cursor's line (1-based), and back to it.
int PropMemoLine(TWPCustomRichText* m) { return m->GetCursorLine() + 1; }
// Takes a 1-based line, and anything below 1 goes to the first line, so 0 and 1 land on the same
// line.
void PropMemoToLine(TWPCustomRichText* m, int line) { m->GotoLine(std::max(line, 1) - 1); }

// One empty line more at the end of the text.
void PropAddEmptyLineAtEnd(TWPCustomRichText* m) {
  // The carriage return inserted at the end starts the new line. SetTextLine and SetParagraph
  // repeat this to grow the text.
  m->MoveCaretToEnd();
  m->InsertText(QStringLiteral("\r"));
}

void SetTextLine(Call& c) {
  int n = 0;
  if (!PrefixNumber(c, n)) return;
  // The number is tested before the class, so a bad suffix gives 48 even on an object that is not
  // a memo.
  TWPCustomRichText* m = TextMemo(c);
  if (!m) return;
  // An empty memo already holds its one empty line.
  for (int guard = 0; std::max(1, m->GetLineCount()) < n && guard < n; ++guard) PropAddEmptyLineAtEnd(m);
  PropMemoToLine(m, n);
  m->SetLineText(c.Value);
  m->Refresh();
}
void GetTextLine(Call& c) {
  int n = 0;
  if (!PrefixNumber(c, n)) return;
  TWPCustomRichText* m = TextMemo(c);
  // Reading past the last line gives an empty result and no error.
  if (!m || m->GetLineCount() < n) return;
  // The cursor line is saved and restored, so reading leaves the caret where it was.
  const int was = PropMemoLine(m);
  PropMemoToLine(m, n);
  c.Result = m->GetLineText();
  PropMemoToLine(m, was);
}

void SetLineNumber(Call& c) {
  int n = 0;
  // The value is tested before the class, and a negative number is refused by WholeNumber as 48.
  if (!WholeNumber(c, n, false)) return;
  TWPCustomRichText* m = TextMemo(c);
  if (!m) return;
  PropMemoToLine(m, n);  // line 0 is the first line
}

// Counts by stepping. The move to paragraph n + 1 counts as reached only when
// CountParagraphsFromCursor then reports n + 1; the first step that reports anything else ends the
// count at n. The cursor is left moved, so callers restore it.
int PropParagraphCount(TWPCustomRichText* m) {
  // An empty memo counts as one paragraph.
  if (m->IsEmpty()) return 1;
  m->GoToParagraph(1);
  int n = 1;
  for (;;) {
    m->GoToParagraph(n + 1);
    if (m->CountParagraphsFromCursor() != n + 1) break;
    ++n;
  }
  return n;
}

void SetParagraph(Call& c) {
  int n = 0;
  if (!PrefixNumber(c, n)) return;
  TWPCustomRichText* m = TextMemo(c);
  if (!m) return;
  // With fewer than n paragraphs, GoToParagraph does not reach paragraph n. An empty line is then
  // added and the move retried, at most n times, before the paragraph's text is replaced.
  m->GoToParagraph(n);
  for (int guard = 0; m->CountParagraphsFromCursor() != n && guard < n; ++guard) {
    PropAddEmptyLineAtEnd(m);
    m->GoToParagraph(n);
  }
  m->SetParagraphText(c.Value);
  m->Refresh();
}
void GetParagraph(Call& c) {
  int n = 0;
  if (!PrefixNumber(c, n)) return;
  TWPCustomRichText* m = TextMemo(c);
  // An empty memo, or a paragraph number past the end, gives an empty result with no error.
  if (!m || m->IsEmpty()) return;
  const int was = PropMemoLine(m);
  m->GoToParagraph(n);
  if (m->CountParagraphsFromCursor() == n) c.Result = m->GetParagraphText();
  PropMemoToLine(m, was);
}

// ---- Selections ----

void SetSelectedText(Call& c) {
  // Memos are tried first. Otherwise only a line edit that is also a TVOEdit or TVODBEdit
  // qualifies, and QLineEdit::insert replaces its selection with the value.
  if (TWPCustomRichText* m = MemoOf(c.Object)) return void(m->SetSelectedText(c.Value));
  auto* e = qobject_cast<QLineEdit*>(c.Object);
  if (!e || !Is<TVOEdit, TVODBEdit>(c.Object)) return NoProperty(c);
  e->insert(c.Value);
}
void GetSelectedText(Call& c) {
  if (TWPCustomRichText* m = MemoOf(c.Object)) return void(c.Result = m->GetSelectedText());
  auto* e = qobject_cast<QLineEdit*>(c.Object);
  if (!e || !Is<TVOEdit, TVODBEdit>(c.Object)) return NoProperty(c);
  c.Result = e->selectedText();
}

// start picks SELECTEDTEXTSTART (true) or SELECTEDTEXTLENGTH, and the number is tested before the
// class.
void SetSelection(Call& c, bool start) {
  int n = 0;
  if (!WholeNumber(c, n, false)) return;
  if (TWPCustomRichText* m = MemoOf(c.Object)) return start ? m->SetBlockStart(n) : m->SetBlockLength(n);
  auto* e = qobject_cast<QLineEdit*>(c.Object);
  if (!e || !Is<TVOEdit, TVODBEdit>(c.Object)) return NoProperty(c);
  // For a line edit, setting the start moves the cursor to n with nothing selected. Setting the
  // length selects n characters from the selection start or, with no selection, from the cursor;
  // for example, cursor at 4 and length 3 selects characters 4 to 6.
  const int from = start ? n : (e->hasSelectedText() ? e->selectionStart() : e->cursorPosition());
  const int length = start ? 0 : n;
  e->setSelection(from, length);
  if (start) e->setCursorPosition(n);
}
void GetSelection(Call& c, bool start) {
  if (TWPCustomRichText* m = MemoOf(c.Object))
    return void(c.Result = QString::number(start ? (m->HasSelection() ? m->GetSelStart() : 0) : m->GetSelLength()));
  auto* e = qobject_cast<QLineEdit*>(c.Object);
  if (!e || !Is<TVOEdit, TVODBEdit>(c.Object)) return NoProperty(c);
  // Without a selection, the start is the cursor position and the length is 0.
  if (start) c.Result = QString::number(e->hasSelectedText() ? e->selectionStart() : e->cursorPosition());
  else c.Result = QString::number(e->selectedText().size());
}

// ---- Lists, combo boxes, trees ----

void SetContents(Call& c) {
  QObject* o = c.Object;
  const QString& v = c.Value;
  // A tree takes the value's first character as a memory family letter, or is cleared by an empty
  // value.
  if (auto* tree = qobject_cast<TVOTreeView*>(o)) {
    if (v.isEmpty()) tree->ClearNodes();
    else PropFillTreeFromMemory(tree, v[0]);
    return;
  }
  const bool combo = Is<TVOComboBox, TVODBComboBox>(o), list = Is<TVOListBox, TVODBListBox>(o);
  if (!combo && !list) return NoProperty(c);
  QStringList items;
  // For lists and combo boxes, a one-character value names a memory family and a longer value is
  // split into lines. An empty value leaves items empty, so the box is only cleared.
  if (v.size() == 1 && !PropItemsOfFamily(v[0], items)) return;
  if (v.size() > 1) items = PropLinesOf(v);
  if (combo) {
    auto* box = qobject_cast<QComboBox*>(o);
    box->clear();
    box->addItems(items);
    // An empty value also clears a combo box's edit text.
    if (v.isEmpty()) box->setEditText(QString());
  } else {
    auto* box = qobject_cast<QListWidget*>(o);
    box->clear();
    box->addItems(items);
  }
}
void GetContents(Call& c) {
  // A tree reads as empty without error, and any other object that is not a TVOComboBox gives 47.
  if (Is<TVOTreeView>(c.Object)) return;
  auto* combo = qobject_cast<TVOComboBox*>(c.Object);
  if (!combo) return NoProperty(c);
  // Items are joined with CRLF, which PropLinesOf splits back when the text is set again.
  c.Result = combo->VoItems().join(QLatin1String("\r\n"));
}

void SetItemNumber(Call& c) {
  int n = 0;
  if (!WholeNumber(c, n, false)) return;
  auto* combo = qobject_cast<TVOComboBox*>(c.Object);
  if (!combo) return NoProperty(c);
  // Numbers are 1-based, and a number above the item count gives 48. A value of 0 passes and
  // becomes index -1, which in Qt leaves no item current.
  if (n > combo->count()) return BadValue(c);
  combo->setCurrentIndex(n - 1);
}
void GetItemNumber(Call& c) {
  auto* combo = qobject_cast<TVOComboBox*>(c.Object);
  if (!combo) return NoProperty(c);
  // No current item reads as 0.
  c.Result = QString::number(combo->currentIndex() + 1);
}

void SetSelectedItemText(Call& c) {
  auto* tree = qobject_cast<TVOTreeView*>(c.Object);
  // Column 0 holds the node's text. A tree with no current node is reported as 47, the same as a
  // non-tree.
  if (!tree || !tree->currentItem()) return NoProperty(c);
  tree->currentItem()->setText(0, c.Value);
}
void GetSelectedItemText(Call& c) {
  auto* tree = qobject_cast<TVOTreeView*>(c.Object);
  if (!tree) return NoProperty(c);
  if (tree->currentItem()) c.Result = tree->currentItem()->text(0);
}

void SetSelectedItemName(Call& c) {
  auto* tree = qobject_cast<TVOTreeView*>(c.Object);
  if (!tree) return NoProperty(c);
  QTreeWidgetItem* node = tree->NodeByName(c.Value);
  // A name that matches no node is a bad value (48), not a missing property.
  if (!node) return BadValue(c);
  tree->setCurrentItem(node);
}
void GetSelectedItemName(Call& c) {
  auto* tree = qobject_cast<TVOTreeView*>(c.Object);
  if (!tree) return NoProperty(c);
  c.Result = tree->NodeName(tree->currentItem());
}

void SetSorted(Call& c) {
  bool on = false;
  // The value is tested before the class. Turning sorting on also sorts column 0 ascending at
  // once.
  if (!YesNo(c, on)) return;
  auto* tree = qobject_cast<TVOTreeView*>(c.Object);
  if (!tree) return NoProperty(c);
  tree->setSortingEnabled(on);
  if (on) tree->sortItems(0, Qt::AscendingOrder);
}
void GetSorted(Call& c) {
  auto* tree = qobject_cast<TVOTreeView*>(c.Object);
  if (!tree) return NoProperty(c);
  c.Result = YN(tree->isSortingEnabled());
}

// A field of the lookup's list data, as the language shows values.
void GetLookupField(Call& c) {
  // Arg is the field name after FIELD_. An empty name, or a missing ListSource, data set or field,
  // each give 47.
  if (!Is<TVODBLookupCombo, TVODBLookupList>(c.Object) || c.Arg.isEmpty()) return NoProperty(c);
  auto* source = qobject_cast<TDataSource*>(c.Object->property("ListSource").value<QObject*>());
  TDataSet* data = source ? source->DataSet() : nullptr;
  TField* field = data ? data->FindField(c.Arg) : nullptr;
  if (!field) return NoProperty(c);
  // A field that throws while converting to text is also reported as 47 rather than passed on.
  try {
    c.Result = field->AsString();
  } catch (const std::exception&) {
    NoProperty(c);
  }
}

// ---- Tabs ----

QTabBar* PropTabBarOf(QObject* o) {
  // Only the two tab-set classes count as tab bars; page controls and notebooks are handled by
  // their own casts.
  if (Is<TVOTabSet, TVOTabSet32>(o)) return qobject_cast<QTabBar*>(o);
  return nullptr;
}

void SetTabColour(Call& c, const char* key) {
  // ColourValue never fails, so the colour is worked out before the class test, and a non-tab-set
  // can only give 47.
  const int colour = ColourValue(c.Value);
  if (!Is<TVOTabSet>(c.Object)) return NoProperty(c);
  // key is one of the three names passed by the colour rows, stored as a dynamic property on the
  // object.
  c.Object->setProperty(key, colour);
}
void GetTabColour(Call& c, const char* key) {
  if (!Is<TVOTabSet>(c.Object)) return NoProperty(c);
  const QVariant v = c.Object->property(key);
  // A colour that was never set reads as SystemColour(15), turned into a name by
  // ColourValueToName.
  c.Result = ColourValueToName(v.isValid() ? v.toInt() : SystemColour(15));
}

void SetSelectedTabText(Call& c) {
  if (QTabBar* bar = PropTabBarOf(c.Object)) {
    // The first tab whose text matches the value by SameText becomes current; no match gives 48.
    for (int i = 0; i < bar->count(); ++i)
      if (SameText(bar->tabText(i), c.Value)) return bar->setCurrentIndex(i);
    return BadValue(c);
  }
  auto* pages = qobject_cast<TVOPageControl*>(c.Object);
  if (!pages) return NoProperty(c);
  // A page control renames its current page instead, and does nothing when no page is current.
  if (pages->currentIndex() >= 0) pages->setTabText(pages->currentIndex(), c.Value);
}
void GetSelectedTabText(Call& c) {
  if (QTabBar* bar = PropTabBarOf(c.Object)) {
    if (bar->currentIndex() >= 0) c.Result = bar->tabText(bar->currentIndex());
    return;
  }
  auto* pages = qobject_cast<TVOPageControl*>(c.Object);
  if (!pages) return NoProperty(c);
  if (pages->currentIndex() >= 0) c.Result = pages->tabText(pages->currentIndex());
}

void SetActivePage(Call& c) {
  auto* book = qobject_cast<TVONoteBook*>(c.Object);
  // Here the class is tested before the value. Negatives parse so that they reach the range check,
  // and both 0 and count + 1 give 48.
  if (!book) return NoProperty(c);
  int n = 0;
  if (!WholeNumber(c, n, true)) return;
  if (n < 1 || n > book->count()) return BadValue(c);
  book->setCurrentIndex(n - 1);
}
void GetActivePage(Call& c) {
  auto* book = qobject_cast<TVONoteBook*>(c.Object);
  if (!book) return NoProperty(c);
  c.Result = QString::number(book->currentIndex() + 1);
}

void SetSelectedTabNumber(Call& c) {
  // Notebooks follow ACTIVEPAGE's rules unchanged.
  if (Is<TVONoteBook>(c.Object)) return SetActivePage(c);
  QTabBar* bar = PropTabBarOf(c.Object);
  auto* pages = qobject_cast<TVOPageControl*>(c.Object);
  if (!bar && !pages) return NoProperty(c);
  int n = 0;
  if (!WholeNumber(c, n, true)) return;
  if (bar) {
    // Tab bars accept 0 to count, while page controls need 1 to count.
    if (n < 0 || n > bar->count()) return BadValue(c);
    return bar->setCurrentIndex(n - 1);
  }
  if (n < 1 || n > pages->count()) return BadValue(c);
  pages->setCurrentIndex(n - 1);
}
void GetSelectedTabNumber(Call& c) {
  if (Is<TVONoteBook>(c.Object)) return GetActivePage(c);
  if (QTabBar* bar = PropTabBarOf(c.Object)) return void(c.Result = QString::number(bar->currentIndex() + 1));
  auto* pages = qobject_cast<TVOPageControl*>(c.Object);
  if (!pages) return NoProperty(c);
  c.Result = QString::number(pages->currentIndex() + 1);
}

void SetTitleOfTab(Call& c) {
  int n = 0;
  // PrefixNumber already ensures n is at least 1, so only the upper bound is checked.
  if (!PrefixNumber(c, n)) return;
  if (QTabBar* bar = PropTabBarOf(c.Object)) {
    if (n > bar->count()) return BadValue(c);
    return bar->setTabText(n - 1, c.Value);
  }
  auto* pages = qobject_cast<TVOPageControl*>(c.Object);
  if (!pages) return NoProperty(c);
  if (n > pages->count()) return BadValue(c);
  pages->setTabText(n - 1, c.Value);
}
void GetTitleOfTab(Call& c) {
  int n = 0;
  if (!PrefixNumber(c, n)) return;
  if (QTabBar* bar = PropTabBarOf(c.Object)) {
    if (n > bar->count()) return BadValue(c);
    return void(c.Result = bar->tabText(n - 1));
  }
  auto* pages = qobject_cast<TVOPageControl*>(c.Object);
  if (!pages) return NoProperty(c);
  if (n > pages->count()) return BadValue(c);
  c.Result = pages->tabText(n - 1);
}

void SetVisibleTab(Call& c) {
  int n = 0;
  bool on = false;
  // Both the tab number and the Y/N value are tested before the class, and only page controls have
  // visible tabs.
  if (!PrefixNumber(c, n) || !YesNo(c, on)) return;
  auto* pages = qobject_cast<TVOPageControl*>(c.Object);
  if (!pages) return NoProperty(c);
  if (n > pages->count()) return BadValue(c);
  pages->setTabVisible(n - 1, on);
}
void GetVisibleTab(Call& c) {
  int n = 0;
  if (!PrefixNumber(c, n)) return;
  auto* pages = qobject_cast<TVOPageControl*>(c.Object);
  if (!pages) return NoProperty(c);
  if (n > pages->count()) return BadValue(c);
  c.Result = YN(pages->isTabVisible(n - 1));
}

// ---- The document window's evaluation line ----

void SetVarLine(Call& c) {
  int n = 0;
  if (!WholeNumber(c, n, false)) return;
  auto* doc = qobject_cast<TSysWPEditForm*>(c.Object);
  if (!doc) return NoProperty(c);
  // The number is stored as given, while reading reports Line plus one.
  doc->EvalCursor.Line = n;
}
void GetVarLine(Call& c) {
  auto* doc = qobject_cast<TSysWPEditForm*>(c.Object);
  if (!doc) return NoProperty(c);
  c.Result = QString::number(doc->EvalCursor.Line + 1);
}

// Each row pairs a property name with its handlers, and the lambdas pass the extra argument that
// shared helpers need. A nullptr setter makes the property read-only, so setting it gives 47.
const Row kTextRows[] = {
    {"SELECTEDTEXT", Match::Exact, SetSelectedText, GetSelectedText},
    {"SELECTEDTEXTSTART", Match::Exact, [](Call& c) { SetSelection(c, true); }, [](Call& c) { GetSelection(c, true); }},
    {"SELECTEDTEXTLENGTH", Match::Exact, [](Call& c) { SetSelection(c, false); }, [](Call& c) { GetSelection(c, false); }},
    {"TEXTLINE_", Match::Numbered, SetTextLine, GetTextLine},
    {"LINECOUNT", Match::LeadingWhenReading, nullptr,
     [](Call& c) {
       // When reading, any name beginning with LINECOUNT matches this row; it cannot be set.
       if (TWPCustomRichText* m = TextMemo(c)) c.Result = QString::number(m->GetLineCount());
     }},
    {"LINENUMBER", Match::Exact, SetLineNumber,
     [](Call& c) {
       if (TWPCustomRichText* m = TextMemo(c)) c.Result = QString::number(PropMemoLine(m));
     }},
    {"PARAGRAPH_", Match::Numbered, SetParagraph, GetParagraph},
    {"PARAGRAPHCOUNT", Match::LeadingWhenReading, nullptr,
     [](Call& c) {
       // Counting moves the cursor, so its line is saved before and restored after.
       TWPCustomRichText* m = TextMemo(c);
       if (!m) return;
       const int was = PropMemoLine(m);
       c.Result = QString::number(PropParagraphCount(m));
       PropMemoToLine(m, was);
     }},
    {"PARAGRAPHNUMBER", Match::Exact,
     [](Call& c) {
       // Paragraph 0 or a lower value goes to paragraph 1. Reading reports
       // CountParagraphsFromCursor directly.
       int n = 0;
       if (!WholeNumber(c, n, false)) return;
       if (TWPCustomRichText* m = TextMemo(c)) m->GoToParagraph(std::max(n, 1));
     },
     [](Call& c) {
       if (TWPCustomRichText* m = TextMemo(c)) c.Result = QString::number(m->CountParagraphsFromCursor());
     }},
    {"VARLINE", Match::Exact, SetVarLine, GetVarLine},
    {"CONTENTS", Match::Exact, SetContents, GetContents},
    {"ITEMNUMBER", Match::Exact, SetItemNumber, GetItemNumber},
    {"SELECTEDITEMTEXT", Match::Exact, SetSelectedItemText, GetSelectedItemText},
    {"SELECTEDITEMNAME", Match::Exact, SetSelectedItemName, GetSelectedItemName},
    {"SORTED", Match::Exact, SetSorted, GetSorted},
    {"FIELD_", Match::Numbered, nullptr, GetLookupField},
    {"SELECTEDCOLOUR", Match::Exact, [](Call& c) { SetTabColour(c, "SelectedColor"); }, [](Call& c) { GetTabColour(c, "SelectedColor"); }},
    {"UNSELECTEDCOLOUR", Match::Exact, [](Call& c) { SetTabColour(c, "UnselectedColor"); },
     [](Call& c) { GetTabColour(c, "UnselectedColor"); }},
    {"BACKGROUNDCOLOUR", Match::Exact, [](Call& c) { SetTabColour(c, "BackgroundColor"); },
     [](Call& c) { GetTabColour(c, "BackgroundColor"); }},
    {"SELECTEDTABTEXT", Match::Exact, SetSelectedTabText, GetSelectedTabText},
    {"ACTIVEPAGE", Match::Exact, SetActivePage, GetActivePage},
    {"SELECTEDTABNUMBER", Match::Exact, SetSelectedTabNumber, GetSelectedTabNumber},
    {"TITLEOFTAB_", Match::Numbered, SetTitleOfTab, GetTitleOfTab},
    {"VISIBLETAB_", Match::Numbered, SetVisibleTab, GetVisibleTab},
};

}  // namespace

// The span covers the whole static array, so it stays valid for as long as the program runs.
std::span<const Row> objprops::TextRows() { return kTextRows; }
