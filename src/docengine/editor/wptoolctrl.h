// What a rich-text component knows of the things around it: the toolbar and
// the two rulers it drives, and the dialogs it shows.
//
// TWPCustomToolCtrl and TWPBasicRulerType are abstract: a toolbar or ruler
// widget derives from them and the component calls only these operations on
// it (icon states, list-box values, indents, scale, offsets); the toolbar calls
// the component back through ExecuteToolbarCommand and
// ExecuteToolbarSelection. The component holds them through QPointer, so a
// toolbar or ruler that goes away is simply forgotten.
//
// TWPRichDialogs is the one way the component asks the user anything (file
// names, Yes/No/Cancel, a message, the find and replace boxes). The program
// installs its prompt service here at start-up; tests install scripted
// answers. Without one, a headless run takes the default answer (cancel) and
// a run with a display uses Qt's standard dialogs.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "docengine/model/textheader.h"

class TWPCustomRtfEdit;

// Toolbar command groups (group = command / 256 * 256) and the dispatch codes.
enum TWPToolGroup : int {
  tgStyle = 256, tgAlign = 512, tgEdit = 768, tgFile = 1024, tgView = 1280, tgDatabase = 1536,
  tgParagraph = 1792, tgTable = 2048, tgOutline = 2304,
};
enum TWPToolDispatch : int { tdSetRtfEdit = 0xB801, tdSelectIcon = 0xB802, tdEnableIcon = 0xB803 };
// List-box kinds of UpdateSelection and ExecuteToolbarSelection.
enum TWPToolSelection : int {
  tsFontName = 1, tsFontSize = 2, tsTextColor = 3, tsBackColor = 4, tsStyle = 5, tsParColor = 10, tsAlignment = 11,
};

class TWPCustomToolCtrl : public QWidget {
 public:
  explicit TWPCustomToolCtrl(QWidget* parent = nullptr) : QWidget(parent) {}

  // The toolbar now serves this editor (null: none); fires RTFEditChanged.
  virtual void SetRtfEdit(TWPCustomRtfEdit* edit);
  // The document's 16-entry colour table (null when unlinking).
  virtual void SetPalette(const TColor* palette) = 0;
  virtual bool SelectIcon(QObject* control, int group, int index) = 0;  // was down
  virtual void UpdateEnabled() {}
  virtual void SetDefaultIcons() {}
  virtual bool DeselectIcon(QObject* control, int group, int index) = 0;
  // Index 0 or less: the whole group (-n: all but icon n).
  virtual bool EnableIcon(QObject* control, int group, int index, bool enabled) = 0;
  virtual void UpdateSelection(int kind, const QString& text, int number) = 0;
  // 0xB801 SetRtfEdit, 0xB802 select (value 1) or deselect, 0xB803 enable
  // (value 1) or disable; group and index packed into word.
  virtual void Dispatch(int code, int value, intptr_t word);

  TWPCustomRtfEdit* RtfEdit() const { return edit_; }
  QPointer<TWPCustomToolCtrl> NextToolBar;
  int LinkCount = 0;
  bool AutoEnabling = false;
  std::function<void(TWPCustomToolCtrl* sender, TWPCustomRtfEdit* edit)> RTFEditChanged;

 private:
  QPointer<TWPCustomRtfEdit> edit_;
};

class TWPBasicRulerType : public QWidget {
 public:
  explicit TWPBasicRulerType(QWidget* parent = nullptr) : QWidget(parent) {}
  virtual void SetRtfEdit(TWPCustomRtfEdit* edit) = 0;
  virtual void SetScale(int scale) = 0;
  virtual void SetIndents(int first, int left, int right, int cellOffset) = 0;
  virtual void SetXOffset(int pixels) = 0;
  virtual void UpdateScale() = 0;
  virtual void SetRange(int start, int end) = 0;
  TTextHeader* Header = nullptr;
  int CellX = 0, CellWidth = 0;  // the cell bounds last shown
};

// Options of the find and replace boxes.
enum TWPFindOption : uint8_t {
  frDown = 0x01, frWholeWord = 0x02, frMatchCase = 0x04, frReplace = 0x08, frReplaceAll = 0x10,
};

// One of the two shared find and replace boxes: its texts, options and the
// handlers of the component it acts for.
struct TWPFindDialog {
  bool Replace = false;  // the replace box
  bool Open = false;
  QString FindText, ReplaceText;
  uint8_t Options = 0;
  std::function<void(TWPFindDialog* sender)> OnFind;
  std::function<void(TWPFindDialog* sender)> OnReplace;
};

// Message box answers.
enum TWPAnswer { wpaCancel = 2, wpaYes = 6, wpaNo = 7 };

struct TWPRichDialogs {
  // A file name to save to or open; filterIndex (from 1) in and out. False
  // when cancelled.
  std::function<bool(QWidget* parent, const QString& initialDir, const QString& filter, int& filterIndex,
                     QString& fileName)>
      SaveFile, OpenFile;
  // Yes, No or Cancel (TWPAnswer).
  std::function<int(QWidget* parent, const QString& text, const QString& caption)> AskYesNoCancel;
  std::function<void(QWidget* parent, const QString& text, const QString& caption)> ShowMessage;
  // Shows a find or replace box (modeless); its handlers do the work.
  std::function<bool(TWPFindDialog& dialog)> ShowFindDialog;
};

// The process's dialogs (one per program, like the find and replace boxes).
TWPRichDialogs& RichDialogs();
// The two shared boxes, created on first use.
TWPFindDialog& SharedFindDialog();
TWPFindDialog& SharedReplaceDialog();
bool SharedFindDialogsExist();
// Back to the state at start: no dialogs installed, the boxes gone.
void ResetRichDialogs();
