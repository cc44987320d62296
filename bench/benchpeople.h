// The PEOPLE table the record and data-select benchmarks share: NAME keys
// "K0000000"... and AGE n % 90, put in through one SQLite transaction (columns
// by field position, as the table file lays them out).
#pragma once

#include <QString>
#include <sqlite3.h>

#include <stdexcept>

#include "platform/database/database.h"

inline QString PeopleKey(int n) { return QStringLiteral("K%1").arg(n, 7, 10, QLatin1Char('0')); }

inline void FillPeopleRows(const QString& tableFile, int records) {
  sqlite3* db = nullptr;
  sqlite3_open(tableFile.toUtf8().constData(), &db);
  RegisterKeyCollations(db);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO \"records\" (\"f2\", \"f3\") VALUES (?, ?)", -1, &insert, nullptr);
  for (int i = 0; i < records; ++i) {
    const QByteArray key = PeopleKey(i).toUtf8();
    sqlite3_bind_text(insert, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 2, i % 90);
    if (sqlite3_step(insert) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error("commit");
  sqlite3_close(db);
}
