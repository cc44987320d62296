// Fuzz target for the log viewer's reading of a log file (SYNTAX.LOG,
// VO_ERROR.LOG): any bytes give lines, and what the viewer keeps is the tail
// of those lines from a rule line on, holding at most two rule lines.
// Links: velmora_database
#include "fuzzsupport.h"
#include "database/tabletools.h"

namespace {
bool IsRule(const QString& line) {
  if (line.isEmpty()) return false;
  for (QChar c : line)
    if (c != u'=') return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QStringList lines = LogFileLines(FuzzBytes(data, size));
  const QStringList kept = LastLogSection(lines);
  FuzzCheck(kept.size() <= lines.size(), "keeps no more lines than it read");
  FuzzCheck(lines.mid(lines.size() - kept.size()) == kept, "keeps the tail of the log");
  int rules = 0;
  for (const QString& line : kept) rules += IsRule(line) ? 1 : 0;
  FuzzCheck(rules <= 2, "keeps one section");
  int all = 0;
  for (const QString& line : lines) all += IsRule(line) ? 1 : 0;
  FuzzCheck(all < 3 || (!kept.isEmpty() && IsRule(kept.front())), "the kept section starts at its rule");
  return 0;
}
