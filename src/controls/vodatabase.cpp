// Database components and their list (see vodatabase.h).
#include "controls/vodatabase.h"

QList<TVODatabase*>& TVODatabaseList::List() {
  static QList<TVODatabase*> list;  // made before any database, as start-up needs
  return list;
}

TVODatabase* TVODatabaseList::FindDatabase(const QString& name) {
  for (TVODatabase* db : List())
    if ((!db->DatabaseName.isEmpty() || db->Temporary) && db->DatabaseName.compare(name, Qt::CaseInsensitive) == 0)
      return db;
  return nullptr;
}

TVODatabase::TVODatabase(QObject* session) : QObject(session) { TVODatabaseList::List().append(this); }
TVODatabase::~TVODatabase() { TVODatabaseList::List().removeOne(this); }
