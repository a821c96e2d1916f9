#pragma once

#include <sqlite3.h>
#include <QString>
#include <string>
#include <string_view>

#include "catalogue/sql_value.h"

namespace torvane {

// One prepared statement (RAII). Parameters are numbered from 1, result columns from 0.
// Text bound from a QString is bound without a copy: the QString must outlive the next step().
class SqliteStatement {
 public:
  SqliteStatement() = default;
  SqliteStatement(sqlite3* db, std::string_view sql);
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  ~SqliteStatement();

  void bindNull(int index);
  void bind(int index, qint64 value);
  void bind(int index, double value);
  void bind(int index, bool value) { bind(index, qint64(value ? 1 : 0)); }
  void bind(int index, const QString& value);
  // UTF-8 text, copied by SQLite.
  void bindText(int index, std::string_view utf8);
  void bind(int index, const SqlValue& value);

  // Runs one step: true when a row is ready, false when done. Throws DatabaseError on failure.
  bool step();
  // Runs to completion, ignoring result rows.
  void run();
  // run(), then reset() for the next bindings, also when the run throws.
  void runAndReset();
  void reset();
  void clearBindings();

  int columnCount() const;
  const char* columnName(int column) const;
  bool isNull(int column) const;
  QString text(int column) const;
  std::string_view textView(int column) const;
  qint64 integer(int column) const;
  double real(int column) const;
  SqlValue value(int column) const;

  sqlite3_stmt* raw() const { return stmt_; }

 private:
  void check(int rc, const char* what) const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace torvane
