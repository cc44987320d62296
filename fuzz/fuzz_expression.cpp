// Fuzz target for an expression's text: any text evaluates to a value or sets
// the status words; never a crash, a hang or undefined behaviour.
#include "fuzzsupport.h"
#include "language/evaluator.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  FuzzStartSystem(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  FuzzResetSystem();
  QString result;
  EvaluateText(QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size)), result);
  return 0;
}
