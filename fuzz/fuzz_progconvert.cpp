// Fuzz target for program files as the program editor reads them: an old
// text-mode program (0xFF and records) or a plain program, then the old-syntax
// conversion over its lines, then the bytes the editor saves, which must read
// back as the same lines.
// Links: velmora_wordproc
#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "wordproc/progconvert.h"
#include "wordproc/progfile.h"

namespace {
// Linked without the whole system, so the two helpers of fuzzsupport.h are here.
void FuzzCheck(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "broken: %s\n", what);
  abort();
}
QByteArray FuzzBytes(const uint8_t* data, size_t size) {
  return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = FuzzBytes(data, size);
  QStringList lines;
  for (const QString& separator : {QStringLiteral("\t"), QStringLiteral("\t\t")}) {
    if (IsOldProgramBytes(bytes)) {
      FuzzCheck(ReadOldProgramBytes(bytes, separator, lines), "an old file reads");
    } else {
      lines = PlainProgramLines(bytes);
    }
    const qsizetype before = lines.size();
    int steps = 0;
    OldToNewSyntax(lines, separator, {{QStringLiteral("a"), QStringLiteral("aa")}}, [&](int done, int count) {
      FuzzCheck(done > 0 && done <= count, "progress within the lines");
      ++steps;
    });
    FuzzCheck(lines.size() >= before && (lines.size() - before) % 3 == 0, "the SE rule adds three lines each");
    // What is saved reads back as saved; characters the store cannot keep
    // (0, a leading byte-order mark) stay out of the comparison.
    bool comparable = true;
    for (const QString& line : lines)
      if (line.contains(QChar(0)) || line.contains(QChar(0xFEFF))) comparable = false;
    if (comparable)
      FuzzCheck(PlainProgramLines(ProgramFileBytes(lines)) == ProgramSaveLines(lines), "saved lines read back");
  }
  return 0;
}
