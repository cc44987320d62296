// Field objects: a page number, the date, a paragraph's outline number or any
// text the program gives, shown in the text where the field sits.
//
// TWPObjectField produces its text each time it is painted (GetFieldText):
// the program's handler first, then the standard fields by name. The painter
// gives it the page being painted; while measuring, page fields answer with
// as many nines as the page count has digits so that the space reserved fits
// every page. TWPNumberingField shows the number of one paragraph; every I/O
// engine has one to paint paragraph numbers.
#pragma once

#include "docengine/model/lists.h"
#include "docengine/model/wpobject.h"

struct TParagraph;
struct TLine;

// The text of a number in a number style (letters, roman, decimal).
void FormatOutlineNumber(int number, int style, QString& text);

class TWPObjectField : public TWPObject {
  Q_OBJECT
  Q_PROPERTY(QString FieldName READ GetFieldName WRITE SetFieldName)
  Q_PROPERTY(QString FieldMask READ GetFieldMask WRITE SetFieldMask)

 public:
  explicit TWPObjectField(QObject* owner = nullptr);

  QString GetFieldName() const { return fieldName_; }
  void SetFieldName(const QString& v) { fieldName_ = v; }
  QString GetFieldMask() const { return fieldMask_; }
  void SetFieldMask(const QString& v) { fieldMask_ = v; }

  int NaturalWidth() override;
  int NaturalHeight() override;
  // Writes the field's text into its rectangle.
  void Paint() override;
  // The text shown; measure marks the call that reserves its space.
  virtual void GetFieldText(bool measure, QString& text);

  // The painter's context: the page painted (1-based) and the page count.
  void SetPageContext(int page, int pageCount) {
    PageNumber = page;
    PageCount = pageCount;
  }

  bool Measuring = false;
  bool PageDependent = false;
  int32_t ParagraphNumber = 0;  // for PARNUM
  int32_t MeasuredWidth = -1, MeasuredHeight = -1, MeasuredBaseline = -1;
  int PageNumber = 1;
  int PageCount = 1;

 protected:
  QString StandardFieldText();

 private:
  QString fieldName_;
  QString fieldMask_;
};

class TWPNumberingField : public TWPObjectField {
  Q_OBJECT
 public:
  explicit TWPNumberingField(QObject* owner = nullptr) : TWPObjectField(owner) {}
  int NaturalWidth() override;
  void GetFieldText(bool measure, QString& text) override;
  // The style record used for the paragraph, or null.
  const TWPNumberStyleRec* StyleFor(const TParagraph* par) const;

  TParagraph* Paragraph = nullptr;
  TWPNumberStyleRec Style{};
  bool HasStyle = false;
};
