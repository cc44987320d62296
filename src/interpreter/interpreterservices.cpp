// The interpreter's services for the language and the shell; see
// interpreterservices.h.
#include "interpreter/interpreterservices.h"

#include <memory>

#include "interpreter/errorcodes.h"
#include "interpreter/interpstate.h"
#include "language/sysvars.h"
#include "shell/messagebox.h"
#include "shell/messagehooks.h"
#include "shell/runtime.h"

namespace {

// The system variables read the live state; record and page numbers stay with
// their defaults until the table and document windows answer them.
class InterpreterSystemState final : public SystemState {
 public:
  QString CurrentDocumentFile() const override { return Env().CurrentDocumentFile; }
  QString CurrentProgramFile() const override { return Env().CurrentProgramFile; }
  QString CurrentScreenFile() const override { return Env().CurrentScreenFile; }
  QString CurrentFrameSetFile() const override { return Env().CurrentFrameSet; }
  QString CurrentObjectReference() const override {
    const QString& object = Env().CurrentQueryObject;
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
  QString UserHome() const override { return Env().WorkingFolder; }
  QString VelmoraHome() const override { return Env().ProgramFolder; }
  int ScaleBy() const override { return Interp().Kept.ScaleBy; }
  bool DisplayLock() const override { return Interp().Cmd.DisplayLock; }
};

}  // namespace

void InstallInterpreterServices() {
  SetSystemState(std::make_unique<InterpreterSystemState>());
  SetAskOptionTest([] { return !Interp().Cmd.OptAsk.isEmpty(); });
}
