/*
 * Owns the lifetime of one SQLite handle and runs parameterless SQL on it. A handle reaches `db_`
 * only after a successful open, and closing drops it together with the attachments. SQLite
 * failures in opening and executing become DatabaseError with the extended result code.
 */
#include "catalogue/sqlite_connection.h"

#include <string>

#include "catalogue/database_error.h"

namespace torvane {

void SqliteConnection::open(const QString& path) {
  close();
  const QByteArray file = path.toUtf8();
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.constData(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite may hand back a handle even when opening fails; its message and code must be read
  // before it is closed.
  if (rc != SQLITE_OK) {
    std::string message = "Cannot open the catalogue database: ";
    message += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    sqlite3_close_v2(db);
    throw DatabaseError(message, code);
  }
  sqlite3_extended_result_codes(db, 1);
  db_ = db;
}

void SqliteConnection::close() {
  attachments_.clear();
  if (db_) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

void SqliteConnection::execute(std::string_view sql) {
  if (!db_) throw DatabaseError("The catalogue database is not open");
  // sqlite3_exec needs a terminated string, which a string_view does not promise.
  const std::string text(sql);
  char* error = nullptr;
  const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = "Statement failed: ";
    message += error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    throw DatabaseError(message, sqlite3_extended_errcode(db_));
  }
}

SqliteConnection::DataVersion SqliteConnection::dataVersion() {
  SqliteStatement statement = prepare("PRAGMA data_version");
  // -1 stands for no row; the change count covers this connection only.
  const qint64 file = statement.step() ? statement.integer(0) : -1;
  return {file, sqlite3_total_changes64(db_)};
}

int SqliteConnection::userVersion() {
  SqliteStatement statement = prepare("PRAGMA user_version");
  return statement.step() ? int(statement.integer(0)) : 0;
}

void SqliteConnection::setUserVersion(int version) {
  // PRAGMA takes no parameters; the text is built from an integer only.
  execute("PRAGMA user_version = " + std::to_string(version));
}

}  // namespace torvane
