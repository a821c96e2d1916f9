/*
 * Checks the catalogue's row records first as plain values and then as results of SQL. The value
 * half compares equality, hashing, text and JSON with exact literals and needs no database. The
 * SQL half fills a temporary database through companions, then prepares its own statements inside
 * runJob and maps the row to records by column name.
 */
#include <gtest/gtest.h>
#include <QSet>

#include "catalogue/database_error.h"
#include "catalogue_fixture.h"

using namespace torvane;
using namespace torvane::test;

namespace {

// Leaves isWatched, watchDuration and lastWatchedAt unset, so the literals below also pin their
// defaults of false, 0 and 0.
Movy sampleMovie() {
  Movy m;
  m.id = 3;
  m.name = "Night";
  m.streamId = "42";
  m.streamIcon = "http://img/1.png";
  m.rating = "7.5";
  m.categoryId = "10";
  m.added = "1700000000";
  m.isFavourite = true;
  m.watchProgress = 61;
  return m;
}

}  // namespace

TEST(CatalogueRows, RecordsCompareHashAndPrintByEveryField) {
  const Movy a = sampleMovie();
  Movy b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
  // The same movie stored under another category is another row.
  b.id = 4;
  b.categoryId = "11";
  EXPECT_NE(a, b);
  // The set gets a twice and b once; a size of 2 needs the duplicate to collapse and the changed
  // row to stay apart.
  EXPECT_EQ(QSet<Movy>({a, b, a}).size(), 2);

  EXPECT_EQ(
      a.toString(),
      "Movy(id: 3, name: Night, streamId: 42, streamIcon: http://img/1.png, rating: 7.5, categoryId: 10, "
      "added: 1700000000, isFavourite: true, isWatched: false, watchProgress: 61, watchDuration: 0, "
      "lastWatchedAt: 0)");
  EXPECT_EQ(
      dumpJson(a.toJson()),
      R"({"id":3,"name":"Night","streamId":"42","streamIcon":"http://img/1.png","rating":"7.5",)"
      R"("categoryId":"10","added":"1700000000","isFavourite":true,"isWatched":false,"watchProgress":61,)"
      R"("watchDuration":0,"lastWatchedAt":0})");
  // The columns follow the order of the fields, id first, so index 2 is streamId and index 7 is
  // isFavourite.
  const ColumnValues columns = a.toColumns();
  ASSERT_EQ(columns.size(), 12u);
  EXPECT_STREQ(columns[2].column, "stream_id");
  EXPECT_EQ(std::get<qint64>(columns[7].value), 1);  // is_favourite as 1

  ChannelCategory category;
  category.type = "movie";
  EXPECT_EQ(dumpJson(category.toJson()),
            R"({"id":0,"categoryId":"","categoryName":"","parentId":"","type":"movie","isHidden":false})");

  SeriesCompanion partial;
  // Only this field is set. The rest must print as absent, not as defaults, and stay out of
  // toColumns, which leaves one entry.
  partial.isWatched = true;
  EXPECT_EQ(partial.toString(),
            "SeriesCompanion(id: absent, seriesId: absent, name: absent, cover: absent, rating: absent, "
            "lastModified: absent, categoryId: absent, isFavourite: absent, isWatched: Value(true))");
  ASSERT_EQ(partial.toColumns().size(), 1u);
  EXPECT_STREQ(partial.toColumns()[0].column, "is_watched");
}

TEST(CatalogueRows, ReadByColumnNameWithTablePrefix) {
  TempDir dir;
  CatalogueDatabase db(dir.filePath("velmora.sqlite"));
  awaitTask(db.insertAll(std::vector<MoviesCompanion>{movie("42", "Night", "5", "7.5", "10")}));
  awaitTask(db.insertAll(std::vector<ChannelsCompanion>{channel("42", "News", "10")}));

  const auto [m, c] = awaitTask(db.runJob([](SqliteConnection& connection) {
    // A join whose columns carry their table alias, in another order than the tables declare them.
    SqliteStatement statement = connection.prepare(
        "SELECT c.is_favourite AS \"c.is_favourite\", c.epg_channel_id AS \"c.epg_channel_id\", "
        "c.tv_archive AS \"c.tv_archive\", c.direct_source AS \"c.direct_source\", c.category_name AS "
        "\"c.category_name\", c.category_id AS \"c.category_id\", c.stream_icon AS \"c.stream_icon\", c.name "
        "AS "
        "\"c.name\", c.stream_id AS \"c.stream_id\", c.id AS \"c.id\", m.* FROM movies m JOIN channels c ON "
        "c.stream_id = m.stream_id");
    EXPECT_TRUE(statement.step());
    // The movie columns come from m.* under bare names and the channel's under "c.", so one row
    // yields both a movie and a channel name. The statement is local to the job, so only the
    // mapped pair leaves it.
    return std::pair(mapMovieRow(statement), mapChannelRow(statement, "c"));
  }));
  EXPECT_EQ(m.name, "Night");
  EXPECT_EQ(m.rating, "7.5");
  EXPECT_EQ(c.name, "News");
  EXPECT_EQ(c.id, 1);

  // A result without one of the record's columns fails the read.
  EXPECT_THROW(awaitTask(db.runJob([](SqliteConnection& connection) {
                 // One movie was inserted above, so the step has a row to stand on and the read
                 // fails for its missing columns.
                 SqliteStatement statement = connection.prepare("SELECT id, name FROM movies");
                 statement.step();
                 return mapMovieRow(statement);
               })),
               DatabaseError);
}
