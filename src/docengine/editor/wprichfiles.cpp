// The rich-text component's files: loading, saving, the open and save
// dialogs with the three formats, the question before changes are dropped,
// and a new document.
//
// Open asks about unsaved changes first and loads into a separate engine, so
// a file that cannot be read leaves the text as it was. Saving goes through
// the engine's writer into a temporary file beside the target that replaces
// it only when complete.
#include <QCoreApplication>
#include <QFileInfo>
#include <QScrollBar>
#include <exception>

#include "docengine/editor/wprichtext.h"
#include "docengine/model/messages.h"

void TWPCustomRichText::SetLastFileName(const QString& name) {
  engine_->FileName = name;
  engine_->RequestStatusText(stFileName);
  engine_->RequestStatusText(stPathName);
  if (OnChangeLastFilename) OnChangeLastFilename(this);
}

// Exceptions from the engine's writer become ioFailed, so callers only need to read LastIOResult;
// the remembered file name changes only when the save reports ioOK.
void TWPCustomRichText::SaveToFile(const QString& fileName) {
  TWPRTFTextInput& e = *engine_;
  try {
    e.SaveToFile(fileName);
  } catch (const std::exception&) {
    e.LastIOResult = ioFailed;
  }
  if (e.LastIOResult == ioOK) SetLastFileName(fileName);
}

bool TWPCustomRichText::LoadFromFile(const QString& fileName) {
  TWPRTFTextInput& e = *engine_;
  // Any selected object is deselected before the engine reads the file.
  e.SelectObject(nullptr);
  try {
    e.LoadFromFile(fileName);
  } catch (const std::exception&) {
    e.LastIOResult = ioFailed;
  }
  // Every step after this one runs whether or not the read succeeded: the cursor attribute is
  // taken again, the view scrolls to the cursor, the text is paginated and refreshed, and OnChange
  // fires.
  const bool ok = e.LastIOResult == ioOK;
  if (ok) SetLastFileName(fileName);
  e.TakeAttributeAtCursor();
  ScrollToCursor();
  e.Paginate(nullptr);
  Refresh();
  UpdateToolState(0);
  Changed();
  return ok;
}

bool TWPCustomRichText::SaveBlockToStream(QIODevice* stream) {
  // Without a selection nothing is written and the result is false.
  if (!HasSelection()) return false;
  try {
    engine_->SaveBlockToStream(stream);
  } catch (const std::exception&) {
    return false;
  }
  return engine_->LastIOResult == ioOK;
}

void TWPCustomRichText::SaveAs(QString& fileName) {
  TWPRTFTextInput& e = *engine_;
  // The caller's name is cleared first, so it stays empty when the dialog is cancelled or the save
  // fails.
  fileName.clear();
  SetEditedText(0);
  // The dialog's filter index follows TextSaveFormat, compared without case: 1 for RTF and
  // anything unknown, 2 for HTML, 3 for ANSI. For example, "html" gives 2.
  int index = 1;
  if (e.TextSaveFormat.compare(QLatin1String("HTML"), Qt::CaseInsensitive) == 0) index = 2;
  else if (e.TextSaveFormat.compare(QLatin1String("ANSI"), Qt::CaseInsensitive) == 0) index = 3;
  e.LastIOResult = ioOK;
  try {
    QString name;
    const QString filter = EngineMessage(msgFileFilter);
    if (RichDialogs().SaveFile(this, InitialDir, filter, index, name)) {
      // An extension is added only when the chosen name has none. For example, "report" with index
      // 2 becomes "report.HTM", while "report.doc" keeps its name.
      if (QFileInfo(name).suffix().isEmpty())
        name += index == 2 ? QStringLiteral(".HTM") : index == 3 ? QStringLiteral(".TXT") : QStringLiteral(".RTF");
      SaveToFile(name);
      if (e.LastIOResult == ioOK) {
        fileName = name;
        SetLastFileName(name);
      }
    } else {
      // A dismissed dialog sets ioCancelled, so TextChanged stays set below.
      e.LastIOResult = ioCancelled;
    }
  } catch (const std::exception&) {
    e.LastIOResult = ioFailed;
  }
  if (e.LastIOResult == ioOK) TextChanged = false;
}

void TWPCustomRichText::Save() {
  TWPRTFTextInput& e = *engine_;
  SetEditedText(0);
  // A text that already has a file name is saved straight to that file, without a dialog.
  if (!e.FileName.isEmpty()) {
    SaveToFile(e.FileName);
    if (e.LastIOResult == ioOK) TextChanged = false;
    return;
  }
  QString name;
  SaveAs(name);
  // The name is whatever SaveAs left in it: the saved name, or empty after a cancel or failure.
  // FileName was already empty on this path.
  SetLastFileName(name);
}

void TWPCustomRichText::Open() {
  TWPRTFTextInput& e = *engine_;
  // A read-only text, or an open already showing its dialog, returns without touching
  // LastIOResult.
  if (GetReadOnly() || dialogGuard_) return;
  // ioRefused is preset so that a refusal by BeforeChange leaves that result behind.
  e.LastIOResult = ioRefused;
  if (!BeforeChange()) return;
  // Unsaved changes are offered for saving before anything is replaced.
  if (!AskSaveChanges()) return;
  SetEditedText(0);
  int index = 1;
  if (e.TextLoadFormat.compare(QLatin1String("HTML"), Qt::CaseInsensitive) == 0) index = 2;
  else if (e.TextLoadFormat.compare(QLatin1String("ANSI"), Qt::CaseInsensitive) == 0) index = 3;
  const bool enabled = isEnabled();
  dialogGuard_ = true;
  // On every return after this point, Done resumes painting, paginates, refreshes, places the
  // caret, clears dialogGuard_ and restores the enabled state saved above.
  struct Done {
    TWPCustomRichText* c;
    bool enabled;
    ~Done() {
      c->engine_->PaintingSuspended = false;
      c->engine_->Paginate(nullptr);
      c->Refresh();
      c->engine_->UpdateCaret();
      c->dialogGuard_ = false;
      c->setEnabled(enabled);
    }
  } done{this, enabled};
  QString name;
  if (!RichDialogs().OpenFile(this, InitialDir, EngineMessage(msgFileFilter), index, name)) {
    e.LastIOResult = ioCancelled;
    return;
  }
  QCoreApplication::processEvents();
  // Read aside first: the text is replaced only by a text that could be read.
  TWPRTFTextIo trial;
  trial.TextLoadFormat = e.TextLoadFormat;
  try {
    trial.LoadFromFile(name);
  } catch (const std::exception&) {
    trial.LastIOResult = ioFailed;
  }
  if (trial.LastIOResult != ioOK) {
    e.LastIOResult = ioFailed;
    return;
  }
  try {
    // Painting stays suspended while the text is swapped; Done resumes it on the way out.
    e.PaintingSuspended = true;
    NewText();
    e.KeepCursor = true;
    LoadFromFile(name);
    e.SetCursorPosition(0);
    TextChanged = false;
    SetLastFileName(name);
    e.LastIOResult = ioOK;
  } catch (const std::exception&) {
    e.LastIOResult = ioFailed;
  }
}

bool TWPCustomRichText::AskSaveChanges() {
  TWPRTFTextInput& e = *engine_;
  e.LastIOResult = ioOK;
  // Without changes the answer is true at once. Yes saves, and the result is true only if that
  // save reports ioOK. No drops the changes. Any other answer counts as cancel and returns false.
  // The dialog title is the application name cut to 255 characters.
  if (TextChanged) {
    SetEditedText(0);
    const int answer = RichDialogs().AskYesNoCancel(this, EngineMessage(msgSaveChanged),
                                                    QCoreApplication::applicationName().left(255));
    if (answer == wpaYes) Save();
    else if (answer != wpaNo) e.LastIOResult = ioCancelled;
  }
  return e.LastIOResult == ioOK;
}

void TWPCustomRichText::NewText() {
  TWPRTFTextInput& e = *engine_;
  e.SetCursorPosition(0);
  e.SelectObject(nullptr);
  // Clear empties the text. SetLastFileName with an empty name then drops the remembered file, so
  // a later Save goes through SaveAs.
  Clear();
  e.UpdatePageOffsets(1);
  SetLastFileName(QString());
  ScrollToCursor();
  e.PostUpdate(255);
  if (hasFocus()) UpdateToolState(0);
  Changed();
}
