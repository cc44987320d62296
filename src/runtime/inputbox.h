// The input box: one line of text asked of the user.
//
// TEnterBoxDlg is the form: a message above an edit line and an OK button, no
// Cancel. ShowEnterBox asks through the prompt service (prompts.h), whose Qt
// service shows this form, so tests answer it. The input box does not open the
// modal state itself; its callers do where they need it.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TEnterBoxDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TEnterBoxDlg(QWidget* parent = nullptr);
  // A message longer than 50 characters is aligned left, a shorter one centred.
  void SetMessage(const QString& message);

  QLabel* MessageText;
  QLineEdit* EditBox;
  QPushButton* Button1;

 protected:
  // There is no Cancel button, so Escape does not close the box.
  void keyPressEvent(QKeyEvent* event) override;
};

// Shows the form and returns the edit's text when it closed with OK or Enter,
// empty text when it was closed any other way.
QString RunEnterBox(const QString& message, const QString& defaultText, const QString& caption);

// The input box through the prompt service: the typed text, or empty.
QString ShowEnterBox(const QString& message, const QString& defaultText, const QString& caption);
