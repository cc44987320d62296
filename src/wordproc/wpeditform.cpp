// The document window: its parts, opening, saving and storing (see
// wpeditform.h).
//
// Every file is written whole or not at all (a temporary beside the target
// renamed over it), so a failed save never leaves a cut document behind.
#include "wordproc/wpeditform.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QVBoxLayout>
#include <cstdio>
#include <new>

#include "core/convert.h"
#include "core/errors.h"
#include "docengine/editor/wpprint.h"
#include "interpreter/interpstate.h"
#include "platform/safefile.h"
#include "core/clock.h"
#include "runtime/errorcodes.h"
#include "runtime/filenames.h"
#include "runtime/folders.h"
#include "runtime/messagebox.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"
#include "wordproc/storetarget.h"
#include "wordproc/votfile.h"

namespace {

bool IsWebName(const QString& name, const char* scheme) {
  return name.startsWith(QLatin1String(scheme), Qt::CaseInsensitive);
}

// Maps an AS option to a document format after trimming and upper-casing it: " rtf " gives dfRTF,
// and an empty or unknown value gives back otherwise, so the current format stays.
int FormatOfAs(const QString& as, int otherwise) {
  const QString a = as.trimmed().toUpper();
  if (a == u"VOT") return dfVOT;
  if (a == u"RTF") return dfRTF;
  if (a == u"TXT") return dfText;
  if (a == u"HTM") return dfHTML;
  if (a == u"PDF") return dfPDF;
  return otherwise;
}

// Indexed by format, as in kExtensions[chosen] below, with the dot first; kExtensions[chosen] + 1
// is the bare extension that the AS option takes.
const char* const kExtensions[] = {".VOT", ".RTF", ".TXT", ".HTM", ".PDF"};

// Skips leading spaces, tabs and line breaks before testing the first five bytes, so
// "\r\n{\rtf1..." counts as RTF; a buffer of whitespace alone gives an empty mid() and fails.
bool StartsAsRtf(const QByteArray& bytes) {
  qsizetype i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\t')) ++i;
  return bytes.mid(i, 5) == "{\\rtf";
}

// Each part editor is a child of the window and is deleted with it; it is hidden because only the
// body editor is shown and laid out.
TWPRichText* HiddenEditor(QWidget* owner, const char* name) {
  auto* e = new TWPRichText(owner);
  e->setObjectName(QLatin1String(name));
  e->hide();
  return e;
}

// Reads a document file whole; a failure is the error code it sets.
bool ReadDocumentFile(const QString& full, QByteArray& bytes) {
  // An open that fails for any reason is reported as ErrPermissionDenied, and a file too big to
  // hold in memory as ErrMemoryFull; bytes is only valid when this returns true.
  QFile f(full);
  if (!f.open(QIODevice::ReadOnly)) {
    Rt().ErrorCode = ErrPermissionDenied;
    return false;
  }
  try {
    bytes = f.readAll();
  } catch (const std::bad_alloc&) {
    Rt().ErrorCode = ErrMemoryFull;
    return false;
  }
  return true;
}

}  // namespace

int CurrentDocPage = 0;

TSysWPEditForm::TSysWPEditForm(QWidget* owner)
    : QWidget(owner),
      SysWPEditor(new TWPRichText(this)),
      SysWPEvalRTF(HiddenEditor(this, "SysWPEvalRTF")),
      SysWPPage0Editor(HiddenEditor(this, "SysWPPage0Editor")),
      SysWPPage0Temp(HiddenEditor(this, "SysWPPage0Temp")),
      SysWPTempRTF(HiddenEditor(this, "SysWPTempRTF")),
      SysWPVarsRTF(HiddenEditor(this, "SysWPVarsRTF")),
      SysWPHeaderRTF(HiddenEditor(this, "SysWPHeaderRTF")),
      SysWPFooterRTF(HiddenEditor(this, "SysWPFooterRTF")) {
  SysWPEditor->setObjectName(QStringLiteral("SysWPEditor"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(SysWPEditor);
  // Keeps the 1-based page of the caret current in the shared CurrentDocPage as the caret moves;
  // FormActivate sets it the same way when the window becomes current.
  SysWPEditor->OnPosition = [this](TWPCustomRtfEdit*) { CurrentDocPage = SysWPEditor->GetCurrentPageNumber() + 1; };
  // The window keeps its own entry in the open-documents list; it goes with
  // the window.
  connect(this, &QObject::destroyed, [](QObject* gone) {
    // Walks backwards so that Delete(i) never skips the entry after a removed one; entries whose
    // window has already gone are swept out as well.
    NamedList<QWidget>& list = Windows().OpenWPDocuments;
    for (int i = list.Count() - 1; i >= 0; --i)
      if (list[i].Object.isNull() || list[i].Object.data() == gone) list.Delete(i);
  });
  // A new document is laid out on the window's page from the start, so that
  // its first save writes the same page as every later one.
  SysWPUpdateLayout();
}

TSysWPEditForm* TSysWPEditForm::CreateAndOpen(const QString& fileName, QWidget* owner) {
  auto* form = new TSysWPEditForm(owner);
  // With an empty name the window stays an untitled new document; a failed Open leaves its code in
  // Rt().ErrorCode and the caller still gets the window.
  if (!fileName.isEmpty()) form->Open(fileName);
  return form;
}

VOTParts TSysWPEditForm::Parts() {
  // The order must match VOTParts: body, page 0, template, evaluation text, variables text,
  // header, footer, then the variable table and units owned by the window.
  return {SysWPEditor->GetEngine(),  SysWPPage0Editor->GetEngine(), SysWPPage0Temp->GetEngine(),
          SysWPEvalRTF->GetEngine(), SysWPVarsRTF->GetEngine(),     SysWPHeaderRTF->GetEngine(),
          SysWPFooterRTF->GetEngine(), &VariableTable,              &Units};
}

// A length under 2 counts as empty, so page 0 holding at most its final paragraph mark needs no
// saving in the document layout.
bool TSysWPEditForm::PageZeroEmpty() const { return SysWPPage0Editor->GetTextLen() < 2; }

void TSysWPEditForm::Rename(const QString& name) {
  NamedList<QWidget>& list = Windows().OpenWPDocuments;
  // Any earlier entry of this window is removed before adding the new one, so each window has at
  // most one entry, keyed by its upper-case name.
  for (int i = list.Count() - 1; i >= 0; --i)
    if (list[i].Object.data() == this) list.Delete(i);
  list.Add(name.toUpper(), this);
  FileName = name;
  QString caption = QStringLiteral("WP Document - ") + ExtractFileName(name);
  if (OldTextDocument) caption += QStringLiteral(" (Old .TXT File)");
  if (lock_.Locked()) caption += LockedCaptionSuffix();
  setWindowTitle(caption);
}

// ---- Opening ----

void TSysWPEditForm::Open(const QString& fileName) {
  // The file is read whole before SysWPClearAll, so a missing or unreadable file returns with the
  // error set and leaves the window's text untouched.
  RunTimeState& rt = Rt();
  SysWPSetNormalEval();
  ResetEvalCursor();
  rt.ErrorCode = 0;
  const QString full = FindExistingFile(fileName);
  if (full.isEmpty()) {
    rt.ErrorCode = ErrFileNotFound;
    return;
  }
  QByteArray bytes;
  if (!ReadDocumentFile(full, bytes)) return;
  SysWPClearAll();
  // An AS option overrides the extension: "TXT" reads as ANSI, "HTM" as HTML, and with any AS
  // option the extension is passed empty so the load format decides; the old text-mode check
  // applies only when no AS option is given.
  const QString as = Interp().Cmd.OptAsFormat.trimmed().toUpper();
  const QString ext = ExtractFileExt(full).toUpper();
  const bool html = as == u"HTM" || (as.isEmpty() && (ext == u".HTM" || ext == u".HTML"));
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  const bool oldText = IsOldTXTDocument(full, bytes) && as.isEmpty();
  if (!oldText) {
    const QString format =
        as == u"TXT" ? QStringLiteral("ANSI") : html ? QStringLiteral("HTML") : QStringLiteral("AUTO");
    rt.ErrorCode = ReadDocumentBody(&in, bytes.isEmpty(), SysWPEditor->GetEngine(), as.isEmpty() ? ext : QString(),
                                    format);
  }
  if (rt.ErrorCode != 0) {
    SysWPClearAll();
    return;
  }
  // The body's header holds the page settings read from the file; they are copied into the window
  // here, between the two reading steps, before the parts after the body are read.
  TTextHeader& h = SysWPEditor->GetHeader();
  if (oldText) {
    LoadOldDocument(bytes);
    DocFormat = dfVOT;
    OldTextDocument = true;
  } else {
    OldTextDocument = false;
    CharBasedEval = h.Subject == u"EvalByChar";
    Page.PageLength = h.PageHeight();
    Page.PageWidth = h.PageWidth();
    Page.TopMargin = h.TopMargin();
    Page.BottomMargin = h.BottomMargin();
    Page.LeftMargin = h.LeftMargin();
    Page.RightMargin = h.RightMargin();
    Landscape = h.Landscape();
    const QString comment = h.Comment;
    // The comment is kept in a local before clearing, since it is still needed for the version,
    // the insert-point flag and ReadDocumentParts.
    h.Comment.clear();  // a document in memory never carries its title comment
    if (IsVOTComment(comment)) {
      DocFormat = dfVOT;
      DocVersion = VOTVersion(comment);
      // The 26th character of the title comment carries the hidden-insert-points flag; a shorter
      // comment leaves the points shown.
      InsertPointsHidden = comment.size() > 25 && comment[25] == u'T';
      // A failure here clears every part, so a document never stays open with a body but broken or
      // partial page-zero parts.
      rt.ErrorCode = ReadDocumentParts(&in, comment, Parts());
      if (rt.ErrorCode != 0) {
        SysWPClearAll();
        return;
      }
    } else {
      // The save format is the one the file was read in, so an RTF or HTML
      // file keeps its formatting even when every character looks alike.
      DocFormat = StartsAsRtf(bytes) ? dfRTF : html ? dfHTML : dfText;
    }
  }
  // The five part editors are reset to the start and marked unmodified; the header and footer
  // editors are not in this list and are left as read.
  for (TWPRichText* e : {SysWPEditor, SysWPPage0Editor, SysWPPage0Temp, SysWPEvalRTF, SysWPVarsRTF}) {
    e->SetCursorPosition(0);
    e->Refresh();
    e->Modified = false;
  }
  // A version-1 document, unless its evaluation is character-based, gets page 0 marked modified;
  // when its body holds text, page 0 is processed now and the document is treated as version 3
  // from then on.
  if (DocFormat == dfVOT && DocVersion == u'1' && !CharBasedEval && !OldTextDocument) {
    SysWPPage0Editor->Modified = true;
    if (!SysWPEditor->IsEmpty()) {
      WPProcessPageZero();
      DocVersion = u'3';
    }
  }
  // With page 0 empty the flag read from the file decides; with variables on page 0 the insert
  // points are always hidden in the body.
  SysWPEditor->GetEngine()->HideInsertPoints = PageZeroEmpty() ? InsertPointsHidden : true;
  SysWPEditor->Modified = false;
  SysWPPage0Editor->Modified = OldTextDocument;  // an old document's page 0 is processed on first use
  FileOnDisk = true;
  Rename(full);
  FormActivate(nullptr);
  SysWPUpdateLayout();
}

void TSysWPEditForm::LoadOldDocument(const QByteArray& bytes) {
  OldTxtDocument doc;
  // The return value is ignored: a file shorter than its header leaves doc with zero width and
  // lines and no paragraphs, and the page then takes the minimum size below.
  ParseOldTXT(bytes, doc);
  CharBasedEval = true;
  // Text in a fixed-pitch font; the page as wide as the old page's columns and
  // as high as its lines.
  QFont font(QStringLiteral("Courier New"), 10);
  QFontMetrics fm(font);
  const int dpi = std::max(1, logicalDpiX());
  // Page width is the columns times the width of 'M' plus a third of a pixel per column, converted
  // at 1440 per logical inch: 80 columns, 8 pixels, 96 dpi gives 666 pixels and 9990 units.
  const int pixels = doc.Width * fm.horizontalAdvance(u'M') + doc.Width / 3;
  Page.PageWidth = std::max(2880, pixels * 1440 / dpi);
  // Likewise for the height, less one: 66 lines of 16 pixels at 96 dpi give 66 * 16 * 1440 / 96 -
  // 1 = 15839; both sizes are raised to at least 2880.
  Page.PageLength = std::max(2880, doc.Lines * fm.height() * 1440 / std::max(1, logicalDpiY()) - 1);
  Page.LeftMargin = Page.RightMargin = Page.TopMargin = Page.BottomMargin = 0;
  TAttr base;
  // The font index comes from the body's font table and is narrowed to a byte for TAttr; the same
  // base is used for both texts.
  base.Font = uint8_t(SysWPEditor->GetHeader().AddFont(font.family()));
  base.Size = 10;
  FillOldText(SysWPPage0Editor->GetEngine(), doc.Page0, base);
  FillOldText(SysWPEditor->GetEngine(), doc.Body, base);
  // Page 0 gets the same family in its own font table, so its text can refer to the font when it
  // is saved on its own.
  SysWPPage0Editor->GetHeader().AddFont(font.family());
}

void TSysWPEditForm::FormActivate(QObject*) {
  Windows().CurrentWindow = this;
  CurrentDocPage = SysWPEditor->GetCurrentPageNumber() + 1;
  Rt().CurrentDocumentFile = FileName;
  Rt().CurrentFileName = FileName;
}

bool TSysWPEditForm::FormCloseQuery() {
  // While page 0 is being processed the close is refused and recorded; the processing code is
  // expected to close the window once it finishes.
  if (processing_) {
    closeDeferred_ = true;  // page 0 is being processed: close when it is done
    return false;
  }
  SysWPSetNormalEval();
  if (Closing || CloseAgreed) return true;  // asked already, or closed by the system
  const bool ask = !Interp().Kept.ReadOnlyDocuments && !ProgramRunsSilently() &&
                   (SysWPEditor->Modified || SysWPPage0Editor->Modified);
  if (ask) {
    const QString name = FileName.isEmpty() ? windowTitle() : FileName;
    int answer = Prompts().MessageBox(QStringLiteral("Confirm"),
                                      QStringLiteral("Save changes to %1?").arg(name), mtConfirmation,
                                      mbYes | mbNo | mbCancel, mbYes);
    // No closes without saving, Cancel keeps the window, and Yes saves first; the earlier error
    // code is put back after a successful save, so closing does not wipe a code a program may
    // still read.
    if (answer != mrNo) {
      if (answer != mrYes) return false;
      const int before = Rt().ErrorCode;
      Rt().ErrorCode = 0;
      if (!SysWPSave()) return false;  // a failed or cancelled save keeps the window and its text
      Rt().ErrorCode = before;
    }
  }
  return true;
}

void TSysWPEditForm::FormClose() {
  // Closing guards against a second run, for example when closeEvent follows an explicit FormClose
  // before deleteLater has removed the window.
  if (Closing) return;
  Closing = true;
  if (lock_.Locked()) UnlockWindowFile(this, lock_);
  NamedList<QWidget>& list = Windows().OpenWPDocuments;
  for (int i = list.Count() - 1; i >= 0; --i)
    if (list[i].Object.data() == this) list.Delete(i);
  RunTimeState& rt = Rt();
  // Computed before anything changes: the current file name follows the document file only when
  // both named this window.
  const bool wasCurrentFile = SameText(rt.CurrentFileName, rt.CurrentDocumentFile);
  if (SameText(rt.CurrentDocumentFile, FileName)) {
    // The current document moves to the window listed last among those still open, or to no file
    // when none is left.
    auto* last = list.Count() > 0 ? qobject_cast<TSysWPEditForm*>(list[list.Count() - 1].Object.data()) : nullptr;
    rt.CurrentDocumentFile = last ? last->FileName : QString();
  }
  if (wasCurrentFile && SameText(rt.CurrentFileName, FileName)) rt.CurrentFileName = rt.CurrentDocumentFile;
  // A window a waiting program handed to the user lets the program go on.
  if (Flags.EditMode && Flags.CloseResumes) {
    // The tag tells the resumed program that the window it was waiting on was the current one.
    if (Windows().CurrentWindow == this) setProperty("Tag", ClosedCurrentWindowTag);
    ResumeAfterEditedWindowClosed(this);
  } else if (Windows().WindowStack.contains(this)) {
    // A window on top of the stack is popped normally; one further down is only taken out, so the
    // windows above it keep their order.
    if (Windows().WindowStack.last() == this) PopWindow();
    else Windows().WindowStack.removeAll(this);
  }
  if (Windows().CurrentWindow == this) Windows().CurrentWindow = nullptr;
  Flags.FrameName.clear();
  deleteLater();
}

// The window's own close (its frame's close button, Ctrl+F4) asks as every
// other close does.
void TSysWPEditForm::closeEvent(QCloseEvent* event) {
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

// ---- Saving ----

bool TSysWPEditForm::SaveVOTDocument() {
  RunTimeState& rt = Rt();
  TTextHeader& h = SysWPEditor->GetHeader();
  TWPRTFTextInput* body = SysWPEditor->GetEngine();
  // The insert-point setting and the title comment are changed only for the write and put back
  // afterwards, whether or not it succeeded.
  const bool hidden = body->HideInsertPoints;
  h.Comment = VOTComment(hidden);
  // The subject records the evaluation mode: "EvalByChar" for character-based evaluation (Open
  // reads it back), otherwise "NoTabRounding" when tab rounding is off.
  h.Subject = CharBasedEval ? QStringLiteral("EvalByChar") : h.RoundTabs ? QString() : QStringLiteral("NoTabRounding");
  body->HideInsertPoints = !PageZeroEmpty();
  const VOTParts parts = Parts();
  // Only the editors that get a placeholder change, and need laying out again.
  std::vector<TWPRichText*> touched;
  // The empty editors must be collected before AddEmptyPagePlaceholders, which leaves none of them
  // empty.
  for (TWPRichText* e : {SysWPEditor, SysWPPage0Editor, SysWPPage0Temp, SysWPEvalRTF, SysWPVarsRTF})
    if (e->IsEmpty()) touched.push_back(e);
  AddEmptyPagePlaceholders(parts);
  QByteArray bytes;
  bool ok = true;
  {
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    try {
      WriteVOT(&out, parts);
    } catch (const EInOutError&) {
      rt.ErrorCode = ErrDiskFull;
      ok = false;
    } catch (...) {
      rt.ErrorCode = ErrPermissionDenied;
      ok = false;
    }
  }
  body->HideInsertPoints = hidden;
  h.Comment.clear();
  // Placeholders are removed on failure too, so the editors never keep the placeholder text.
  RemoveEmptyPagePlaceholders(parts);
  for (TWPRichText* e : touched) e->Refresh();
  if (!ok) return false;
  if (lock_.Locked()) UnlockWindowFile(this, lock_);  // a save through the lock ends it
  // The bytes reach the target only here, all at once; a write failure is ErrDiskFull and any
  // other failure ErrPermissionDenied.
  switch (WriteFileAtomically(FileName, bytes)) {
    case SafeWriteResult::Ok: return true;
    case SafeWriteResult::WriteFailed: rt.ErrorCode = ErrDiskFull; return false;
    default: rt.ErrorCode = ErrPermissionDenied; return false;
  }
}

bool TSysWPEditForm::SaveBody(uint8_t format) {
  RunTimeState& rt = Rt();
  TWPRTFTextInput* body = SysWPEditor->GetEngine();
  if (format == dfPDF) return SavePdf();
  const QString saved = body->TextSaveFormat;
  // RTF and HTML keep their formats and every other format, plain text included, saves as ANSI;
  // the engine's own format and flags are restored after the write.
  body->TextSaveFormat = format == dfRTF ? QStringLiteral("RTF") : format == dfHTML ? QStringLiteral("HTML") : QStringLiteral("ANSI");
  body->SavingToFile = true;
  const bool hidden = body->HideInsertPoints;
  body->HideInsertPoints = true;
  QByteArray bytes;
  bool ok = true;
  {
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    try {
      body->SaveToStream(&out);
      // The engine may report a failure through LastIOResult without throwing: ioFailed maps to
      // ErrDiskFull and any other non-OK result to ErrPermissionDenied.
      ok = body->LastIOResult == ioOK;
      if (!ok) rt.ErrorCode = body->LastIOResult == ioFailed ? ErrDiskFull : ErrPermissionDenied;
    } catch (const EInOutError&) {
      rt.ErrorCode = ErrDiskFull;
      ok = false;
    } catch (...) {
      rt.ErrorCode = ErrPermissionDenied;
      ok = false;
    }
  }
  body->HideInsertPoints = hidden;
  body->SavingToFile = false;
  body->TextSaveFormat = saved;
  if (!ok) return false;
  if (lock_.Locked()) UnlockWindowFile(this, lock_);
  switch (WriteFileAtomically(FileName, bytes)) {
    case SafeWriteResult::Ok: return true;
    case SafeWriteResult::WriteFailed: rt.ErrorCode = ErrDiskFull; return false;
    default: rt.ErrorCode = ErrPermissionDenied; return false;
  }
}

// The body through the page painter into a temporary PDF beside the target,
// renamed over it when complete. (The page painter has no encryption, so
// ";PRT" and ";PSW" cannot protect the file here.)
bool TSysWPEditForm::SavePdf() {
  RunTimeState& rt = Rt();
  TWPRTFTextInput* body = SysWPEditor->GetEngine();
  const bool hidden = body->HideInsertPoints;
  body->HideInsertPoints = true;
  const QString temporary = SafeWriteTemporaryName(FileName);
  bool ok = true;
  try {
    TWPPrinterEngine params;
    PrintToPdf(*body, params, temporary);
  } catch (const EInOutError&) {
    rt.ErrorCode = ErrDiskFull;
    ok = false;
  } catch (...) {
    rt.ErrorCode = ErrPermissionDenied;
    ok = false;
  }
  body->HideInsertPoints = hidden;
  SysWPEditor->Refresh();
  // A print that threw nothing but left no temporary file counts as failed.
  if (ok && !QFileInfo(temporary).isFile()) {
    rt.ErrorCode = ErrPermissionDenied;
    ok = false;
  }
  // The lock is released only after the PDF exists, so a failed print keeps the file locked.
  if (ok && lock_.Locked()) UnlockWindowFile(this, lock_);
  if (ok && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(FileName).constData()) != 0) {
    rt.ErrorCode = ErrPermissionDenied;
    ok = false;
  }
  // On any failure the temporary is removed, so only the old target, if any, is left.
  if (!ok) QFile::remove(temporary);
  return ok;
}

// Empties page 0 and what is made from it, for a format that cannot keep it.
static void DropPageZero(TSysWPEditForm* f) {
  // The body, header and footer are kept; page 0 is marked unmodified so a close does not ask
  // about text the chosen format cannot hold.
  for (TWPRichText* e : {f->SysWPPage0Editor, f->SysWPPage0Temp, f->SysWPEvalRTF, f->SysWPVarsRTF}) e->Clear();
  f->VariableTable.clear();
  f->SysWPPage0Editor->Modified = false;
}

bool TSysWPEditForm::SysWPSave() {
  RunTimeState& rt = Rt();
  rt.ErrorCode = 0;
  // A title comment left in the header would be written into non-document formats; it is only set
  // for the duration of a document write.
  SysWPEditor->GetHeader().Comment.clear();
  if (Interp().Kept.ReadOnlyDocuments) {
    rt.ErrorCode = ErrReadOnlyFile;
    return false;
  }
  QString& as = Interp().Cmd.OptAsFormat;
  // An AS option is used once: it fixes the format, marks it chosen so the Save As check below
  // does not reject it, and is then cleared.
  if (!as.trimmed().isEmpty()) {
    DocFormat = uint8_t(FormatOfAs(as, DocFormat));
    FormatChosen = true;
    if (DocFormat != dfVOT) DropPageZero(this);
    as.clear();
  }
  SysWPSetNormalEval();
  if (DocVersion == u'1') {
    DocVersion = u'3';
    SysWPPage0Editor->Modified = true;
  }
  // Page 0 is processed before the format is judged, so PageZeroEmpty below sees its current
  // state.
  WPProcessPageZero();
  if (FormatChosen) {
    LosslessFormat = DocFormat;
    FormatChosen = false;
  } else if ((DocFormat == dfRTF || DocFormat == dfHTML || DocFormat == dfPDF) && PageZeroEmpty()) {
    LosslessFormat = DocFormat;
  } else if (DocFormat == dfText && SysWPEditor->HasUniformFormat() && PageZeroEmpty()) {
    LosslessFormat = dfText;
  } else {
    LosslessFormat = dfVOT;
  }
  // Untitled, never-saved, old text-mode and lossy cases all go through Save As, which returns
  // here with the format chosen.
  if (!FileOnDisk || FileName == UntitledName || DocFormat != LosslessFormat || OldTextDocument) return SysWPSaveAs();
  if (IsWebName(FileName, "HTTP:") || IsWebName(FileName, "FTP:")) {
    rt.ErrorCode = ErrPermissionDenied;  // no upload path for documents
    return false;
  }
  if (rt.AutoBackupFile && QFileInfo::exists(FileName) && !rt.DefBackupDir.isEmpty()) {
    // The backup name is the backup folder, the base name, "-D" with the date and a time written
    // with hyphens, then the original extension; any earlier backup of that name is removed first.
    const QString stamp = Clock().Now().toString(QStringLiteral("'-D'yyyy-MM-dd'T'HH-mm-ss"));
    const QString backup = rt.DefBackupDir + FileNameWithoutExt(FileName) + stamp + ExtractFileExt(FileName);
    QFile::remove(backup);
    QFile::copy(FileName, backup);  // a failed copy means no backup
  }
  // The flags and layout are touched only after a successful write, so a failed save keeps the
  // window marked as changed.
  const bool ok = DocFormat == dfVOT ? SaveVOTDocument() : SaveBody(DocFormat);
  if (!ok) return false;
  SysWPUpdateLayout();
  SysWPEditor->Modified = false;
  SysWPPage0Editor->Modified = false;
  return true;
}

bool TSysWPEditForm::SysWPSaveAs() {
  RunTimeState& rt = Rt();
  if (Interp().Kept.ReadOnlyDocuments) {
    rt.ErrorCode = ErrReadOnlyFile;
    return false;
  }
  SysWPSetNormalEval();
  // The same lossless rule as SysWPSave, computed again here to preselect the dialog's filter
  // entry.
  if ((DocFormat == dfRTF || DocFormat == dfHTML || DocFormat == dfPDF) && PageZeroEmpty()) LosslessFormat = DocFormat;
  else if (DocFormat == dfText && SysWPEditor->HasUniformFormat() && PageZeroEmpty()) LosslessFormat = dfText;
  else LosslessFormat = dfVOT;
  FileDialogRequest req;
  req.Title = QStringLiteral("Save As");
  req.Filter = QStringLiteral(
      "Velmora Vivede Text|*.VOT|Rich Text|*.RTF|HTML Format|*.HTM|Plain Text|*.TXT|Portable Document Format|*.PDF|All "
      "Files|*.*");
  // Filter entry of each format, indexed in the order of kExtensions: VOT 1, RTF 2, TXT 4, HTM 3,
  // PDF 5.
  static const int entryOfFormat[] = {1, 2, 4, 3, 5};
  req.FilterIndex = entryOfFormat[LosslessFormat];
  const bool web = IsWebName(FileName, "HTTP:") || IsWebName(FileName, "FTP:");
  req.InitialDir = web || !HasFolderPart(FileName) ? Rt().DefWpDir : ExtractFilePath(FileName);
  req.FileName = ExtractFileName(FileName);
  if (!Prompts().SaveFileName(req)) return false;
  // Format of each 1-based filter entry; an out-of-range index is clamped, and "All Files" (6)
  // saves as plain text.
  static const uint8_t formatOfEntry[] = {dfVOT, dfVOT, dfRTF, dfHTML, dfText, dfPDF, dfText};
  const uint8_t chosen = formatOfEntry[std::clamp(req.FilterIndex, 1, 6)];
  if (!ProgramRunsSilently()) {
    QString warning;
    if (LosslessFormat == dfVOT && chosen == dfRTF) warning = QStringLiteral("Saving as Rich Text will lose Page 0 information!");
    else if (LosslessFormat == dfVOT && chosen == dfHTML) warning = QStringLiteral("Saving as HTML will lose Page 0 information!");
    else if (LosslessFormat == dfVOT && chosen == dfPDF) warning = QStringLiteral("Saving as PDF will lose Page 0 information!");
    else if (LosslessFormat == dfVOT && chosen == dfText) warning = QStringLiteral("Saving as Plain Text will lose Page 0 and formatting!");
    else if (LosslessFormat == dfRTF && chosen == dfVOT) warning = QStringLiteral("Convert file from Rich Text to Velmora Vivede Text format?");
    else if (LosslessFormat == dfRTF && chosen == dfText) warning = QStringLiteral("Saving as Plain Text will lose formatting information!");
    // Anything but OK on a warning cancels the save and leaves the format and name unchanged.
    if (!warning.isEmpty() && ShowMessageBox(warning, mtWarning, mbOK | mbCancel) != mrOk) return false;
  }
  DocFormat = chosen;
  // Hands the chosen format to SysWPSave as an AS option; there it becomes DocFormat and the
  // lossless format, so the call below saves instead of returning to Save As.
  Interp().Cmd.OptAsFormat = QString::fromLatin1(kExtensions[chosen] + 1);
  if (DocFormat != dfVOT) DropPageZero(this);
  QString name = req.FileName;
  // A name without an extension gets the chosen format's: "report" saved as Rich Text becomes
  // "report.RTF".
  if (ExtractFileExt(name).isEmpty()) name += QLatin1String(kExtensions[chosen]);
  if (lock_.Locked()) UnlockWindowFile(this, lock_);
  OldTextDocument = false;
  Rename(name);
  FileOnDisk = true;
  FormActivate(nullptr);
  FormatChosen = true;
  return SysWPSave();
}

void TSysWPEditForm::SysWPStore(const QString& name) {
  RunTimeState& rt = Rt();
  SysWPSetNormalEval();
  QString target = name.trimmed();
  // A bare name is placed in the document's own folder, or in the default folder when the document
  // has no folder or came from the web.
  if (!HasFolderPart(target)) {
    QString folder;
    if (IsWebName(FileName, "HTTP:") || !HasFolderPart(FileName)) folder = rt.DefWpDir;
    else folder = ExtractFilePath(FileName);
    target = folder + target;
  }
  if (!CheckStoreTarget(target)) return;
  target = LocalFileName(target);
  // An AS option decides the format; without one the current format is kept. The option is not
  // cleared here, so SysWPSave also reads it.
  DocFormat = uint8_t(FormatOfAs(Interp().Cmd.OptAsFormat, DocFormat));
  if (DocFormat != dfVOT) DropPageZero(this);
  // The name is given: an old text-mode document is converted under it
  // rather than sent through a Save As that a program cannot answer.
  OldTextDocument = false;
  Rename(target);
  FileOnDisk = true;
  FormActivate(nullptr);
  // The result is not returned; a failure is left in Rt().ErrorCode.
  SysWPSave();
}

void TSysWPEditForm::SysWPFilePrintItemClick1() { ReportNotSupported(); }
void TSysWPEditForm::SysWPFilePrintPreviewItemClick() { ReportNotSupported(); }
void TSysWPEditForm::SysWPPrint() { ReportNotSupported(); }
void TSysWPEditForm::SysWPGetPage(int) { ReportNotSupported(); }

void TSysWPEditForm::MoveToBottomIfNeeded() {
  // Applies only when MoveToBottom is set; otherwise the caret stays where it is.
  if (MoveToBottom) SysWPEditor->MoveCaretToEnd();
}

void TSysWPEditForm::SysWPRefreshData(int) { ReportNotSupported(); }

// Values go straight into the body; there is no page buffer to flush.
void TSysWPEditForm::SysWPSetNormalEval() { FastEval = false; }

void TSysWPEditForm::ClearPage() { ReportNotSupported(); }
void TSysWPEditForm::DeletePage() { ReportNotSupported(); }

void TSysWPEditForm::SysWPClearAll() {
  SysWPSetNormalEval();
  // Every editor's save format goes back to RTF; the body is marked modified and page 0 not, so a
  // cleared window counts as changed.
  for (TWPRichText* e : {SysWPEditor, SysWPPage0Editor, SysWPTempRTF, SysWPEvalRTF, SysWPPage0Temp, SysWPVarsRTF}) {
    e->Clear();
    e->SetTextSaveFormat(QStringLiteral("RTF"));
  }
  SysWPHeaderRTF->Clear();
  SysWPFooterRTF->Clear();
  SysWPEditor->Modified = true;
  SysWPPage0Editor->Modified = false;
  VariableTable.clear();
  ResetEvalCursor();
}

void TSysWPEditForm::Nudge() {
  SysWPSetNormalEval();
  // The web viewer has no browser control here: a browser failure is error 1.
  Rt().ErrorCode = NotebookPage == QStringLiteral("WebViewer") ? 1 : ErrNotSupported;
}

void TSysWPEditForm::PageUp() { ReportNotSupported(); }
void TSysWPEditForm::PageDown() { ReportNotSupported(); }
void TSysWPEditForm::LineUp() { ReportNotSupported(); }
void TSysWPEditForm::LineDown() { ReportNotSupported(); }

// The file goes through the hidden editor, so that a document file gives its
// body alone; the body's RTF is then inserted at the cursor.
void TSysWPEditForm::SysWPMerge(const QString& fileName) {
  RunTimeState& rt = Rt();
  rt.ErrorCode = 0;
  SysWPSetNormalEval();
  const QString full = FindExistingFile(fileName);
  // A folder or other non-file path is reported as not found, like a missing file.
  if (full.isEmpty() || !QFileInfo(full).isFile()) {
    rt.ErrorCode = ErrFileNotFound;
    return;
  }
  QByteArray bytes;
  if (!ReadDocumentFile(full, bytes)) return;
  SysWPTempRTF->Clear();
  TWPRTFTextIo* temp = SysWPTempRTF->GetEngine();
  {
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    rt.ErrorCode = ReadDocumentBody(&in, bytes.isEmpty(), temp, ExtractFileExt(full).toUpper(), QStringLiteral("AUTO"));
  }
  QByteArray rtf;
  if (rt.ErrorCode == 0) {
    // Title-comment text is recognised before choosing: an old-layout document gives only the text
    // after its fifth separator, a document whose body is only the placeholder gives nothing, and
    // any other file gives its whole text as RTF.
    const bool document = IsVOTComment(temp->Header.Comment);
    if (document && HasOldLayoutSeparator(temp)) {
      rtf = OldLayoutBodyAsRtf(temp);
    } else if (!(document && ParagraphTexts(temp) == QStringList{QString::fromLatin1(EmptyPagePlaceholder)})) {
      QBuffer out(&rtf);
      out.open(QIODevice::WriteOnly);
      // The temporary editor's save settings are forced to RTF for this write and restored, so the
      // merged text keeps its formatting.
      const QString format = temp->TextSaveFormat;
      const bool toFile = temp->SavingToFile;
      temp->TextSaveFormat = QStringLiteral("RTF");
      temp->SavingToFile = true;
      temp->SaveToStream(&out);
      temp->TextSaveFormat = format;
      temp->SavingToFile = toFile;
    }
  }
  // The temporary editor is emptied on every path; an error or empty text leaves the document
  // untouched.
  SysWPTempRTF->Clear();
  if (rt.ErrorCode != 0 || rtf.isEmpty()) return;
  QBuffer in(&rtf);
  in.open(QIODevice::ReadOnly);
  SysWPEditor->InsertFromStream(&in, QStringLiteral("RTF"));
  SysWPEditor->Modified = true;
}

void TSysWPEditForm::SysWPSearch(const QString&, const QString&) { ReportNotSupported(); }

void TSysWPEditForm::LockFile(QChar mode) { LockWindowFile(this, lock_, FileName, mode); }

void TSysWPEditForm::UnlockFile() { UnlockWindowFile(this, lock_); }

void TSysWPEditForm::SysWPReformatItemClick() { ReportNotSupported(); }

// The page size and margins into every editor that lays out pages; page 0
// keeps its modified flag.
void TSysWPEditForm::SysWPUpdateLayout() {
  for (TWPRichText* e : {SysWPEditor, SysWPPage0Editor, SysWPPage0Temp, SysWPTempRTF, SysWPEvalRTF}) {
    TTextHeader& h = e->GetHeader();
    // All page fields and both header and footer margins are compared, so an editor already laid
    // out on this page is not refreshed needlessly.
    const bool same = h.Landscape() == Landscape && h.PageWidth() == Page.PageWidth &&
                      h.PageHeight() == Page.PageLength && h.LeftMargin() == Page.LeftMargin &&
                      h.RightMargin() == Page.RightMargin && h.TopMargin() == Page.TopMargin &&
                      h.BottomMargin() == Page.BottomMargin && h.MarginHeader() == Units.HeaderMargin &&
                      h.MarginFooter() == Units.FooterMargin;
    if (same) continue;  // nothing to lay out again
    // Landscape is cleared before the sizes are set and switched on again only after them, when
    // wanted.
    h.SetLandscape(false);
    h.SetPageWidth(Page.PageWidth);
    h.SetPageHeight(Page.PageLength);
    h.SetLeftMargin(Page.LeftMargin);
    h.SetRightMargin(Page.RightMargin);
    h.SetTopMargin(Page.TopMargin);
    h.SetBottomMargin(Page.BottomMargin);
    h.SetMarginHeader(Units.HeaderMargin);
    h.SetMarginFooter(Units.FooterMargin);
    if (Landscape) h.SetLandscape(true);
    // Refresh must not change the modified flag, so it is saved and put back; page 0 keeps its
    // pending state.
    const bool modified = e->Modified;
    e->Refresh();
    e->Modified = modified;
  }
  // The variables text is not in the loop: it always gets this fixed page size with no margins,
  // whatever the window's page.
  TTextHeader& v = SysWPVarsRTF->GetHeader();
  v.SetPageWidth(32700);
  v.SetPageHeight(20000);
  v.SetLeftMargin(0);
  v.SetRightMargin(0);
  v.SetTopMargin(0);
  v.SetBottomMargin(0);
  SysWPEditor->update();
}

void ResetAllEvalCursors() {
  // Windows of other kinds in the list are skipped by the cast.
  for (const auto& item : Windows().OpenWPDocuments)
    if (auto* form = qobject_cast<TSysWPEditForm*>(item.Object.data())) form->ResetEvalCursor();
}

void ShowZoomDialog(TSysWPEditForm* form, int zoom) {
  // Negative zooms are raised to 0; a null form does nothing.
  if (form) form->Zoom = qMax(0, zoom);
}
