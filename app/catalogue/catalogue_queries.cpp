// The reads and mark updates the screens, players and the refresh use.
#include <QSet>
#include <algorithm>

#include "catalogue/catalogue_database.h"
#include "catalogue/catalogue_schema.h"
#include "catalogue/movie_table_index.h"
#include "catalogue/title_folding.h"

namespace torvane {

namespace {

// Builds a query from equality terms and an optional order. An empty term list, as in where({},
// {kIdAscending}), selects the whole table; limit and offset keep their defaults until the caller
// sets them.
SelectQuery where(std::vector<EqualityTerm> terms, std::vector<OrderTerm> order = {}) {
  SelectQuery query;
  query.where = std::move(terms);
  query.orderBy = std::move(order);
  return query;
}

// The one-column filter that the mark setters below hand to update.
std::vector<EqualityTerm> whereEquals(const char* column, SqlValue value) {
  return {EqualityTerm{column, std::move(value)}};
}

// The second member is the descending flag.
const OrderTerm kIdAscending{"id", false};
const OrderTerm kAddedDescending{"added", true};
const OrderTerm kModifiedDescending{"last_modified", true};

// Pages of `pageSize` rows in `order` until `count` distinct titles are found or a page is empty.
template <typename Row, typename KeyOf>
QList<Row> newestTitles(SqliteConnection& connection, OrderTerm order, KeyOf keyOf) {
  QList<Row> result;
  // Keys of the titles already kept. The first row met in the given order represents its title;
  // later rows with the same key are dropped.
  QSet<QString> seen;
  qint64 offset = 0;
  while (result.size() < CatalogueDatabase::kNewestTitleCount) {
    SelectQuery query = where({}, {order});
    query.limit = CatalogueDatabase::kNewestPageSize;
    query.offset = offset;
    const QList<Row> page = selectRows<Row>(connection, query);
    // The table has run out before the count was reached. Without this exit a small catalogue
    // would loop forever, since result could no longer grow.
    if (page.isEmpty()) break;
    for (const Row& row : page) {
      const QString key = keyOf(row);
      if (seen.contains(key)) continue;
      seen.insert(key);
      result.push_back(row);
      // Leaves only the inner loop; the outer condition then ends the paging.
      if (result.size() >= CatalogueDatabase::kNewestTitleCount) break;
    }
    // Moves by the rows read, not the titles kept: a page of 100 rows that yields 60 new titles
    // advances the offset by 100, so the 40 duplicates are not read again.
    offset += page.size();
  }
  return result;
}

// Channels whose category texts share one copy per distinct text: a category's id and name
// repeat on thousands of rows, and a list of 50,000 channels is kept while Live TV is open.
auto channelListJob(SelectQuery query) {
  // The job owns the query by move, because it runs on the worker and must not refer to the
  // caller's locals.
  return [query = std::move(query)](SqliteConnection& c) {
    QList<Channel> rows = selectRows<Channel>(c, query);
    QSet<QString> texts;
    // QString is implicitly shared, so assigning the stored copy makes the row point at that
    // buffer and releases its own. With three rows reading "News", the first one's text is kept
    // and the other two refer to it.
    const auto share = [&texts](QString& text) {
      const auto found = texts.constFind(text);
      if (found == texts.cend()) {
        texts.insert(text);
      } else {
        text = *found;
      }
    };
    // One set serves both columns, so an id and a name with equal text share a buffer too.
    for (Channel& row : rows) {
      share(row.categoryId);
      share(row.categoryName);
    }
    return rows;
  };
}

}  // namespace

// ---- channels and categories ----

QCoro::Task<QList<Channel>> CatalogueDatabase::getAllChannels() {
  return runJob(channelListJob(where({}, {kIdAscending})));
}

QCoro::Task<QList<Channel>> CatalogueDatabase::getChannelsByCategory(QString categoryId) {
  return runJob(channelListJob(where({{"category_id", categoryId}}, {kIdAscending})));
}

QCoro::Task<QList<Channel>> CatalogueDatabase::getFavouriteChannels() {
  // No order term is given here, unlike the two lists above, so callers cannot rely on id order.
  return runJob(channelListJob(where({{"is_favourite", qint64(1)}})));
}

QCoro::Task<QList<Channel>> CatalogueDatabase::getFirstChannels() {
  SelectQuery query = where({}, {kIdAscending});
  // At most 20 rows, the lowest ids first; these skip the text sharing of channelListJob.
  query.limit = 20;
  return select<Channel>(std::move(query));
}

// An unknown stream id counts as not favourite. The schema does not make stream_id unique, so if
// several rows carry the id, the single row fetched decides; setChannelFavourite keeps them alike
// by filtering on the id alone.
QCoro::Task<bool> CatalogueDatabase::isChannelFavourite(QString streamId) {
  SelectQuery query = where({{"stream_id", streamId}});
  query.limit = 1;
  return runJob([query = std::move(query)](SqliteConnection& c) {
    const QList<Channel> rows = selectRows<Channel>(c, query);
    return !rows.isEmpty() && rows.front().isFavourite;
  });
}

// Only is_favourite is present in the companion, so the row's other columns keep their values. The
// result of update is dropped, so callers do not learn whether a row matched.
QCoro::Task<> CatalogueDatabase::setChannelFavourite(QString streamId, bool isFavourite) {
  ChannelsCompanion values;
  values.isFavourite = isFavourite;
  QCoro::Task<qint64> task = update(whereEquals("stream_id", streamId), std::move(values));
  co_await task;
}

// The type is compared by its stored name, so categoryTypeName must keep giving the text that was
// written to the column.
QCoro::Task<QList<ChannelCategory>> CatalogueDatabase::getVisibleCategories(CategoryType type) {
  return select<ChannelCategory>(
      where({{"type", categoryTypeName(type)}, {"is_hidden", qint64(0)}}, {kIdAscending}));
}

// ---- movies ----

namespace {

// Select, fold, then the rating sort's in-memory step, all on the worker.
auto movieListJob(std::vector<EqualityTerm> terms, MovieSortType sort) {
  return [terms = std::move(terms), sort](SqliteConnection& c) {
    // Reorders row positions instead of rows. The rating is read as a text view straight from the
    // compact cells, so no record is built for the comparison.
    auto byRating = [sort](const CompactRows<Movy>& rows, std::vector<qsizetype>& positions) {
      // Looked up once, on the first call, and reused by later jobs.
      static const size_t rating = size_t(fieldIndex<Movy>("rating"));
      sortPositionsByRating([&rows](qsizetype p) { return rows.text(p, rating); }, positions, sort);
    };
    return selectSortedUniqueRowList<Movy>(c, terms, movieOrderTerms(sort), "stream_id", byRating);
  };
}

// Folds by stream_id like movieListJob, but with a fixed order and no rating step.
auto foldedMoviesJob(std::vector<EqualityTerm> terms) {
  return [terms = std::move(terms)](SqliteConnection& c) {
    return selectSortedUniqueRowList<Movy>(c, terms, kAddedDescending, "stream_id");
  };
}

// Series lists without a sort term come in table order.
auto foldedSeriesJob(std::vector<EqualityTerm> terms, std::optional<OrderTerm> order) {
  return [terms = std::move(terms), order](SqliteConnection& c) {
    if (order) return selectSortedUniqueRows<Sery>(c, terms, *order, "series_id");
    return selectUniqueRows<Sery>(c, where(terms), "series_id");
  };
}

}  // namespace

QCoro::Task<std::optional<Movy>> CatalogueDatabase::getMovieByStreamId(QString streamId) {
  return selectSingle<Movy>(where({{"stream_id", streamId}}));
}

// The whole-table lists come from the handle's index of the table (see MovieTableIndex).
QCoro::Task<MovieList> CatalogueDatabase::getAllMovies(MovieSortType sort) {
  return runJob([sort](SqliteConnection& c) { return MovieTableIndex::current(c)->sorted(sort); });
}

// Gives the first titles of getAllMovies without loading the table, for the two sorts handled
// here. Any other sort yields nullopt, which callers must tell apart from an empty list, meaning
// that no titles were found.
QCoro::Task<std::optional<QList<Movy>>> CatalogueDatabase::getAllMoviesHead(MovieSortType sort, int count) {
  return runJob([sort, count](SqliteConnection& c) -> std::optional<QList<Movy>> {
    if (sort != MovieSortType::newestFirst && sort != MovieSortType::oldestFirst) return std::nullopt;
    // The SQL order of getAllMovies (ties in id order): its prefix folds to the list's prefix.
    QList<Movy> result;
    QSet<QString> seen;
    qint64 offset = 0;
    // Reads at least twice the wanted titles per page, so one page is enough unless more than half
    // of its rows are duplicates. A count of 200 asks for 400 rows or kNewestPageSize, whichever
    // is larger.
    const int pageSize = std::max(2 * count, kNewestPageSize);
    // A count of zero or less never enters the loop and returns an empty list.
    while (result.size() < count) {
      // The id breaks ties, which makes the order total. Without it, rows with equal sort values
      // could change places between two page reads and be repeated or skipped by the offset.
      SelectQuery query = where({}, {movieOrderTerms(sort), kIdAscending});
      query.limit = pageSize;
      query.offset = offset;
      const QList<Movy> page = selectRows<Movy>(c, query);
      if (page.isEmpty()) break;
      for (const Movy& row : page) {
        const QString key = movieTitleKey(row);
        if (seen.contains(key)) continue;
        seen.insert(key);
        result.push_back(row);
        if (result.size() >= count) break;
      }
      // Counts duplicates as well, since the offset is a position in the table's order, not in
      // result.
      offset += page.size();
    }
    return result;
  });
}

QCoro::Task<MovieList> CatalogueDatabase::getMoviesByCategory(QString categoryId, MovieSortType sort) {
  return runJob(movieListJob({{"category_id", categoryId}}, sort));
}

QCoro::Task<MovieList> CatalogueDatabase::getFavouriteMovies(MovieSortType sort) {
  return runJob(movieListJob({{"is_favourite", qint64(1)}}, sort));
}

QCoro::Task<MovieList> CatalogueDatabase::getWatchedMovies(MovieSortType sort) {
  return runJob(movieListJob({{"is_watched", qint64(1)}}, sort));
}

QCoro::Task<MovieList> CatalogueDatabase::getAllMoviesRecentFirst() {
  return runJob([](SqliteConnection& c) { return MovieTableIndex::current(c)->folded(kAddedDescending); });
}

QCoro::Task<MovieList> CatalogueDatabase::getFavouriteMoviesRecentFirst() {
  return runJob(foldedMoviesJob({{"is_favourite", qint64(1)}}));
}

QCoro::Task<MovieList> CatalogueDatabase::getWatchedMoviesRecentFirst() {
  return runJob(foldedMoviesJob({{"is_watched", qint64(1)}}));
}

QCoro::Task<QList<Movy>> CatalogueDatabase::getNewestMovies() {
  // Distinct by movieTitleKey rather than by stream_id, so rows with different stream ids but the
  // same key appear once.
  return runJob([](SqliteConnection& c) { return newestTitles<Movy>(c, kAddedDescending, movieTitleKey); });
}

// Works like setChannelFavourite: one column is set on the rows with this stream id.
QCoro::Task<> CatalogueDatabase::setMovieFavourite(QString streamId, bool isFavourite) {
  MoviesCompanion values;
  values.isFavourite = isFavourite;
  QCoro::Task<qint64> task = update(whereEquals("stream_id", streamId), std::move(values));
  co_await task;
}

// Leaves the progress columns alone: clearing the mark keeps the stored position, duration and
// time. Only clearWatchHistory resets those.
QCoro::Task<> CatalogueDatabase::setMovieWatched(QString streamId, bool isWatched) {
  MoviesCompanion values;
  values.isWatched = isWatched;
  QCoro::Task<qint64> task = update(whereEquals("stream_id", streamId), std::move(values));
  co_await task;
}

// Saving progress also marks the movie as watched, even at position 0, so it joins the
// getWatchedMovies list. All four columns go into a single update and therefore change together.
QCoro::Task<> CatalogueDatabase::setMovieProgress(QString streamId, qint64 progressSeconds,
                                                  qint64 durationSeconds, qint64 lastWatchedAt) {
  MoviesCompanion values;
  values.isWatched = true;
  values.watchProgress = progressSeconds;
  values.watchDuration = durationSeconds;
  values.lastWatchedAt = lastWatchedAt;
  QCoro::Task<qint64> task = update(whereEquals("stream_id", streamId), std::move(values));
  co_await task;
}

// ---- series ----

QCoro::Task<std::optional<Sery>> CatalogueDatabase::getSeriesBySeriesId(QString seriesId) {
  return selectSingle<Sery>(where({{"series_id", seriesId}}));
}

QCoro::Task<QList<Sery>> CatalogueDatabase::getAllSeries() {
  return runJob(foldedSeriesJob({}, kModifiedDescending));
}

QCoro::Task<QList<Sery>> CatalogueDatabase::getSeriesByCategory(QString categoryId) {
  return runJob(foldedSeriesJob({{"category_id", categoryId}}, kModifiedDescending));
}

QCoro::Task<QList<Sery>> CatalogueDatabase::getFavouriteSeries() {
  return runJob(foldedSeriesJob({{"is_favourite", qint64(1)}}, std::nullopt));
}

QCoro::Task<QList<Sery>> CatalogueDatabase::getWatchedSeries() {
  return runJob(foldedSeriesJob({{"is_watched", qint64(1)}}, std::nullopt));
}

QCoro::Task<QList<Sery>> CatalogueDatabase::getNewestSeries() {
  // The same paging as getNewestMovies, with last_modified as the measure of newness and
  // seriesTitleKey as the identity.
  return runJob(
      [](SqliteConnection& c) { return newestTitles<Sery>(c, kModifiedDescending, seriesTitleKey); });
}

QCoro::Task<> CatalogueDatabase::setSeriesFavourite(QString seriesId, bool isFavourite) {
  SeriesCompanion values;
  values.isFavourite = isFavourite;
  QCoro::Task<qint64> task = update(whereEquals("series_id", seriesId), std::move(values));
  co_await task;
}

// The series table has no progress columns, so this mark is the whole of a series' watch state.
QCoro::Task<> CatalogueDatabase::setSeriesWatched(QString seriesId, bool isWatched) {
  SeriesCompanion values;
  values.isWatched = isWatched;
  QCoro::Task<qint64> task = update(whereEquals("series_id", seriesId), std::move(values));
  co_await task;
}

// ---- watch history ----

QCoro::Task<> CatalogueDatabase::clearWatchHistory() {
  // One transaction: both tables or neither, and a close of the handle waits for the whole of it
  // (between two separate statements it would slip in and fail the second).
  QCoro::Task<> clearing = transaction([](CatalogueDatabase& t) -> QCoro::Task<> {
    // Zero values must be assigned explicitly: a field left absent would be skipped by the update
    // and keep its old value. Favourite marks are left absent for that reason.
    MoviesCompanion movies;
    movies.isWatched = false;
    movies.watchProgress = 0;
    movies.watchDuration = 0;
    movies.lastWatchedAt = 0;
    // The empty term list matches every row. The call goes through t, the handle passed in by
    // transaction, so that it belongs to the transaction.
    QCoro::Task<qint64> task = t.update(std::vector<EqualityTerm>(), std::move(movies));
    co_await task;
    SeriesCompanion series;
    series.isWatched = false;
    QCoro::Task<qint64> seriesTask = t.update(std::vector<EqualityTerm>(), std::move(series));
    co_await seriesTask;
  });
  co_await clearing;
}

}  // namespace torvane
