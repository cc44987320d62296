// The set-text checks of date, time and logical fields (see fieldvalidators.h).
#include "database/fieldvalidators.h"

#include "core/convert.h"
#include "core/errors.h"
#include "interpreter/runloop.h"
#include "platform/database/dataset.h"
#include "runtime/errorcodes.h"
#include "runtime/runtime.h"

namespace {

// A command line is being carried out: its failures go to the status word.
bool CommandRunning() { return !RunLoop().CurrentLineText.isEmpty(); }

void SetDateText(TField* field, const QString& text, double (*convert)(const QString&)) {
  // Empty text clears the field instead of being parsed.
  if (text.isEmpty()) {
    field->Clear();
    return;
  }
  double value = 0;
  try {
    value = convert(text);
  } catch (const EConvertError&) {
    // Outside a command line the conversion error passes to the caller; inside one, the status
    // word is set and the field keeps its value.
    if (!CommandRunning()) throw;
    Rt().StateCode = ErrInvalidDate;
    return;
  }
  field->SetAsDateTime(value);
}

bool IsOneOf(const QString& text, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

void DBDateValidate(TField* field, const QString& text) { SetDateText(field, text, TextToDateTime); }

void DBTimeValidate(TField* field, const QString& text) { SetDateText(field, text, TextToTime); }

// Words are matched case-insensitively, so "yes" sets true; any other text, such as "maybe",
// clears the field.
void DBBoolValidate(TField* field, const QString& text) {
  try {
    if (IsOneOf(text, {"YES", "TRUE", "T", "Y"})) field->SetAsBoolean(true);
    else if (IsOneOf(text, {"NO", "FALSE", "F", "N"})) field->SetAsBoolean(false);
    else field->Clear();
  } catch (const std::exception&) {
    if (!CommandRunning()) throw;
    Rt().StateCode = ErrInvalidFieldValue;
  }
}

void AttachFieldValidators(QObject* object) {
  auto* ds = qobject_cast<TDataSet*>(object);
  if (!ds) return;
  for (int i = ds->FieldCount() - 1; i >= 0; --i) {
    TField* f = ds->Fields(i);
    switch (f->DataType()) {
      // Date and date-time fields share the date parser.
      case ftDate: case ftDateTime: f->OnSetText = DBDateValidate; break;
      case ftTime: f->OnSetText = DBTimeValidate; break;
      case ftBoolean: f->OnSetText = DBBoolValidate; break;
      default: break;
    }
  }
}

void AttachQueryFieldValidators(QObject* dataSet) { AttachFieldValidators(dataSet); }
