// Fuzz target for program files: the same bytes as a runnable program (.PRX:
// tag, kind, enciphered and packed body, component stream of the panel) and as
// a plain program document (.PRG). Either reads into lists that hold together
// or is refused; never a crash.
// Links: velmora_interpreter
#include <QCoreApplication>

#include "fuzzsupport.h"
#include "interpreter/programstate.h"
#include "interpreter/programstore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    ResetProgramKeys();
    return true;
  }();
  (void)ready;
  const QByteArray bytes = FuzzBytes(data, size);

  const char kind = ProgramFileKind(bytes);
  // A plain packed body declares its unpacked size first; large ones only make
  // a run slow (the unpacker's bound is unit-tested, fuzz_lzhunpack covers it).
  if (size >= 25 && data[20] == 'Z' && kind != 'P' && kind != 'X' && kind != 'A' && (data[23] != 0 || data[24] != 0))
    return 0;
  for (const QByteArray& password : {QByteArray(), QByteArray("pw")}) {
    QByteArray body;
    if (!DecodeProgramFile(bytes, password, body)) continue;
    TProgramPanel panel;
    if (!ReadProgramPanel(body, panel)) continue;
    FuzzCheck(panel.Labels.size() == panel.LabelLines.size(), "a label for each label line");
    for (const QString& line : panel.LabelLines) {
      bool number = false;
      const int index = line.toInt(&number);
      FuzzCheck(number && index >= 0 && index <= panel.Code.size(), "label lines are lines");
    }
    if (kind == 'P')
      for (int i = 0; i < panel.Code.size(); ++i) DecipherProgramLine(i, panel.Code[i]);
  }

  QStringList lines;
  if (ReadProgramDocument(FuzzFile(QStringLiteral("FUZZ.PRG"), bytes), lines)) {
    TProgramPanel panel;
    FillProgramPanel(panel, lines);
    FuzzCheck(panel.Code.size() == lines.size(), "a program line for each paragraph");
    FuzzCheck(panel.Labels.size() == panel.LabelLines.size(), "a label for each label line");
  }
  return 0;
}
