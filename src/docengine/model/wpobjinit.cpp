// The unit initialisation of the embedded objects and pictures: their classes
// registered by name, so that readers find them, and the file extensions
// that make them.
#include "docengine/model/wpobject.h"

#include "docengine/model/wpcontrols.h"
#include "docengine/model/wpimage.h"

void WPEmObjInit() {
  RegisterClassOnce<TWPOPaintBox>(QStringLiteral("TWPOPaintBox"));
  RegisterClassOnce<TWPOShape>(QStringLiteral("TWPOShape"));
  RegisterClassOnce<TWPOImage>(QStringLiteral("TWPOImage"));
  RegisterClassOnce<TWPOEdit>(QStringLiteral("TWPOEdit"));
  RegisterClassOnce<TWPOComboBox>(QStringLiteral("TWPOComboBox"));
  RegisterClassOnce<TWPOCheckBox>(QStringLiteral("TWPOCheckBox"));
  RegisterClassOnce<TWPOMemo>(QStringLiteral("TWPOMemo"));
  RegisterObjectExtension(QStringLiteral("TWPOImage"), QStringLiteral(".BMP"));
  RegisterObjectExtension(QStringLiteral("TWPOImage"), QStringLiteral(".WMF"));
  RegisterObjectExtension(QStringLiteral("TWPOImage"), QStringLiteral(".EMF"));
  RegisterObjectExtension(QStringLiteral("TWPOMemo"), QStringLiteral(".TXT"));
  // The editor installs its factory again when its unit runs.
  SetWindowControlFactory(nullptr);
}
