/*
 * Shared helpers for the catalogue tests: they run a coroutine to its end from plain test code,
 * build rows to insert and pull single values or columns out of results. The query helpers block
 * through awaitTask, so they are meant for the test body and not for the inside of a coroutine.
 * The row builders fill only the fields the tests vary and leave the others unset.
 */
#pragma once

#include <sqlite3.h>
#include <QCoroTask>
#include <QStringList>
#include <exception>
#include <initializer_list>
#include <optional>
#include <string>

#include "catalogue/catalogue_database.h"
#include "catalogue/catalogue_schema.h"
#include "support/temp_home.h"

namespace torvane::test {

// QCoro::waitFor, but an exception of the task is rethrown here (QCoro 0.8's waitFor never returns
// when the task throws).
template <typename T>
T awaitTask(QCoro::Task<T> task) {
  // The exception is parked here because it must not leave the wrapping coroutine; it is thrown
  // again once waitFor has returned.
  std::exception_ptr error;
  if constexpr (std::is_void_v<T>) {
    QCoro::waitFor([&]() -> QCoro::Task<> {
      try {
        co_await task;
      } catch (...) {
        error = std::current_exception();
      }
    }());
    if (error) std::rethrow_exception(error);
  } else {
    // An optional, so that T needs no default constructor. It is filled unless the task threw, and
    // that case has left the function before the value is read.
    std::optional<T> result;
    QCoro::waitFor([&]() -> QCoro::Task<> {
      try {
        T value = co_await task;
        result.emplace(std::move(value));
      } catch (...) {
        error = std::current_exception();
      }
    }());
    if (error) std::rethrow_exception(error);
    return std::move(*result);
  }
}

// Runs SQL on a file directly with SQLite, outside any handle (building old files, inspecting).
inline void execSql(const QString& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.toUtf8().constData(), &db);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // The text is copied before SQLite's buffer is freed, and the file is closed before the throw,
  // so a failing statement leaves nothing open.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error(message);
}

inline QStringList columnNames(CatalogueDatabase& db, const QString& table) {
  QStringList names;
  for (const QVariantMap& row : awaitTask(db.rawSelect("PRAGMA table_info(\"" + table + "\")"))) {
    names << row.value("name").toString();
  }
  return names;
}

inline qint64 scalar(CatalogueDatabase& db, const QString& sql) {
  const QList<QVariantMap> rows = awaitTask(db.rawSelect(sql));
  // -1 stands for "no rows", which a count cannot return. A QVariantMap is sorted by key, so the
  // query should select a single column: with several, the alphabetically first name wins, not the
  // first one selected.
  return rows.isEmpty() ? -1 : rows.front().first().toLongLong();
}

// Dates and ratings are passed as text, just as they are sorted or parsed later, so "999" counts
// as newer than "1000".
inline MoviesCompanion movie(const QString& streamId, const QString& name, const QString& added,
                             const QString& rating = {}, const QString& categoryId = "1") {
  MoviesCompanion m;
  m.streamId = streamId;
  m.name = name;
  m.added = added;
  m.rating = rating;
  m.categoryId = categoryId;
  return m;
}

inline SeriesCompanion series(const QString& seriesId, const QString& name, const QString& lastModified,
                              const QString& categoryId = "1") {
  SeriesCompanion s;
  s.seriesId = seriesId;
  s.name = name;
  s.lastModified = lastModified;
  s.categoryId = categoryId;
  return s;
}

inline ChannelsCompanion channel(const QString& streamId, const QString& name,
                                 const QString& categoryId = "1") {
  ChannelsCompanion c;
  c.streamId = streamId;
  c.name = name;
  c.categoryId = categoryId;
  return c;
}

// One text field of each row of a list (QList or RowList).
template <typename Rows, typename Row>
QStringList field(const Rows& rows, QString Row::*member) {
  QStringList values;
  for (const Row& row : rows) values << row.*member;
  return values;
}

}  // namespace torvane::test
