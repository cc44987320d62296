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

// The data grid's options, bit 0 first; 3325 at creation.
enum TVODBGridOption {
  dgEditing = 1 << 0, dgAlwaysShowEditor = 1 << 1, dgTitles = 1 << 2, dgIndicator = 1 << 3,
  dgColumnResize = 1 << 4, dgColLines = 1 << 5, dgRowLines = 1 << 6, dgTabs = 1 << 7, dgRowSelect = 1 << 8,
  dgAlwaysShowSelection = 1 << 9, dgConfirmDelete = 1 << 10, dgCancelOnExit = 1 << 11, dgMultiSelect = 1 << 12,
  dgPreventCreate = 1 << 13, dgPreventDelete = 1 << 14, dgPreventEdit = 1 << 15, dgCancelOnRowChange = 1 << 16,
  dgSaveLayout = 1 << 17, dgCustomize = 1 << 18, dgRowHighLight = 1 << 19, dgRowSizing = 1 << 20,
  dgExport = 1 << 21
};
Q_DECLARE_FLAGS(TVODBGridOptions, TVODBGridOption)
Q_FLAG_NS(TVODBGridOptions)

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
Q_ENUM_NS(TScrollStyle)

}  // namespace ControlTypes

Q_DECLARE_OPERATORS_FOR_FLAGS(ControlTypes::TFontStyles)
Q_DECLARE_OPERATORS_FOR_FLAGS(ControlTypes::TVODBGridOptions)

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
