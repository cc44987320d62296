// Checking a screen's data connections before its tables are linked: every
// table the screen names is found (a bare name first beside the screen file),
// a table that cannot be found is removed with its data source, the queries
// the screen describes become live queries, and its select queries are opened.
#include "screens/dataconnections.h"

#include <QCoreApplication>

#include "controls/vocontrols.h"
#include "core/statuscodes.h"
#include "database/dataaccess.h"
#include "database/dataselects.h"
#include "platform/database/query.h"
#include "platform/database/updateobject.h"
#include "runtime/fileresolve.h"
#include "runtime/filenames.h"
#include "runtime/messagebox.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "screens/browseform.h"
#include "screens/screendata.h"

namespace {

void Warn(const QString& text) {
  if (ProgramRunsSilently()) return;
  Prompts().MessageBox(QStringLiteral("Warning"), text, mtWarning, mbOK, mbOK);
}

QString Resolved(const QString& name) {
  QString full, kind = QStringLiteral("DAT");
  ResolveOpenOrFile(name, full, kind);
  return kind == u"DAT" ? full : QString();
}

// One table of the screen: true when it stays.
bool CheckTable(TScreenTable* table, const QString& screenFolder, QString& lookedUp) {
  if (table->TableName.isEmpty()) return false;
  if (!table->DatabaseName.isEmpty()) {
    QString name;
    MakeDataFileName(table->DatabaseName, table->TableName, name);
    lookedUp = name;
    return !Resolved(name).isEmpty();
  }
  if (HasFolderPart(table->TableName)) return true;
  lookedUp = screenFolder + table->TableName;
  QString full = Resolved(lookedUp);
  if (full.isEmpty()) {
    lookedUp = table->TableName;
    full = Resolved(lookedUp);
  }
  if (full.isEmpty()) return false;
  SplitDataFileName(full, table->DatabaseName, table->TableName);
  return true;
}

// A query the screen file describes, not one of a data select file, becomes
// the live query of its data source under the same name ("SQLQuery" + the
// query object's name); the description goes.
TQuery* MakeLiveQuery(TScreenSorcerer* s, TVOQuery* described) {
  auto* live = new TQuery(described->parent());
  live->setObjectName(described->objectName());
  live->DatabaseName = described->DatabaseName;
  live->SetSQL(described->SQL);
  live->setProperty("AsSelect", described->AsSelect);
  live->setProperty("VoParams", described->VoParams);
  live->Tag = described->Tag;
  live->setProperty("VelmoraScreenQuery", true);  // the window's own: TidyUp frees it
  s->SetStreamDataSet(nullptr);
  delete described;
  s->SetDataSet(live);
  return live;
}

}  // namespace

void ValidateScreenDataConnections(TSysDBBrowseForm* form) {
  RunTimeState& rt = Rt();
  const QString folder = form ? ExtractFilePath(form->FileName) : QStringLiteral("#-#-#Impossible//Path#-#-#");
  if (!form) return;
  for (bool again = true; again;) {
    again = false;
    const QList<QObject*> all = form->Components();
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
      auto* s = qobject_cast<TScreenSorcerer*>(*it);
      auto* table = s ? qobject_cast<TScreenTable*>(s->StreamDataSet()) : nullptr;
      if (!table) continue;
      QString lookedUp = table->TableName;
      if (CheckTable(table, folder, lookedUp)) continue;
      Warn(QStringLiteral("Table %1 not found!").arg(lookedUp));
      rt.ErrorCode = ErrFileNotFound;
      delete table;
      delete s;
      again = true;
      break;
    }
  }
  // The screen's own queries become live; select queries are opened only
  // while no error is set.
  for (QObject* c : form->Components()) {
    auto* s = qobject_cast<TScreenSorcerer*>(c);
    if (!s) continue;
    bool asSelect = false;
    QObject* query = s->StreamDataSet();
    if (auto* described = qobject_cast<TVOQuery*>(query)) {
      asSelect = described->AsSelect;
      query = described->DSFileName.isEmpty() ? MakeLiveQuery(s, described) : nullptr;
    } else {
      query = qobject_cast<TQuery*>(s->DataSet());
      asSelect = query && query->property("AsSelect").toBool();
    }
    auto* live = qobject_cast<TQuery*>(query);
    if (!live || live->Active() || live->SQL().isEmpty()) continue;
    const bool select = live->SQL().first().trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) || asSelect;
    if (!select || rt.ErrorCode != 0) continue;
    LinkDataSelect(live, s);
    QCoreApplication::processEvents();
    if (rt.ErrorCode != 0) Warn(QStringLiteral("SQL query %1 cannot be opened!").arg(query->objectName().mid(8, 100)));
  }
}
