// The data events of the shared data sources: the program pairs a data
// source carries for its state changes and its calculated fields, run as the
// main window's object actions.
//
// On each record calculation every calculated field with a command runs
// "VOSCRIPT:" + command (the data source's table or data select being the
// current one meanwhile), then the OnCalcFields pair; failures inside are
// reported by the action and leave no status behind. A state change runs the
// OnStateChanged pair.
#pragma once

class TDataSet;
class TDataSorcerer;

void DataSourceStateChanged(TDataSorcerer* source);
void DataSetCalcFields(TDataSorcerer* source, TDataSet* dataSet);
// Hooks the source's state change (after what it did before) and, when it
// has calculated fields with commands, its data set's calculation to the two
// handlers above.
void RouteDataEvents(TDataSorcerer* source);
