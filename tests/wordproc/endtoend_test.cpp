// End to end: the real binary runs a program that fills a document's page-0
// variables, stores it as .VOT and as text, locks and unlocks it, reopens it
// and reads a value back, and types into a new document.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

#include "../support/endtoend.h"
#include "runtime/runtime.h"
#include "wordproc/wordproc.h"

namespace {

// Gives an empty array when the file cannot be opened, so the checks on its content fail instead
// of the test stopping.
QByteArray ReadWholeFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The template is stored in this process and then run through the real binary. The second LOCK
// FILE and the second UNLOCK FILE jump to L1 and L2 through ;ERR, which store ERROR in LK2 and
// UL2. STORE [RESULT.MEM] saves the variables that StoredVariables reads back.
TEST(DocumentEndToEnd, AProgramEvaluatesStoresLocksAndReopensADocument) {
  ASSERT_FALSE(VelmoraBinary().isEmpty());
  EndToEndProject project;
  ASSERT_TRUE(project.Valid());
  {
    // Placed by column: the program's process may measure fonts otherwise
    // than this one, which would move places measured in twips.
    TSysWPEditForm templ;
    templ.CharBasedEval = true;
    templ.SysWPPage0Editor->SetText(QStringLiteral("Dear {NAME            }\rTotal: {TOTAL      } items"));
    templ.SysWPPage0Editor->Modified = true;
    templ.SysWPStore(project.File(QStringLiteral("TEMPLATE.VOT")));
    ASSERT_EQ(Rt().ErrorCode, 0);
  }
  const QString ini = project.WriteProjectIni();
  ASSERT_TRUE(project.Write(QStringLiteral("DOCS.PRG"),
                            QStringLiteral("\tCREATE [.MEM]\n"
                                           "\tGET [TEMPLATE.VOT]\n"
                                           "\tEV EXTRACT(NAME)=\"Smith\"\n"
                                           "\tEV EXTRACT(TOTAL)=\"7\"\n"
                                           "\tSTORE [LETTER.VOT]\n"
                                           "\tLOCK FILE\n"
                                           "\tLOCK FILE;ERR L1\n"
                                           "L1\tEV LK2=ERROR\n"
                                           "\tUNLOCK FILE\n"
                                           "\tUNLOCK FILE;ERR L2\n"
                                           "L2\tEV UL2=ERROR\n"
                                           "\tSTORE [LETTER.TXT];AS TXT\n"
                                           "\tGET [LETTER.VOT]\n"
                                           "\tEV GOT=EXTRACT(NAME)\n"
                                           "\tEV TOT=EXTRACT(TOTAL)\n"
                                           "\tCREATE [.VOT]\n"
                                           "\tEV EXTRACT()=\"Typed line\"\n"
                                           "\tSTORE [NEW.VOT]\n"
                                           "\tSTORE [RESULT.MEM]\n"
                                           "\tEX SYS\n")));
  // Run waits up to its default 60 s; Finished false means the binary did not end by itself, and
  // its output is shown in the failure message.
  const EndToEndRun run = project.Run(ini, QStringLiteral("EX [DOCS.PRG"));
  ASSERT_TRUE(run.Started);
  ASSERT_TRUE(run.Finished) << run.Output.toStdString();
  EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();

  const QMap<QString, QString> vars = project.StoredVariables(QStringLiteral("RESULT.MEM"));
  EXPECT_EQ(vars.value(QStringLiteral("GOT")), QStringLiteral("Smith")) << run.Output.toStdString();
  EXPECT_EQ(vars.value(QStringLiteral("TOT")), QStringLiteral("7")) << run.Output.toStdString();
  EXPECT_EQ(vars.value(QStringLiteral("LK2")).toInt(), 23) << "a second lock: already locked";
  EXPECT_EQ(vars.value(QStringLiteral("UL2")).toInt(), 24) << "a second unlock: nothing locked";

  // The files the binary wrote are opened again in this process, so the checks also cover reading
  // them with this process's code.
  TSysWPEditForm letter;
  letter.Open(project.File(QStringLiteral("LETTER.VOT")));
  ASSERT_EQ(Rt().ErrorCode, 0);
  EXPECT_EQ(letter.VariableTable.size(), 2u);
  EXPECT_TRUE(letter.SysWPEditor->GetText().contains(QStringLiteral("Smith")));
  const QByteArray text = ReadWholeFile(project.File(QStringLiteral("LETTER.TXT")));
  EXPECT_TRUE(text.contains("Smith")) << text.constData();
  EXPECT_TRUE(text.contains("Total:"));
  EXPECT_FALSE(text.contains("{\\rtf"));
  TSysWPEditForm typed;
  typed.Open(project.File(QStringLiteral("NEW.VOT")));
  ASSERT_EQ(Rt().ErrorCode, 0);
  EXPECT_EQ(typed.SysWPEditor->GetText(), QStringLiteral("Typed line"));
}

// The page words of an RTF file ("\\margl1234"), or -1.
int DocumentPageWord(const QByteArray& rtf, const char* word) {
  // Takes the first match of the key and the digits right after it, so "\margl1440\margr" gives
  // 1440 for "margl". A key followed by no digit gives 0 because the empty slice converts to 0; an
  // absent key gives -1.
  const QByteArray key = QByteArray("\\") + word;
  const qsizetype at = rtf.indexOf(key);
  if (at < 0) return -1;
  qsizetype end = at + key.size();
  while (end < rtf.size() && rtf[end] >= '0' && rtf[end] <= '9') ++end;
  return rtf.mid(at + key.size(), end - at - key.size()).toInt();
}

// A new document's first STORE writes the window's page as every later one does.
TEST(DocumentEndToEnd, ANewDocumentStoresTheSameMarginsFirstAndLater) {
  ASSERT_FALSE(VelmoraBinary().isEmpty());
  EndToEndProject project;
  ASSERT_TRUE(project.Valid());
  const QString ini = project.WriteProjectIni();
  ASSERT_TRUE(project.Write(QStringLiteral("MARGINS.PRG"),
                            QStringLiteral("\tCREATE [.VOT]\n"
                                           "\tEV EXTRACT()=\"Page\"\n"
                                           "\tSTORE [FIRST.RTF]\n"
                                           "\tSTORE [SECOND.RTF]\n"
                                           "\tSTORE [FIRST.VOT]\n"
                                           "\tEX SYS\n")));
  const EndToEndRun run = project.Run(ini, QStringLiteral("EX [MARGINS.PRG"));
  ASSERT_TRUE(run.Finished) << run.Output.toStdString();
  EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
  const QByteArray first = ReadWholeFile(project.File(QStringLiteral("FIRST.RTF")));
  const QByteArray second = ReadWholeFile(project.File(QStringLiteral("SECOND.RTF")));
  for (const char* word : {"margl", "margr", "margt", "margb", "paperw", "paperh"}) {
    EXPECT_EQ(DocumentPageWord(first, word), DocumentPageWord(second, word)) << word;
  }
  // A default-constructed WPPageSettings gives the values that a new window's page is expected to
  // have.
  const WPPageSettings page;
  EXPECT_EQ(DocumentPageWord(first, "margl"), page.LeftMargin);
  EXPECT_EQ(DocumentPageWord(first, "margr"), page.RightMargin);
  EXPECT_EQ(DocumentPageWord(first, "paperw"), page.PageWidth);
  // The .VOT copy is reopened to check that the same margins come back into reopened.Page.
  TSysWPEditForm reopened;
  reopened.Open(project.File(QStringLiteral("FIRST.VOT")));
  ASSERT_EQ(Rt().ErrorCode, 0);
  EXPECT_EQ(reopened.Page.LeftMargin, page.LeftMargin);
  EXPECT_EQ(reopened.Page.RightMargin, page.RightMargin);
}

}  // namespace
