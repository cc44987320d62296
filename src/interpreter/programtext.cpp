// The program-editor side of loading: a ".PRG" program reaches the run loop as
// the panel the editor would make of it, named like its ".PRX" so that the
// program store finds, purges and keeps it as it does runnable files.
#include "interpreter/programtext.h"

#include <QStringList>

#include "interpreter/programstore.h"
#include "interpreter/runloop.h"
#include "runtime/filenames.h"
#include "runtime/fileresolve.h"
#include "runtime/webfetch.h"
#include "runtime/windowlists.h"
#include "interpreter/programstate.h"
#include "runtime/runtime.h"

TProgramPanel* FindRunnableProgram(const QString& name) { return FindLoadedProgram(name); }

TProgramPanel* LoadRunnableProgram(const QString& name) {
  RunTimeState& rt = Rt();
  // A runnable file comes first; only when there is none does the program text
  // of the same name stand in for it. A damaged or protected file stays an error.
  if (LoadProgramFile(name)) {
    if (TProgramPanel* loaded = FindLoadedProgram(name)) return loaded;
    rt.ErrorCode = ErrFileNotFound;
    return nullptr;
  }
  if (rt.ErrorCode != ErrFileNotFound) return nullptr;
  rt.ErrorCode = 0;
  QString path, kind = QStringLiteral("PRG");
  ResolveFileName(ChangeFileExt(name, QStringLiteral(".PRG")), path, kind);
  if (path.isEmpty() || kind != u"PRG") {
    rt.ErrorCode = ErrFileNotFound;
    return nullptr;
  }
  QStringList lines;
  if (!ReadProgramDocument(path, lines)) return nullptr;
  auto panel = std::make_unique<TProgramPanel>();
  FillProgramPanel(*panel, lines);
  panel->Caption = ChangeFileExt(CacheNameToUrl(path), QStringLiteral(".PRX")).toUpper();
  panel->setObjectName(QStringLiteral("Prx") + QString::number(Programs().LoadedPrograms.size() + 1));
  TProgramPanel* result = panel.get();
  Programs().LoadedPrograms.push_back(std::move(panel));
  return result;
}

void UnloadRunnableProgram(TProgramPanel* program) {
  if (!program || ProgramHeldByLoop(program)) return;
  auto& list = Programs().LoadedPrograms;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == program) {
      list.erase(it);
      return;
    }
}

void ReleaseScreenProgram(const QString& program, const QString& label, const QString& screen) {
  if (program.trimmed().isEmpty() || label.trimmed().isEmpty()) return;
  TProgramPanel* panel = FindLoadedProgram(program);
  if (!panel) return;
  panel->Screens.removeAll(screen.toUpper());
  if (!panel->Screens.isEmpty()) return;
  const ProgramState& state = Programs();
  for (int level = state.CallDepth; level >= 0; --level)
    if (state.CallStack[size_t(level)].Program == panel) return;
  if (panel == state.CurrentProgram.data() && Rt().ProgramRunning) return;
  if (ProgramHeldByLoop(panel)) return;
  const int editor = Windows().OpenProgramEditors.IndexOf(ChangeFileExt(panel->Caption, QStringLiteral(".PRG")).toUpper());
  if (editor < 0) UnloadRunnableProgram(panel);
  else CloseIdleProgramEditor(editor);
}
