// The sorted title lists are ordered and folded from compact byte keys; these tests hold them to the
// plain reading of the rules: SQL order (ties in id order), first row of each title, then the stable
// rating sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "catalogue/title_folding.h"
#include "catalogue_fixture.h"

using namespace torvane;
using namespace torvane::test;

namespace {

// Texts whose byte order differs from UTF-16 order (U+FF21 sorts before U+1F600 by code point), that
// share prefixes longer than the 16 compared bytes, differ only in length or by an embedded NUL, or are
// longer than the storage chunks of a read.
const QStringList kNames = {
    "Alpha",
    "alpha",
    "Ålborg",
    "Zulu",
    "\u00e9t\u00e9",
    "\uff21 wide",
    QString::fromUtf8("\xf0\x9f\x98\x80 smile"),
    "The Long Shared Prefix Movie 1",
    "The Long Shared Prefix Movie 2",
    "The Long Shared Prefix Movie",
    QString("nul") + QChar(0) + "a",
    "nul",
    "",
    " leading blank",
    QString(70000, u'x'),  // longer than a chunk of the rows' text storage
    QString(40000, u'y'),
};
const QStringList kAdded = {"1700000000", "999", "1000", "1700000000", "", "17000000001", "0"};
const QStringList kRatings = {"", "7.5", " 7.5 ", "9.1", "10", "abc", "nan", "-inf", "1e3", "0", "-2", "8"};

QList<Movy> referenceMovies(CatalogueDatabase& db, std::vector<EqualityTerm> where, MovieSortType sort) {
  SelectQuery query;
  query.where = std::move(where);
  query.orderBy = {movieOrderTerms(sort), {"id", false}};
  QList<Movy> rows = uniqueMovieRows(awaitTask(db.select<Movy>(query)));
  if (sort != MovieSortType::ratingHighToLow && sort != MovieSortType::ratingLowToHigh) return rows;
  const bool high = sort == MovieSortType::ratingHighToLow;
  std::stable_sort(rows.begin(), rows.end(), [high](const Movy& a, const Movy& b) {
    return high ? ratingNumber(a.rating) > ratingNumber(b.rating)
                : ratingNumber(a.rating) < ratingNumber(b.rating);
  });
  return rows;
}

class CatalogueListOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::mt19937 random(11);
    auto pick = [&](const QStringList& list) { return list[qsizetype(random() % unsigned(list.size()))]; };
    std::vector<MoviesCompanion> movies;
    std::vector<SeriesCompanion> series;
    for (int i = 0; i < 600; ++i) {
      // Few title ids, so most titles have several rows; some rows have none.
      const QString id = random() % 8 == 0 ? QString() : QString("t%1").arg(random() % 150);
      MoviesCompanion m =
          movie(id, pick(kNames), pick(kAdded), pick(kRatings), QString::number(random() % 3));
      m.isFavourite = random() % 4 == 0;
      movies.push_back(m);
      series.push_back(torvane::test::series(id, pick(kNames), pick(kAdded), QString::number(random() % 3)));
    }
    awaitTask(db.insertAll(movies));
    awaitTask(db.insertAll(series));
  }

  TempDir dir;
  CatalogueDatabase db{dir.filePath("velmora.sqlite")};
};

}  // namespace

TEST_F(CatalogueListOrder, MovieListsMatchTheSqlOrderFoldedThenRatingSorted) {
  const MovieSortType sorts[] = {
      MovieSortType::newestFirst, MovieSortType::oldestFirst,     MovieSortType::aToZ,
      MovieSortType::zToA,        MovieSortType::ratingHighToLow, MovieSortType::ratingLowToHigh};
  for (MovieSortType sort : sorts) {
    SCOPED_TRACE(int(sort));
    const MovieList all = awaitTask(db.getAllMovies(sort));
    EXPECT_EQ(all, referenceMovies(db, {}, sort));
    EXPECT_GT(all.size(), 100);
    EXPECT_EQ(awaitTask(db.getMoviesByCategory("1", sort)),
              referenceMovies(db, {{"category_id", QString("1")}}, sort));
    EXPECT_EQ(awaitTask(db.getFavouriteMovies(sort)),
              referenceMovies(db, {{"is_favourite", qint64(1)}}, sort));
  }
  EXPECT_EQ(awaitTask(db.getAllMoviesRecentFirst()), referenceMovies(db, {}, MovieSortType::newestFirst));
}

TEST_F(CatalogueListOrder, SeriesListsMatchTheSqlOrderFolded) {
  SelectQuery query;
  query.orderBy = {{"last_modified", true}, {"id", false}};
  EXPECT_EQ(awaitTask(db.getAllSeries()), uniqueSeriesRows(awaitTask(db.select<Sery>(query))));
  query.where = {{"category_id", QString("2")}};
  EXPECT_EQ(awaitTask(db.getSeriesByCategory("2")), uniqueSeriesRows(awaitTask(db.select<Sery>(query))));
}

TEST_F(CatalogueListOrder, TheHeadOfAllMoviesIsThePrefixOfTheWholeList) {
  for (MovieSortType sort : {MovieSortType::newestFirst, MovieSortType::oldestFirst}) {
    SCOPED_TRACE(int(sort));
    const QList<Movy> reference = referenceMovies(db, {}, sort);
    // 7 titles fill from the first page; 130 need pages past rows of titles already taken; more
    // than there are gives them all.
    for (int count : {7, 130, 1000}) {
      // A handle of its own: its first read, with no whole-table index built yet.
      CatalogueDatabase fresh(dir.filePath("velmora.sqlite"));
      const std::optional<QList<Movy>> head = awaitTask(fresh.getAllMoviesHead(sort, count));
      ASSERT_TRUE(head.has_value());
      EXPECT_EQ(*head, reference.mid(0, count)) << count;
      awaitTask(fresh.close());
    }
  }
  EXPECT_FALSE(awaitTask(db.getAllMoviesHead(MovieSortType::aToZ, 10)).has_value());
  EXPECT_FALSE(awaitTask(db.getAllMoviesHead(MovieSortType::ratingHighToLow, 10)).has_value());
}
