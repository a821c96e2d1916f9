// The whole-table movie lists come from an index a handle keeps between reads; every write, by this
// handle or another, and every rollback must show in the next read.
#include <gtest/gtest.h>

#include "catalogue_fixture.h"

using namespace torvane;
using namespace torvane::test;

namespace {

// Thrown by the test alone, so catching it outside shows that the transaction passes on the
// caller's own exception.
struct Boom {};

// Keeps list order and repeats, so a movie listed once per category would show up twice here.
QStringList favourites(const MovieList& rows) {
  QStringList ids;
  for (const Movy& row : rows) {
    if (row.isFavourite) ids << row.streamId;
  }
  return ids;
}

// Starts with three rows for two movies: m2 is stored under categories 1 and 2, but the lists show
// it once.
class MovieListFreshness : public ::testing::Test {
 protected:
  void SetUp() override {
    awaitTask(db.insertAll(std::vector<MoviesCompanion>{movie("m1", "One", "100", "5", "1"),
                                                        movie("m2", "Two", "200", "6", "1"),
                                                        movie("m2", "Two", "200", "6", "2")}));
  }

  // Declared before db, so the handle is destroyed before the folder that holds its file.
  TempDir dir;
  CatalogueDatabase db{dir.filePath("velmora.sqlite")};
};

}  // namespace

TEST_F(MovieListFreshness, WritesOfThisHandleShowInTheNextRead) {
  EXPECT_TRUE(favourites(awaitTask(db.getAllMovies(MovieSortType::aToZ))).isEmpty());
  // The list was read just before, so this write has to outdate an index that already exists.
  awaitTask(db.setMovieFavourite("m2", true));
  EXPECT_EQ(favourites(awaitTask(db.getAllMovies(MovieSortType::aToZ))), QStringList({"m2"}));
  EXPECT_EQ(favourites(awaitTask(db.getAllMoviesRecentFirst())), QStringList({"m2"}));
  // With 300 in added, m0 goes ahead of m2 at 200 and m1 at 100.
  awaitTask(db.insert(movie("m0", "Zero", "300", "9", "1")));
  EXPECT_EQ(field(awaitTask(db.getAllMovies(MovieSortType::newestFirst)), &Movy::streamId),
            QStringList({"m0", "m2", "m1"}));
}

TEST_F(MovieListFreshness, CommitsOfAnotherHandleShowInTheNextRead) {
  CatalogueDatabase other(dir.filePath("velmora.sqlite"));
  // Reads once before the other handle writes, so that the later read cannot pass merely by being
  // the first.
  EXPECT_EQ(awaitTask(db.getAllMovies(MovieSortType::newestFirst)).size(), 2);
  awaitTask(other.setMovieWatched("m1", true));
  awaitTask(other.insert(movie("m3", "Three", "050", "1", "1")));
  const MovieList rows = awaitTask(db.getAllMovies(MovieSortType::newestFirst));
  // The added value 050 sorts below 100 both as text and as a number, so m3 comes last.
  EXPECT_EQ(field(rows, &Movy::streamId), QStringList({"m2", "m1", "m3"}));
  EXPECT_TRUE(rows[1].isWatched);
  awaitTask(other.close());
}

TEST_F(MovieListFreshness, ReadsInsideATransactionSeeItsWritesAndARollbackLeavesNoTrace) {
  EXPECT_EQ(awaitTask(db.getAllMovies(MovieSortType::newestFirst)).size(), 2);
  EXPECT_THROW(awaitTask(db.transaction([](CatalogueDatabase& tx) -> QCoro::Task<> {
                 co_await tx.deleteAll(moviesTable());
                 co_await tx.insert(movie("tmp", "Temporary", "1", "1", "1"));
                 // Reads through tx, so it must see the deletion and the new row although neither
                 // is committed.
                 const MovieList inside = co_await tx.getAllMoviesRecentFirst();
                 EXPECT_EQ(field(inside, &Movy::streamId), QStringList({"tmp"}));
                 throw Boom();
               })),
               Boom);
  // The throw undid both writes. The rows read inside must not linger either, so m2 and m1 are
  // back and tmp is gone.
  EXPECT_EQ(field(awaitTask(db.getAllMovies(MovieSortType::newestFirst)), &Movy::streamId),
            QStringList({"m2", "m1"}));

  // A list already handed out keeps its rows after the table changes.
  const MovieList before = awaitTask(db.getAllMovies(MovieSortType::aToZ));
  awaitTask(db.deleteAll(moviesTable()));
  EXPECT_TRUE(awaitTask(db.getAllMovies(MovieSortType::aToZ)).isEmpty());
  // The deletion emptied the table and the next read, but this list still has its own rows.
  EXPECT_EQ(field(before, &Movy::name), QStringList({"One", "Two"}));
}
