// The unit initialisations of the object classes: registered by name, so
// that readers find them, and the file extensions that make them.
#include "docengine/model/wpobject.h"

#include "docengine/model/wpimage.h"

void WPEmObjInit() {
  RegisterClassOnce<TWPOPaintBox>(QStringLiteral("TWPOPaintBox"));
  RegisterClassOnce<TWPOImage>(QStringLiteral("TWPOImage"));
  RegisterObjectExtension(QStringLiteral("TWPOImage"), QStringLiteral(".BMP"));
  RegisterObjectExtension(QStringLiteral("TWPOImage"), QStringLiteral(".WMF"));
  RegisterObjectExtension(QStringLiteral("TWPOImage"), QStringLiteral(".EMF"));
}
