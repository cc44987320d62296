// The interpreter's services for the language and the shell; see
// interpreterservices.h.
#include "interpreter/interpreterservices.h"
#include "interpreter/useractions.h"

#include <malloc.h>
#include <memory>

#include "runtime/errorcodes.h"
#include "interpreter/interpstate.h"
#include "language/sysvars.h"
#include "runtime/messagebox.h"
#include "runtime/messagehooks.h"
#include "runtime/runtime.h"
#include "runtime/openfiles.h"
#include "language/evalstate.h"
#include "interpreter/programstate.h"
#include "interpreter/objectkinds.h"
#include "interpreter/objectref.h"
#include "interpreter/programstore.h"

namespace {

struct NumberSources {
  std::function<int()> RecNo, DocPage, PrgPage;
};

NumberSources& Sources() {
  static NumberSources sources;
  return sources;
}

int Ask(const std::function<int()>& source) { return source ? source() : 0; }

// The system variables read the live state; record and page numbers come
// from the sources the folders above register.
class InterpreterSystemState final : public SystemState {
 public:
  int CurrentRecNo() const override { return Ask(Sources().RecNo); }
  int CurrentDocPage() const override { return Ask(Sources().DocPage); }
  int CurrentPrgPage() const override { return Ask(Sources().PrgPage); }
  QString CurrentDocumentFile() const override { return Rt().CurrentDocumentFile; }
  QString CurrentProgramFile() const override { return Rt().CurrentProgramFile; }
  QString CurrentScreenFile() const override { return Rt().CurrentScreenFile; }
  QString CurrentFrameSetFile() const override { return Rt().CurrentFrameSet; }
  QString CurrentObjectReference() const override {
    const QString& object = Rt().CurrentQueryObject;
    return object.isEmpty() ? QString() : object + u']';
  }
  QString LastErrorDescription() const override { return ErrorInfo().LastErrorDescription; }
  QString LastErrorDetail() const override { return ErrorInfo().LastErrorDetail; }
  QString ErrorCommandLine(int which) const override {
    const ErrorReportState& e = ErrorInfo();
    return which == 2 ? e.ErrorCommandLine2 : which == 151 ? e.ErrorCommandLine151 : e.ErrorCommandLine;
  }
  QString LastHttpError() const override { return ErrorInfo().LastHttpError; }
  int EmailProtocol() const override { return Interp().Kept.EmailProtocol; }
  QString PrinterName() const override { return Interp().Kept.PrinterName; }
  QString LastKeyPressed() const override { return MessageHooks().LastKeyPressed; }
  int ErrorLine() const override { return ErrorInfo().ErrorLine; }
  QString UserHome() const override { return Rt().WorkingFolder; }
  QString VelmoraHome() const override { return Rt().ProgramFolder; }
  int ScaleBy() const override { return Interp().Kept.ScaleBy; }
  bool DisplayLock() const override { return Interp().Cmd.DisplayLock; }
};

}  // namespace

void SetRecordNumberSource(std::function<int()> source) { Sources().RecNo = std::move(source); }
void SetDocumentPageSource(std::function<int()> source) { Sources().DocPage = std::move(source); }
void SetProgramPageSource(std::function<int()> source) { Sources().PrgPage = std::move(source); }

void InstallInterpreterServices() {
  SetSystemState(std::make_unique<InterpreterSystemState>());
  SetAskOptionTest([] { return !Interp().Cmd.OptAsk.isEmpty(); });
  SetRunningProgramNameHook([] {
    const TProgramPanel* program = Programs().CurrentProgram.data();
    return program ? program->Caption : QString();
  });
  SetOpenOptionsSource([] {
    const InterpreterState& in = Interp();
    OpenOptions o;
    o.DisplayLock = in.Cmd.DisplayLock;
    o.IntoFrame = in.Cmd.OptIntoFrame;
    o.TargetFrame = in.Kept.OptTargetFrame;
    o.Reload = in.Cmd.OptReload;
    o.Refresh = in.Cmd.OptRefresh;
    o.NavigationOn = in.Kept.NavigationOn;
    o.AsFormat = in.Cmd.OptAsFormat;
    return o;
  });
  SetSyntaxWarningHook([](int kind) { Interp().Cmd.SyntaxWarningKind = kind; });
}

namespace {

// A protected program reached by GET is loaded, ready to run.
class ProtectedProgramHandler final : public ObjectKindHandler {
 public:
  bool Get(const GetRequest& req) override {
    LoadProgramFile(req.FileName);
    return true;
  }
};

void RegisterInterpreterObjectKinds() {
  ClearObjectKinds();
  RegisterObjectKind(okProtected, std::make_unique<ProtectedProgramHandler>());
}

}  // namespace

void InstallInterpreter() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // A program's first run makes and drops many small compiled forms. With the
  // allocator's fast bins every larger request first sweeps all the small
  // chunks dropped so far: a long program ran about twice as slow that way.
  mallopt(M_MXFAST, 0);
  InstallInterpreterServices();
  RegisterInterpreterObjectKinds();
  RegisterReset(ResetLayer::Interpreter, [] {
    ResetInterpreterGlobals();
    ResetProgramState();
    ResetUserActions();
    InstallInterpreterServices();
    // The feature folders register their kinds again in their own resets.
    RegisterInterpreterObjectKinds();
  });
}
