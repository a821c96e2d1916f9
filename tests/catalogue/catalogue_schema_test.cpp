/*
 * Checks how a catalogue file is created, upgraded, opened and refused, and how writes follow the
 * table descriptions. Most upgrade cases first write a file with plain SQL, its version in
 * user_version, and then open it with a CatalogueDatabase. A handle opens its file at the first
 * statement, so the first read in a test is also what runs the create or upgrade step and where
 * its errors come out. The SQL constants below are pieces that are joined into files of versions 1
 * and 2.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

#include "catalogue/catalogue_schema.h"
#include "catalogue/database_error.h"
#include "catalogue_fixture.h"
#include "platform/folders.h"

using namespace torvane;
using namespace torvane::test;

namespace {

// The nine movies columns of version 1. The three watch columns are missing here and come from
// kMoviesV2Columns or from the upgrade.
const char* kMoviesV1 =
    "CREATE TABLE movies (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL DEFAULT '', "
    "stream_id TEXT NOT NULL DEFAULT '', stream_icon TEXT NOT NULL DEFAULT '', rating TEXT NOT NULL DEFAULT "
    "'', "
    "category_id TEXT NOT NULL DEFAULT '', added TEXT NOT NULL DEFAULT '', is_favourite INTEGER NOT NULL "
    "DEFAULT 0 "
    "CHECK (is_favourite IN (0, 1)), is_watched INTEGER NOT NULL DEFAULT 0 CHECK (is_watched IN (0, 1)));";
const char* kSeries =
    "CREATE TABLE series (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, series_id TEXT NOT NULL DEFAULT '', "
    "name TEXT NOT NULL DEFAULT '', cover TEXT NOT NULL DEFAULT '', rating TEXT NOT NULL DEFAULT '', "
    "last_modified TEXT NOT NULL DEFAULT '', category_id TEXT NOT NULL DEFAULT '', is_favourite INTEGER NOT "
    "NULL "
    "DEFAULT 0, is_watched INTEGER NOT NULL DEFAULT 0);";
// Serves both old versions, because direct_source is missing from each of them and is added by the
// upgrade to 3.
const char* kChannelsV2 =
    "CREATE TABLE channels (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, stream_id TEXT NOT NULL DEFAULT "
    "'', "
    "name TEXT NOT NULL DEFAULT '', stream_icon TEXT NOT NULL DEFAULT '', category_id TEXT NOT NULL DEFAULT "
    "'', "
    "category_name TEXT NOT NULL DEFAULT '', tv_archive INTEGER NOT NULL DEFAULT 0, epg_channel_id INTEGER "
    "NOT "
    "NULL DEFAULT 0, is_favourite INTEGER NOT NULL DEFAULT 0);";
const char* kCategories =
    "CREATE TABLE channel_categories (id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, category_id TEXT NOT "
    "NULL "
    "DEFAULT '', category_name TEXT NOT NULL DEFAULT '', parent_id TEXT NOT NULL DEFAULT '0', type TEXT NOT "
    "NULL "
    "DEFAULT 'live', is_hidden INTEGER NOT NULL DEFAULT 0);";
// Turns the version 1 movies table into that of version 2. SQLite refuses to add a NOT NULL column
// without a non-null default, so each one carries DEFAULT 0.
const char* kMoviesV2Columns =
    "ALTER TABLE movies ADD COLUMN watch_progress INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE movies ADD COLUMN watch_duration INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE movies ADD COLUMN last_watched_at INTEGER NOT NULL DEFAULT 0;";
// Names only a few columns and leaves the others to their defaults, so the same rows fit the old
// layouts and the current one.
const char* kRows =
    "INSERT INTO movies (name, stream_id, added) VALUES ('Old movie', '7', '100');"
    "INSERT INTO channels (stream_id, name) VALUES ('5', 'Old channel');";

// Keeps the declared order, since the result is compared with the column order found in the file.
QStringList specColumns(const TableInfo& table) {
  QStringList names;
  for (const ColumnInfo& c : table.columns) names << c.name;
  return names;
}

// Leaves out names starting with sqlite_, which SQLite reserves for its own objects.
qint64 indexCount(CatalogueDatabase& db) {
  return scalar(db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%'");
}

}  // namespace

TEST(CatalogueSchema, HandleOpensNothingBeforeItsFirstStatementThenCreatesVersion3) {
  // This is where a handle built without a path puts its file. One handle is created and destroyed
  // unused before the checks, to show that this alone does not make the file.
  const QString path = QDir(Folders::documents()).filePath("velmora.sqlite");
  { CatalogueDatabase unused; }
  CatalogueDatabase db;
  EXPECT_FALSE(db.workerStarted());
  EXPECT_FALSE(db.connectionOpen());
  EXPECT_FALSE(QFile::exists(path));

  // The first statement: it starts the worker, opens the connection and creates the tables before
  // it runs. Ordering by rowid lists the tables as they were created.
  const QList<QVariantMap> tables = awaitTask(db.rawSelect(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid"));
  QStringList names;
  for (const QVariantMap& t : tables) names << t.value("name").toString();
  EXPECT_EQ(names, QStringList({"movies", "series", "channels", "channel_categories"}));
  EXPECT_TRUE(db.workerStarted());
  EXPECT_TRUE(db.connectionOpen());
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(scalar(db, "PRAGMA user_version"), 3);
  EXPECT_EQ(scalar(db, "PRAGMA foreign_keys"), 1);
  EXPECT_EQ(awaitTask(db.rawSelect("PRAGMA journal_mode")).front().first().toString(), "wal");
  for (const TableInfo* table : allCatalogueTables()) {
    EXPECT_EQ(columnNames(db, table->name), specColumns(*table)) << table->name;
    // Counts the columns that accept NULL, leaving out the primary key; 0 means that every other
    // column is declared NOT NULL. The word notnull is quoted because it is also an SQL operator.
    EXPECT_EQ(
        scalar(db, QString("SELECT count(*) FROM pragma_table_info('%1') WHERE \"notnull\" = 0 AND pk = 0")
                       .arg(table->name)),
        0);
  }
  // Closing is final: a read after it throws and does not open the file again.
  awaitTask(db.close());
  EXPECT_FALSE(db.connectionOpen());
  EXPECT_THROW(awaitTask(db.getAllChannels()), DatabaseError);
}

TEST(CatalogueSchema, OldVersionsAreUpgradedAndExistingRowsReadTheDefaults) {
  struct Case {
    int version;
    std::string schema;
  };
  // Both files hold the same tables and differ only in the watch columns of movies, so version 1
  // needs every upgrade step and version 2 only the last.
  const Case cases[] = {
      {1, std::string(kMoviesV1) + kSeries + kChannelsV2 + kCategories},
      {2, std::string(kMoviesV1) + kMoviesV2Columns + kSeries + kChannelsV2 + kCategories},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    TempDir dir;
    const QString path = dir.filePath("velmora.sqlite");
    // The file is complete, rows and version mark included, before any handle sees it.
    execSql(path, c.schema + kRows + "PRAGMA user_version = " + std::to_string(c.version) + ";");

    CatalogueDatabase db(path);
    // This read opens the file and so runs the upgrade; the old row must then show 0 in the
    // columns it never had.
    const MovieList movies = awaitTask(db.getAllMovies(MovieSortType::newestFirst));
    ASSERT_EQ(movies.size(), 1);
    EXPECT_EQ(movies[0].name, "Old movie");
    EXPECT_EQ(movies[0].watchProgress, 0);
    EXPECT_EQ(movies[0].lastWatchedAt, 0);
    const QList<Channel> channels = awaitTask(db.getAllChannels());
    ASSERT_EQ(channels.size(), 1);
    EXPECT_EQ(channels[0].directSource, "");
    EXPECT_EQ(channels[0].name, "Old channel");
    EXPECT_EQ(scalar(db, "PRAGMA user_version"), 3);
    // The added column stands last; the movies columns added in a version-1 file follow `is_watched`.
    EXPECT_EQ(columnNames(db, "channels").last(), "direct_source");
    EXPECT_EQ(columnNames(db, "movies").last(), "last_watched_at");
    // Nine columns of version 1 plus the three watch columns make 12.
    EXPECT_EQ(columnNames(db, "movies").size(), 12);
  }
}

TEST(CatalogueSchema, CurrentAndNewerVersionsGetNoStep) {
  for (int version : {3, 4}) {
    SCOPED_TRACE(version);
    TempDir dir;
    const QString path = dir.filePath("velmora.sqlite");
    std::string schema;
    // Builds the tables from the current descriptions and adds no index, so a later index count of
    // 0 shows that neither step ran.
    for (const TableInfo* table : allCatalogueTables()) schema += table->createSql() + ";";
    execSql(path, schema + kRows + "PRAGMA user_version = " + std::to_string(version) + ";");

    CatalogueDatabase db(path);
    EXPECT_EQ(awaitTask(db.getAllChannels()).size(), 1);
    EXPECT_EQ(indexCount(db), 0);  // no create or upgrade step ran
    // A file marked 4 opens without an error and is marked 3 afterwards.
    EXPECT_EQ(scalar(db, "PRAGMA user_version"), 3);
    EXPECT_EQ(scalar(db, "PRAGMA foreign_keys"), 1);
  }
}

TEST(CatalogueSchema, FailedUpgradeLeavesTheOldVersionIntact) {
  TempDir dir;
  const QString path = dir.filePath("velmora.sqlite");
  // A version-1 file that already has one of the version-2 columns: the upgrade fails half-way.
  execSql(path, std::string(kMoviesV1) +
                    "ALTER TABLE movies ADD COLUMN watch_duration INTEGER NOT NULL DEFAULT 0;" + kSeries +
                    kChannelsV2 + kCategories + kRows + "PRAGMA user_version = 1;");
  {
    // The upgrade has to add watch_duration, which the file already has, so SQLite reports a
    // duplicate column and the read that caused the opening throws.
    CatalogueDatabase db(path);
    EXPECT_THROW(awaitTask(db.getAllChannels()), DatabaseError);
    // The handle tries to open again at its next statement, and fails the same way.
    EXPECT_THROW(awaitTask(db.getAllChannels()), DatabaseError);
  }
  // Looks into the file with plain SQLite, because another CatalogueDatabase would try the upgrade
  // again. The block above has ended, so its handle is already destroyed.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(raw, "PRAGMA user_version", -1, &statement, nullptr);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(statement, 0), 1);
  // Must come before the pointer is used again. The second prepare is expected to fail, which sets
  // the pointer to null, so there is nothing more to finalize before the close.
  sqlite3_finalize(statement);
  // Nothing of the step stayed: movies has no watch_progress.
  EXPECT_NE(sqlite3_prepare_v2(raw, "SELECT watch_progress FROM movies", -1, &statement, nullptr), SQLITE_OK);
  sqlite3_close(raw);
}

TEST(CatalogueSchema, NullInAColumnFailsTheRead) {
  TempDir dir;
  const QString path = dir.filePath("velmora.sqlite");
  // A file written by something else, with NULLs the system never writes.
  execSql(
      path,
      "CREATE TABLE channels (id INTEGER PRIMARY KEY AUTOINCREMENT, stream_id TEXT, name TEXT, stream_icon "
      "TEXT, "
      "category_id TEXT, category_name TEXT, direct_source TEXT, tv_archive INTEGER, epg_channel_id INTEGER, "
      "is_favourite INTEGER);"
      "INSERT INTO channels (stream_id, name, stream_icon, category_id, category_name, direct_source, "
      "tv_archive, epg_channel_id, is_favourite) VALUES ('1', NULL, '', '', '', '', 0, 0, 0);"
      "CREATE TABLE movies (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, stream_id TEXT, stream_icon "
      "TEXT, "
      "rating TEXT, category_id TEXT, added TEXT, is_favourite INTEGER, is_watched INTEGER, "
      "watch_progress INTEGER, watch_duration INTEGER, last_watched_at INTEGER);"
      "INSERT INTO movies (name, stream_id, stream_icon, rating, category_id, added, is_favourite, "
      "is_watched, "
      "watch_progress, watch_duration, last_watched_at) VALUES ('A', '1', '', '', '', '1', 0, 0, 0, 0, 0), "
      "('B', '2', '', '', '', '2', 0, 0, NULL, 0, 0);"
      "PRAGMA user_version = 3;");
  // The file is marked version 3, so it gets no step and its nullable columns stay as they are
  // until a read meets them.
  CatalogueDatabase db(path);
  // Takes any task, whatever its result type. A task that finishes is a failure, and the error has
  // to name the column, so an unrelated DatabaseError does not pass.
  auto expectNullError = [](auto task, const char* column) {
    try {
      awaitTask(std::move(task));
      ADD_FAILURE() << "read a NULL in " << column;
    } catch (const DatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find(column), std::string::npos) << e.what();
    }
  };
  expectNullError(db.getAllChannels(), "name");
  // Movie A is complete and only B has the NULL, so one bad row fails the whole list.
  expectNullError(db.getAllMovies(MovieSortType::aToZ), "watch_progress");
}

TEST(CatalogueSchema, InsertsUpdatesAndIdsFollowTheTableDescriptions) {
  TempDir dir;
  CatalogueDatabase db(dir.filePath("velmora.sqlite"));

  // Defaults of absent columns; DEFAULT VALUES for an empty partial row.
  ChannelCategoriesCompanion category;
  category.categoryId = "9";
  awaitTask(db.insert(category));
  awaitTask(db.insert(ChannelCategoriesCompanion{}));
  // Neither row was given a type or a hidden flag. Both are found here because the defaults make
  // them live and visible.
  const QList<ChannelCategory> categories = awaitTask(db.getVisibleCategories(CategoryType::live));
  ASSERT_EQ(categories.size(), 2);
  EXPECT_EQ(categories[0].type, "live");
  EXPECT_EQ(categories[0].parentId, "0");
  EXPECT_FALSE(categories[0].isHidden);
  EXPECT_EQ(categories[1].categoryId, "");

  // AUTOINCREMENT: ids continue above the highest id the table ever had.
  awaitTask(
      db.insertAll(std::vector<ChannelsCompanion>{channel("1", "A"), channel("2", "B"), channel("3", "C")}));
  // The deletion reports the number of rows it removed. Ids 1 to 3 are used up by then, so the
  // next channel gets 4 although the table is empty.
  EXPECT_EQ(awaitTask(db.deleteAll(channelsTable())), 3);
  awaitTask(db.insert(channel("4", "D")));
  const QList<Channel> channels = awaitTask(db.getAllChannels());
  ASSERT_EQ(channels.size(), 1);
  EXPECT_EQ(channels[0].id, 4);

  // An update with no present column writes nothing and reports 0.
  EXPECT_EQ(awaitTask(db.update<ChannelsCompanion>({}, ChannelsCompanion{})), 0);
  ChannelsCompanion favourite;
  favourite.isFavourite = true;
  // The first argument picks the rows by column value and the companion holds what to write, here
  // a single column.
  EXPECT_EQ(awaitTask(db.update<ChannelsCompanion>({{"stream_id", QString("4")}}, favourite)), 1);

  // Values of the wrong type and unknown columns never reach SQL.
  EXPECT_THROW(awaitTask(db.runJob([](SqliteConnection& c) {
                 // The value 2 is an integer like the stored flags, yet it is refused, since a
                 // flag may only be 0 or 1.
                 return insertRow(c, moviesTable(), {{"is_favourite", qint64(2)}});
               })),
               DatabaseError);
  EXPECT_THROW(awaitTask(db.runJob([](SqliteConnection& c) {
                 // An integer for a text column is refused, where plain SQLite would by default
                 // convert it to text and store it.
                 return insertRow(c, moviesTable(), {{"name", qint64(1)}});
               })),
               DatabaseError);
  EXPECT_THROW(
      awaitTask(db.select<Movy>(SelectQuery{{{"name; DROP TABLE movies", QString("x")}}, {}, {}, {}})),
      DatabaseError);
  // A value that looks like SQL is just a value.
  awaitTask(db.insert(movie("x'); DROP TABLE movies; --", "Bobby", "1")));
  // Finding the movie by the same text shows that the value was stored unchanged and that the
  // movies table still exists.
  EXPECT_TRUE(awaitTask(db.getMovieByStreamId("x'); DROP TABLE movies; --")).has_value());
}
