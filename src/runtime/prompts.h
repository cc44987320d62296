// The prompt service. Every message box, question, file or folder prompt and
// input box of the system goes through the one installed service: the Qt one on
// screen, a scripted one in tests (it answers from a queue and records what was
// asked), so no test ever blocks on a dialog.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <functional>
#include <vector>

class QDialog;

// Buttons of a message box (a set) and the results (one of them).
enum MsgButton {
  mbYes = 0x1, mbNo = 0x2, mbOK = 0x4, mbCancel = 0x8, mbAbort = 0x10, mbRetry = 0x20,
  mbIgnore = 0x40, mbAll = 0x80, mbNoToAll = 0x100, mbYesToAll = 0x200, mbHelp = 0x400
};
enum ModalResult {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
  mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10
};
// Message kinds: the icon and the caption ("Warning", "Error", "Information", "Confirm").
enum MsgKind { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

struct FileDialogRequest {
  QString Title;
  QString FileName;    // in: initial name; out: chosen path
  QString InitialDir;
  QString Filter;      // "Description|*.ext|Description|*.a;*.b"
  int FilterIndex = 1; // in and out, from 1
  QString DefaultExt;  // added to a name typed without an extension
};

class PromptService {
 public:
  virtual ~PromptService() = default;
  // Returns the modal result of the button chosen.
  virtual int MessageBox(const QString& caption, const QString& text, int kind, int buttons,
                         int defaultButton) = 0;
  virtual bool OpenFileName(FileDialogRequest& request) = 0;
  virtual bool SaveFileName(FileDialogRequest& request) = 0;
  virtual bool PickFolder(const QString& prompt, QString& folder, bool newFolderButton) = 0;
  // True when confirmed; value is in/out.
  virtual bool InputBox(const QString& caption, const QString& prompt, QString& value, bool password) = 0;
  // A dialog of the system's own (the error dialog): shown modally; the result is
  // the dialog's.
  virtual int ExecDialog(QDialog& dialog);
};

// Prompts on Qt dialogs.
class QtPromptService : public PromptService {
 public:
  int MessageBox(const QString& caption, const QString& text, int kind, int buttons, int defaultButton) override;
  bool OpenFileName(FileDialogRequest& request) override;
  bool SaveFileName(FileDialogRequest& request) override;
  bool PickFolder(const QString& prompt, QString& folder, bool newFolderButton) override;
  bool InputBox(const QString& caption, const QString& prompt, QString& value, bool password) override;
};

// Prompts answered from a script. Each prompt takes the next answer; with none
// left a message box answers its default button (or the first of OK, Yes,
// Cancel, No it has) and every other prompt is cancelled.
class ScriptedPromptService : public PromptService {
 public:
  struct Answer {
    int Result = mrOk;  // message boxes
    bool Accept = true; // other prompts
    QString Text;       // file name, folder or input text
    int FilterIndex = 0;
  };
  struct Asked {
    QString What;  // "message", "open", "save", "folder", "input", "dialog"
    QString Caption;
    QString Text;
    int Kind = 0;
    int Buttons = 0;
  };

  void Push(Answer a) { answers_.push_back(std::move(a)); }
  void PushResult(int modalResult) { Push(Answer{modalResult, true, {}, 0}); }
  void PushText(const QString& text) { Push(Answer{mrOk, true, text, 0}); }
  void PushCancel() { Push(Answer{mrCancel, false, {}, 0}); }
  const std::vector<Asked>& History() const { return asked_; }
  void ClearHistory() { asked_.clear(); }
  size_t Pending() const { return answers_.size(); }

  int MessageBox(const QString& caption, const QString& text, int kind, int buttons, int defaultButton) override;
  bool OpenFileName(FileDialogRequest& request) override;
  bool SaveFileName(FileDialogRequest& request) override;
  bool PickFolder(const QString& prompt, QString& folder, bool newFolderButton) override;
  bool InputBox(const QString& caption, const QString& prompt, QString& value, bool password) override;
  // Records the dialog (its title, and its accessible description as the text)
  // and hands it to the dialog handler, which may look at it, press its buttons
  // and give the result; without a handler the dialog is rejected unseen. Dialogs
  // take no scripted answers.
  int ExecDialog(QDialog& dialog) override;
  void SetDialogHandler(std::function<int(QDialog&)> handler) { dialogHandler_ = std::move(handler); }

 private:
  bool Next(Answer& a);
  bool FileAnswer(const char* what, FileDialogRequest& request);
  std::deque<Answer> answers_;
  std::vector<Asked> asked_;
  std::function<int(QDialog&)> dialogHandler_;
};

// Prompts of a run without a user (the offscreen platform: scripts, CI): each
// box's caption and text go to standard error and the box takes its default
// answer (Cancel, else No, where none is stated); every other prompt is
// cancelled. Nothing ever waits.
class HeadlessPromptService : public PromptService {
 public:
  int MessageBox(const QString& caption, const QString& text, int kind, int buttons, int defaultButton) override;
  bool OpenFileName(FileDialogRequest& request) override;
  bool SaveFileName(FileDialogRequest& request) override;
  bool PickFolder(const QString& prompt, QString& folder, bool newFolderButton) override;
  bool InputBox(const QString& caption, const QString& prompt, QString& value, bool password) override;
  int ExecDialog(QDialog& dialog) override;
};

PromptService& Prompts();
// Installs a service; nullptr puts back the default: the headless one on the
// offscreen platform, the Qt one elsewhere.
void SetPromptService(std::unique_ptr<PromptService> service);
// True when the prompts in use are the headless ones: no user will answer.
bool HeadlessRun();
// Writes a line to standard error (headless reports).
void WriteToStandardError(const QString& text);
