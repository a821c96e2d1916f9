#include "titles/local_title_rows.h"

#include <exception>

#include "catalogue/catalogue_database.h"
#include "platform/json.h"

namespace torvane {
namespace {

// The text form of a column value: text as it is, whole reals without a fraction, NULL empty.
QString columnText(const SqliteStatement& statement, int column) {
  switch (sqlite3_column_type(statement.raw(), column)) {
    case SQLITE_NULL:
      return {};
    case SQLITE_FLOAT:
      return jsonText(Json(statement.real(column))).value_or(QString());
    default:
      return statement.text(column);
  }
}

std::vector<LocalTitleRow> readRows(SqliteConnection& connection, std::string_view sql) {
  std::vector<LocalTitleRow> rows;
  SqliteStatement statement = connection.prepare(sql);
  while (statement.step()) rows.push_back({columnText(statement, 0), columnText(statement, 1)});
  return rows;
}

}  // namespace

QCoro::Task<LocalTitleRows> readLocalTitleRows(CatalogueDatabase& database) {
  auto movies = database.runJob(
      [](SqliteConnection& c) { return readRows(c, "SELECT name, stream_id AS content_id FROM movies"); });
  auto series = database.runJob(
      [](SqliteConnection& c) { return readRows(c, "SELECT name, series_id AS content_id FROM series"); });
  // Both are awaited even when the first fails, so that no read outlives the call.
  LocalTitleRows rows;
  std::exception_ptr error;
  try {
    rows.movies = std::make_shared<const std::vector<LocalTitleRow>>(co_await movies);
  } catch (...) {
    error = std::current_exception();
  }
  try {
    rows.series = std::make_shared<const std::vector<LocalTitleRow>>(co_await series);
  } catch (...) {
    if (!error) error = std::current_exception();
  }
  if (error) std::rethrow_exception(error);
  co_return rows;
}

}  // namespace torvane
