// Old-syntax conversion (see progconvert.h).
#include "wordproc/progconvert.h"

#include <QHash>
#include <optional>

namespace {

constexpr Qt::CaseSensitivity NoCase = Qt::CaseInsensitive;

// ".DAT" counts as an extension only where the name ends.
bool ConvertEndsName(QChar c) {
  // Returns true for the characters that may follow a file name, so "A.DAT)" or "A.DAT;" count as
  // a name ending and "A.DATA" does not.
  switch (c.unicode()) {
    case u' ': case u'"': case u'#': case u'\'': case u'(': case u')': case u'[': case u']':
    case u'/': case u'\\': case u':': case u';':
      return true;
    default:
      return false;
  }
}

// Every ".TXT" in any case becomes ".VOT", whatever follows it; unlike ".DAT", no name ending is
// checked.
void ReplaceTxt(QString& line) {
  while (line.contains(QLatin1String(".TXT"), NoCase)) line.replace(QLatin1String(".TXT"), QLatin1String(".VOT"), NoCase);
}

// Replaces ".DAT" only at the end of the line or before a ConvertEndsName character; for example
// "A.DAT B.DATA" becomes "A.DB B.DATA".
void ReplaceDat(QString& line) {
  qsizetype at = 0;
  while ((at = line.indexOf(QLatin1String(".DAT"), at, NoCase)) >= 0) {
    const qsizetype after = at + 4;
    if (after >= line.size() || ConvertEndsName(line[after])) line.replace(at, 4, QStringLiteral(".DB"));
    // Moving one past the match also steps over a ".DAT" that was left alone, so the loop always
    // ends.
    ++at;
  }
}

// The two characters after the first separator, upper case; "" when fewer.
QString VerbOf(const QString& line, const QString& separator) {
  // With separator "\t", the line "L\tGE #0" gives "GE"; with no separator, or fewer than two
  // characters after it, the result is empty and no verb rule applies.
  const qsizetype p = line.indexOf(separator);
  if (p < 0 || line.size() - (p + separator.size()) < 2) return {};
  return line.mid(p + separator.size(), 2).toUpper();
}

// Inserts text where ";REM" starts, or appends tail when there is none.
void InsertBeforeRemark(QString& line, const QString& inserted, const QString& tail) {
  // The search runs on an upper-case copy, so ";rem" also counts as ";REM", and the inserted text
  // goes in front of the remark.
  const qsizetype rem = line.toUpper().indexOf(QLatin1String(";REM"));
  if (rem >= 0) line.insert(rem, inserted);
  else line += tail;
}

// Pairs run in list order, and each pair sees what the earlier pairs made. An empty Search is
// skipped because it would match at every position.
void ApplyPairs(QString& line, const QList<ProgramReplacement>& pairs) {
  for (const ProgramReplacement& pair : pairs) {
    if (pair.Search.isEmpty()) continue;
    qsizetype at = 0;
    while ((at = line.indexOf(pair.Search, at, NoCase)) >= 0) {
      line.replace(at, pair.Search.size(), pair.Replace);
      at += pair.Replace.size();  // what was put in is not searched again
    }
  }
}

// The command part the SE rule looks at: after the first tab, leading tabs and
// blanks removed.
QString CommandPart(const QString& line) {
  // "Lbl\t\t SE X.MEM=1" gives "SE X.MEM=1"; a line without a tab gives "", so it is never an SE
  // line.
  const qsizetype tab = line.indexOf(u'\t');
  if (tab < 0) return {};
  qsizetype from = tab + 1;
  while (from < line.size() && (line[from] == u'\t' || line[from] == u' ')) ++from;
  return line.mid(from);
}

// Both ".MEM" and "=" must come before the first ";", and ";ERR" must be absent, so a line that
// already has an error jump is not converted twice. "SE A.MEM=1 ;REM" qualifies; "SE A=1 ;X.MEM"
// does not.
bool IsMemorySet(const QString& command) {
  if (!command.startsWith(QLatin1String("SE"), NoCase)) return false;
  const qsizetype mem = command.indexOf(QLatin1String(".MEM"), 0, NoCase);
  const qsizetype eq = command.indexOf(u'=');
  if (mem < 0 || eq < 0) return false;
  const qsizetype semi = command.indexOf(u';');
  if (semi >= 0 && (mem > semi || eq > semi)) return false;
  return !command.contains(QLatin1String(";ERR"), NoCase);
}

}  // namespace

namespace {

// Upper case, so "Loop1" and "LOOP1" are one label.
QString LabelKey(const QString& line) {
  const qsizetype tab = line.indexOf(u'\t');
  return (tab < 0 ? line : line.left(tab)).toUpper();
}

// The labels in use, counted, so that a program with many SE lines is not
// scanned again for each new label.
class LabelCounts {
 public:
  explicit LabelCounts(const QStringList& lines) {
    for (const QString& line : lines) Add(line);
  }
  void Add(const QString& line) { ++counts_[LabelKey(line)]; }
  // A key is dropped when its count reaches zero, so Unique sees only the labels still in use.
  void Remove(const QString& line) {
    auto it = counts_.find(LabelKey(line));
    if (it != counts_.end() && --it.value() == 0) counts_.erase(it);
  }
  // Tries base1, base2, and so on; with JUMP1 and JUMP2 taken, "Jump" gives "Jump3".
  QString Unique(const QString& base) const {
    for (int n = 1;; ++n) {
      const QString name = base + QString::number(n);
      if (!counts_.contains(name.toUpper())) return name;
    }
  }

 private:
  QHash<QString, int> counts_;
};

}  // namespace

// Counts all the lines afresh on each call.
QString UniqueLabel(const QStringList& lines, const QString& base) { return LabelCounts(lines).Unique(base); }

// Each verb rule reads the verb from the line as the previous rule left it.
QString ConvertOldLine(const QString& source, const QString& separator, const QList<ProgramReplacement>& pairs) {
  QString line = source;
  ReplaceTxt(line);
  ReplaceDat(line);
  QString verb = VerbOf(line, separator);
  // A line that already has ";KEY *DEF" is left unchanged, so converting twice adds nothing.
  if (verb == u"GE" && line.contains(QLatin1String("#0")) &&
      !line.toUpper().contains(QLatin1String(";KEY *DEF")))
    InsertBeforeRemark(line, QStringLiteral(" ;KEY *DEF "), QStringLiteral(" ;KEY *DEF"));
  verb = VerbOf(line, separator);
  if (verb == u"CL") {
    const QString upper = line.toUpper();
    if (upper.contains(QLatin1String(".MEM")) && !upper.contains(QLatin1String(";ALL")))
      InsertBeforeRemark(line, QStringLiteral(" ;ALL "), QStringLiteral(" ;ALL"));
  }
  verb = VerbOf(line, separator);
  if (verb == u"GE") {
    // Only the first '#' is looked at. "GE #NAME" becomes "GE #@NAME", while "#0", "#@X" and a '#'
    // at the end stay as they are.
    const qsizetype hash = line.indexOf(u'#');
    if (hash >= 0 && hash + 1 < line.size()) {
      const QChar next = line[hash + 1];
      if (!(next >= u'0' && next <= u'9') && next != u'@') line.insert(hash + 1, u'@');
    }
  }
  ApplyPairs(line, pairs);
  return line;
}

void OldToNewSyntax(QStringList& lines, const QString& separator, const QList<ProgramReplacement>& pairs,
                    const std::function<void(int, int)>& progress) {
  // Labels are only counted once an SE line needs them, so a program without one is never counted.
  std::optional<LabelCounts> labels;  // made at the first SE line
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = ConvertOldLine(lines[i], separator, pairs);
    // Keeps the counts in step with the replaced line, whose label may have changed.
    if (labels) {
      labels->Remove(lines[i]);
      labels->Add(line);
    }
    lines[i] = line;
    const QString command = CommandPart(line);
    if (IsMemorySet(command)) {
      if (!labels) labels.emplace(lines);
      const QString jump = labels->Unique(QStringLiteral("Jump"));
      const QString loop = labels->Unique(QStringLiteral("Loop"));
      // For "\tSE A.MEM=1", the result is "Loop1\tSE A.MEM=1 ;TO END ;ERR Jump1", "\tEX Loop1",
      // "Jump1", and then the original line with " ;ALL ;ERR Jump1".
      const QString inserted[] = {loop + u'\t' + command + QStringLiteral(" ;TO END ;ERR ") + jump,
                                  QStringLiteral("\tEX ") + loop, jump};
      labels->Remove(line);
      lines[i] = line + QStringLiteral(" ;ALL ;ERR ") + jump;
      labels->Add(lines[i]);
      // Inserting in reverse order at i leaves inserted[0] first and pushes the SE line down by
      // three.
      for (int k = 2; k >= 0; --k) {
        lines.insert(i, inserted[k]);
        labels->Add(inserted[k]);
      }
      // i now points at the SE line, so the inserted lines are not converted again.
      i += 3;
    }
    // The count grows by three for each converted SE line, so done and count both include the
    // inserted lines.
    if (progress) progress(int(i + 1), int(lines.size()));
  }
}
