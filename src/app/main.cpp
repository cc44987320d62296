// The velmora program: the entry point.
#include <QApplication>

#include "docengine/model/settings.h"
#include "shell/folders.h"
#include "shell/mainform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velmora"));
  SetCommandLine(QApplication::arguments());
  InitDocEngine();  // engine units register their classes before any window exists
  TSysIntMainForm mainForm;
  mainForm.show();
  return app.exec();
}
