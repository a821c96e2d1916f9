#pragma once

#include <QString>
#include <sqlite3.h>
#include <string_view>

#include "catalogue/sqlite_statement.h"

namespace torvane {

// One sqlite3* (RAII), used by exactly one thread: a handle's worker.
class SqliteConnection {
 public:
  SqliteConnection() = default;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;
  ~SqliteConnection() { close(); }

  // Opens (creating when missing) the file; throws DatabaseError.
  void open(const QString& path);
  void close();
  bool isOpen() const { return db_ != nullptr; }

  // Runs constant SQL text (no parameters; several statements allowed).
  void execute(std::string_view sql);
  SqliteStatement prepare(std::string_view sql) { return SqliteStatement(db_, sql); }

  int userVersion();
  void setUserVersion(int version);
  qint64 changes() const { return sqlite3_changes64(db_); }
  qint64 lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }
  bool inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

  sqlite3* raw() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace torvane
