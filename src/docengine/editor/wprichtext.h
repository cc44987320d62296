// The rich-text editor control: TWPCustomRtfEdit, TWPCustomRichText and the
// TWPRichText that the command window, the document windows and the memo
// controls place.
//
// Until the layout engine is wired in, the control keeps its text as a list of
// plain paragraphs with a caret and a marked block, so every operation on plain
// text already behaves as it will: positions count one character per paragraph
// end, GetText joins the paragraphs with a carriage return. It takes typing,
// the arrow keys (Shift marks) and the standard cut, copy, paste and select-all
// keys, and draws its paragraphs one line each, scrolled so that the caret's
// paragraph is in view. What needs the
// engine's attributes (fonts, hidden text, hyperlinks, automatic text) reports
// that it is not available: GetCurrentFont and GetEngine give nullptr,
// InsertHyperlink gives false, ReplaceTokens raises.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class TWPFont;

class TWPCustomRtfEdit : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString TextSaveFormat READ GetTextSaveFormat WRITE SetTextSaveFormat)

 public:
  explicit TWPCustomRtfEdit(QWidget* parent = nullptr);

  // ---- Text ----
  // The whole text, a carriage return between paragraphs (at each paragraph end
  // but the text's last).
  QString GetText() const;
  QStringList GetLines() const { return paragraphs_; }
  void SetText(const QString& text);  // replaces everything, unmodified; caret to the start
  int GetTextLen() const;
  // Inserts S at the caret in place of the marked block. "\r", "\r\n" and "\n"
  // start a new paragraph; a form feed starts a new paragraph on a new page.
  void InsertText(const QString& s);

  // ---- Caret and block ----
  int CursorPosition() const { return caret_; }
  // Clamped to 0..GetTextLen(); clears the block and fires OnPosition.
  void SetCursorPosition(int pos);
  int CaretParagraph() const { return ParagraphAt(caret_); }  // 0-based
  int ParagraphAt(int position) const;
  void MoveCaretToEnd() { SetCursorPosition(GetTextLen()); }
  int GetSelLength() const { return caret_ > anchor_ ? caret_ - anchor_ : anchor_ - caret_; }
  bool HasSelection() const { return GetSelLength() > 0; }
  QString SelectedText() const;
  void SetSelection(int start, int length);
  void DeleteSelection();
  void CutToClipboard();
  void CopyToClipboard() const;
  void PasteFromClipboard();
  // Whether paragraph index (0-based) begins a new page.
  bool StartsPage(int paragraph) const;

  // ---- Engine services (need the layout engine) ----
  bool InsertHyperlink(const QString& target, const QString& text);
  TWPFont* GetCurrentFont();
  QObject* GetEngine();
  QString GetTextSaveFormat() const { return textSaveFormat_; }
  void SetTextSaveFormat(const QString& format) { textSaveFormat_ = format; }

  // ---- Locks ----
  void BeginRepaintLock();
  void EndRepaintLock();
  int RepaintLockCount() const { return repaintLock_; }
  void BeginUpdate();
  void EndUpdate(bool restoreScroll);
  int UpdateCount() const { return updateLock_; }
  int TopParagraph() const { return topParagraph_; }  // the first one in view

  bool Modified = false;
  bool ReadOnly = false;
  std::function<void(TWPCustomRtfEdit*)> OnPosition;  // the caret moved

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  int ParagraphStart(int paragraph) const;
  void PlaceCaret(int pos);
  void MoveCaret(int pos, bool extend);  // extend keeps the block's anchor
  void ScrollToCaret();
  QStringList paragraphs_{QString()};
  QList<bool> pageStarts_{false};

 private:
  int caret_ = 0;
  int anchor_ = 0;
  int repaintLock_ = 0;
  int updateLock_ = 0;
  int topParagraph_ = 0;
  int savedTopParagraph_ = 0;
  QString textSaveFormat_ = QStringLiteral("AUTO");
};

class TWPCustomRichText : public TWPCustomRtfEdit {
  Q_OBJECT
 public:
  using TWPCustomRtfEdit::TWPCustomRtfEdit;
  // Turns StartToken + name + EndToken into insert points: needs the engine's
  // automatic text, so it raises until the engine is in.
  void ReplaceTokens(const QString& startToken, const QString& endToken);
  int CountParagraphsFromCursor() const;
  void GoToParagraph(int n);
  void SelectAll();
};

class TWPRichText : public TWPCustomRichText {
  Q_OBJECT
 public:
  using TWPCustomRichText::TWPCustomRichText;
};
