// The texts a running program's assignments leave: every observer (a later
// line, a copy in another variable, the memory-file window, a stored file)
// sees each value as the text written when it was written, however the
// buffers of number results are reused and however their numbers are kept.
#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QTableView>

#include "../support/endtoend.h"
#include "core/formatsettings.h"
#include "language/names.h"
#include "memfiles/memfiles.h"
#include "runlooptestsupport.h"
#include "runtime/windowlists.h"

namespace {

QString StoredValue(const QString& name) {
  QString text;
  Rt().StateCode = Rt().ErrorCode = 0;
  GetVariableValue(name, text);
  return text;
}

QMap<QString, QString> Stored(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? StoredMemoryVariables(file.readAll()) : QMap<QString, QString>();
}

// The values the current memory file's window shows, by name.
QMap<QString, QString> Shown() {
  QMap<QString, QString> shown;
  auto* e = qobject_cast<TSysMemEditor*>(Windows().OpenMemoryFileList.Find(Rt().CurrentMemoryFile.toUpper()));
  if (!e) return shown;
  e->show();
  const QAbstractItemModel* model = e->StringGrid1()->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    const QString name = model->index(row, 1).data().toString();
    if (!name.isEmpty()) shown.insert(name.toUpper(), model->index(row, 2).data().toString());
  }
  return shown;
}

// A value copied to another variable keeps its text when the first is
// assigned again and again; a file stored in the middle of the run holds
// the texts of that moment; the window shows what the variables hold.
TEST_F(RunLoopTest, ACopiedValueKeepsItsTextWhenTheOriginalIsAssignedAgain) {
  const QString mid = QDir(folder).filePath(QStringLiteral("MID.MEM"));
  Program("MAIN", {"\tEV I=0:S=0", "LOOP\tEV S=S+I", "\tEV I=I+1", "\tEV T=S:U=I", "\tEX LOOP;IF I<5",
                   "\tSTORE [" + mid, "\tEV S=S+1", "\tEV I=I*2", "\tEV V=S", "\tEV S=S-S:I=I+I", "\tQUIT"});
  Issue("EX [MAIN.PRG");
  EXPECT_EQ(Reports(), 0);
  const QMap<QString, QString> now = {{"I", "20.00"}, {"S", "0.00"}, {"T", "10.00"}, {"U", "5.00"}, {"V", "11.00"}};
  for (auto it = now.begin(); it != now.end(); ++it) EXPECT_EQ(StoredValue(it.key()), it.value()) << qPrintable(it.key());
  const QMap<QString, QString> stored = Stored(mid);
  EXPECT_EQ(stored.value("I"), "5.00");
  EXPECT_EQ(stored.value("S"), "10.00");
  EXPECT_EQ(stored.value("T"), "10.00");
  EXPECT_EQ(stored.value("U"), "5.00");
  const QMap<QString, QString> shown = Shown();
  for (auto it = now.begin(); it != now.end(); ++it) EXPECT_EQ(shown.value(it.key()), it.value()) << qPrintable(it.key());
}

// A text read right after its assignment, by the next line, by a condition
// and by a file stored at once, is the new value's, never the old one's.
TEST_F(RunLoopTest, AValueIsReadAsItsNewTextRightAfterItsAssignment) {
  Program("MAIN", {"\tEV I=0:N=0", "LOOP\tEV I=I+1", "\tEV N=N+1;IF I=N+1", "\tEV J=I", "\tEV K=J-N",
                   "\tEX LOOP;IF I<3", "\tQUIT"});
  Issue("EX [MAIN.PRG");
  EXPECT_EQ(StoredValue("I"), "3.00");
  EXPECT_EQ(StoredValue("N"), "3.00");
  EXPECT_EQ(StoredValue("J"), "3.00");
  EXPECT_EQ(StoredValue("K"), "0.00");
}

// The decimal separator changed between runs: texts written with the old one
// are not read as numbers with the new one, and results take the new one.
TEST_F(RunLoopTest, ADecimalSeparatorChangeHoldsForTheTextsWrittenAfterIt) {
  Program("DOT", {"\tEV A=1+2", "\tEV B=A+1", "\tQUIT"});
  Program("COMMA", {"\tEV C=B+1", "\tEV D=1+2", "\tEV E=D+1", "\tEV F=D+D", "\tQUIT"});
  Program("BACK", {"\tEV G=E+1", "\tEV H=A+1", "\tQUIT"});
  Issue("EX [DOT.PRG");
  EXPECT_EQ(StoredValue("B"), "4.00");
  Formats().DecimalSeparator = u',';
  Issue("EX [COMMA.PRG");
  EXPECT_EQ(StoredValue("D"), "3,00");
  EXPECT_EQ(StoredValue("E"), "4,00");
  EXPECT_EQ(StoredValue("F"), "6,00");
  const QString c = StoredValue("C");
  Formats().DecimalSeparator = u'.';
  Issue("EX [BACK.PRG");
  EXPECT_EQ(StoredValue("H"), "4.00");
  // "4.00" was no number with the comma, nor is "4,00" with the point.
  EXPECT_NE(c, "5,00");
  EXPECT_NE(StoredValue("G"), "5.00");
}

}  // namespace
