// The editor control's clipboard: a copy puts the block (or the whole text)
// as the engine's RTF ("text/rtf") and as plain text; a paste takes RTF, else
// plain text, else a text object, else a picture, as the options allow.
//
// Clipboard data comes from any program: a text object is made only of a
// registered object class (CreateObjectFromStream knows no other), and the
// files a pasted text names are loaded from the document's folder only
// (PrepareObject).
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "core/codec.h"
#include "core/errors.h"
#include "docengine/editor/wprichtext.h"
#include "docengine/model/messages.h"
#include "docengine/model/settings.h"
#include "docengine/model/wpimage.h"
#include "docengine/model/wpobject.h"

// RTF only when both the reader and writer named as the engine's RTF defaults are registered;
// either missing makes copies plain text.
QString TWPCustomRtfEdit::BlockFormat() const {
  const TDefaultReaderWriter& names = EngineSettings().DefaultReaderWriter;
  return IsWPClassRegistered(names.RTFReader) && IsWPClassRegistered(names.RTFWriter) ? QStringLiteral("RTF")
                                                                                      : QStringLiteral("ANSI");
}

// Switches the engine's save format and flags, writes the block or the whole text into memory,
// then restores them. A writer that throws gives empty bytes.
QByteArray TWPCustomRtfEdit::BlockBytes(const QString& format, bool wholeText) {
  TWPRTFTextInput& e = *engine_;
  const QString saved = e.TextSaveFormat;
  e.TextSaveFormat = format;
  e.NoProtectedAttr = (e.ProtectedProp & ppDontCopyProtectedAttribute) != 0;
  // A block that starts and ends in the cursor's table-cell paragraph is saved as a single cell;
  // the whole text never is.
  e.SingleCell = !wholeText && e.CursorPar && e.CursorPar->Has(pfTableCell) && e.BlockStartPar &&
                 e.BlockStartPar == e.BlockEndPar;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  try {
    if (wholeText) e.SaveToStream(&buffer);
    else e.SaveBlockToStream(&buffer);
  } catch (...) {
    bytes.clear();
  }
  e.NoProtectedAttr = false;
  e.SingleCell = false;
  e.TextSaveFormat = saved;
  // A writer for streams ends with a zero terminator; the clipboard keeps sizes.
  while (bytes.endsWith('\0')) bytes.chop(1);
  return bytes;
}

// Null for a block copy with nothing selected. With wpcoDontCopyRTF the RTF format is still
// offered, but empty.
QMimeData* TWPCustomRtfEdit::MakeMimeData(bool wholeText) {
  if (!wholeText && !engine_->HasSelection()) return nullptr;
  auto* data = new QMimeData;
  if (BlockFormat() == QLatin1String("RTF")) {
    const bool skip = !wholeText && (ClipboardOptions & wpcoDontCopyRTF);
    data->setData(QString::fromLatin1(RtfMimeType), skip ? QByteArray() : BlockBytes(QStringLiteral("RTF"), wholeText));
  }
  const bool skip = !wholeText && (ClipboardOptions & wpcoDontCopyANSI);
  // Plain text always goes on the clipboard, empty under wpcoDontCopyANSI, and line ends become
  // LF: "a\r\nb\rc" gives "a\nb\nc".
  QString text = skip ? QString() : codec::decodePlainText(BlockBytes(QStringLiteral("ANSI"), wholeText));
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(u'\r', u'\n');
  data->setText(text);
  return data;
}

void TWPCustomRtfEdit::CopyToClipboard() { DoCopyToClipboard(false); }

void TWPCustomRtfEdit::DoCopyToClipboard(bool wholeText) {
  // Set before the event so a handler can veto by clearing it; CutToClipboard reads it afterward.
  copyAllowed_ = true;
  if (OnBeforeCopyEvent) OnBeforeCopyEvent(this, copyAllowed_);
  if (!copyAllowed_) return;
  TWPRTFTextInput& e = *engine_;
  // A selected object copies itself, and no text goes on the clipboard.
  if (!wholeText && e.SelectedObjectRef) {
    if (auto* o = qobject_cast<TWPObject*>(e.SelectedObjectRef->Obj)) o->CopyToClipboard();
    return;
  }
  QMimeData* data = MakeMimeData(wholeText);
  if (!data) return;  // nothing marked: the clipboard keeps what it has
  // The clipboard takes ownership of the mime data.
  QGuiApplication::clipboard()->setMimeData(data);
}

void TWPCustomRtfEdit::CutToClipboard() {
  TWPRTFTextInput& e = *engine_;
  // A selected object is deleted only if its copy was allowed and the change is permitted.
  if (e.SelectedObjectRef) {
    CopyToClipboard();
    if (copyAllowed_ && !OutsideTable() && BeforeChange()) {
      objectEnv_->DeleteSelectedObject();
      e.FormatText(false);
      Changed();
    }
    return;
  }
  int start = 0, length = 0;
  if (!e.GetBlockRange(start, length) || length <= 0) return;
  CopyToClipboard();
  // A vetoed copy also stops the delete, so a cut never removes text it did not copy.
  if (!copyAllowed_ || OutsideTable() || !BeforeChange()) return;
  e.DeleteBlock();
  e.FormatText(false);
  e.ScrollToCursor();
  UpdateCaretGeometry();
  Changed();
}

void TWPCustomRtfEdit::ReadAtCursor(const QByteArray& bytes, const QString& readerClass, int sourceKind) {
  TWPRTFTextInput& e = *engine_;
  // An unregistered reader class throws with the engine's message followed by the name.
  std::unique_ptr<TWPCustomTextReader> reader = CreateWPClassAs<TWPCustomTextReader>(readerClass);
  if (!reader) throw Exception(EngineMessage(msgReaderNotFound) + readerClass);
  QByteArray data = bytes;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  // The gauge callback is taken away for the paste. Restore's destructor puts it back and clears
  // the paste settings, even if reading throws.
  auto gauge = std::move(e.OnSetGaugeValue);
  e.OnSetGaugeValue = nullptr;
  e.PasteFlag = true;
  e.InsertSourceKind = sourceKind;
  if (OnBeforePasteEvent)
    e.OnBeforePaste = [this](QObject*, bool& doIt, TParagraph* par) { OnBeforePasteEvent(this, doIt, par); };
  struct Restore {
    TWPRTFTextInput& e;
    std::function<void(QObject*, int)> gauge;
    ~Restore() {
      e.PasteFlag = false;
      e.InsertSourceKind = 0;
      e.OnBeforePaste = nullptr;
      e.OnSetGaugeValue = std::move(gauge);
    }
  } restore{e, std::move(gauge)};
  e.ReadWith(&buffer, reader.get());
  e.FormatText(false);
  e.ScrollToCursor();
  UpdateCaretGeometry();
}

void TWPCustomRtfEdit::PasteFromClipboard() {
  TWPRTFTextInput& e = *engine_;
  if (GetReadOnly() || OutsideTable() || !BeforeChange()) return;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return;
  const TDefaultReaderWriter& names = EngineSettings().DefaultReaderWriter;
  QByteArray bytes;
  QString readerClass;
  const QString rtf = QString::fromLatin1(RtfMimeType);
  // RTF is tried first, then plain text as UTF-8 bytes. Each is skipped under its don't-paste
  // option, and RTF also when no RTF reader is registered.
  if (!(ClipboardOptions & wpcoDontPasteRTF) && data->hasFormat(rtf) && IsWPClassRegistered(names.RTFReader)) {
    bytes = data->data(rtf);
    readerClass = names.RTFReader;
  }
  if (readerClass.isEmpty() && !(ClipboardOptions & wpcoDontPasteANSI) && data->hasText()) {
    bytes = data->text().toUtf8();
    readerClass = names.TextReader;
  }
  // The text up to its first zero, as a program would have put it.
  if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0) bytes.truncate(zero);
  bool pasted = false;
  if (!readerClass.isEmpty() && !bytes.isEmpty()) {
    // Undo is saved and a new undo group started before any change, and a marked block is deleted
    // so the paste replaces it.
    if (e.OnSaveForUndo) e.OnSaveForUndo(this);
    e.NextUndoGroup();
    if (e.BlockStartPar) e.DeleteBlock();
    ReadAtCursor(bytes, readerClass, 12);
    pasted = true;
  } else if (data->hasFormat(QString::fromLatin1(TextObjectMimeType))) {
    QByteArray objectBytes = data->data(QString::fromLatin1(TextObjectMimeType));
    QBuffer buffer(&objectBytes);
    buffer.open(QIODevice::ReadOnly);
    int height = 0, width = 0, tag = 0;
    QString name;
    // Tried only when no text was taken. An object the environment refuses (InsertComponent
    // returns 0) is deleted here, yet it still counts as pasted.
    if (TWPObject* object = CreateObjectFromStream(&e, nullptr, buffer, height, width, name, tag)) {
      if (objectEnv_->InsertComponent(object) == 0) delete object;
      pasted = true;
    }
  }
  // A picture is the last resort; its errors are swallowed, leaving the text as it was.
  if (!pasted && !(ClipboardOptions & wpcoDontPasteGraphics) && data->hasImage()) {
    try {
      const QImage image = qvariant_cast<QImage>(data->imageData());
      if (!image.isNull()) {
        TWPPicture picture;
        picture.SetBitmap(image);
        objectEnv_->InsertPicture(picture, QString(), 0);
      }
    } catch (...) {
    }
  }
  // Layout, repaint, caret and scroll bar are refreshed and Changed fires even when nothing was
  // pasted.
  e.Paginate(nullptr);
  e.Repaint();
  e.ScrollToCursor();
  UpdateCaretGeometry();
  UpdateVertScrollBar();
  Changed();
}

void TWPCustomRtfEdit::UpdateEditState() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // Only pictures, plain text and RTF count as clipboard data here; a text object alone does not.
  const bool hasData = data && (data->hasImage() || data->hasText() || data->hasFormat(QString::fromLatin1(RtfMimeType)));
  int start = 0, length = 0;
  const bool marked = engine_->GetBlockRange(start, length) && length > 0;
  DoEditState(marked, hasData);
}

// Only reports through EditStateEvent when one is set; nothing is kept here.
void TWPCustomRtfEdit::DoEditState(bool blockMarked, bool clipboardHasData) {
  if (EditStateEvent) EditStateEvent(this, blockMarked, clipboardHasData);
}
