// Object references: how the text points at its embedded objects.
//
// An embedded object sits in the text as one placeholder character (code 1 with
// afsIsObject) whose attribute number is the object number of a TTextObj. The
// engine keeps the references in one list; the objects themselves are
// components that the references keep alive.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

enum TTextObjPosition : uint8_t {
  tpInLine = 0,          // a placeholder character in a line
  tpParagraphRelative = 1,
  tpPageRelative = 2,
};

struct TTextObj {
  static constexpr int MaxTextLength = 60;   // FieldText
  static constexpr int NotPainted = -1000;
  static constexpr int DefaultSize = 32;     // twips, for a reference without object

  int32_t ObjTag = 0;
  QString Extra;          // kept whole: the object stream carries it back
  QString FieldText;      // last shown field text, or a picture's alternative text
  QPointer<QObject> Obj;  // null once the object is gone
  int32_t Width = 0;      // twips; 0 = the object's own size
  int32_t Height = 0;
  int32_t PaintX = NotPainted;  // layout units
  int32_t PaintY = NotPainted;
  int32_t DeviceWidth = 0;      // device units
  int32_t DeviceHeight = 0;
  uint8_t Selected = 0;
  uint16_t Number = 0;    // unique in the list, from 1
  uint8_t InUse = 0;      // cleared when the placeholder is deleted
  uint8_t PositionMode = tpInLine;
  int32_t RelX = 0;       // twips
  int32_t RelY = 0;
  uint8_t Wrap = 0;       // 0..3
  int32_t Anchor = 0;     // paragraph index (mode 1) or page index (mode 2)
  uint8_t Positioned = 0;
  uint8_t Layer = 0;      // 0 body, 1 header, 2 footer

  void SetExtra(const QString& s) { Extra = s; }
  void SetFieldText(const QString& s) { FieldText = s.left(MaxTextLength); }
};

using PTTextObj = TTextObj*;
