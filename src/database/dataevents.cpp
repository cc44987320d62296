// The data events of the shared data sources (see dataevents.h).
#include "database/dataevents.h"

#include <QPointer>

#include "database/datafiles.h"
#include "database/datasorcerer.h"
#include "interpreter/useractions.h"
#include "platform/database/dataset.h"
#include "runtime/runtime.h"

namespace {

void ClearStatus() {
  // Zeroes both codes so that a program run here leaves no status for the next program or for the
  // caller.
  Rt().ErrorCode = 0;
  Rt().StateCode = 0;
}

void RunPair(TDataSorcerer* source, const QString& program, const QString& label) {
  // Nothing runs when both the program and the label are empty.
  if (program.isEmpty() && label.isEmpty()) return;
  RunObjectAction(program, label, source);
}

}  // namespace

void DataSourceStateChanged(TDataSorcerer* source) {
  if (!source || !source->DataSet()) return;
  RunPair(source, source->OnStateChangedProg, source->OnStateChangedLabel);
}

void DataSetCalcFields(TDataSorcerer* source, TDataSet* ds) {
  if (!source || !ds || !ds->Active() || ds->State() != dsCalcFields) return;
  // A program that runs here can free the source; the QPointer then becomes null, which stops the
  // loop and the OnCalcFields pair.
  QPointer<TDataSorcerer> guard = source;
  RunTimeState& rt = Rt();
  // The current data file and data select names are changed while fields are calculated and are
  // put back at the end.
  const QString savedFile = rt.CurrentDataFileName, savedSelect = rt.CurrentDataSelectName;
  // The names of the record being calculated resolve in its own table.
  bool found = false;
  for (const TSysDataFileInfo& e : DataFiles().OpenDataFileTable)
    if (e.Sorcerer == source) {
      MakeDataFileName(e.Alias, e.TableName, rt.CurrentDataFileName);
      found = true;
      break;
    }
  // Data selects are searched only when the source is not found among the data files.
  if (!found)
    for (const TSysDSFileInfo& e : DataFiles().OpenDataSelectTable)
      if (e.Sorcerer == source) rt.CurrentDataSelectName = e.FileName;
  // Works on a copy, so a program that changes the source's list does not disturb this loop.
  const std::vector<TVOCalcField> items = source->VOCalcFields;
  for (const TVOCalcField& c : items) {
    if (c.Kind != ckCalc || c.CalcFieldCommand.isEmpty()) continue;
    ClearStatus();
    RunObjectAction(QStringLiteral("VOSCRIPT:") + c.CalcFieldCommand, QString(), guard.data());
    if (!guard) break;
  }
  ClearStatus();
  if (guard && guard->DataSet()) RunPair(guard, guard->OnCalcFieldsProg, guard->OnCalcFieldsLabel);
  rt.CurrentDataFileName = savedFile;
  rt.CurrentDataSelectName = savedSelect;
  ClearStatus();
}

void RouteDataEvents(TDataSorcerer* source) {
  if (!source) return;
  QPointer<TDataSorcerer> guard = source;
  auto before = source->OnStateChange;
  // Calls the handler the source had before this one first; the guard skips this layer's handler
  // once the source has been freed.
  source->OnStateChange = [guard, before](TDataSource* s) {
    if (before) before(s);
    if (guard) DataSourceStateChanged(guard);
  };
  TDataSet* ds = source->DataSet();
  // The calculation hook is installed only when there is a data set and the source has
  // calculated-field commands.
  if (!ds || !source->HasCalcCommands()) return;
  ds->AutoCalcFields = true;
  ds->OnCalcFields = [guard](TDataSet* d) {
    if (guard) DataSetCalcFields(guard, d);
  };
}
