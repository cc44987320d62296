// The string list over an engine's paragraphs, the storage component and the
// caret.
#include "docengine/model/stringlist.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <exception>

#include "docengine/model/messages.h"
#include "docengine/model/settings.h"
#include "core/errors.h"

// ---- TWPRtfStrings ----

int TWPRtfStrings::Count() const { return engine_->ParagraphCount(); }

QString TWPRtfStrings::Get(int index) const {
  // List index 0 is paragraph number 1; an index with no paragraph gives an empty string.
  const TParagraph* p = engine_->ParagraphByNumber(index + 1);
  return p ? ParagraphText(*p) : QString();
}

void TWPRtfStrings::Put(int index, const QString& text) {
  // Indexes below 0 go to the first paragraph, and indexes past the end go to the last one. For
  // example, index 7 in a 3-paragraph text writes paragraph 3.
  int number = std::max(index + 1, 1);
  if (!engine_->ParagraphByNumber(number)) number = TWPRTFText::ParagraphNumber(engine_->FirstPar, engine_->LastParagraph());
  const TAttr attr = engine_->CurrentAttr;
  engine_->SetParagraphText(number, text, &attr);
}

void TWPRtfStrings::Insert(int index, const QString& text) {
  const TAttr attr = engine_->CurrentAttr;
  // A negative index is treated as 0.
  engine_->InsertParagraphText(std::max(index, 0), text, &attr);
}

void TWPRtfStrings::Delete(int index) { engine_->DeleteParagraphByIndex(index + 1); }

void TWPRtfStrings::Clear() { engine_->Clear(); }

void TWPRtfStrings::EndUpdate() {
  // Only the EndUpdate that brings the count back to 0 reformats; an EndUpdate without a matching
  // BeginUpdate does nothing.
  if (updating_ > 0 && --updating_ == 0) engine_->Reformat(1);
}

bool TWPRtfStrings::LoadFromStream(QIODevice* stream) {
  LastError.clear();
  const QString format = engine_->TextLoadFormat;
  // The engine's load format is forced to AUTO for this read and restored below, whether the read
  // succeeded, failed or threw a std::exception.
  engine_->TextLoadFormat = QStringLiteral("AUTO");
  bool ok = false;
  try {
    engine_->Clear();
    engine_->LoadFromStream(stream);
    ok = engine_->LastIOResult == ioOK;
    if (!ok) LastError = QStringLiteral("the text could not be read (%1)").arg(engine_->LastIOResult);
  } catch (const std::exception& e) {
    LastError = QString::fromUtf8(e.what());
  }
  engine_->TextLoadFormat = format;
  // After a failed read the text is cleared again, and any exception from that clear is swallowed,
  // so the caller only sees false and LastError.
  if (!ok) {
    try {
      engine_->Clear();
    } catch (...) {
    }
  }
  return ok;
}

bool TWPRtfStrings::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    LastError = file.errorString();
    return false;
  }
  return LoadFromStream(&file);
}

bool TWPRtfStrings::SaveToStream(QIODevice* stream) {
  LastError.clear();
  const QString name = EngineSettings().DefaultReaderWriter.TextWriter;
  // A missing or wrongly typed writer class throws instead of returning false; only a failed write
  // returns false.
  if (!IsWPClassRegistered(name)) throw Exception(EngineMessage(msgWriterNotFound) + name);
  std::unique_ptr<TWPCustomTextWriter> writer = CreateWPClassAs<TWPCustomTextWriter>(name);
  if (!writer) throw Exception(EngineMessage(msgIncorrectIOClass) + name);
  writer->Prepare();
  // A file never gets the terminating NUL of a memory stream.
  const bool toFile = qobject_cast<QFileDevice*>(stream) != nullptr;
  const bool saving = engine_->SavingToFile;
  engine_->SavingToFile = saving || toFile;
  int result = ioFailed;
  try {
    result = engine_->WriteWith(stream, writer.get());
  } catch (...) {
    // SavingToFile is put back before the exception is rethrown, so a failed write does not leave
    // the engine in file mode.
    engine_->SavingToFile = saving;
    throw;
  }
  engine_->SavingToFile = saving;
  engine_->LastIOResult = uint8_t(result);
  if (result != ioOK) LastError = QStringLiteral("the text could not be written (%1)").arg(result);
  return result == ioOK;
}

bool TWPRtfStrings::SaveToFile(const QString& fileName) {
  // QSaveFile writes to a temporary file and replaces the target only on commit; cancelWriting on
  // a failed save leaves any existing file unchanged.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    LastError = file.errorString();
    return false;
  }
  if (!SaveToStream(&file)) {
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    LastError = file.errorString();
    return false;
  }
  return true;
}

// ---- TWPRtfStorage ----

TWPRtfStorage::TWPRtfStorage(QObject* owner) : QObject(owner), engine_(std::make_unique<TWPRTFTextIo>(this)) {
  engine_->Clear();
}

TWPRtfStorage::~TWPRtfStorage() = default;

// ---- TCaret ----

int TCaret::ToScreen(int n) const {
  // Values are converted only when the engine lays out in rm1440 units; otherwise they are already
  // screen pixels.
  return engine_ && engine_->ScreenResMode == rm1440 ? engine_->LayoutToScreen(n) : n;
}

void TCaret::ApplyPosition() {
  // The host is asked to move the caret only when the caret exists, the window is ready and the
  // control has focus.
  if (control_ && Created && WindowReady && control_->HasFocus()) control_->SetCaretPos(X, Y);
}

void TCaret::SetWindowReady(bool ready) { WindowReady = ready; }

// Disabling destroys a created caret, but enabling again does not recreate it; that waits for the
// next SetShown(true).
void TCaret::SetDisabled(bool disabled) {
  Disabled = disabled;
  if (disabled && Created) {
    if (control_) control_->DestroyCaret();
    Created = false;
    Shown = false;
  }
}

// The width is kept at least 1 pixel. A focused, created caret is destroyed and created again with
// the new size, then moved back and shown again if it was shown.
void TCaret::SetWidth(int width) {
  const int w = std::max(1, ToScreen(width));
  if (w == Width) return;
  Width = w;
  if (Created && control_ && control_->HasFocus()) {
    control_->DestroyCaret();
    control_->CreateCaret(Width, Height);
    ApplyPosition();
    if (Shown) control_->ShowCaret();
  }
}

void TCaret::SetBounds(int x, int y, int width, int height) {
  x = ToScreen(x);
  y = ToScreen(y);
  width = std::max(1, ToScreen(width));
  height = ToScreen(height);
  bool hidden = false;
  // A shown caret is hidden before its size changes and shown again at the end. A height change on
  // a shown caret is also raised to at least 4; for example, 2 becomes 4.
  if (Shown && height != Height) {
    SetShown(false);
    hidden = true;
    height = std::max(height, 4);
  }
  if (Shown && width != Width) {
    SetShown(false);
    hidden = true;
  }
  X = x;
  Y = y;
  Width = width;
  Height = height;
  ApplyPosition();
  if (hidden) SetShown(true);
}

void TCaret::SetShown(bool show) {
  // Does nothing until the window is ready, its handle exists and the engine units have started.
  if (!WindowReady || !control_ || !control_->HandleExists() || !EngineSettings().CaretAllowed) return;
  if (show) {
    if (!Disabled) {
      if (control_->HasFocus()) control_->CreateCaret(Width, Height);
      // Created is set even without focus, so a later hide still calls DestroyCaret.
      Created = true;
      ApplyPosition();
      if (control_->HasFocus()) {
        control_->ShowCaret();
        Shown = true;
      }
    }
  } else {
    if (Created) control_->DestroyCaret();
    Created = false;
    Shown = false;
  }
}
