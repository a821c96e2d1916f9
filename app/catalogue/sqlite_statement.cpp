/*
 * Wraps one prepared statement: the constructor compiles the SQL, the bind methods fill its
 * parameters, step() advances it and the column methods read the current row. Failures in
 * compiling, binding and stepping are thrown as DatabaseError with SQLite's message. A statement
 * that has stepped must be reset before new values are bound, and column values may be read only
 * after step() returned true.
 */
#include "catalogue/sqlite_statement.h"

#include <utility>

#include "catalogue/database_error.h"

namespace torvane {

namespace {
std::string errorText(sqlite3* db, int rc, const char* what) {
  std::string message = what;
  message += ": ";
  message += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return message;
}
}  // namespace

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db) {
  const int rc = sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &stmt_, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    throw DatabaseError(errorText(db, rc, "Cannot prepare statement"), sqlite3_extended_errcode(db));
  }
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    db_ = std::exchange(other.db_, nullptr);
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

SqliteStatement::~SqliteStatement() {
  sqlite3_finalize(stmt_);
}

void SqliteStatement::check(int rc, const char* what) const {
  if (rc != SQLITE_OK) throw DatabaseError(errorText(db_, rc, what), sqlite3_extended_errcode(db_));
}

void SqliteStatement::bindNull(int index) {
  check(sqlite3_bind_null(stmt_, index), "Cannot bind");
}

void SqliteStatement::bind(int index, qint64 value) {
  check(sqlite3_bind_int64(stmt_, index, value), "Cannot bind");
}

void SqliteStatement::bind(int index, double value) {
  check(sqlite3_bind_double(stmt_, index, value), "Cannot bind");
}

void SqliteStatement::bind(int index, const QString& value) {
  // SQLITE_STATIC: SQLite converts the UTF-16 text itself, no intermediate copy here.
  static const char16_t kEmpty[] = u"";
  // A null pointer would bind NULL rather than empty text, so an empty string points at a static
  // terminator.
  const void* data =
      value.isEmpty() ? static_cast<const void*>(kEmpty) : static_cast<const void*>(value.constData());
  // The length is in bytes, two for each UTF-16 unit: "abc" gives 6.
  check(sqlite3_bind_text16(stmt_, index, data, int(value.size() * 2), SQLITE_STATIC), "Cannot bind");
}

void SqliteStatement::bindText(int index, std::string_view utf8) {
  // A view without data also becomes empty text, not NULL. SQLite copies the bytes during the
  // call, so the caller's buffer may go at once.
  check(sqlite3_bind_text(stmt_, index, utf8.data() ? utf8.data() : "", int(utf8.size()), SQLITE_TRANSIENT),
        "Cannot bind");
}

void SqliteStatement::bind(int index, const SqlValue& value) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        // Without this branch a monostate would convert back to SqlValue and call this same
        // overload endlessly.
        if constexpr (std::is_same_v<T, std::monostate>) {
          bindNull(index);
        } else {
          bind(index, v);
        }
      },
      value);
}

bool SqliteStatement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw DatabaseError(errorText(db_, rc, "Statement failed"), sqlite3_extended_errcode(db_));
}

void SqliteStatement::run() {
  while (step()) {
  }
}

void SqliteStatement::runAndReset() {
  try {
    run();
  } catch (...) {
    // A failed run must be reset too, or SQLite would refuse the next bind on this statement.
    reset();
    throw;
  }
  reset();
}

void SqliteStatement::reset() {
  // The result is ignored because it only repeats the error of the last step. Bound values stay
  // until rebound or cleared.
  sqlite3_reset(stmt_);
}
void SqliteStatement::clearBindings() {
  sqlite3_clear_bindings(stmt_);
}

int SqliteStatement::columnCount() const {
  return sqlite3_column_count(stmt_);
}
const char* SqliteStatement::columnName(int column) const {
  return sqlite3_column_name(stmt_, column);
}
bool SqliteStatement::isNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::string_view SqliteStatement::textView(int column) const {
  // The text call comes first, since it may convert the value and so change the byte count. The
  // view points into SQLite's memory and ends with the next step, reset or conversion of the
  // column.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  const int size = sqlite3_column_bytes(stmt_, column);
  return data ? std::string_view(data, size_t(size)) : std::string_view();
}

QString SqliteStatement::text(int column) const {
  const std::string_view v = textView(column);
  return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

qint64 SqliteStatement::integer(int column) const {
  return sqlite3_column_int64(stmt_, column);
}
double SqliteStatement::real(int column) const {
  return sqlite3_column_double(stmt_, column);
}

SqlValue SqliteStatement::value(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL:
      return std::monostate{};
    case SQLITE_INTEGER:
      return integer(column);
    case SQLITE_FLOAT:
      return real(column);
    default:
      // Text and blobs both end here; a blob's bytes are read as UTF-8.
      return text(column);
  }
}

}  // namespace torvane
