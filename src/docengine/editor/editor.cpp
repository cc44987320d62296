// The start-up of the whole document engine.
#include "docengine/editor/editor.h"

#include "docengine/editor/wpembedded.h"
#include "docengine/formats/formats.h"
#include "docengine/model/settings.h"

void InitDocEngine() {
  InitDocFormats();
  RunEngineUnit(WPEmObjEditorInit);
}
