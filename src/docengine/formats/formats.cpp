// The start-up of the formats side: each reader and writer registers its class.
#include "docengine/formats/formats.h"

#include "docengine/model/settings.h"

void InitDocFormats() {
  InitEngineModel();
  RunEngineUnit(Wpread2Initialization);
  RunEngineUnit(WpReaderInitialization);
  RunEngineUnit(Wpwrite2Initialization);
  RunEngineUnit(WPwrtRTFInitialization);
  RunEngineUnit(WPWrtHTInitialization);
  RunEngineUnit(WPReadHTInitialization);
}
