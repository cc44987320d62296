// The velmora program: the entry point.
#include <QApplication>

#include "docengine/editor/editor.h"
#include "language/language.h"
#include "shell/application.h"
#include "shell/folders.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velmora"));
  SetCommandLine(QApplication::arguments());
  InstallQtEngineServices();  // the printers and the beep the engine reaches through hooks
  InitDocEngine();  // engine units register their classes before any window exists
  InitLanguage();
  InstallCloseOnTerminateSignal();
  return RunApplication();
}
