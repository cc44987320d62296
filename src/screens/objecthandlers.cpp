// The object kinds of the screens: screen windows, query objects and frame
// sets, as the object verbs see them.
#include "screens/screens.h"

#include "core/errors.h"
#include "database/database.h"
#include "interpreter/interpstate.h"
#include "interpreter/objectkinds.h"
#include "interpreter/objectref.h"
#include "interpreter/objectverbs.h"
#include "runtime/fileresolve.h"
#include "runtime/framesets.h"
#include "runtime/openfiles.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "screens/windowobjects.h"

namespace {

void NoReloadUnlessGiven() {
  CommandOptions& cmd = Interp().Cmd;
  if (!cmd.OptReloadGiven) cmd.OptReload = false;
}

// The verb on the object named inside the screen ("NAME[SCREEN").
void OnScreenObject(const ObjectTarget& t, const QString& verb) {
  Rt().CurrentQueryObject = t.Name + u'[' + t.FileName;
  RunObjectCommand(verb, Rt().CurrentQueryObject);
}

// A screen named without an object works on the current data table.
bool ScreenAsCurrentTable(ObjectTarget& t) {
  NoReloadUnlessGiven();
  if (Rt().CurrentDataFileName.isEmpty()) return FailState(ErrSyntax);
  Windows().OpenInBackground = OpeningInBackground();
  if (!OpenScreenWindow(t.FileName)) return FailState(ErrFileNotFound);
  t.Kind = okTable;
  t.FileName = Rt().CurrentDataFileName;
  t.Resolved = false;
  return true;
}

class ScreenHandler final : public ObjectKindHandler {
 public:
  bool Get(const GetRequest& req) override {
    QString full;
    if (!ResolveGetFile(req, "SCR", full)) return false;
    ClearReloadUnlessGiven();
    if (!CallOpener(req, [&] { return OpenScreenWindow(full); })) return false;
    if (req.RecordPart.isEmpty()) return true;
    QString object, kind = QStringLiteral("OBJ");
    ResolveOpenOrFile(req.RecordPart, object, kind);
    // Only an object of an open screen counts, never a file of that name.
    if (object.isEmpty() || kind != u"OBJ") {
      Rt().StateCode = ErrObjectNotFound;
      return true;
    }
    Rt().CurrentQueryObject = object;
    FirstLastRefresh(object, false);
    return true;
  }

  void Store(ObjectTarget& t, const QString& window) override {
    if (!FindOpenOfKind(t)) return;
    if (!t.Name.isEmpty()) return OnScreenObject(t, QStringLiteral("STORE"));
    if (!ScreenAsCurrentTable(t)) return;
    t.Resolved = true;  // the screen's table, as it is open
    HandlerFor(okTable).Store(t, window);
  }

  void Flush(ObjectTarget& t) override {
    if (!FindOpenOfKind(t)) return;
    if (!t.Name.isEmpty()) return OnScreenObject(t, QStringLiteral("FLUSH"));
    try {
      if (!OpenKeepingTop(OpenScreenWindow, t.FileName)) return;
      if (NestedEditBlocks()) return;
      QWidget* screen = Windows().CurrentWindow.data();
      if (WindowKind* kind = WindowKindOf(screen); kind && kind->Kind() == QLatin1String("SCR"))
        kind->CloseFlushed(screen);
    } catch (const Exception&) {
      FailState(ErrInvalidArgument);
    }
  }

  void Hide(ObjectTarget& t) override {
    if (!FindOpenOfKind(t)) return;
    try {
      if (!OpenKeepingTop(OpenScreenWindow, t.FileName)) return;
      if (NestedEditBlocks()) return;
      if (QWidget* screen = Windows().CurrentWindow.data()) HideWindow(screen);
    } catch (const Exception&) {
      FailState(ErrInvalidArgument);
    }
  }

  void Nudge(ObjectTarget& t) override {
    if (!FindOpenOfKind(t)) return;
    NoReloadUnlessGiven();
    if (!t.Name.isEmpty()) return OnScreenObject(t, QStringLiteral("NUDGE"));
    if (ScreenAsCurrentTable(t)) HandlerFor(okTable).Nudge(t);
  }

  // A new row of a screen object, or a new record of the current data table.
  bool Create(ObjectTarget& t) override {
    QString full, word = QStringLiteral("SCR");
    FindOpenFile(t.FileName, full, word);
    if (full.isEmpty()) return FailState(ErrFileNotFound);
    if (!t.Name.isEmpty()) {
      t.FileName = full;
      OnScreenObject(t, QStringLiteral("CREATE"));
      return false;
    }
    if (Rt().CurrentDataFileName.isEmpty()) return FailState(ErrSyntax);
    if (!OpenScreenWindow(full)) return FailState(ErrFileNotFound);
    t.Kind = okTable;
    t.FileName = Rt().CurrentDataFileName;
    t.Resolved = false;
    return HandlerFor(okTable).Create(t);
  }

  void Print(QWidget* window) override { Of(window)->PrintForm(); }
  // SEARCH on a screen: every field of its current data table.
  void Search(QWidget*, const QString& text, const QString& replacement) override { SearchRecords(text, replacement); }
  bool ShowsRecords(QWidget* window) const override { return Of(window) && Of(window)->DataSource; }

  // A screen a waiting program already edits is not edited twice; edited that
  // way, it takes a table reference as "edit the current record".
  bool PrepareEdit(QWidget* window, int kindAsked) override {
    TSysDBBrowseForm* screen = Of(window);
    if (screen->Flags.Free && screen->NestedEdits == 0) return true;
    if (screen->DataSource && kindAsked == okTable) EditRecord();
    else Rt().StateCode = ErrRecursiveEdit;
    return false;
  }
  void EditHandedOver(QWidget* window) override {
    if (Of(window)->DataSource) EditRecord();
  }

 private:
  static TSysDBBrowseForm* Of(QWidget* w) { return qobject_cast<TSysDBBrowseForm*>(w); }
};

// A query object of a screen, named "NAME[SCREEN" or as the current object.
class QueryObjectHandler final : public ObjectKindHandler {
 public:
  bool Get(const GetRequest& req) override {
    if (req.FileName.isEmpty()) {
      Rt().StateCode = ErrObjectNotFound;
      return true;
    }
    Rt().CurrentQueryObject = req.FileName;
    CommandOptions& cmd = Interp().Cmd;
    const bool locate = !req.RecordPart.isEmpty();
    if (locate && !cmd.OptFirst && !cmd.OptLast) cmd.OptLocateValues = req.RecordPart;
    FirstLastRefresh(req.FileName, locate);
    return true;
  }
  void Store(ObjectTarget& t, const QString&) override { Run(t, QStringLiteral("STORE")); }
  void Flush(ObjectTarget& t) override { Run(t, QStringLiteral("FLUSH")); }
  void Nudge(ObjectTarget& t) override { Run(t, QStringLiteral("NUDGE")); }
  bool Create(ObjectTarget& t) override {
    if (t.Resolved) Rt().CurrentQueryObject = t.FileName;
    RunObjectCommand(QStringLiteral("CREATE"), Rt().CurrentQueryObject);
    return false;
  }
  void Delete() override { RunObjectCommand(QStringLiteral("DELETE"), Rt().CurrentQueryObject); }

  // The object's action: t.Name on the window of t.FileName.
  void Execute(const ObjectTarget& t, const QString& action) override {
    QObject* control = FindObjectOnWindow(t.FileName, t.Name);
    if (!control) {
      Rt().ErrorCode = 0;
      Rt().StateCode = ErrLabelNotFound;
      return;
    }
    QueryAction(control, action);
  }
  void EvaluateInto(const Assignment& a) override { SetObjectProperty(a.Object, a.Name, a.Text); }

 private:
  static void Run(ObjectTarget& t, const QString& verb) {
    if (!FindOpenOfKind(t)) return;
    Rt().CurrentQueryObject = t.FileName;
    RunObjectCommand(verb, Rt().CurrentQueryObject);
  }
};

class FrameSetHandler final : public ObjectKindHandler {
 public:
  bool Get(const GetRequest& req) override {
    QString full;
    if (!ResolveGetFile(req, "SFD", full)) return false;
    CallOpener(req, [&] { return OpenFrameSet(full); });
    return true;
  }
  void Flush(ObjectTarget& t) override {
    if (FindOpenOfKind(t)) CloseFrameSet(t.FileName);
  }
};

}  // namespace

void RegisterScreenObjectKinds() {
  RegisterObjectKind(okScreen, std::make_unique<ScreenHandler>());
  RegisterObjectKind(okObject, std::make_unique<QueryObjectHandler>());
  RegisterObjectKind(okFrameSet, std::make_unique<FrameSetHandler>());
}
