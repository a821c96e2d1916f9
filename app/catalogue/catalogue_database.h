#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "catalogue/category_type.h"
#include "catalogue/channel.h"
#include "catalogue/channel_categories_companion.h"
#include "catalogue/channel_category.h"
#include "catalogue/channels_companion.h"
#include "catalogue/database_worker.h"
#include "catalogue/movie_list.h"
#include "catalogue/movies_companion.h"
#include "catalogue/movy.h"
#include "catalogue/select_query.h"
#include "catalogue/series_companion.h"
#include "catalogue/sery.h"
#include "catalogue/sort_types.h"
#include "catalogue/statement_gate.h"
#include "catalogue/table_statements.h"
#include "catalogue/worker_call.h"

namespace torvane {

class CatalogueDatabase;

template <typename Body>
using TransactionResult = typename std::invoke_result_t<Body&, CatalogueDatabase&>::value_type;

// A handle on the catalogue database ("velmora.sqlite" in the documents folder, or a given file).
//
// Making a handle costs nothing: the worker thread starts and the file opens (with its schema
// brought to version 3) at the first statement. Each handle has its own worker thread and SQLite
// connection; its statements run there one at a time, in the order they were issued, and their
// results resume the awaiting coroutine on the issuing thread (the UI thread). Use a handle from one
// thread only.
//
// transaction() runs an asynchronous body inside BEGIN IMMEDIATE ... COMMIT (ROLLBACK when the body
// throws); the body receives a view of the handle whose statements run inside the transaction, and a
// transaction on that view is a savepoint. Statements issued on the handle itself while the
// transaction runs wait until it has ended.
//
// Several handles share the file through WAL: readers are not blocked by another handle's write
// transaction; a writer waits up to the busy time-out and then fails as busy.
class CatalogueDatabase {
 public:
  static constexpr int kBusyTimeoutMs = 5000;

  CatalogueDatabase();
  explicit CatalogueDatabase(QString filePath);
  CatalogueDatabase(const CatalogueDatabase&) = delete;
  CatalogueDatabase& operator=(const CatalogueDatabase&) = delete;
  // Pending statements finish on the worker (their results are dropped when their callers are gone);
  // the connection closes and the worker ends once nothing uses it any more.
  ~CatalogueDatabase();

  bool workerStarted() const;
  bool connectionOpen() const;
  bool isClosed() const;

  // Runs `job(SqliteConnection&)` on the worker, in order with the other statements (inside the
  // transaction when called on a transaction view); returns its result.
  template <typename Fn>
  QCoro::Task<std::invoke_result_t<Fn&, SqliteConnection&>> runJob(Fn job);

  template <typename R>
  QCoro::Task<QList<R>> select(SelectQuery query) {
    return runJob([query = std::move(query)](SqliteConnection& c) { return selectRows<R>(c, query); });
  }
  // The first row (LIMIT 1), or none.
  template <typename R>
  QCoro::Task<std::optional<R>> selectSingle(SelectQuery query) {
    query.limit = 1;
    return runJob([query = std::move(query)](SqliteConnection& c) -> std::optional<R> {
      QList<R> rows = selectRows<R>(c, query);
      if (rows.isEmpty()) return std::nullopt;
      return std::move(rows.front());
    });
  }
  // Sets the present columns of `values` on the rows `where` selects; the count changed (0 when no
  // column is present).
  template <typename C>
  QCoro::Task<qint64> update(std::vector<EqualityTerm> where, C values) {
    return runJob([where = std::move(where), values = std::move(values)](SqliteConnection& c) {
      return updateRows(c, C::table(), where, values.toColumns());
    });
  }
  // Inserts one partial row; its new id.
  template <typename C>
  QCoro::Task<qint64> insert(C row, InsertMode mode = InsertMode::insert) {
    return runJob([row = std::move(row), mode](SqliteConnection& c) {
      return insertRow(c, C::table(), row.toColumns(), mode);
    });
  }
  // Batch insert with one prepared statement re-bound per row; in its own transaction unless one is
  // already open on the connection.
  template <typename C>
  QCoro::Task<> insertAll(std::vector<C> rows, InsertMode mode = InsertMode::insertOrReplace) {
    return runJob([rows = std::move(rows), mode](SqliteConnection& c) {
      inOwnTransaction(c, [&] { insertRows(c, rows, mode); });
    });
  }
  QCoro::Task<qint64> deleteAll(const TableInfo& table);
  // Constant SQL only (no parameters, nothing from outside).
  QCoro::Task<QList<QVariantMap>> rawSelect(QString sql);
  QCoro::Task<> rawExecute(QString sql);

  template <typename Body>
  QCoro::Task<TransactionResult<Body>> transaction(Body body);

  // Closes the connection and ends the worker, after any running transaction; later statements fail.
  QCoro::Task<> close();

  // Channels and categories.
  QCoro::Task<QList<Channel>> getAllChannels();
  QCoro::Task<QList<Channel>> getChannelsByCategory(QString categoryId);
  QCoro::Task<QList<Channel>> getFavouriteChannels();
  QCoro::Task<QList<Channel>> getFirstChannels();
  QCoro::Task<bool> isChannelFavourite(QString streamId);
  QCoro::Task<> setChannelFavourite(QString streamId, bool isFavourite);
  QCoro::Task<QList<ChannelCategory>> getVisibleCategories(CategoryType type);

  // Movies. List reads are folded to one row per title; a MovieList builds each Movy as it is read.
  QCoro::Task<std::optional<Movy>> getMovieByStreamId(QString streamId);
  QCoro::Task<MovieList> getAllMovies(MovieSortType sort);
  QCoro::Task<MovieList> getMoviesByCategory(QString categoryId, MovieSortType sort);
  QCoro::Task<MovieList> getFavouriteMovies(MovieSortType sort);
  QCoro::Task<MovieList> getWatchedMovies(MovieSortType sort);
  // The first `count` titles of getAllMovies(sort), read through the `added` index without the
  // whole-table read that a fresh handle's first getAllMovies makes: a screen paints its first
  // screenful while the whole list is read. None for the sorts that index does not serve.
  QCoro::Task<std::optional<QList<Movy>>> getAllMoviesHead(MovieSortType sort, int count);
  QCoro::Task<MovieList> getAllMoviesRecentFirst();
  QCoro::Task<MovieList> getFavouriteMoviesRecentFirst();
  QCoro::Task<MovieList> getWatchedMoviesRecentFirst();
  QCoro::Task<QList<Movy>> getNewestMovies();
  QCoro::Task<> setMovieFavourite(QString streamId, bool isFavourite);
  QCoro::Task<> setMovieWatched(QString streamId, bool isWatched);
  QCoro::Task<> setMovieProgress(QString streamId, qint64 progressSeconds, qint64 durationSeconds,
                                 qint64 lastWatchedAt);

  // Series. List reads are folded to one row per title.
  QCoro::Task<std::optional<Sery>> getSeriesBySeriesId(QString seriesId);
  QCoro::Task<QList<Sery>> getAllSeries();
  QCoro::Task<QList<Sery>> getSeriesByCategory(QString categoryId);
  QCoro::Task<QList<Sery>> getFavouriteSeries();
  QCoro::Task<QList<Sery>> getWatchedSeries();
  QCoro::Task<QList<Sery>> getNewestSeries();
  QCoro::Task<> setSeriesFavourite(QString seriesId, bool isFavourite);
  QCoro::Task<> setSeriesWatched(QString seriesId, bool isWatched);

  // Watch history: clears every movie's watched flag and resume point and every series' flag, in
  // one transaction.
  QCoro::Task<> clearWatchHistory();

  // Page size and title count of getNewestMovies / getNewestSeries.
  static constexpr int kNewestPageSize = 100;
  static constexpr int kNewestTitleCount = 20;

  // Runs `body` in a transaction of its own unless the connection is already in one (worker side).
  template <typename F>
  static void inOwnTransaction(SqliteConnection& connection, F&& body);

 private:
  struct Level {
    int depth = 0;
    bool ended = false;
    StatementGate gate;
  };
  struct Core {
    explicit Core(QString path);
    QString path;
    bool closed = false;
    std::shared_ptr<Level> top;
    DatabaseWorker worker;  // last: its destructor joins the thread before the rest goes
  };

  CatalogueDatabase(std::shared_ptr<Core> core, std::shared_ptr<Level> level);

  // Waits at the level's gate; throws when the handle is closed or the transaction has ended.
  static QCoro::Task<> enter(std::shared_ptr<Core> core, std::shared_ptr<Level> level);
  static void openConnection(const QString& path, SqliteConnection& connection);
  static void beginTransaction(SqliteConnection& connection, int depth);
  static void commitTransaction(SqliteConnection& connection, int depth);
  static void rollbackTransaction(SqliteConnection& connection, int depth);

  std::shared_ptr<Core> core_;
  std::shared_ptr<Level> level_;
};

// A screen's own handle (opens at its first statement).
std::shared_ptr<CatalogueDatabase> createScreenDatabase();
// The handle a details screen was given, else a new one of its own.
std::shared_ptr<CatalogueDatabase> resolveDetailsDatabase(std::shared_ptr<CatalogueDatabase> given);
// Closes the handle's connection and worker; completes when closed.
QCoro::Task<> closeCatalogueDatabase(std::shared_ptr<CatalogueDatabase> database);

// ---- templates ----

template <typename Fn>
QCoro::Task<std::invoke_result_t<Fn&, SqliteConnection&>> CatalogueDatabase::runJob(Fn job) {
  using T = std::invoke_result_t<Fn&, SqliteConnection&>;
  // Copies: the coroutine must not touch `this` after its first suspension.
  std::shared_ptr<Core> core = core_;
  std::shared_ptr<Level> level = level_;
  co_await enter(core, level);
  auto onConnection = [job = std::move(job)](DatabaseWorker& worker) mutable -> T {
    return job(worker.connection());
  };
  WorkerCall<T, decltype(onConnection)> call(core->worker, std::move(onConnection));
  if constexpr (std::is_void_v<T>) {
    co_await call;
  } else {
    T result = co_await call;
    co_return result;
  }
}

template <typename Body>
QCoro::Task<TransactionResult<Body>> CatalogueDatabase::transaction(Body body) {
  using T = TransactionResult<Body>;
  using Stored = std::conditional_t<std::is_void_v<T>, worker_detail::Unit, T>;
  std::shared_ptr<Core> core = core_;
  std::shared_ptr<Level> level = level_;
  co_await enter(core, level);
  level->gate.hold();
  // Releases the gate however the frame ends (also when it is destroyed while suspended).
  struct Release {
    std::shared_ptr<Level> level;
    ~Release() { level->gate.release(); }
  } release{level};

  const int depth = level->depth;
  auto inner = std::make_shared<Level>();
  inner->depth = depth + 1;
  CatalogueDatabase view(core, inner);
  auto begin = [depth](DatabaseWorker& w) { beginTransaction(w.connection(), depth); };
  WorkerCall<void, decltype(begin)> beginCall(core->worker, begin);
  co_await beginCall;

  std::exception_ptr failure;
  std::optional<Stored> result;
  try {
    QCoro::Task<T> task = body(view);
    if constexpr (std::is_void_v<T>) {
      co_await task;
      result.emplace();
    } else {
      T value = co_await task;
      result.emplace(std::move(value));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  inner->ended = true;
  if (!failure) {
    try {
      auto commit = [depth](DatabaseWorker& w) { commitTransaction(w.connection(), depth); };
      WorkerCall<void, decltype(commit)> commitCall(core->worker, commit);
      co_await commitCall;
    } catch (...) {
      failure = std::current_exception();
    }
  }
  if (failure) {
    try {
      auto rollback = [depth](DatabaseWorker& w) {
        // Best effort: SQLite may have rolled back already (e.g. after a full disk).
        try {
          rollbackTransaction(w.connection(), depth);
        } catch (...) {
        }
      };
      WorkerCall<void, decltype(rollback)> rollbackCall(core->worker, rollback);
      co_await rollbackCall;
    } catch (...) {
    }
    std::rethrow_exception(failure);
  }
  if constexpr (!std::is_void_v<T>) {
    T value = std::move(*result);
    co_return value;
  }
}

template <typename F>
void CatalogueDatabase::inOwnTransaction(SqliteConnection& connection, F&& body) {
  if (connection.inTransaction()) {
    body();
    return;
  }
  connection.execute("BEGIN IMMEDIATE");
  try {
    body();
    connection.execute("COMMIT");
  } catch (...) {
    if (connection.inTransaction()) {
      try {
        connection.execute("ROLLBACK");
      } catch (...) {
      }
    }
    throw;
  }
}

}  // namespace torvane
