// What the frame sets need from the interpreter: a frame's file opens through
// GET with the frame as its ";INTO", and a shown set's default frame becomes
// the ";TARGET" of new windows.
#include "screens/framesetopen.h"

#include "interpreter/interpstate.h"
#include "interpreter/verbs.h"
#include "runtime/framesets.h"

void InstallFrameSetServices() {
  SetFrameFileOpener([](const QString& frame, const QString& file) {
    CommandOptions& cmd = Interp().Cmd;
    const QString into = cmd.OptIntoFrame;
    cmd.OptIntoFrame = frame;
    int kind = 0;
    VerbGet(kind, u'[' + file);
    Interp().Cmd.OptIntoFrame = into;
  });
  SetTargetFrameSetter([](const QString& frame) { Interp().Kept.OptTargetFrame = frame; });
}
