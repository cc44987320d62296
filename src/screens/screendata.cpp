// The data components of screen files (see screendata.h).
#include "screens/screendata.h"

#include "database/tabletools.h"
#include "platform/componentclasses.h"
#include "screens/formparts.h"

// Each registration pairs a screen data class with the library class name given as text.
// TMultiUpdateSQL is the one class registered with no name given.
void RegisterScreenDataClasses() {
  RegisterComponentClass<TScreenTable>(QStringLiteral("TTable"));
  RegisterComponentClass<TScreenSorcerer>(QStringLiteral("TDataSorcerer"));
  RegisterComponentClass<TScreenQuery>(QStringLiteral("TQuery"));
  RegisterComponentClass<TMultiUpdateSQL>();
  // One field class follows for each library field type, each registered under the T...Field name
  // beside it.
  RegisterComponentClass<TScreenStringField>(QStringLiteral("TStringField"));
  RegisterComponentClass<TScreenIntegerField>(QStringLiteral("TIntegerField"));
  RegisterComponentClass<TScreenSmallintField>(QStringLiteral("TSmallintField"));
  RegisterComponentClass<TScreenWordField>(QStringLiteral("TWordField"));
  RegisterComponentClass<TScreenFloatField>(QStringLiteral("TFloatField"));
  RegisterComponentClass<TScreenCurrencyField>(QStringLiteral("TCurrencyField"));
  RegisterComponentClass<TScreenBCDField>(QStringLiteral("TBCDField"));
  RegisterComponentClass<TScreenBooleanField>(QStringLiteral("TBooleanField"));
  RegisterComponentClass<TScreenDateTimeField>(QStringLiteral("TDateTimeField"));
  RegisterComponentClass<TScreenDateField>(QStringLiteral("TDateField"));
  RegisterComponentClass<TScreenTimeField>(QStringLiteral("TTimeField"));
  RegisterComponentClass<TScreenBlobField>(QStringLiteral("TBlobField"));
  RegisterComponentClass<TScreenBytesField>(QStringLiteral("TBytesField"));
  RegisterComponentClass<TScreenVarBytesField>(QStringLiteral("TVarBytesField"));
  RegisterComponentClass<TScreenMemoField>(QStringLiteral("TMemoField"));
  RegisterComponentClass<TScreenGraphicField>(QStringLiteral("TGraphicField"));
  // TAutoIncField ends the field types, and the kept property lists come after all class
  // registrations.
  RegisterComponentClass<TScreenAutoIncField>(QStringLiteral("TAutoIncField"));
  // What the library's data classes publish beside what the screen models.
  RegisterKeptProperties(&TScreenField::staticMetaObject,
                         {QStringLiteral("Alignment"), QStringLiteral("BlobType"), QStringLiteral("Calculated"),
                          QStringLiteral("Currency"), QStringLiteral("DisplayFormat"), QStringLiteral("DisplayLabel"),
                          QStringLiteral("DisplayValues"), QStringLiteral("DisplayWidth"), QStringLiteral("EditFormat"),
                          QStringLiteral("EditMask"), QStringLiteral("Index"), QStringLiteral("KeyFields"),
                          QStringLiteral("Lookup"), QStringLiteral("LookupDataSet"), QStringLiteral("LookupKeyFields"),
                          QStringLiteral("LookupResultField"), QStringLiteral("MaxValue"), QStringLiteral("MinValue"),
                          QStringLiteral("Origin"), QStringLiteral("Precision"), QStringLiteral("ReadOnly"),
                          QStringLiteral("Required"), QStringLiteral("Transliterate"), QStringLiteral("Visible")});
  // The query list is attached to TVOQuery's meta-object rather than TScreenQuery's, while the
  // table and sorcerer lists below use the screen classes.
  RegisterKeptProperties(&TVOQuery::staticMetaObject,
                         {QStringLiteral("Active"), QStringLiteral("AutoCalcFields"), QStringLiteral("CachedUpdates"),
                          QStringLiteral("Constrained"), QStringLiteral("DataSource"), QStringLiteral("Filter"),
                          QStringLiteral("Filtered"), QStringLiteral("FilterOptions"), QStringLiteral("ParamData"),
                          QStringLiteral("RequestLive"), QStringLiteral("SessionName"), QStringLiteral("UniDirectional"),
                          QStringLiteral("UpdateMode"), QStringLiteral("UpdateObject")});
  // Tables keep a shorter list than queries, without Active, Constrained, DataSource, ParamData,
  // RequestLive or UniDirectional.
  RegisterKeptProperties(&TScreenTable::staticMetaObject,
                         {QStringLiteral("AutoCalcFields"), QStringLiteral("CachedUpdates"), QStringLiteral("Filter"),
                          QStringLiteral("Filtered"), QStringLiteral("FilterOptions"), QStringLiteral("SessionName"),
                          QStringLiteral("UpdateMode"), QStringLiteral("UpdateObject")});
  // TScreenSorcerer and TMultiUpdateSQL each keep a single property name.
  RegisterKeptProperties(&TScreenSorcerer::staticMetaObject, {QStringLiteral("Enabled")});
  RegisterKeptProperties(&TMultiUpdateSQL::staticMetaObject, {QStringLiteral("CheckRowsAffected")});
  // Form part classes are registered last, after every data class and kept property list.
  RegisterFormPartClasses();
}
