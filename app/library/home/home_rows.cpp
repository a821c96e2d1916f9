/*
 * Loads the home screen's lists by starting the catalogue reads together and then awaiting them
 * one after another. Each task goes through collect, which stores the value in its field of rows
 * or keeps the exception, so a failed read does not cut the others short.
 */
#include "library/home/home_rows.h"

#include <exception>

#include "catalogue/catalogue_database.h"

namespace torvane {

namespace {

// Awaits `task` into `out`; a failure is kept in `error` (the first one wins).
template <typename T, typename Out>
QCoro::Task<> collect(QCoro::Task<T> task, Out& out, std::exception_ptr& error) {
  // out and error refer to the caller's locals, so the caller has to await this task before they
  // go out of scope.
  try {
    T value = co_await task;
    // HomeRows stores plain lists, so a MovieList is converted here; the other results are moved
    // as they are.
    if constexpr (std::is_same_v<T, MovieList>)
      out = value.toList();
    else
      out = std::move(value);
  } catch (...) {
    if (!error) error = std::current_exception();
  }
}

}  // namespace

QCoro::Task<HomeRows> loadHomeRows(std::shared_ptr<CatalogueDatabase> database) {
  HomeRows rows;
  std::exception_ptr error;
  // Every read is issued before the first wait: the handle's worker runs them back to back.
  QCoro::Task<QList<Movy>> newMovies = database->getNewestMovies();
  QCoro::Task<QList<Sery>> newSeries = database->getNewestSeries();
  QCoro::Task<QList<Channel>> live = database->getFirstChannels();
  QCoro::Task<MovieList> watchedMovies = database->getWatchedMoviesRecentFirst();
  QCoro::Task<QList<Sery>> watchedSeries = database->getWatchedSeries();
  QCoro::Task<MovieList> favouriteMovies = database->getFavouriteMoviesRecentFirst();
  QCoro::Task<QList<Sery>> favouriteSeries = database->getFavouriteSeries();
  QCoro::Task<QList<Channel>> favouriteChannels = database->getFavouriteChannels();

  // The order of these waits decides which failure is reported: if newSeries and favouriteMovies
  // both fail, the one from newSeries is kept.
  QCoro::Task<> a = collect(std::move(newMovies), rows.newMovies, error);
  co_await a;
  QCoro::Task<> b = collect(std::move(newSeries), rows.newSeries, error);
  co_await b;
  QCoro::Task<> c = collect(std::move(live), rows.liveChannels, error);
  co_await c;
  QCoro::Task<> d = collect(std::move(watchedMovies), rows.watchedMovies, error);
  co_await d;
  QCoro::Task<> e = collect(std::move(watchedSeries), rows.watchedSeries, error);
  co_await e;
  QCoro::Task<> f = collect(std::move(favouriteMovies), rows.favouriteMovies, error);
  co_await f;
  QCoro::Task<> g = collect(std::move(favouriteSeries), rows.favouriteSeries, error);
  co_await g;
  QCoro::Task<> h = collect(std::move(favouriteChannels), rows.favouriteChannels, error);
  co_await h;
  // Rethrowing drops the lists that did load, so the caller gets either complete rows or an
  // exception.
  if (error) std::rethrow_exception(error);
  co_return rows;
}

}  // namespace torvane
