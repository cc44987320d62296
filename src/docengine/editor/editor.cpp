// The start-up of the whole document engine.
#include "docengine/editor/editor.h"

#include "docengine/formats/formats.h"

void InitDocEngine() { InitDocFormats(); }
