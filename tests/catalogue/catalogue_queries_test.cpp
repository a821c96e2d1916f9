/*
 * Runs the catalogue's list, lookup and marking calls against small hand-made tables and compares
 * the ids, names or counts that come back. The rows are chosen so that a wrong rule gives a
 * visibly different list: numbers whose text order differs from their value, titles stored under
 * several categories, and rows with no id. Marks are set through the database's own calls and then
 * read back through its lists, with raw SQL where a list would hide the separate rows.
 */
#include <gtest/gtest.h>

#include "catalogue_fixture.h"

using namespace torvane;
using namespace torvane::test;

namespace {

// Each test gets a new folder and so an empty database, which is why row ids can be expected to
// start at 1. The folder is declared first because the database path comes from it, and it is
// removed after the handle is gone.
class CatalogueQueries : public ::testing::Test {
 protected:
  TempDir dir;
  CatalogueDatabase db{dir.filePath("velmora.sqlite")};

  template <typename Rows>
  QStringList movieIds(const Rows& rows) {
    return field(rows, &Movy::streamId);
  }
};

}  // namespace

// The rows are stored in an order that no expected list but one shares by its ends. Ratings count
// as 9.1 for "b", 8 for "a", 7.5 for "c" once its blanks are ignored, and 0 for the other four.
TEST_F(CatalogueQueries, MovieSortsUseTextOrderAndRatingNumbers) {
  awaitTask(db.insertAll(std::vector<MoviesCompanion>{
      movie("a", "b", "999", "8"),
      movie("b", "B", "1000", "9.1"),
      movie("c", "a", "1001", " 7.5 "),
      movie("d", "c", "998", ""),
      movie("e", "d", "997", "abc"),
      movie("f", "e", "996", "nan"),
      movie("g", "f", "995", "-inf"),
  }));
  struct Case {
    MovieSortType sort;
    QStringList ids;
  };
  const Case cases[] = {
      // "999" > "998" > ... > "1001" > "1000" as text.
      {MovieSortType::newestFirst, {"a", "d", "e", "f", "g", "c", "b"}},
      {MovieSortType::oldestFirst, {"b", "c", "g", "f", "e", "d", "a"}},
      {MovieSortType::aToZ, {"b", "c", "a", "d", "e", "f", "g"}},  // case-sensitive: "B" < "a"
      {MovieSortType::zToA, {"g", "f", "e", "d", "a", "c", "b"}},
      // Ties (0 for empty, text, NaN, infinity) keep the newest-first order.
      {MovieSortType::ratingHighToLow, {"b", "a", "c", "d", "e", "f", "g"}},
      {MovieSortType::ratingLowToHigh, {"d", "e", "f", "g", "c", "a", "b"}},
  };
  for (const Case& c : cases) {
    // Names the sort in a failure message, since the cases share one expectation.
    SCOPED_TRACE(int(c.sort));
    EXPECT_EQ(movieIds(awaitTask(db.getAllMovies(c.sort))), c.ids);
  }
}

TEST_F(CatalogueQueries, MovieListsFoldTitlesAndFilterMarks) {
  // "m1" is stored under three categories; two movies have no stream id.
  awaitTask(db.insertAll(std::vector<MoviesCompanion>{
      movie("m1", "One", "300", "5", "1"),
      movie("m2", "Two", "200", "6", "1"),
      movie("m1", "One", "300", "5", "2"),
      movie("", "NoId A", "100", "", "2"),
      movie("", "NoId B", "100", "", "2"),
      movie("m1", "One", "300", "5", "3"),
  }));
  // Six rows become four entries: the three "m1" rows fold into one, while rows with an empty id
  // are never folded together, as nothing says they are the same title.
  const MovieList all = awaitTask(db.getAllMovies(MovieSortType::newestFirst));
  EXPECT_EQ(field(all, &Movy::name), QStringList({"One", "Two", "NoId A", "NoId B"}));
  EXPECT_EQ(all[0].id, 1);  // the first row of the title in SQL order
  EXPECT_EQ(awaitTask(db.getAllMoviesRecentFirst()).size(), 4);
  // Category 2 holds one row of "m1" and both rows without an id. The order is by name, "NoId A",
  // "NoId B", "One", which puts the two empty ids first.
  EXPECT_EQ(movieIds(awaitTask(db.getMoviesByCategory("2", MovieSortType::aToZ))),
            QStringList({"", "", "m1"}));
  // Of the three rows of "m1" the lookup gives the one stored first, under category 1.
  EXPECT_EQ(awaitTask(db.getMovieByStreamId("m1"))->categoryId, "1");
  EXPECT_FALSE(awaitTask(db.getMovieByStreamId("nope")).has_value());

  // A mark reaches every category row of the title.
  awaitTask(db.setMovieFavourite("m1", true));
  // Counted in the table itself, because the lists fold the title and would show one entry whether
  // one row or three were marked.
  EXPECT_EQ(scalar(db, "SELECT count(*) FROM movies WHERE is_favourite = 1"), 3);
  EXPECT_EQ(movieIds(awaitTask(db.getFavouriteMovies(MovieSortType::newestFirst))), QStringList({"m1"}));
  EXPECT_EQ(movieIds(awaitTask(db.getFavouriteMoviesRecentFirst())), QStringList({"m1"}));

  // Storing a resume point also marks the title as watched; no separate call is made for "m2".
  awaitTask(db.setMovieProgress("m2", 120, 5400, 1700000000));
  const Movy m2 = *awaitTask(db.getMovieByStreamId("m2"));
  EXPECT_TRUE(m2.isWatched);
  EXPECT_EQ(m2.watchProgress, 120);
  EXPECT_EQ(m2.watchDuration, 5400);
  EXPECT_EQ(m2.lastWatchedAt, 1700000000);
  awaitTask(db.setMovieWatched("m1", true));
  // The rating decides here: 6 for "m2" against 5 for "m1".
  EXPECT_EQ(movieIds(awaitTask(db.getWatchedMovies(MovieSortType::ratingHighToLow))),
            QStringList({"m2", "m1"}));
  EXPECT_EQ(movieIds(awaitTask(db.getWatchedMoviesRecentFirst())), QStringList({"m1", "m2"}));

  // Unwatching keeps the resume point; clearing the history keeps favourites and clears resume points.
  awaitTask(db.setMovieWatched("m2", false));
  EXPECT_EQ(awaitTask(db.getMovieByStreamId("m2"))->watchProgress, 120);
  // Makes "m2" watched again with a fresh resume point, so that clearing has both a mark and
  // positions to remove.
  awaitTask(db.setMovieProgress("m2", 130, 5400, 1700000100));
  awaitTask(db.clearWatchHistory());
  EXPECT_TRUE(awaitTask(db.getWatchedMovies(MovieSortType::newestFirst)).isEmpty());
  // The sum is above 0 as soon as one of the three values is left over, so one count covers them
  // all.
  EXPECT_EQ(
      scalar(db, "SELECT count(*) FROM movies WHERE watch_progress + watch_duration + last_watched_at > 0"),
      0);
  EXPECT_EQ(movieIds(awaitTask(db.getFavouriteMovies(MovieSortType::newestFirst))), QStringList({"m1"}));
}

TEST_F(CatalogueQueries, NewestTitlesAreReadInPagesUntilTwentyAreFound) {
  // 150 rows of 5 titles: pages at offsets 0, 100 and an empty one at 150; 5 titles.
  std::vector<MoviesCompanion> rows;
  // The dates run from "500" down to "351", all three digits long, so text order and number order
  // agree. The first five rows are t0 to t4, which fixes the expected order.
  for (int i = 0; i < 150; ++i)
    rows.push_back(movie(QString("t%1").arg(i % 5), "x", QString::number(500 - i)));
  awaitTask(db.insertAll(rows));
  EXPECT_EQ(movieIds(awaitTask(db.getNewestMovies())), QStringList({"t0", "t1", "t2", "t3", "t4"}));

  // The newest title fills more than the first page; 30 distinct titles follow: exactly 20 come back.
  awaitTask(db.deleteAll(moviesTable()));
  // The "dup" dates are "9100" to "9229" and the others "800" down to "771"; as text, anything
  // starting with 9 comes first. The first 100 rows are therefore all one title, and reading must
  // go on into the next page to find more.
  rows.clear();
  for (int i = 0; i < 130; ++i) rows.push_back(movie("dup", "Dup", "9" + QString::number(100 + i)));
  for (int i = 0; i < 30; ++i) rows.push_back(movie(QString("n%1").arg(i), "N", QString::number(800 - i)));
  awaitTask(db.insertAll(rows));
  const QStringList newest = movieIds(awaitTask(db.getNewestMovies()));
  ASSERT_EQ(newest.size(), 20);
  EXPECT_EQ(newest.first(), "dup");
  EXPECT_EQ(newest[1], "n0");
  // "dup" takes one of the 20 places, which leaves 19 for n0 to n18.
  EXPECT_EQ(newest.last(), "n18");

  std::vector<SeriesCompanion> series;
  // 25 titles with ten rows each. The last row has i = 249 and 249 % 25 = 24, so "s24" holds the
  // newest date, and five titles must be cut off to come down to 20.
  for (int i = 0; i < 250; ++i)
    series.push_back(torvane::test::series(QString("s%1").arg(i % 25), "S", QString::number(1000 + i)));
  awaitTask(db.insertAll(series));
  const QList<Sery> newestSeries = awaitTask(db.getNewestSeries());
  ASSERT_EQ(newestSeries.size(), 20);
  EXPECT_EQ(newestSeries.first().seriesId, "s24");  // "1249" is the newest text
  EXPECT_EQ(newestSeries.first().lastModified, "1249");
}

TEST_F(CatalogueQueries, SeriesListsFoldTitlesAndFilterMarks) {
  awaitTask(db.insertAll(std::vector<SeriesCompanion>{
      series("s1", "One", "20", "1"),
      series("s2", "Two", "30", "1"),
      series("s1", "One", "20", "2"),
      series("", "NoId", "10", "2"),
      series("", "NoId", "10", "2"),
  }));
  // "30" puts "s2" ahead of "s1", whose two rows fold into one. The two rows without an id are
  // alike in every field given and still both appear.
  EXPECT_EQ(field(awaitTask(db.getAllSeries()), &Sery::seriesId), QStringList({"s2", "s1", "", ""}));
  EXPECT_EQ(field(awaitTask(db.getSeriesByCategory("2")), &Sery::seriesId), QStringList({"s1", "", ""}));
  EXPECT_EQ(awaitTask(db.getSeriesBySeriesId("s1"))->categoryId, "1");
  EXPECT_FALSE(awaitTask(db.getSeriesBySeriesId("s9")).has_value());

  // "s2" is marked before "s1" on purpose: the favourites come back neither in marking order nor
  // newest first.
  awaitTask(db.setSeriesFavourite("s2", true));
  awaitTask(db.setSeriesFavourite("s1", true));
  awaitTask(db.setSeriesWatched("s1", true));
  // Storage order: s1's first row (id 1) precedes s2 (id 2).
  EXPECT_EQ(field(awaitTask(db.getFavouriteSeries()), &Sery::seriesId), QStringList({"s1", "s2"}));
  EXPECT_EQ(field(awaitTask(db.getWatchedSeries()), &Sery::seriesId), QStringList({"s1"}));
  awaitTask(db.clearWatchHistory());
  EXPECT_TRUE(awaitTask(db.getWatchedSeries()).isEmpty());
  // Clearing the history takes away the watched mark only; both favourites remain.
  EXPECT_EQ(awaitTask(db.getFavouriteSeries()).size(), 2);
}

TEST_F(CatalogueQueries, ChannelsAndCategories) {
  std::vector<ChannelsCompanion> channels;
  for (int i = 1; i <= 7; ++i)
    channels.push_back(channel(QString::number(i), QString("C%1").arg(i), i % 2 ? "odd" : "even"));
  // A second row for stream 3 under another category. Channel lists do not fold, so it counts as
  // the eighth row and comes last among the "even" ones.
  channels.push_back(channel("3", "C3 again", "even"));
  awaitTask(db.insertAll(channels));
  EXPECT_EQ(awaitTask(db.getFirstChannels()).size(), 8);
  EXPECT_EQ(field(awaitTask(db.getChannelsByCategory("even")), &Channel::streamId),
            QStringList({"2", "4", "6", "3"}));

  // An id that is not stored gives false and not an error.
  EXPECT_FALSE(awaitTask(db.isChannelFavourite("404")));
  awaitTask(db.setChannelFavourite("3", true));
  EXPECT_TRUE(awaitTask(db.isChannelFavourite("3")));
  // The mark is set by stream id and so reaches both rows of stream 3; taking it away below clears
  // both as well.
  EXPECT_EQ(field(awaitTask(db.getFavouriteChannels()), &Channel::name), QStringList({"C3", "C3 again"}));
  awaitTask(db.setChannelFavourite("3", false));
  EXPECT_TRUE(awaitTask(db.getFavouriteChannels()).isEmpty());

  // Adds 23 rows to the 8 above, 31 in all. The short list stops at 20, in storage order with ids
  // 1 to 20, while the full list has no such limit.
  for (int i = 8; i <= 30; ++i) awaitTask(db.insert(channel(QString::number(i), "More")));
  const QList<Channel> first = awaitTask(db.getFirstChannels());
  ASSERT_EQ(first.size(), 20);
  EXPECT_EQ(first.front().id, 1);
  EXPECT_EQ(first.back().id, 20);
  EXPECT_EQ(awaitTask(db.getAllChannels()).size(), 31);

  auto category = [](const QString& id, const QString& type) {
    ChannelCategoriesCompanion c;
    c.categoryId = id;
    c.categoryName = "Name " + id;
    c.type = type;
    return c;
  };
  // The movie category with an empty id is a normal row and must be listed like the others; types
  // are kept apart, so "3" appears only for series.
  awaitTask(db.insertAll(std::vector<ChannelCategoriesCompanion>{
      category("1", "live"), category("2", "movie"), category("", "movie"), category("3", "series")}));
  EXPECT_EQ(field(awaitTask(db.getVisibleCategories(CategoryType::movie)), &ChannelCategory::categoryId),
            QStringList({"2", ""}));
  EXPECT_EQ(field(awaitTask(db.getVisibleCategories(CategoryType::series)), &ChannelCategory::categoryId),
            QStringList({"3"}));
  // Hiding takes a category out of the visible list but leaves its row in the table, and the other
  // movie category is not affected.
  awaitTask(db.rawExecute("UPDATE channel_categories SET is_hidden = 1 WHERE category_id = '2'"));
  EXPECT_EQ(field(awaitTask(db.getVisibleCategories(CategoryType::movie)), &ChannelCategory::categoryId),
            QStringList({""}));
}
