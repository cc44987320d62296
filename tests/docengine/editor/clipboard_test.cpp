// The editor control's clipboard and drag and drop.
#include <QBuffer>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include "editortest.h"

namespace {

using Clipboard = EditorTest;

// Each entry is set under its own MIME type, and a non-null image is added as image data.
// setMimeData replaces the clipboard's whole content and hands the object to the clipboard, so a
// case sees only the entries given here.
void PutOnClipboard(std::initializer_list<std::pair<const char*, QByteArray>> entries, const QImage& image = {}) {
  auto* data = new QMimeData;
  for (const auto& [type, bytes] : entries) data->setData(QString::fromLatin1(type), bytes);
  if (!image.isNull()) data->setImageData(image);
  QGuiApplication::clipboard()->setMimeData(data);
}

// First line "first line" plus the paragraph break and "second": SelectBlock(6, 8) covers "line"
// (4), the break (1) and "sec" (3), which the plain entry shows as "line\nsec".
TEST_F(Clipboard, CopyPutsTheBlockAsPlainTextAndLeavesTheClipboardWithoutOne) {
  Doc({"first line", "second"});
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
  // No block is marked yet, so the text set just before must survive this copy.
  edit->CopyToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept")) << "no block, nothing copied";
  edit->SelectBlock(6, 8);
  edit->CopyToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("line\nsec"));
  const QByteArray rtf = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/rtf"));
  EXPECT_TRUE(rtf.startsWith("{\\rtf")) << "RTF and plain text both";
  EXPECT_TRUE(rtf.contains("line")) << rtf.constData();
  // With this option the copy still happens and still writes the clipboard, but its plain text
  // entry comes out empty.
  edit->ClipboardOptions = wpcoDontCopyANSI;
  edit->CopyToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString()) << "the plain entry is empty";
}

// The veto handler runs for Cut as well as Copy. The text keeps "abc", so a vetoed cut also leaves
// the block in place.
TEST_F(Clipboard, ABeforeCopyVetoStopsCopyAndCut) {
  Doc({"abc"});
  edit->SelectBlock(0, 2);
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
  edit->OnBeforeCopyEvent = [](TWPCustomRtfEdit*, bool& doIt) { doIt = false; };
  edit->CutToClipboard();
  EXPECT_EQ(edit->GetText(), QStringLiteral("abc"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST_F(Clipboard, PasteReplacesTheBlockAfterSavingForUndo) {
  Doc({"hello world"});
  edit->SelectBlock(6, 5);
  QString textAtSave;
  // The engine's undo hook records the text at the moment it saves. This proves the save comes
  // before the marked "world" (6, 5) is removed.
  edit->GetEngine()->OnSaveForUndo = [&](QObject*) { textAtSave = edit->GetText(); };
  QGuiApplication::clipboard()->setText(QStringLiteral("there\nfriend"));
  // The pasted "\n" splits the paragraph, so "friend" starts a second one.
  edit->PasteFromClipboard();
  EXPECT_EQ(textAtSave, QStringLiteral("hello world")) << "saved before the block goes";
  EXPECT_EQ(edit->GetLines(), QStringList({"hello there", "friend"}));
  EXPECT_TRUE(edit->Modified);
}

TEST_F(Clipboard, PasteOptionsAndOrder) {
  const QImage bitmap = [] {
    QImage i(8, 8, QImage::Format_RGB32);
    i.fill(Qt::red);
    return i;
  }();
  struct Case {
    // A mask of the wpco paste flags, sent in the failure message as a number.
    uint8_t options;
    // Whether the clipboard also offers the plain and RTF entries; the bitmap is always offered.
    bool withText;
    const char* text;  // after pasting into "ab" at 1
    // How many object references the engine holds after the paste: 1 when the bitmap was taken, 0
    // otherwise.
    int objects;
  } cases[] = {
      {wpcoDontPasteRTF, true, "aPLAINb", 0},   // RTF refused: the plain text
      {0, true, "aRICHb", 0},                   // RTF first; with a bitmap only the text
      {wpcoDontPasteANSI | wpcoDontPasteRTF, true, "a\x01" "b", 1},  // no text taken: the bitmap
      {wpcoDontPasteGraphics, false, "ab", 0},  // only a bitmap, refused
  };
  // Each case rebuilds "ab" with the cursor at 1, so anything pasted lands between a and b and
  // shows in the expected text.
  for (const Case& c : cases) {
    Doc({"ab"});
    edit->SetCursorPosition(1);
    edit->ClipboardOptions = c.options;
    if (c.withText)
      PutOnClipboard({{"text/plain", "PLAIN"}, {"text/rtf", "{\\rtf1 RICH}"}}, bitmap);
    else
      PutOnClipboard({}, bitmap);
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->GetText(), QString::fromUtf8(c.text)) << int(c.options);
    // Only the object count tells whether the bitmap became an object, since the cases with text
    // yield text alone.
    EXPECT_EQ(int(edit->GetEngine()->ObjectRefs.size()), c.objects) << int(c.options);
  }
}

TEST_F(Clipboard, OnlyRegisteredObjectClassesArePasted) {
  // A text object's stream naming a class this program does not know.
  QBuffer foreign;
  foreign.open(QIODevice::ReadWrite);
  // The header names the class, then a stream body for the same class. The explicit length keeps
  // the embedded zero bytes that a plain C string would cut off.
  WriteClassNameHeader(QStringLiteral("TEvilThing"), foreign);
  foreign.write(QByteArray("TPF0\x0aTEvilThing\x00\x00", 17));
  Doc({"ab"});
  edit->SetCursorPosition(1);
  // The clipboard offers only the object entry. The text stays "ab" and no object is added, so an
  // unknown class is dropped and not inserted.
  PutOnClipboard({{TextObjectMimeType, foreign.data()}});
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->GetText(), QStringLiteral("ab"));
  EXPECT_TRUE(edit->GetEngine()->ObjectRefs.empty());
  // A registered class comes in as an object.
  auto* shape = new TWPOShape;
  QBuffer known;
  known.open(QIODevice::ReadWrite);
  // A real shape writes its own stream. The buffer keeps the bytes, so the shape can be deleted
  // before the paste.
  shape->WriteToStream(known);
  delete shape;
  PutOnClipboard({{TextObjectMimeType, known.data()}});
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->GetEngine()->ObjectRefs.size(), 1u);
}

// ---- Drag and drop ----

using DragDrop = EditorTest;

// Sends a drag enter and then the drop to the viewport, in the order a real drag delivers them.
// Both offer copy and move and carry the same modifiers, so Ctrl can be seen at either step.
void Drop(TWPCustomRtfEdit* edit, const QPoint& at, QMimeData* data,
          Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, mods);
  QApplication::sendEvent(edit->viewport(), &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, mods);
  QApplication::sendEvent(edit->viewport(), &drop);
}

TEST_F(DragDrop, DraggingOverChangesNothingAndADropInsertsAtThePoint) {
  Doc({"hello world"});
  QMimeData data;
  data.setText(QStringLiteral("big "));
  // At(0, 6) is the point before "world", so the drop below should insert "big " there.
  QDragEnterEvent enter(At(0, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(View(), &enter);
  QDragMoveEvent move(At(0, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(View(), &move);
  // The control accepts the move, but a drag passing over must not set Modified or TextChanged.
  EXPECT_TRUE(move.isAccepted());
  EXPECT_FALSE(edit->Modified) << "a drag passing over is no change";
  EXPECT_FALSE(edit->TextChanged);
  QDropEvent drop(QPointF(At(0, 6)), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(View(), &drop);
  EXPECT_EQ(edit->GetText(), QStringLiteral("hello big world"));
  EXPECT_TRUE(edit->Modified);
}

TEST_F(DragDrop, ARefusingControlTakesNoDrop) {
  Doc({"hello"});
  // A read-only control refuses both the enter and the move.
  edit->SetReadOnly(true);
  QMimeData data;
  data.setText(QStringLiteral("x"));
  QDragEnterEvent enter(At(0, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(View(), &enter);
  EXPECT_FALSE(enter.isAccepted());
  QDragMoveEvent move(At(0, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(View(), &move);
  EXPECT_FALSE(move.isAccepted());
  // The program's drag-over handler may take the drop all the same; the text
  // still refuses it and the program's drop handler gets it.
  int userDrops = 0;
  // The program's drag-over hook forces acceptance. The text is still unchanged, and the program's
  // drop handler runs exactly once.
  edit->OnDragOver = [](TWPCustomRtfEdit*, QObject*, int, int, bool& accept) { accept = true; };
  edit->OnDragDrop = [&](TWPCustomRtfEdit*, QObject*, int, int) { ++userDrops; };
  Drop(edit.get(), At(0, 2), &data);
  EXPECT_EQ(edit->GetText(), QStringLiteral("hello"));
  EXPECT_FALSE(edit->Modified);
  EXPECT_EQ(userDrops, 1) << "a refused drop goes to the program's handler";
}

struct MoveCase {
  // start and length mark the block in "abcdefghij". dropIndex is the character the drop points
  // at, and copy holds Ctrl.
  int start, length, dropIndex;
  bool copy;
  const char* result;
};

class DragDropMoves : public EditorTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(DragDropMoves, TheOwnBlockMovesOrCopiesToThePoint) {
  const MoveCase& c = GetParam();
  Doc({"abcdefghij"});
  edit->SelectBlock(c.start, c.length);
  // The test owns this mime data and deletes it after the drop.
  QMimeData* data = edit->MakeMimeData(false);
  // This entry carries the control's own address as a number. The expected results treat such a
  // drop as moving or copying the marked block itself.
  data->setData(QStringLiteral("application/x-velmora-editor-block"),
                QByteArray::number(quintptr(static_cast<TWPCustomRtfEdit*>(edit.get()))));
  Drop(edit.get(), At(0, c.dropIndex), data, c.copy ? Qt::ControlModifier : Qt::NoModifier);
  delete data;
  EXPECT_EQ(edit->GetText(), QString::fromUtf8(c.result));
  // Whether moved or copied, the drop leaves no marking behind.
  EXPECT_EQ(edit->GetSelLength(), 0) << "the marking at the source is gone";
}

// Forward: "bc" dropped before g gives "adef"+"bc"+"ghij". Backward: "gh" dropped at 1 gives
// "a"+"gh"+"bcdef"+"ij". Dropping "cdef" (2..5) at 3, inside itself, changes nothing. The Ctrl
// copy keeps the source: "abcdef"+"bc"+"ghij".
INSTANTIATE_TEST_SUITE_P(Cases, DragDropMoves,
                         testing::Values(MoveCase{1, 2, 6, false, "adefbcghij"},   // forward: lands where pointed
                                         MoveCase{6, 2, 1, false, "aghbcdefij"},   // backward
                                         MoveCase{2, 4, 3, false, "abcdefghij"},   // onto itself
                                         MoveCase{1, 2, 6, true, "abcdefbcghij"}));  // Ctrl copies

TEST_F(DragDrop, DroppedFilesLoadAsTextOrBecomeObjects) {
  QTemporaryDir dir;
  // The upper-case extension still counts as text. The CR LF in the body splits it into two
  // paragraphs.
  const QString text = dir.filePath(QStringLiteral("notes.TXT"));
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("from the file\r\nsecond line");
  f.close();
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::blue);
  const QString picture = dir.filePath(QStringLiteral("b.bmp"));
  ASSERT_TRUE(image.save(picture, "BMP"));

  Doc({"old"});
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(text)});
  Drop(edit.get(), At(0, 1), &files);
  // A text file replaces the whole text rather than inserting at the drop point.
  EXPECT_EQ(edit->GetLines(), QStringList({"from the file", "second line"})) << "the text is replaced";

  Doc({"old"});
  files.setUrls({QUrl::fromLocalFile(picture)});
  Drop(edit.get(), At(0, 1), &files);
  EXPECT_EQ(edit->GetEngine()->ObjectRefs.size(), 1u);
  // "old" has 3 characters; the dropped picture adds one object and one character to the length.
  EXPECT_EQ(edit->GetTextLen(), 4);

  Doc({"old"});
  // The file hook refuses, so the file is not loaded. The hook is cleared afterwards so the
  // read-only case below tests the control alone.
  edit->OnDropFile = [](TWPCustomRtfEdit*, const QString&, bool& proceed) { proceed = false; };
  files.setUrls({QUrl::fromLocalFile(text)});
  Drop(edit.get(), At(0, 1), &files);
  EXPECT_EQ(edit->GetText(), QStringLiteral("old"));
  edit->OnDropFile = nullptr;

  // A text that may not change keeps itself whatever file comes.
  // (The program's drag-over handler lets the drop through to the control.)
  Doc({"old"});
  // The files entry still names the text file from the previous step.
  edit->SetReadOnly(true);
  edit->OnDragOver = [](TWPCustomRtfEdit*, QObject*, int, int, bool& accept) { accept = true; };
  Drop(edit.get(), At(0, 1), &files);
  EXPECT_EQ(edit->GetText(), QStringLiteral("old"));
  EXPECT_FALSE(edit->Modified);
}

}  // namespace
