// What the two document file targets share: the seven text engines of one
// document on the fixed measurer, made once per process and emptied after each
// input (making an engine costs more than reading a small file). Emptied after
// rather than before, so that an input ends holding what it started with and
// the fuzzer's per-input leak check stays quiet.
#pragma once

#include <memory>
#include <vector>

#include "docengine/formats/formats.h"
#include "docengine/model/model.h"
#include "wordproc/votfile.h"

class FuzzDocParts {
 public:
  FuzzDocParts() {
    static const bool ready = [] {
      ResetEngineSettings();
      InitDocFormats();
      SetPrinterDirectory(std::make_unique<TWPFixedPrinterDirectory>());
      return true;
    }();
    (void)ready;
    for (auto& p : engines_) {
      p = std::make_unique<TWPRTFTextPaint>();
      p->SetMeasurer(&measurer_);
    }
  }

  // Empties the parts when the scope of an input ends.
  struct Emptied {
    FuzzDocParts& parts;
    ~Emptied() { parts.Reset(); }
  };

  // Every engine empty and back at its defaults, no records, default units.
  void Reset() {
    for (auto& p : engines_) {
      p->Clear();
      p->TextLoadFormat = QStringLiteral("AUTO");
      p->IOExtension.clear();
      p->HideInsertPoints = false;
    }
    Vars = {};
    Units = VOTUnits();
  }

  TWPRTFTextIo* Body() { return engines_[0].get(); }
  TWPRTFTextIo* Page0() { return engines_[1].get(); }
  VOTParts Get() {
    return {engines_[0].get(), engines_[1].get(), engines_[2].get(), engines_[3].get(), engines_[4].get(),
            engines_[5].get(), engines_[6].get(), &Vars, &Units};
  }

  std::vector<TPage0Variable> Vars;
  VOTUnits Units;

 private:
  TWPFixedMeasurer measurer_;
  std::unique_ptr<TWPRTFTextPaint> engines_[7];
};
