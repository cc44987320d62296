// The ODBC link; see odbc.h.
#include "platform/database/odbc.h"

#include <sql.h>
#include <sqlext.h>

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "platform/database/dberrors.h"

namespace {

// The class holds its handles as void*; these two cast them back to the ODBC handle types for each
// call.
SQLHENV Env(void* h) { return static_cast<SQLHENV>(h); }
SQLHDBC Dbc(void* h) { return static_cast<SQLHDBC>(h); }

// Day 0 of the engine's day numbers.
const QDate kDayZero(1899, 12, 30);

// The first diagnostic record of a failed call: its SQLSTATE, the server's native error number and
// its message. All three stay empty or zero when no record can be read.
struct Diagnostic {
  QString state;
  int native = 0;
  QString text;
};

Diagnostic Diagnose(SQLSMALLINT type, SQLHANDLE handle) {
  Diagnostic d;
  SQLWCHAR state[6] = {};
  SQLINTEGER native = 0;
  SQLWCHAR text[1024] = {};
  SQLSMALLINT length = 0;
  // Only record 1 is read. The text buffer leaves room for a terminator, and length reports the
  // full message length, which may be more than what fit.
  if (SQL_SUCCEEDED(SQLGetDiagRecW(type, handle, 1, state, &native, text, 1023, &length))) {
    d.state = QString::fromUtf16(reinterpret_cast<const char16_t*>(state));
    d.native = int(native);
    // The clamp keeps a longer message from reading past the buffer: a 1500-character message
    // yields its first 1023 characters.
    d.text = QString::fromUtf16(reinterpret_cast<const char16_t*>(text), std::min<int>(length, 1023));
  }
  return d;
}

// The server's error in the engine's words.
[[noreturn]] void Raise(SQLSMALLINT type, SQLHANDLE handle) {
  const Diagnostic d = Diagnose(type, handle);
  // Native server error numbers are tested first and pick the engine's error code. Anything they
  // do not match falls to the SQLSTATE class, and then to a plain error carrying the server's
  // text.
  switch (d.native) {
    case 1205:  // lock wait timeout
    case 1213:  // deadlock
      EngineError(QString(dbtext::RecordLocked).arg(QStringLiteral("(server)"), QStringLiteral("another connection")) +
                      QStringLiteral("\n") + d.text,
                  nullptr, dbcode::RecordLocked);
    case 1062:  // duplicate key
      EngineError(QString::fromLatin1(dbtext::KeyViolation) + QStringLiteral("\n") + d.text, nullptr,
                  dbcode::KeyViolation);
    // These two native numbers are reported as a lost connection carrying the server's text.
    case 2006:
    case 2013:
      EngineError(QString(dbtext::LostConnection).arg(d.text), nullptr, dbcode::LostConnection);
    default: break;
  }
  // SQLSTATE class 08 is the standard connection-exception class, so any such state also becomes a
  // lost connection, whatever the native number.
  if (d.state.startsWith(u"08")) EngineError(QString(dbtext::LostConnection).arg(d.text), nullptr, dbcode::LostConnection);
  // With no diagnostic text at all, the message falls back to a fixed string.
  EngineError(d.text.isEmpty() ? QStringLiteral("ODBC error") : d.text);
}

// SQL_NO_DATA is let through because here it is a normal outcome: the end of a fetch, the end of
// SQLGetData pieces, or a searched statement that touched no rows.
void Check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle) {
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) Raise(type, handle);
}

// Copies the string's UTF-16 code units unchanged, without a terminator. Callers pass the length
// explicitly and cast the data to SQLWCHAR*, which relies on SQLWCHAR being two bytes wide.
std::u16string Wide(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())); }

// Maps a described column to the engine's field type. Character and binary columns up to 255 long
// become short fields; longer ones, or ones of unknown size (0), become memos or blobs.
// VARCHAR(100) gives ftString and VARCHAR(1000) gives ftMemo. SQL types not listed read as
// strings.
TFieldType TypeOf(SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT decimals) {
  switch (sqlType) {
    case SQL_CHAR: case SQL_VARCHAR: case SQL_WCHAR: case SQL_WVARCHAR:
      return size > 0 && size <= 255 ? ftString : ftMemo;
    case SQL_LONGVARCHAR: case SQL_WLONGVARCHAR: return ftMemo;
    case SQL_BIT: return ftBoolean;
    case SQL_TINYINT: case SQL_SMALLINT: return ftSmallint;
    case SQL_INTEGER: case SQL_BIGINT: return ftInteger;
    // Exact numerics with no decimals and fewer than 10 digits fit the engine's integer.
    // DECIMAL(9,0) gives ftInteger, while DECIMAL(10,0) or DECIMAL(9,2) gives ftFloat.
    case SQL_DECIMAL: case SQL_NUMERIC: return decimals == 0 && size < 10 ? ftInteger : ftFloat;
    case SQL_REAL: case SQL_FLOAT: case SQL_DOUBLE: return ftFloat;
    case SQL_TYPE_DATE: case SQL_DATE: return ftDate;
    case SQL_TYPE_TIME: case SQL_TIME: return ftTime;
    case SQL_TYPE_TIMESTAMP: case SQL_TIMESTAMP: return ftDateTime;
    case SQL_BINARY: case SQL_VARBINARY: return size > 0 && size <= 255 ? ftVarBytes : ftBlob;
    case SQL_LONGVARBINARY: return ftBlob;
    default: return ftString;
  }
}

// Turns a timestamp into the engine's day number: whole days since kDayZero plus the time as a
// fraction of a day. date=false drops the date part and time=false drops the time. For example,
// 1900-01-01 18:00 gives 2.75.
double DayNumber(const SQL_TIMESTAMP_STRUCT& t, bool date, bool time) {
  double days = 0;
  if (date) days = double(kDayZero.daysTo(QDate(t.year, t.month, t.day)));
  // ODBC keeps fraction in nanoseconds, hence the division by 1e9.
  if (time) days += (t.hour * 3600.0 + t.minute * 60.0 + t.second + t.fraction / 1e9) / 86400.0;
  return days;
}

// The inverse of DayNumber, to millisecond precision. floor keeps negative day numbers right:
// -0.25 is day -1 (1899-12-29) at 18:00, not day 0 minus six hours.
SQL_TIMESTAMP_STRUCT Timestamp(double days) {
  SQL_TIMESTAMP_STRUCT t{};
  const double whole = std::floor(days);
  const QDate d = kDayZero.addDays(qint64(whole));
  t.year = SQLSMALLINT(d.year());
  t.month = SQLUSMALLINT(d.month());
  t.day = SQLUSMALLINT(d.day());
  // Example: 2.75 gives whole 2 (1900-01-01) and ms 64800000, which is 18:00:00.000.
  qint64 ms = qint64(std::llround((days - whole) * 86400000.0));
  // Rounding a fraction just under one day can reach a full 86400000 ms. It is held at
  // 23:59:59.999 so the hour never becomes 24 and the date does not move.
  if (ms >= 86400000) ms = 86399999;
  t.hour = SQLUSMALLINT(ms / 3600000);
  t.minute = SQLUSMALLINT(ms / 60000 % 60);
  t.second = SQLUSMALLINT(ms / 1000 % 60);
  // Milliseconds become nanoseconds, the unit of ODBC's fraction field.
  t.fraction = SQLUINTEGER(ms % 1000 * 1000000);
  return t;
}

// One statement handle, freed on every way out.
class Statement {
 public:
  // If allocation fails, Check raises from the constructor, so the destructor never runs and h_ is
  // still null.
  explicit Statement(SQLHDBC dbc) {
    Check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h_), SQL_HANDLE_DBC, dbc);
  }
  ~Statement() {
    if (h_) SQLFreeHandle(SQL_HANDLE_STMT, h_);
  }
  // Public so that Run can hand the handle over to the prepared cache by setting it to null, which
  // stops the destructor from freeing it.
  SQLHSTMT h_ = nullptr;
};

// The bound values of one run, kept alive until it ends.
struct Bound {
  std::u16string text;
  QByteArray bytes;
  SQLBIGINT whole = 0;
  double real = 0;
  SQL_TIMESTAMP_STRUCT stamp{};
  // The byte length of text or bytes, or SQL_NULL_DATA for a null. Numbers and timestamps are
  // bound without an indicator.
  SQLLEN indicator = 0;
};

// Binds params[i] to placeholder i+1 as an input parameter, with the C and SQL types chosen from
// the QVariant's type. Any failing bind raises through Check with the statement's diagnostics.
void BindAll(SQLHSTMT h, const std::vector<QVariant>& params, std::vector<Bound>& bound) {
  // Sized once before any bind and never grown afterwards, so the addresses handed to
  // SQLBindParameter stay valid. The driver reads them at execute time, and the caller keeps the
  // vector alive through execute and fetch.
  bound.resize(params.size());
  for (size_t i = 0; i < params.size(); ++i) {
    const QVariant& v = params[i];
    Bound& b = bound[i];
    const SQLUSMALLINT n = SQLUSMALLINT(i + 1);
    SQLRETURN rc;
    // An invalid QVariant and a null one both bind as SQL NULL, typed as a one-character wide
    // varchar with no buffer.
    if (!v.isValid() || v.isNull()) {
      b.indicator = SQL_NULL_DATA;
      rc = SQLBindParameter(h, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1, 0, nullptr, 0, &b.indicator);
    } else {
      switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        // Every integer kind and Bool bind as a signed 64-bit integer; true travels as 1 and false
        // as 0.
        case QMetaType::Bool:
          b.whole = v.toLongLong();
          rc = SQLBindParameter(h, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &b.whole, 0, nullptr);
          break;
        case QMetaType::Double: case QMetaType::Float:
          b.real = v.toDouble();
          rc = SQLBindParameter(h, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &b.real, 0, nullptr);
          break;
        case QMetaType::QDateTime: case QMetaType::QDate: {
          const QDateTime dt = v.toDateTime();
          // Dates and date-times go through the day number and back, so they take Timestamp's
          // millisecond rounding. A QDate becomes midnight of that day.
          b.stamp = Timestamp(kDayZero.daysTo(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0);
          // Column size 23 with 3 decimals is the "yyyy-mm-dd hh:mm:ss.fff" form, that is,
          // millisecond precision.
          rc = SQLBindParameter(h, n, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3, &b.stamp,
                                0, nullptr);
          break;
        }
        case QMetaType::QByteArray:
          b.bytes = v.toByteArray();
          b.indicator = SQLLEN(b.bytes.size());
          // An empty array still declares a column size of 1, while its indicator of 0 sends zero
          // bytes.
          rc = SQLBindParameter(h, n, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                                SQLULEN(std::max<qsizetype>(1, b.bytes.size())), 0, b.bytes.data(), b.indicator,
                                &b.indicator);
          break;
        default:
          b.text = Wide(v.toString());
          // Indicators count bytes, not characters: 10 UTF-16 units give 20.
          b.indicator = SQLLEN(b.text.size() * sizeof(char16_t));
          // Text longer than 4000 units is declared as long wide text, shorter text as wide
          // varchar. The declared size is counted in characters.
          rc = SQLBindParameter(h, n, SQL_PARAM_INPUT, SQL_C_WCHAR,
                                b.text.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR,
                                SQLULEN(std::max<size_t>(1, b.text.size())), 0, b.text.data(), b.indicator,
                                &b.indicator);
          break;
      }
    }
    Check(rc, SQL_HANDLE_STMT, h);
  }
}

// Reads one column of the current row with SQLGetData, in the C type the field type calls for. SQL
// NULL becomes an invalid QVariant. Integers come back as qint64, reals and dates as double, bytes
// as QByteArray and everything else as QString.
QVariant ReadColumnValue(SQLHSTMT h, SQLUSMALLINT column, SQLSMALLINT sqlType, TFieldType type) {
  SQLLEN indicator = 0;
  switch (type) {
    case ftBoolean: case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: {
      SQLBIGINT v = 0;
      Check(SQLGetData(h, column, SQL_C_SBIGINT, &v, 0, &indicator), SQL_HANDLE_STMT, h);
      return indicator == SQL_NULL_DATA ? QVariant() : QVariant(qint64(v));
    }
    case ftFloat: case ftCurrency: case ftBCD: {
      double v = 0;
      Check(SQLGetData(h, column, SQL_C_DOUBLE, &v, 0, &indicator), SQL_HANDLE_STMT, h);
      return indicator == SQL_NULL_DATA ? QVariant() : QVariant(v);
    }
    case ftDate: case ftTime: case ftDateTime: {
      SQL_TIMESTAMP_STRUCT t{};
      // TIME columns are read as a time structure and copied into an otherwise zero timestamp,
      // because their date part is not used.
      if (sqlType == SQL_TYPE_TIME || sqlType == SQL_TIME) {
        SQL_TIME_STRUCT tm{};
        Check(SQLGetData(h, column, SQL_C_TYPE_TIME, &tm, sizeof tm, &indicator), SQL_HANDLE_STMT, h);
        t.hour = tm.hour;
        t.minute = tm.minute;
        t.second = tm.second;
      } else {
        Check(SQLGetData(h, column, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &indicator), SQL_HANDLE_STMT, h);
      }
      if (indicator == SQL_NULL_DATA) return QVariant();
      // ftDate keeps only the whole days, ftTime only the fraction, and ftDateTime both.
      return DayNumber(t, type != ftTime, type != ftDate);
    }
    case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftTypedBinary: case ftParadoxOle:
    case ftDBaseOle: {
      QByteArray out;
      char chunk[8192];
      // Long values arrive in pieces. SQL_SUCCESS_WITH_INFO means the chunk was filled and more
      // remains, SQL_SUCCESS means this was the last piece, and SQL_NO_DATA means nothing was
      // left.
      for (;;) {
        SQLRETURN rc = SQLGetData(h, column, SQL_C_BINARY, chunk, sizeof chunk, &indicator);
        if (rc == SQL_NO_DATA) break;
        Check(rc, SQL_HANDLE_STMT, h);
        if (indicator == SQL_NULL_DATA) return QVariant();
        // The indicator gives the length still to come, not the amount copied. A 20000-byte value
        // reads 8192 (indicator 20000), then 8192 (11808), then 3616 with SQL_SUCCESS.
        const qsizetype got = indicator == SQL_NO_TOTAL || indicator > SQLLEN(sizeof chunk) ? qsizetype(sizeof chunk)
                                                                                              : qsizetype(indicator);
        out.append(chunk, got);
        if (rc == SQL_SUCCESS) break;
      }
      return out;
    }
    default: {
      QString out;
      char16_t chunk[4096];
      for (;;) {
        SQLRETURN rc = SQLGetData(h, column, SQL_C_WCHAR, chunk, sizeof chunk, &indicator);
        if (rc == SQL_NO_DATA) break;
        Check(rc, SQL_HANDLE_STMT, h);
        if (indicator == SQL_NULL_DATA) return QVariant();
        // The driver ends each piece of wide text with a terminator, so a full chunk carries 4095
        // characters, not 4096.
        const qsizetype room = qsizetype(sizeof chunk / sizeof(char16_t)) - 1;
        // The indicator is in bytes and is halved to get characters: a 5000-character value reads
        // as 4095 and then 905.
        const qsizetype got = indicator == SQL_NO_TOTAL || indicator / 2 > room ? room : qsizetype(indicator / 2);
        out.append(QStringView(chunk, got));
        if (rc == SQL_SUCCESS) break;
      }
      return out;
    }
  }
}

}  // namespace

// A constructor that throws does not run the destructor, so each failure path frees the handles
// made so far before raising.
OdbcConnection::OdbcConnection(const QString& connectionString) {
  SQLHENV env = nullptr;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
    EngineError(QString(dbtext::DriverNotAvailable).arg(QStringLiteral("ODBC")));
  env_ = env;
  // ODBC 3 behaviour must be set on the environment before a connection handle is allocated from
  // it.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLHDBC dbc = nullptr;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    EngineError(QString(dbtext::DriverNotAvailable).arg(QStringLiteral("ODBC")));
  }
  dbc_ = dbc;
  // Sets a 10-second login timeout. The value goes in the pointer argument, as ODBC integer
  // attributes require.
  SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(10), 0);
  std::u16string in = Wide(connectionString);
  SQLWCHAR out[1024];
  SQLSMALLINT outLength = 0;
  // SQL_DRIVER_NOPROMPT never shows a dialog, so the connection string must be complete. The
  // completed string written to out is not used.
  SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(in.data()), SQLSMALLINT(in.size()), out,
                                   1023, &outLength, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(rc)) {
    const Diagnostic d = Diagnose(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    // The members are cleared so that nothing later sees freed handles.
    dbc_ = env_ = nullptr;
    // SQLSTATE class 28 (invalid authorization) is raised with code 0; every other connect failure
    // is raised as a lost connection.
    EngineError(QStringLiteral("Unable to connect to the database.\n%1").arg(d.text), nullptr,
                d.state.startsWith(u"28") ? 0 : dbcode::LostConnection);
  }
  SQLWCHAR q[4] = {};
  SQLSMALLINT qLength = 0;
  // Reads the identifier quote character the driver reports. A space means the driver supports no
  // quoting, and anything at or below a space keeps the default double quote.
  if (SQL_SUCCEEDED(SQLGetInfoW(dbc, SQL_IDENTIFIER_QUOTE_CHAR, q, sizeof q, &qLength)) && q[0] > 32)
    quote_ = QChar(char16_t(q[0]));
}

namespace {

// Statements with values, prepared once per connection and text and run
// again with new values: a write is then one round trip to the server.
std::unordered_map<void*, std::unordered_map<QString, SQLHSTMT>>& OdbcPreparedStatements() {
  // Keyed by connection handle, then by SQL text. The cache owns these handles and frees them when
  // their connection forgets them or when that connection's entry is emptied.
  static std::unordered_map<void*, std::unordered_map<QString, SQLHSTMT>> byConnection;
  return byConnection;
}

// When a connection already holds this many statements and a new text arrives, all of them are
// freed at once, not just the oldest.
constexpr size_t OdbcPreparedLimit = 64;

void OdbcForgetPrepared(void* dbc) {
  auto& all = OdbcPreparedStatements();
  auto it = all.find(dbc);
  if (it == all.end()) return;
  // The statement handles are freed before their connection handle goes.
  for (auto& [text, h] : it->second) SQLFreeHandle(SQL_HANDLE_STMT, h);
  all.erase(it);
}

}  // namespace

OdbcConnection::~OdbcConnection() {
  // Prepared statements belong to this connection handle, so they are freed first.
  OdbcForgetPrepared(dbc_);
  if (dbc_) {
    // An open transaction is rolled back before disconnecting, so no pending work is left to the
    // driver's disconnect handling.
    if (inTransaction_) SQLEndTran(SQL_HANDLE_DBC, Dbc(dbc_), SQL_ROLLBACK);
    SQLDisconnect(Dbc(dbc_));
    SQLFreeHandle(SQL_HANDLE_DBC, Dbc(dbc_));
  }
  if (env_) SQLFreeHandle(SQL_HANDLE_ENV, Env(env_));
}

OdbcConnection::Result OdbcConnection::Run(const QString& sql, const std::vector<QVariant>& params) {
  // Without parameters, the text runs directly on a fresh handle, which own frees on every way out
  // of Run.
  std::optional<Statement> own;
  SQLHSTMT h = nullptr;
  std::vector<Bound> bound;
  SQLRETURN rc;
  if (params.empty()) {
    own.emplace(Dbc(dbc_));
    h = own->h_;
    std::u16string text = Wide(sql);
    rc = SQLExecDirectW(h, reinterpret_cast<SQLWCHAR*>(text.data()), SQLINTEGER(text.size()));
  } else {
    // Creates the connection's entry on first use.
    auto& prepared = OdbcPreparedStatements()[dbc_];
    auto it = prepared.find(sql);
    if (it == prepared.end()) {
      if (prepared.size() >= OdbcPreparedLimit) {
        for (auto& [text, old] : prepared) SQLFreeHandle(SQL_HANDLE_STMT, old);
        prepared.clear();
      }
      Statement made(Dbc(dbc_));
      std::u16string text = Wide(sql);
      Check(SQLPrepareW(made.h_, reinterpret_cast<SQLWCHAR*>(text.data()), SQLINTEGER(text.size())), SQL_HANDLE_STMT,
            made.h_);
      it = prepared.emplace(sql, made.h_).first;
      made.h_ = nullptr;  // the cache owns it now
    }
    h = it->second;
    // A cached handle may still have an open cursor from its last run, so it is closed. The old
    // bindings are dropped too, because they pointed into the Bound vector of an earlier call,
    // which no longer exists.
    SQLFreeStmt(h, SQL_CLOSE);
    SQLFreeStmt(h, SQL_RESET_PARAMS);
    BindAll(h, params, bound);
    rc = SQLExecute(h);
  }
  // An execution failure raises with the statement's diagnostics; SQL_NO_DATA goes on.
  Check(rc, SQL_HANDLE_STMT, h);
  Result result;
  SQLSMALLINT count = 0;
  Check(SQLNumResultCols(h, &count), SQL_HANDLE_STMT, h);
  // No result columns means an INSERT, UPDATE, DELETE or DDL statement. SQL_NO_DATA (no row
  // matched) reports 0 rows; otherwise the driver's row count is used, or -1 if it has none.
  if (count == 0) {
    SQLLEN affected = -1;
    if (rc != SQL_NO_DATA) SQLRowCount(h, &affected);
    result.RowsAffected = rc == SQL_NO_DATA ? 0 : qint64(affected);
    return result;
  }
  std::vector<SQLSMALLINT> sqlTypes(static_cast<size_t>(count));
  // ODBC numbers columns from 1. sqlTypes keeps each column's SQL type for ReadColumnValue, which
  // needs it to tell TIME columns apart.
  for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c) {
    SQLWCHAR name[256] = {};
    SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
    SQLULEN size = 0;
    Check(SQLDescribeColW(h, c, name, 255, &nameLength, &type, &size, &decimals, &nullable), SQL_HANDLE_STMT,
          h);
    Column col;
    col.Name = QString::fromUtf16(reinterpret_cast<const char16_t*>(name), std::min<int>(nameLength, 255));
    col.Type = TypeOf(type, size, decimals);
    // The size is kept only for the short string and byte types, where it is the declared length.
    col.Size = col.Type == ftString || col.Type == ftVarBytes ? int(size) : 0;
    result.Columns.push_back(col);
    sqlTypes[c - 1] = type;
  }
  // Every row is read into memory before Run returns. Within a row, columns are read in ascending
  // order, the only order SQLGetData allows on drivers without any-order support.
  for (;;) {
    rc = SQLFetch(h);
    if (rc == SQL_NO_DATA) break;
    Check(rc, SQL_HANDLE_STMT, h);
    std::vector<QVariant> row(static_cast<size_t>(count));
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c)
      row[c - 1] = ReadColumnValue(h, c, sqlTypes[c - 1], result.Columns[c - 1].Type);
    result.Rows.push_back(std::move(row));
  }
  return result;
}

qint64 OdbcConnection::Execute(const QString& sql, const std::vector<QVariant>& params) {
  return Run(sql, params).RowsAffected;
}

QString OdbcConnection::Quote(const QString& name) const {
  QString inner = name;
  // Each quote character inside the name is doubled: with a backtick as the quote, a`b becomes
  // `a``b`.
  inner.replace(quote_, QString(2, quote_));
  return quote_ + inner + quote_;
}

void OdbcConnection::Begin() {
  if (inTransaction_) EngineError(dbtext::TransactionActive);
  // A transaction means autocommit is switched off; the flag is set only once that has succeeded.
  Check(SQLSetConnectAttr(Dbc(dbc_), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
        SQL_HANDLE_DBC, dbc_);
  inTransaction_ = true;
}

void OdbcConnection::Commit() {
  if (!inTransaction_) EngineError(dbtext::NoTransaction);
  // The flag and autocommit are reset before the result is checked, so a failing commit still
  // leaves the connection outside a transaction and in autocommit mode.
  inTransaction_ = false;
  SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, Dbc(dbc_), SQL_COMMIT);
  SQLSetConnectAttr(Dbc(dbc_), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  Check(rc, SQL_HANDLE_DBC, dbc_);
}

void OdbcConnection::Rollback() {
  if (!inTransaction_) EngineError(dbtext::NoTransaction);
  inTransaction_ = false;
  SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, Dbc(dbc_), SQL_ROLLBACK);
  SQLSetConnectAttr(Dbc(dbc_), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  Check(rc, SQL_HANDLE_DBC, dbc_);
}

QStringList OdbcConnection::TableNames() {
  QStringList names;
  // The first column of each row is a table name; the list is sorted ignoring case.
  for (const auto& row : Run(QStringLiteral("SHOW TABLES")).Rows) names << row[0].toString();
  names.sort(Qt::CaseInsensitive);
  return names;
}

bool OdbcConnection::TableExists(const QString& table) {
  // DATABASE() limits the search to the connection's current database, and the table name travels
  // as a bound value.
  return !Run(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = DATABASE() AND "
                             "table_name = ?"),
              {table})
              .Rows.empty();
}

QStringList OdbcConnection::PrimaryKey(const QString& table) {
  QStringList columns;
  // Returns the primary key's columns in key order; a table without one gives an empty list.
  const Result r = Run(QStringLiteral("SELECT column_name FROM information_schema.key_column_usage WHERE "
                                      "table_schema = DATABASE() AND table_name = ? AND constraint_name = 'PRIMARY' "
                                      "ORDER BY ordinal_position"),
                       {table});
  for (const auto& row : r.Rows) columns << row[0].toString();
  return columns;
}

QString ServerColumnType(const TFieldDef& def) {
  switch (def.DataType) {
    // A size of 0 or less still yields VARCHAR(1).
    case ftString: return QStringLiteral("VARCHAR(%1)").arg(std::max(1, def.Size));
    case ftSmallint: return QStringLiteral("SMALLINT");
    case ftInteger: return QStringLiteral("INT");
    case ftWord: return QStringLiteral("INT");
    case ftBoolean: return QStringLiteral("BOOLEAN");
    case ftFloat: case ftCurrency: return QStringLiteral("DOUBLE");
    case ftBCD: return QStringLiteral("DECIMAL(32,8)");
    case ftDate: return QStringLiteral("DATE");
    case ftTime: return QStringLiteral("TIME");
    // Three fractional digits match the millisecond precision that values are bound with.
    case ftDateTime: return QStringLiteral("DATETIME(3)");
    case ftBytes: case ftVarBytes: return QStringLiteral("VARBINARY(%1)").arg(std::max(1, def.Size));
    case ftAutoInc: return QStringLiteral("INT AUTO_INCREMENT");
    case ftMemo: case ftFmtMemo: return QStringLiteral("LONGTEXT");
    // Every type not listed above, blobs among them, becomes LONGBLOB.
    default: return QStringLiteral("LONGBLOB");
  }
}

QString OdbcValue(const QString& value) {
  // Values without any of these characters are returned as they are.
  if (!value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') && !value.contains(u'=')) return value;
  QString inner = value;
  // Inside the braces only closing braces are doubled: a;b} becomes {a;b}}}.
  inner.replace(u'}', QStringLiteral("}}"));
  return u'{' + inner + u'}';
}
