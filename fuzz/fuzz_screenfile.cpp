// libFuzzer target for the screen-file reader: any bytes, as a .SCR file, load
// into a screen window or leave one of the reader's codes (17, 27); the header
// reader and the older stream's conversion take any input, and a loaded screen
// links and releases its data without leaving an open table behind.
// Runs with make fuzz; make test replays fuzz/corpus/screenfile.
#include "fuzzsupport.h"

#include "core/errors.h"
#include "database/datafiles.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "screens/screens.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  FuzzStartSystem(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = FuzzBytes(data, size);
  try {
    ReadScreenHeader(bytes);
  } catch (const Exception&) {
  }
  const QByteArray converted = ConvertScreenStream(bytes);
  FuzzCheck(converted.size() <= bytes.size() + 64 * (bytes.size() / 7 + 1), "conversion grows without bound");
  const QString path = FuzzFile(QStringLiteral("FUZZ.SCR"), bytes);
  {
    TSysDBBrowseForm form;
    Rt().ErrorCode = Rt().StateCode = 0;
    form.SysDBBrowseOpen(path, QString(), 0);
    const int code = Rt().ErrorCode;
    FuzzCheck(code == 0 || code == 17 || code == 27, "an unexpected load code");
    if (code == 0) {
      FuzzCheck(Windows().OpenScreens.Find(form.FileName.toUpper()) == &form, "a loaded screen is listed");
      ValidateScreenDataConnections(&form);
      form.SortOutDataLinks();
      form.TidyUp();
      FuzzCheck(DataFiles().OpenDataFileTable.Count() == 0, "tables released");
    }
  }
  FuzzCheck(Windows().OpenScreens.Count() == 0, "the window left the list");
  FuzzResetSystem();
  return 0;
}
