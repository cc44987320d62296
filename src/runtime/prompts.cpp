// Prompt services; see prompts.h.
#include "runtime/prompts.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <cstdio>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "runtime/inputbox.h"

namespace {
// The installed service; Prompts() creates the default on first use.
std::unique_ptr<PromptService> g_prompts;

// One row per message box button: its bit, the modal result it returns and the Qt button.
// MessageBox adds buttons in this table's order, and FallbackResult searches it. mbAll and
// mbYesToAll share YesToAll, but the Qt service gives mbAll its own "&All" button; mbHelp returns
// mrNone.
struct ButtonInfo { int button; int result; QMessageBox::StandardButton qt; };
const ButtonInfo kButtons[] = {
    {mbYes, mrYes, QMessageBox::Yes},         {mbNo, mrNo, QMessageBox::No},
    {mbOK, mrOk, QMessageBox::Ok},            {mbCancel, mrCancel, QMessageBox::Cancel},
    {mbAbort, mrAbort, QMessageBox::Abort},   {mbRetry, mrRetry, QMessageBox::Retry},
    {mbIgnore, mrIgnore, QMessageBox::Ignore}, {mbAll, mrAll, QMessageBox::YesToAll},
    {mbNoToAll, mrNoToAll, QMessageBox::NoToAll}, {mbYesToAll, mrYesToAll, QMessageBox::YesToAll},
    {mbHelp, mrNone, QMessageBox::Help}};

// "Text files|*.txt|All|*.*" to Qt's "Text files (*.txt);;All (*.*)".
QStringList QtFilters(const QString& filter) {
  // Entries come in description/pattern pairs, and an odd last entry is dropped. Semicolons become
  // blanks, so "Docs|*.a;*.b" gives "Docs (*.a *.b)".
  QStringList parts = filter.split(u'|'), out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    out << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
  return out;
}

// A stated default button wins even when it is not among buttons. Otherwise the first of OK, Yes,
// Cancel and No present decides, so mbYes|mbNo with no default gives mrYes, and an empty set gives
// mrNone.
int FallbackResult(int buttons, int defaultButton) {
  if (defaultButton)
    for (const auto& b : kButtons)
      if (b.button == defaultButton) return b.result;
  for (int pick : {mbOK, mbYes, mbCancel, mbNo})
    if (buttons & pick)
      for (const auto& b : kButtons)
        if (b.button == pick) return b.result;
  return mrNone;
}
}  // namespace

std::unique_ptr<PromptService> DefaultPromptService() {
  // The offscreen platform has no user to answer, so its prompts must never block.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return std::make_unique<HeadlessPromptService>();
  return std::make_unique<QtPromptService>();
}

PromptService& Prompts() {
  if (!g_prompts) g_prompts = DefaultPromptService();
  return *g_prompts;
}

void SetPromptService(std::unique_ptr<PromptService> service) {
  // A null service puts back the platform's default, as DefaultPromptService picks it.
  g_prompts = service ? std::move(service) : DefaultPromptService();
}

// A subclass of HeadlessPromptService also counts as headless.
bool HeadlessRun() { return dynamic_cast<HeadlessPromptService*>(&Prompts()) != nullptr; }

void WriteToStandardError(const QString& text) {
  // The text is written in the local 8-bit encoding. A CR becomes a line break, so "a\rb" prints
  // as two lines, and the report always ends with exactly one added newline when it has none.
  QByteArray bytes = text.toLocal8Bit();
  bytes.replace('\r', '\n');
  if (!bytes.endsWith('\n')) bytes.append('\n');
  fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
  fflush(stderr);
}

// ---------------------------------------------------------------- headless

int HeadlessPromptService::MessageBox(const QString& caption, const QString& text, int, int buttons,
                                      int defaultButton) {
  WriteToStandardError(caption + QStringLiteral(": ") + text);
  // Without a stated default, the first of Cancel, No, OK, Yes, Abort, Ignore and Retry present is
  // answered: mbYes|mbNo gives mrNo, so an unattended run takes the cautious answer; with none of
  // these, mrCancel.
  if (defaultButton) return FallbackResult(buttons, defaultButton);
  for (int pick : {mbCancel, mbNo, mbOK, mbYes, mbAbort, mbIgnore, mbRetry})
    if (buttons & pick) return FallbackResult(buttons, pick);
  return mrCancel;
}

bool HeadlessPromptService::OpenFileName(FileDialogRequest& r) {
  WriteToStandardError(r.Title + QStringLiteral(": no file chosen (no user to ask)"));
  return false;
}

bool HeadlessPromptService::SaveFileName(FileDialogRequest& r) {
  WriteToStandardError(r.Title + QStringLiteral(": no file chosen (no user to ask)"));
  return false;
}

bool HeadlessPromptService::PickFolder(const QString& prompt, QString&, bool) {
  WriteToStandardError(prompt + QStringLiteral(": no folder chosen (no user to ask)"));
  return false;
}

bool HeadlessPromptService::InputBox(const QString& caption, const QString& prompt, QString&, bool) {
  WriteToStandardError(caption + QStringLiteral(": ") + prompt + QStringLiteral(" (no user to ask)"));
  return false;
}

int HeadlessPromptService::ExecDialog(QDialog& dialog) {
  QString text = dialog.windowTitle();
  // The accessible description, when set, carries the dialog's text into the report.
  if (!dialog.accessibleDescription().isEmpty()) text += QStringLiteral(": ") + dialog.accessibleDescription();
  WriteToStandardError(text);
  return QDialog::Rejected;
}

// ---------------------------------------------------------------- Qt

int QtPromptService::MessageBox(const QString& caption, const QString& text, int kind, int buttons,
                                int defaultButton) {
  QMessageBox box;
  box.setWindowTitle(caption);
  box.setText(text);
  // mtInformation and any unknown kind get the Information icon.
  switch (kind) {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    case mtCustom: box.setIcon(QMessageBox::NoIcon); break;
    default: box.setIcon(QMessageBox::Information); break;
  }
  std::vector<std::pair<QAbstractButton*, int>> map;
  for (const auto& b : kButtons) {
    if (!(buttons & b.button)) continue;
    // Qt has no plain "All" button, so mbAll gets a labelled button with AcceptRole; map remembers
    // which widget returns which result.
    QAbstractButton* w = b.button == mbAll ? box.addButton(QObject::tr("&All"), QMessageBox::AcceptRole)
                                           : box.addButton(b.qt);
    map.emplace_back(w, b.result);
    if (b.button == defaultButton) box.setDefaultButton(qobject_cast<QPushButton*>(w));
  }
  // A box with no known buttons still gets an OK that returns mrOk, so it can be closed.
  if (map.empty()) map.emplace_back(box.addButton(QMessageBox::Ok), mrOk);
  box.exec();
  for (auto& [w, result] : map)
    if (box.clickedButton() == w) return result;
  // Closing the box without a listed button gives mrCancel when Cancel was offered, else mrNone.
  return buttons & mbCancel ? mrCancel : mrNone;
}

bool QtPromptService::OpenFileName(FileDialogRequest& r) {
  QFileDialog dlg(nullptr, r.Title, r.InitialDir);
  dlg.setFileMode(QFileDialog::ExistingFile);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  const QStringList filters = QtFilters(r.Filter);
  if (!filters.isEmpty()) {
    dlg.setNameFilters(filters);
    // FilterIndex counts from 1; a value out of range selects the first filter.
    dlg.selectNameFilter(filters.value(r.FilterIndex - 1, filters.first()));
  }
  if (!r.FileName.isEmpty()) dlg.selectFile(r.FileName);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  r.FileName = dlg.selectedFiles().first();
  // indexOf gives -1 when the chosen filter is not in the list, and with no filters at all, so
  // FilterIndex then comes back as 0.
  r.FilterIndex = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
  return true;
}

bool QtPromptService::SaveFileName(FileDialogRequest& r) {
  QFileDialog dlg(nullptr, r.Title, r.InitialDir);
  dlg.setFileMode(QFileDialog::AnyFile);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  // Qt adds this suffix to a name typed without one.
  dlg.setDefaultSuffix(r.DefaultExt);
  const QStringList filters = QtFilters(r.Filter);
  if (!filters.isEmpty()) {
    dlg.setNameFilters(filters);
    dlg.selectNameFilter(filters.value(r.FilterIndex - 1, filters.first()));
  }
  if (!r.FileName.isEmpty()) dlg.selectFile(r.FileName);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  r.FileName = dlg.selectedFiles().first();
  r.FilterIndex = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
  return true;
}

bool QtPromptService::PickFolder(const QString& prompt, QString& folder, bool newFolderButton) {
  QFileDialog dlg(nullptr, prompt, folder);
  dlg.setFileMode(QFileDialog::Directory);
  dlg.setOption(QFileDialog::ShowDirsOnly, true);
  // Without the new-folder button the dialog's model is read-only.
  if (!newFolderButton) dlg.setOption(QFileDialog::ReadOnly, true);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  folder = dlg.selectedFiles().first();
  return true;
}

// The base service shows the dialog modally and returns its own result.
int PromptService::ExecDialog(QDialog& dialog) { return dialog.exec(); }

bool QtPromptService::InputBox(const QString& caption, const QString& prompt, QString& value, bool password) {
  if (!password) {
    // The system's own input box; it has no Cancel, so closing it gives empty text.
    TEnterBoxDlg dlg;
    dlg.SetMessage(prompt);
    dlg.EditBox->setText(value);
    dlg.setWindowTitle(caption);
    if (dlg.exec() != QDialog::Accepted) return false;
    value = dlg.EditBox->text();
    return true;
  }
  // Only password input reaches here, with QInputDialog's masked echo; value keeps its text when
  // the user cancels.
  bool ok = false;
  QString v = QInputDialog::getText(nullptr, caption, prompt, password ? QLineEdit::Password : QLineEdit::Normal,
                                    value, &ok);
  if (ok) value = v;
  return ok;
}

// ---------------------------------------------------------------- scripted

bool ScriptedPromptService::Next(Answer& a) {
  // Answers are taken first in, first out; false when the queue is empty.
  if (answers_.empty()) return false;
  a = answers_.front();
  answers_.pop_front();
  return true;
}

int ScriptedPromptService::MessageBox(const QString& caption, const QString& text, int kind, int buttons,
                                      int defaultButton) {
  // The question is recorded before an answer is looked up, so History also shows prompts asked
  // after the queue ran out.
  asked_.push_back({QStringLiteral("message"), caption, text, kind, buttons});
  Answer a;
  // For message boxes only Result is used; Accept is ignored. With no answer left, the box falls
  // back to FallbackResult.
  return Next(a) ? a.Result : FallbackResult(buttons, defaultButton);
}

bool ScriptedPromptService::FileAnswer(const char* what, FileDialogRequest& r) {
  asked_.push_back({QString::fromLatin1(what), r.Title, r.FileName, 0, 0});
  Answer a;
  // No answer, or one with Accept false, cancels and leaves the request unchanged.
  if (!Next(a) || !a.Accept) return false;
  r.FileName = a.Text;
  // A FilterIndex of 0 in the answer keeps the request's own index.
  if (a.FilterIndex) r.FilterIndex = a.FilterIndex;
  return true;
}

bool ScriptedPromptService::OpenFileName(FileDialogRequest& r) { return FileAnswer("open", r); }

bool ScriptedPromptService::SaveFileName(FileDialogRequest& r) {
  if (!FileAnswer("save", r)) return false;
  // As the save dialog does: a name typed without an extension gets the default one.
  if (!r.DefaultExt.isEmpty() && QFileInfo(r.FileName).suffix().isEmpty())
    r.FileName += u'.' + r.DefaultExt;
  return true;
}

bool ScriptedPromptService::PickFolder(const QString& prompt, QString& folder, bool) {
  // The initial folder is recorded as the text.
  asked_.push_back({QStringLiteral("folder"), prompt, folder, 0, 0});
  Answer a;
  if (!Next(a) || !a.Accept) return false;
  folder = a.Text;
  return true;
}

bool ScriptedPromptService::InputBox(const QString& caption, const QString& prompt, QString& value, bool) {
  // The prompt, not the value, is recorded as the text.
  asked_.push_back({QStringLiteral("input"), caption, prompt, 0, 0});
  Answer a;
  if (!Next(a) || !a.Accept) return false;
  value = a.Text;
  return true;
}

int ScriptedPromptService::ExecDialog(QDialog& dialog) {
  asked_.push_back({QStringLiteral("dialog"), dialog.windowTitle(), dialog.accessibleDescription(), 0, 0});
  // The handler's return value is the dialog's result.
  return dialogHandler_ ? dialogHandler_(dialog) : int(QDialog::Rejected);
}
