// Embedded controls: a shape, an edit field, a combo box, a check box and a
// memo sitting in a text.
//
// The objects hold their own state (text, items, checked, lines) so that a
// document without a window keeps, streams and paints them. In an editor each
// shows a real window control at its place (TWPWindowControl, made by the
// factory the editor installs): the control takes the object's state when it
// is shown and hands every change back through the object's setters. They
// travel in RTF as the object stream, in HTML as form tags.
#pragma once

#include <QStringList>

#include "docengine/model/wpobject.h"

// The pen and brush of a shape, streamed as "Pen.*" and "Brush.*".
class TWPShapePen : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Color READ GetColor WRITE SetColor)
  Q_PROPERTY(int Width READ GetWidth WRITE SetWidth)
  Q_PROPERTY(TPenStyle Style READ GetStyle WRITE SetStyle)

 public:
  enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
  Q_ENUM(TPenStyle)
  explicit TWPShapePen(QObject* parent = nullptr) : QObject(parent) {}
  int GetColor() const { return color_; }
  void SetColor(int v) { if (v != color_) { color_ = v; Changed(); } }
  int GetWidth() const { return width_; }
  void SetWidth(int v) { if (v != width_) { width_ = v; Changed(); } }
  TPenStyle GetStyle() const { return style_; }
  void SetStyle(TPenStyle v) { if (v != style_) { style_ = v; Changed(); } }
  std::function<void()> OnChange;

 private:
  void Changed() { if (OnChange) OnChange(); }
  int color_ = clBlackColor;
  int width_ = 1;
  TPenStyle style_ = psSolid;
};

class TWPShapeBrush : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Color READ GetColor WRITE SetColor)
  Q_PROPERTY(TBrushStyle Style READ GetStyle WRITE SetStyle)

 public:
  enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
  Q_ENUM(TBrushStyle)
  explicit TWPShapeBrush(QObject* parent = nullptr) : QObject(parent) {}
  int GetColor() const { return color_; }
  void SetColor(int v) { if (v != color_) { color_ = v; Changed(); } }
  TBrushStyle GetStyle() const { return style_; }
  void SetStyle(TBrushStyle v) { if (v != style_) { style_ = v; Changed(); } }
  std::function<void()> OnChange;

 private:
  void Changed() { if (OnChange) OnChange(); }
  int color_ = clWhiteColor;
  TBrushStyle style_ = bsSolid;
};

class TWPOShape : public TWPObject {
  Q_OBJECT
  Q_PROPERTY(int Color READ GetColor WRITE SetColor)
  Q_PROPERTY(TWPShapeBrush* Brush READ GetBrush)
  Q_PROPERTY(TWPShapePen* Pen READ GetPen)
  Q_PROPERTY(TShapeType Shape READ GetShape WRITE SetShape)

 public:
  enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
  Q_ENUM(TShapeType)
  explicit TWPOShape(QObject* owner = nullptr);
  TWPShapeBrush* GetBrush() const { return brush_; }
  TWPShapePen* GetPen() const { return pen_; }
  TShapeType GetShape() const { return shape_; }
  void SetShape(TShapeType s) { if (s != shape_) { shape_ = s; Changed(); } }
  void Paint() override;

  // Where the figure goes in r: the box and, for rounded figures, the corner size.
  struct Figure {
    QRect Box;
    int Corner = 0;
  };
  Figure FigureIn(const QRect& r) const;

 private:
  TWPShapeBrush* brush_;
  TWPShapePen* pen_;
  TShapeType shape_ = stRectangle;
};

// The common part of the objects that show a window control.
class TWPOControlObject : public TWPObject {
  Q_OBJECT
 public:
  explicit TWPOControlObject(QObject* owner = nullptr);
  ~TWPOControlObject() override;

  void SetWindowControl(std::unique_ptr<TWPWindowControl> control) override { control_ = std::move(control); }
  TWPWindowControl* GetWindowControl() const override { return control_.get(); }
  void ShowControl() override;
  void HideControl() override;
  QString GetFileFilter() override;

  // The state changed from the window control (typing, a click).
  void ControlChanged() { SubobjectChanged(nullptr); }

 protected:
  // Which of the object's mouse hooks the control forwards.
  virtual void TakeMouse(TWPWindowControl& c) { c.TakeMouseEvents(true, true, true, true, true); }
  virtual void BeforeShow() {}
  void MakeControl();
  void Sync() {
    if (control_) control_->SyncFromObject();
  }
  std::unique_ptr<TWPWindowControl> control_;
};

class TWPOEdit : public TWPOControlObject {
  Q_OBJECT
  Q_PROPERTY(TWPObjectFont* Font READ GetFont)
  Q_PROPERTY(int Color READ GetColor WRITE SetColor)
  Q_PROPERTY(QString Text READ GetText WRITE SetText)

 public:
  explicit TWPOEdit(QObject* owner = nullptr);
  QString GetText() override { return text_; }
  void SetText(const QString& text);
  void Paint() override;
  void ReadContents(QIODevice& stream) override;
  QString GetContentTag() override { return QString(); }
  void WriteHTML(QIODevice& stream, const QString& htmlFilePath) override;
  bool ReadHTMLAttributes(const QString& tag, TWPHTMLTagSource& source) override;
  bool IsNotClosingTag(const QString& tag, TWPHTMLTagSource& source) override;

 protected:
  QString text_;
};

class TWPOCheckBox : public TWPOControlObject {
  Q_OBJECT
  Q_PROPERTY(TWPObjectFont* Font READ GetFont)
  Q_PROPERTY(int Color READ GetColor WRITE SetColor)
  Q_PROPERTY(QString Text READ GetText WRITE SetText)
  Q_PROPERTY(bool Checked READ GetChecked WRITE SetChecked)
  Q_PROPERTY(TLeftRight Alignment READ GetAlignment WRITE SetAlignment)

 public:
  enum TLeftRight { taLeftJustify, taRightJustify };
  Q_ENUM(TLeftRight)
  explicit TWPOCheckBox(QObject* owner = nullptr);
  QString GetText() override { return text_; }
  void SetText(const QString& text);
  bool GetChecked() const { return checked_; }
  void SetChecked(bool on);
  TLeftRight GetAlignment() const { return alignment_; }
  void SetAlignment(TLeftRight a);
  int NaturalHeight() override;
  void Paint() override;
  void WriteHTML(QIODevice& stream, const QString& htmlFilePath) override;
  bool ReadHTMLAttributes(const QString& tag, TWPHTMLTagSource& source) override;
  bool IsNotClosingTag(const QString& tag, TWPHTMLTagSource& source) override;

 protected:
  void TakeMouse(TWPWindowControl& c) override { c.TakeMouseEvents(true, true, true, true, false); }

 private:
  QString text_;
  bool checked_ = false;
  TLeftRight alignment_ = taRightJustify;
};

class TWPOComboBox : public TWPOControlObject {
  Q_OBJECT
  Q_PROPERTY(TWPObjectFont* Font READ GetFont)
  Q_PROPERTY(int Color READ GetColor WRITE SetColor)
  Q_PROPERTY(QString Text READ GetText WRITE SetText)
  Q_PROPERTY(TComboBoxStyle ComboboxStyle READ GetComboboxStyle WRITE SetComboboxStyle)
  Q_PROPERTY(int ItemIndex READ GetItemIndex WRITE SetItemIndex)

 public:
  enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
  Q_ENUM(TComboBoxStyle)
  explicit TWPOComboBox(QObject* owner = nullptr);
  QString GetText() override { return text_; }
  void SetText(const QString& text);
  TComboBoxStyle GetComboboxStyle() const { return style_; }
  void SetComboboxStyle(TComboBoxStyle s);
  int GetItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  const QStringList& Items() const { return items_; }
  void SetItems(const QStringList& items);
  // The control's selection changed (called by the control).
  void ControlSelected(int index, const QString& text);
  // Applied to the control at the first showing.
  bool StyleApplied() const { return applied_; }

  int NaturalHeight() override;
  void Paint() override;
  void BeforeWrite() override { savedIndex_ = itemIndex_; }
  void AfterWrite() override { itemIndex_ = savedIndex_; }
  void ReadContents(QIODevice& stream) override;
  void WriteContents(QIODevice& stream) override;
  QString GetContentTag() override { return QStringLiteral("TXT"); }
  void WriteHTML(QIODevice& stream, const QString& htmlFilePath) override;
  bool ReadHTMLAttributes(const QString& tag, TWPHTMLTagSource& source) override;
  bool IsNotClosingTag(const QString& tag, TWPHTMLTagSource& source) override;
  void ReadHTMLContent(QChar ch) override;

 protected:
  void TakeMouse(TWPWindowControl& c) override { c.TakeMouseEvents(false, false, false, true, true); }
  void BeforeShow() override { applied_ = true; }

 private:
  QString text_;
  QStringList items_;
  TComboBoxStyle style_ = csDropDown;
  int itemIndex_ = -1;
  int filling_ = -1;
  int savedIndex_ = -1;
  bool applied_ = false;
};

class TWPOMemo : public TWPOControlObject {
  Q_OBJECT
  Q_PROPERTY(TWPObjectFont* Font READ GetFont)
  Q_PROPERTY(int Color READ GetColor WRITE SetColor)

 public:
  explicit TWPOMemo(QObject* owner = nullptr);
  const QStringList& Lines() const { return lines_; }
  void SetLines(const QStringList& lines);
  QString GetText() override { return lines_.join(u'\n'); }

  void Paint() override;
  void ReadContents(QIODevice& stream) override;
  void WriteContents(QIODevice& stream) override;
  QString GetContentTag() override { return QStringLiteral("TXT"); }
  void WriteHTML(QIODevice& stream, const QString& htmlFilePath) override;
  bool ReadHTMLAttributes(const QString& tag, TWPHTMLTagSource& source) override;
  bool IsNotClosingTag(const QString& tag, TWPHTMLTagSource& source) override;
  void ReadHTMLContent(QChar ch) override;

 private:
  QStringList lines_;
};

// Text lines as the object stream carries them (each line and CR LF).
QByteArray LinesToBytes(const QStringList& lines);
QStringList LinesFromBytes(const QByteArray& bytes);
