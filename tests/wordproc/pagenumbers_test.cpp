// The page numbers DOCPAGE and PRGPAGE follow the cursor of the document and
// program windows as the user moves it with the keys.
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "language/sysvars.h"
#include "wordproc/wordproc.h"

namespace {

// A failed lookup marks the test failed with the variable's name and returns the empty value.
QString SystemVariable(const char* name) {
  QString value;
  EXPECT_TRUE(GetSystemVariable(QString::fromLatin1(name), value)) << name;
  return value;
}

// The form is shown, the editor focused and pending events processed, so that key clicks reach the
// editor and move its cursor.
void Show(QWidget* form, QWidget* editor) {
  form->resize(800, 600);
  form->show();
  form->activateWindow();
  editor->setFocus();
  QApplication::processEvents();
}

// Four pages, each begun by a page break.
QString FourPages() {
  // Joins "Page 1" to "Page 4" with form feeds: four pages need three separators.
  QStringList pages;
  for (int i = 1; i <= 4; ++i) pages << QStringLiteral("Page %1").arg(i);
  return pages.join(u'\f');
}

TEST(PageNumbers, DocpageFollowsTheDocumentsCursor) {
  // Checked before any document window exists, so 0 is expected here.
  EXPECT_EQ(SystemVariable("DOCPAGE"), QStringLiteral("0")) << "no document yet";
  auto* form = new TSysWPEditForm();
  // Deleting through the QPointer at the end deletes nothing if the form is already gone, since a
  // destroyed object leaves the pointer null.
  QPointer<TSysWPEditForm> guard(form);
  Show(form, form->SysWPEditor);
  form->SysWPEditor->InsertText(FourPages());
  ASSERT_EQ(form->SysWPEditor->GetPageCount(), 4);
  // Ctrl+Home goes to page 1, Ctrl+End to page 4, and Up from the last page's only line lands on
  // page 3.
  QTest::keyClick(form->SysWPEditor, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(SystemVariable("DOCPAGE"), QStringLiteral("1"));
  QTest::keyClick(form->SysWPEditor, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(SystemVariable("DOCPAGE"), QStringLiteral("4"));
  QTest::keyClick(form->SysWPEditor, Qt::Key_Up);
  EXPECT_EQ(SystemVariable("DOCPAGE"), QStringLiteral("3"));
  delete guard.data();
}

TEST(PageNumbers, PrgpageFollowsTheProgramEditorsCursor) {
  // The program window has its own variable, checked separately from DOCPAGE with the same three
  // key moves.
  EXPECT_EQ(SystemVariable("PRGPAGE"), QStringLiteral("0"));
  auto* form = new TSysProgEditForm();
  QPointer<TSysProgEditForm> guard(form);
  Show(form, form->Editor);
  form->Editor->InsertText(FourPages());
  QTest::keyClick(form->Editor, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(SystemVariable("PRGPAGE"), QStringLiteral("1"));
  QTest::keyClick(form->Editor, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(SystemVariable("PRGPAGE"), QStringLiteral("4"));
  QTest::keyClick(form->Editor, Qt::Key_Up);
  EXPECT_EQ(SystemVariable("PRGPAGE"), QStringLiteral("3"));
  delete guard.data();
}

}  // namespace
