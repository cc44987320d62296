// Checking a screen's data connections before the opener links its tables:
// tables named without a folder are pointed at the file they resolve to
// (beside the screen file first), tables that cannot be found are removed
// with their data source ("Table %s not found!", ErrorCode 2), and the select
// queries are opened while no error is set ("SQL query %s cannot be opened!").
#pragma once

class TSysDBBrowseForm;

void ValidateScreenDataConnections(TSysDBBrowseForm* form);
