// The engine's font object: a font name, size and style that, when bound to an
// engine, read and change the engine's current writing attribute.
//
// Unbound, a TWPFont only stores its values. Bound, setting the name finds (or
// adds) the name in the document's font table and applies it to the current
// attribute through the engine's attribute change, and setting the size does the
// same for the size; reading answers from the current attribute. This is how
// callers outside the engine (the command window's editor, the language's font
// options) set the font text is typed in.
#pragma once

#include <QFont>
#include <QString>

#include "docengine/model/attr.h"
#include "docengine/model/textheader.h"

class TWPRTFText;

class TWPFont {
 public:
  static constexpr TColor clNone = 0x1FFFFFFF;
  static constexpr int NameMax = 31;

  explicit TWPFont(TWPRTFText* engine = nullptr) : engine_(engine) {}

  TWPRTFText* Engine() const { return engine_; }

  QString Name();
  void SetName(const QString& name);
  int Size();  // the attribute's size byte when bound (0 stands for the default size)
  void SetSize(int points);
  WrtStyle Style();
  void SetStyle(WrtStyle style);
  // Palette colours of the current attribute when bound; clNone for none.
  TColor Color();
  void SetColor(TColor colour);
  TColor BKColor();  // clNone while UseBKColor is off
  void SetBKColor(TColor colour);
  bool UseBKColor = false;

  // This font's values into another (style, size, name, colour, background).
  void AssignTo(TWPFont& target);
  void Assign(TWPFont& source) { source.AssignTo(*this); }
  // The platform font: name, size and the four style bits; the colour apart.
  void AssignTo(QFont& font, TColor& colour);
  void Assign(const QFont& font, TColor colour);

 private:
  TWPRTFText* engine_;
  TColor color_ = clNone;
  TColor bkColor_ = clNone;
  int size_ = 11;
  QString name_ = QStringLiteral("Arial");
  WrtStyle style_ = 0;
};
