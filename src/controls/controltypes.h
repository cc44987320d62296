// The enumerations that control properties carry in screen and toolbar files,
// under the identifiers the files use (alNone, taCenter, fsBold, ...), and the
// font of a control as a sub-object whose properties stream as Font.Name,
// Font.Size, ... and act on the widget's own QFont.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace ControlTypes {
Q_NAMESPACE

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
Q_ENUM_NS(TAlign)

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
Q_ENUM_NS(TBevelCut)

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_FLAG_NS(TFontStyles)

}  // namespace ControlTypes

Q_DECLARE_OPERATORS_FOR_FLAGS(ControlTypes::TFontStyles)

// The font of one control. Size is in points; Height is the font's pixel
// height as files store it (negative: character height at 96 pixels per inch),
// so a file that gives either reads.
class TVOFont : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Charset MEMBER Charset)
  Q_PROPERTY(int Color MEMBER Color)
  Q_PROPERTY(int Height READ GetHeight WRITE SetHeight)
  Q_PROPERTY(QString Name READ GetName WRITE SetName)
  Q_PROPERTY(int Size READ GetSize WRITE SetSize STORED false)
  Q_PROPERTY(ControlTypes::TFontStyles Style READ GetStyle WRITE SetStyle)
 public:
  explicit TVOFont(QWidget* owner);
  int Charset = 1;  // the default character set
  int Color = 0;    // black

  QString GetName() const;
  void SetName(const QString& name);
  int GetSize() const;
  void SetSize(int points);
  int GetHeight() const;
  void SetHeight(int height);
  ControlTypes::TFontStyles GetStyle() const;
  void SetStyle(ControlTypes::TFontStyles style);

 private:
  QWidget* widget_;
};
