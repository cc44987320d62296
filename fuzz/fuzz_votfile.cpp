// libFuzzer target for the document file readers: any bytes opened as a .VOT
// (the body, the parts after it, the records and the units, or the older
// layout) and as an old text-mode .TXT either load or leave an error number,
// and whatever loaded saves again and reopens. Build and run with fuzz/run
// (make fuzz); the unit tests replay the seeds in fuzz/corpus/votfile.
#include "fuzzsupport.h"
#include "runtime/runtime.h"
#include "wordproc/wordproc.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  FuzzStartSystem(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzResetSystem();
  const QByteArray bytes = FuzzBytes(data, size);
  for (const char* name : {"F.VOT", "F.TXT"}) {
    const QString path = FuzzFile(QString::fromLatin1(name), bytes);
    TSysWPEditForm form;
    Rt().ErrorCode = 0;
    form.Open(path);
    if (Rt().ErrorCode != 0) {
      FuzzCheck(form.SysWPEditor->IsEmpty(), "a refused file leaves the window empty");
      continue;
    }
    FuzzCheck(form.VariableTable.size() <= size_t(VariableCapacity), "variable table bound");
    QString text;
    for (const TPage0Variable& v : form.VariableTable) {
      FuzzCheck(!v.Name.isEmpty() && v.Name.size() <= VariableNameMax, "variable name");
      form.SysWPEvalFromText(v.Name, 0, text, true);
    }
    // What loaded saves as a .VOT and reads back.
    const QString again = FuzzFolder() + QStringLiteral("/AGAIN.VOT");
    QFile::remove(again);
    form.SysWPStore(again);
    if (Rt().ErrorCode != 0) continue;
    FuzzCheck(QFile::exists(again), "a store that reports success wrote the file");
    TSysWPEditForm reread;
    reread.Open(again);
    FuzzCheck(Rt().ErrorCode == 0, "a saved document reopens");
    FuzzCheck(reread.VariableTable.size() == form.VariableTable.size(), "records survive a save");
  }
  return 0;
}
