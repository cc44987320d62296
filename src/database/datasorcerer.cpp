// The data-source component (see datasorcerer.h).
#include "database/datasorcerer.h"

#include "platform/errors.h"

void TDataSorcerer::Closed() const {
  throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSorcerer::First() { Closed(); }
void TDataSorcerer::Last() { Closed(); }
void TDataSorcerer::Next() { Closed(); }
void TDataSorcerer::Prior() { Closed(); }
bool TDataSorcerer::Bof() const { Closed(); }
bool TDataSorcerer::Eof() const { Closed(); }
bool TDataSorcerer::Locate(const QString&, const QVariantList&, bool) { Closed(); }
void TDataSorcerer::Refresh() { Closed(); }
void TDataSorcerer::Delete() { Closed(); }
void TDataSorcerer::FinishEdit() { Closed(); }
void TDataSorcerer::Append() { Closed(); }
void TDataSorcerer::Post() { Closed(); }
TFieldText TDataSorcerer::FieldByIndex(int) const { Closed(); }
