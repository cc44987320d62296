// The velmora program: the entry point.
#include <QApplication>

#include "docengine/editor/editor.h"
#include "shell/application.h"
#include "runtime/folders.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velmora"));
  SetCommandLine(QApplication::arguments());
  InstallQtEngineServices();  // the printers and the beep the engine reaches through hooks
  InitDocEngine();  // engine units register their classes before any window exists
  InstallSystem();
  InstallCloseOnTerminateSignal();
  return RunApplication();
}
