// The velmora program: the entry point.
#include <QApplication>

#include "shell/folders.h"
#include "shell/mainform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velmora"));
  SetCommandLine(QApplication::arguments());
  TSysIntMainForm mainForm;
  mainForm.show();
  return app.exec();
}
