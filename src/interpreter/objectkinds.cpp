// The registry of object-kind handlers; see objectkinds.h.
#include "interpreter/objectkinds.h"

#include <map>

#include "interpreter/objectref.h"
#include "runtime/errorcodes.h"
#include "runtime/windowlists.h"

namespace {

// A function-local static, so the map exists on the first registration whatever the order of
// start-up code. It owns every handler, keyed by kind number; one kind holds one handler at a
// time.
std::map<int, std::unique_ptr<ObjectKindHandler>>& Handlers() {
  static std::map<int, std::unique_ptr<ObjectKindHandler>> handlers;
  return handlers;
}

// The kind whose subsystem is not built: every verb is refused.
class UnbuiltKind final : public ObjectKindHandler {
 public:
  bool Get(const GetRequest&) override { return Refuse(); }
  bool Create(ObjectTarget&) override { return Refuse(); }
  void Store(ObjectTarget&, const QString&) override { Refuse(); }
  void Flush(ObjectTarget&) override { Refuse(); }
  void Hide(ObjectTarget&) override { Refuse(); }
  void Nudge(ObjectTarget&) override { Refuse(); }
  void Delete() override { Refuse(); }
  void Clear() override { Refuse(); }
  void Execute(const ObjectTarget&, const QString&) override { Refuse(); }
  void EvaluateInto(const Assignment&) override { Refuse(); }
  void Print(QWidget*) override { Refuse(); }
  bool PrepareEdit(QWidget*, int) override { return Refuse(); }
  void Search(QWidget*, const QString&, const QString&) override { Refuse(); }
  void LockFile(const ObjectTarget&, bool) override { Refuse(); }
  void LockRecord(bool) override { Refuse(); }
  void ReadTransfer(QWidget*, TransferList&) override { Refuse(); }
  void WriteTransfer(QWidget*, const TransferList&) override { Refuse(); }
  void Sort(const QString&, const QString&) override { Refuse(); }
  void Merge(const QString&) override { Refuse(); }
  void Format(const ObjectTarget&) override { Refuse(); }
  void Rebuild(const QString&) override { Refuse(); }
  void Link(const QString&, const QString&) override { Refuse(); }

 private:
  // Reports the kind as not supported and returns false, so the verbs that test a result (Get,
  // Create, PrepareEdit) stop there as well.
  static bool Refuse() {
    ReportNotSupported();
    return false;
  }
};

}  // namespace

// The defaults let a verb go on: Get answers true, so the verb records what it reached; Create
// answers false, so no program waits; PrepareEdit answers true.
bool ObjectKindHandler::Get(const GetRequest&) { return true; }
bool ObjectKindHandler::Create(ObjectTarget&) { return false; }
void ObjectKindHandler::Store(ObjectTarget&, const QString&) {}
void ObjectKindHandler::Flush(ObjectTarget&) {}
void ObjectKindHandler::Hide(ObjectTarget&) {}
void ObjectKindHandler::Nudge(ObjectTarget&) {}
void ObjectKindHandler::Delete() {}
void ObjectKindHandler::Clear() {}
void ObjectKindHandler::Execute(const ObjectTarget&, const QString&) {}
// Unlike the do-nothing defaults above, a kind that does not override EvaluateInto reports not
// supported.
void ObjectKindHandler::EvaluateInto(const Assignment&) { ReportNotSupported(); }
void ObjectKindHandler::Print(QWidget*) {}
bool ObjectKindHandler::ShowsRecords(QWidget*) const { return false; }
bool ObjectKindHandler::PrepareEdit(QWidget*, int) { return true; }
void ObjectKindHandler::EditHandedOver(QWidget*) {}
// A kind whose window search, file lock or record lock is not wired yet says so.
void ObjectKindHandler::Search(QWidget*, const QString&, const QString&) { ReportNotSupported(); }
void ObjectKindHandler::LockFile(const ObjectTarget&, bool) { ReportNotSupported(); }
void ObjectKindHandler::LockRecord(bool) { ReportNotSupported(); }
void ObjectKindHandler::UnlockAll() {}
void ObjectKindHandler::ReadTransfer(QWidget*, TransferList&) { ReportNotSupported(); }
void ObjectKindHandler::WriteTransfer(QWidget*, const TransferList&) { ReportNotSupported(); }
void ObjectKindHandler::Sort(const QString&, const QString&) { ReportNotSupported(); }
void ObjectKindHandler::Merge(const QString&) { ReportNotSupported(); }
void ObjectKindHandler::Format(const ObjectTarget&) { ReportNotSupported(); }
void ObjectKindHandler::Rebuild(const QString&) { ReportNotSupported(); }
void ObjectKindHandler::Link(const QString&, const QString&) { ReportNotSupported(); }

// Overwriting the map entry destroys any handler registered before for the same kind, so a
// reference HandlerFor gave out for it no longer holds.
void RegisterObjectKind(int kind, std::unique_ptr<ObjectKindHandler> handler) {
  Handlers()[kind] = std::move(handler);
}

// One shared UnbuiltKind answers for every unregistered kind. It is never destroyed by
// ClearObjectKinds, unlike the registered handlers.
ObjectKindHandler& HandlerFor(int kind) {
  static UnbuiltKind unbuilt;
  auto it = Handlers().find(kind);
  return it == Handlers().end() ? unbuilt : *it->second;
}

// Unlike HandlerFor, this returns nullptr, not the refusing handler, for a window without a window
// kind or for a kind that has no handler. The caller can then tell that no handler applies.
ObjectKindHandler* HandlerOfWindow(QWidget* window) {
  WindowKind* kind = WindowKindOf(window);
  if (!kind) return nullptr;
  auto it = Handlers().find(KindFromWord(kind->Kind()));
  return it == Handlers().end() ? nullptr : it->second.get();
}

// Destroys every registered handler. HandlerFor then gives the refusing handler for every kind
// until the folders register again.
void ClearObjectKinds() { Handlers().clear(); }
