// Filter expressions of data sets: the text of a data set's Filter property.
//
// The language is the engine's small one: comparisons of a field with a
// constant (=, <>, <, >, <=, >=), "IS NULL" and "IS NOT NULL", joined by AND and
// OR, negated by NOT, grouped by parentheses. Field names are plain words or
// bracketed ("[Last Name]"); text constants are in single quotes (a doubled
// quote inside is one quote). A text constant ending in "*" matches by prefix
// unless foNoPartialCompare is set; foCaseInsensitive compares text without
// regard to case. The expression is only ever evaluated here, never given to
// SQL.
#pragma once

#include <QString>
#include <memory>

class QObject;
class TDataSet;
struct FilterExpression;

// Raises EDatabaseError (with the component's name) when the text is malformed.
std::shared_ptr<FilterExpression> ParseFilter(const QString& text, const QObject* component);
bool EvaluateFilter(const FilterExpression& expression, const TDataSet& dataSet, int filterOptions);
