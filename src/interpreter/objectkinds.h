// Object kinds as handlers: what the verbs ask of each kind of object.
//
// GET, EDIT, CREATE, STORE, FLUSH, HIDE, NUDGE, DELETE, PRINT and CLEAR cut
// their reference and find its kind (objectref.h); what they then do depends
// only on the kind, and each kind's feature folder registers one handler that
// does it (the word processor its documents and programs, the memory files
// theirs, the database layer its tables and data selects, the screens their
// windows, query objects and frame sets). A verb never switches over kinds: it
// asks the handler. A kind that no folder has registered yet answers every
// verb with ErrorCode 998, from one place (HandlerFor).
//
// An operation a kind has no meaning for does nothing, as the verb would do:
// the defaults below are those.
#pragma once

#include <QObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

// What GET reaches: the record or page part, the file, and how to open it.
struct GetRequest {
  QString RecordPart;
  QString FileName;
  bool ByNumber = false;
  bool Resolved = false;    // FileName is the resolver's full name already
  bool Background = false;  // open without activating: a program waits on the top window
};

// What EVALUATE writes into an object of a kind: a document variable (its
// name, which occurrence, the text or a field to pass on), a property of a
// screen object, a field of a data set.
struct Assignment {
  QString Name;
  QString Text;
  int Count = 0;
  QObject* Object = nullptr;  // the field, the object, or the data set
  // A field target: the field, and the field the value was read from (if any).
  QObject* Field = nullptr;
  QObject* ValueField = nullptr;
};

// The open file a verb works on.
struct ObjectTarget {
  QString Name;      // record or object part
  QString FileName;  // the file; its full name once resolved
  int Kind = 0;
  bool Resolved = false;  // found among the open files already
};

// What FILL carries from a source to a target: names and values in order; a
// value read from a field also carries the field, so that a field of the same
// type can be copied whole.
struct TransferList {
  QString Source;  // the source's full file name, for a kind without a window
  QStringList Names;
  QStringList Values;
  QList<QObject*> Fields;
  void Add(const QString& name, const QString& value, QObject* field = nullptr) {
    Names << name;
    Values << value;
    Fields << field;
  }
};

class ObjectKindHandler {
 public:
  virtual ~ObjectKindHandler() = default;

  // GET: opens the object and moves to its record, page, variable or object;
  // false when the verb stops before recording what it reached.
  virtual bool Get(const GetRequest& request);
  // CREATE of a reference of this kind: a new, empty thing; true when the
  // running program is to wait for the user.
  virtual bool Create(ObjectTarget& target);
  // STORE: window is the open window that takes a new name, "" when the
  // reference names an open file.
  virtual void Store(ObjectTarget& target, const QString& window);
  virtual void Flush(ObjectTarget& target);
  virtual void Hide(ObjectTarget& target);
  virtual void Nudge(ObjectTarget& target);
  // DELETE and CLEAR of what GET reached (its window is the current window).
  virtual void Delete();
  virtual void Clear();
  // EXECUTE of the kind's object: a data select runs its query again, a
  // screen object its action.
  virtual void Execute(const ObjectTarget& target, const QString& action);
  // EVALUATE into the kind's targets.
  virtual void EvaluateInto(const Assignment& assignment);

  // The window side, for the verbs that work on the current window.
  // PRINT: prints the window.
  virtual void Print(QWidget* window);
  // A window that shows records (a screen over a table): DELETE and CLEAR of
  // it work on its table.
  virtual bool ShowsRecords(QWidget* window) const;
  // EDIT, after GET made the window current: false when EDIT ends here (a
  // window already being edited sets its code; kindAsked is the kind GET
  // reached).
  virtual bool PrepareEdit(QWidget* window, int kindAsked);
  // EDIT handed the window to the user.
  virtual void EditHandedOver(QWidget* window);
  // SEARCH in the kind's window: finds the text (and puts the replacement in
  // its place when one is given).
  virtual void Search(QWidget* window, const QString& text, const QString& replacement);

  // LOCK FILE and UNLOCK FILE of an open file of the kind (target resolved):
  // locked, the file stays open with no sharing.
  virtual void LockFile(const ObjectTarget& target, bool lock);
  // LOCK RECORD and UNLOCK RECORD: the current record of the kind's current
  // table goes into edit state, or its edit is cancelled.
  virtual void LockRecord(bool lock);
  // UNLOCK ALL: every open file of the kind released; failures are ignored.
  virtual void UnlockAll();

  // FILL: the name and value pairs of the kind's object (window: its window,
  // nullptr for the current table), and their writing into it by name.
  virtual void ReadTransfer(QWidget* window, TransferList& list);
  virtual void WriteTransfer(QWidget* window, const TransferList& list);
  // MERGE: the file inserted at the cursor of the kind's current window.
  virtual void Merge(const QString& fileName);
  // SORT: the current table sorted by the keys into target ("" in place).
  virtual void Sort(const QString& keys, const QString& target);
  // FORMAT of a file of the kind (target resolved, "" for a new one): from a
  // running program a table is emptied; otherwise its designer opens on it.
  virtual void Format(const ObjectTarget& target);
  // VE: the table rebuilt from its format file (its indexes made again).
  virtual void Rebuild(const QString& fileName);
  // LINK: the current table follows master by the key fields; an empty
  // master removes the link.
  virtual void Link(const QString& keys, const QString& master);
};

// Registers the handler of an object kind (okDocument, okTable, ...), replacing
// one registered before.
void RegisterObjectKind(int kind, std::unique_ptr<ObjectKindHandler> handler);
// The handler of a kind; for a kind none is registered for, one that answers
// every verb with ErrorCode 998.
ObjectKindHandler& HandlerFor(int kind);
// The handler of the kind of an open window (by its window kind); nullptr for
// none.
ObjectKindHandler* HandlerOfWindow(QWidget* window);
// No handler registered (the reset; the feature folders register again).
void ClearObjectKinds();
