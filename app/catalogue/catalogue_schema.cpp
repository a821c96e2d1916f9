/*
 * Defines the catalogue's four tables and brings a database file up to the current schema version.
 * The table descriptions are the single source for both CREATE and ADD COLUMN statements, so a
 * fresh file and an upgraded one get the same column definitions. applyCatalogueSchema is the
 * entry point: it compares the file's user version, runs the create or upgrade step through the
 * strategy's function pointers, and stores the new version in the same transaction. Foreign keys
 * are switched on last, for each connection.
 */
#include "catalogue/catalogue_schema.h"

#include <string>

#include "catalogue/database_error.h"
#include "catalogue/sqlite_connection.h"

namespace torvane {

namespace {

// AUTOINCREMENT keeps SQLite from reusing the ids of deleted rows, so rows inserted without an
// explicit id get ever larger ones.
constexpr const char* kId = "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT";
// The default lets an insert leave the column out. SQLite also demands a non-null default when a
// NOT NULL column is added to an existing table, as the upgrade steps do.
constexpr const char* kText = "TEXT NOT NULL DEFAULT ''";
constexpr const char* kInt = "INTEGER NOT NULL DEFAULT 0";

// Indexes that keep the screens' reads fast on a full catalogue. They add no table or column, so the
// schema version stays; both the create and the upgrade steps make them (idempotently).
constexpr const char* kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS \"movies_added\" ON \"movies\" (\"added\")",
    "CREATE INDEX IF NOT EXISTS \"movies_category_id\" ON \"movies\" (\"category_id\")",
    "CREATE INDEX IF NOT EXISTS \"movies_stream_id\" ON \"movies\" (\"stream_id\")",
    "CREATE INDEX IF NOT EXISTS \"series_last_modified\" ON \"series\" (\"last_modified\")",
    "CREATE INDEX IF NOT EXISTS \"series_category_id\" ON \"series\" (\"category_id\")",
    "CREATE INDEX IF NOT EXISTS \"series_series_id\" ON \"series\" (\"series_id\")",
    "CREATE INDEX IF NOT EXISTS \"channels_category_id\" ON \"channels\" (\"category_id\")",
    "CREATE INDEX IF NOT EXISTS \"channels_stream_id\" ON \"channels\" (\"stream_id\")",
};

// The tables and indexed columns must exist before this runs.
void createIndexes(SqliteConnection& connection) {
  for (const char* sql : kIndexes) connection.execute(sql);
}

}  // namespace

// Built on the first call and kept for the whole run, so references to it stay valid. The three
// watch columns at the end also reach older files through upgradeCatalogueSchema, which looks them
// up here by name.
const TableInfo& moviesTable() {
  static const TableInfo table{
      "movies",
      {
          {"id", ColumnType::integer, kId},
          {"name", ColumnType::text, kText},
          {"stream_id", ColumnType::text, kText},
          {"stream_icon", ColumnType::text, kText},
          {"rating", ColumnType::text, kText},
          {"category_id", ColumnType::text, kText},
          {"added", ColumnType::text, kText},
          {"is_favourite", ColumnType::boolean,
           "INTEGER NOT NULL DEFAULT 0 CHECK (\"is_favourite\" IN (0, 1))"},
          {"is_watched", ColumnType::boolean, "INTEGER NOT NULL DEFAULT 0 CHECK (\"is_watched\" IN (0, 1))"},
          {"watch_progress", ColumnType::integer, kInt},
          {"watch_duration", ColumnType::integer, kInt},
          {"last_watched_at", ColumnType::integer, kInt},
      }};
  return table;
}

// The column names must match those in the record and companion field lists for this table.
const TableInfo& seriesTable() {
  static const TableInfo table{
      "series",
      {
          {"id", ColumnType::integer, kId},
          {"series_id", ColumnType::text, kText},
          {"name", ColumnType::text, kText},
          {"cover", ColumnType::text, kText},
          {"rating", ColumnType::text, kText},
          {"last_modified", ColumnType::text, kText},
          {"category_id", ColumnType::text, kText},
          {"is_favourite", ColumnType::boolean,
           "INTEGER NOT NULL DEFAULT 0 CHECK (\"is_favourite\" IN (0, 1))"},
          {"is_watched", ColumnType::boolean, "INTEGER NOT NULL DEFAULT 0 CHECK (\"is_watched\" IN (0, 1))"},
      }};
  return table;
}

// In a new file direct_source sits before tv_archive, but in an upgraded file ADD COLUMN puts it
// last. Rows must therefore be read by column name, never by position.
const TableInfo& channelsTable() {
  static const TableInfo table{"channels",
                               {
                                   {"id", ColumnType::integer, kId},
                                   {"stream_id", ColumnType::text, kText},
                                   {"name", ColumnType::text, kText},
                                   {"stream_icon", ColumnType::text, kText},
                                   {"category_id", ColumnType::text, kText},
                                   {"category_name", ColumnType::text, kText},
                                   {"direct_source", ColumnType::text, kText},
                                   {"tv_archive", ColumnType::integer, kInt},
                                   {"epg_channel_id", ColumnType::integer, kInt},
                                   {"is_favourite", ColumnType::boolean,
                                    "INTEGER NOT NULL DEFAULT 0 CHECK (\"is_favourite\" IN (0, 1))"},
                               }};
  return table;
}

// The 'live' default is one of the names categoryTypeName produces, so a row inserted without a
// type still maps to a kind.
const TableInfo& channelCategoriesTable() {
  static const TableInfo table{
      "channel_categories",
      {
          {"id", ColumnType::integer, kId},
          {"category_id", ColumnType::text, kText},
          {"category_name", ColumnType::text, kText},
          {"parent_id", ColumnType::text, "TEXT NOT NULL DEFAULT '0'"},
          {"type", ColumnType::text, "TEXT NOT NULL DEFAULT 'live'"},
          {"is_hidden", ColumnType::boolean, "INTEGER NOT NULL DEFAULT 0 CHECK (\"is_hidden\" IN (0, 1))"},
      }};
  return table;
}

// The pointers refer to function-local statics, so they outlive every caller.
const std::vector<const TableInfo*>& allCatalogueTables() {
  static const std::vector<const TableInfo*> tables{&moviesTable(), &seriesTable(), &channelsTable(),
                                                    &channelCategoriesTable()};
  return tables;
}

// Tables come first, because CREATE INDEX fails on a missing table.
void createCatalogueSchema(SqliteConnection& connection) {
  for (const TableInfo* table : allCatalogueTables()) connection.execute(table->createSql());
  createIndexes(connection);
}

// Each step runs only if the range crosses its version. From 1 to 3 both run; from 2 to 3 only
// direct_source is added, since adding an existing column again would fail.
void upgradeCatalogueSchema(SqliteConnection& connection, int from, int to) {
  if (from < 2 && to >= 2) {
    for (const char* column : {"watch_progress", "watch_duration", "last_watched_at"}) {
      connection.execute(moviesTable().addColumnSql(column));
    }
  }
  if (from < 3 && to >= 3) connection.execute(channelsTable().addColumnSql("direct_source"));
  createIndexes(connection);
}

// SQLite keeps this setting per connection and not in the file, so every open has to repeat it.
void enableForeignKeysBeforeOpen(SqliteConnection& connection) {
  connection.execute("PRAGMA foreign_keys = ON");
}

const CatalogueMigrationStrategy& catalogueMigrationStrategy() {
  static const CatalogueMigrationStrategy strategy{&createCatalogueSchema, &upgradeCatalogueSchema,
                                                   &enableForeignKeysBeforeOpen};
  return strategy;
}

void applyCatalogueSchema(SqliteConnection& connection) {
  const CatalogueMigrationStrategy& strategy = catalogueMigrationStrategy();
  // Reading first keeps the common case (already current) free of any write lock, so a handle opens
  // while another handle's refresh holds the file.
  if (connection.userVersion() != kCatalogueSchemaVersion) {
    // Takes the write lock at once; a plain BEGIN would wait until the first write, leaving the
    // version read below unprotected.
    connection.execute("BEGIN IMMEDIATE");
    try {
      // Read again under the write lock: another handle may have upgraded the file meanwhile.
      const int old = connection.userVersion();
      if (old != kCatalogueSchemaVersion) {
        // SQLite reports user version 0 for a file where none was ever set, so 0 means the tables
        // still have to be created.
        if (old == 0) {
          strategy.onCreate(connection);
        } else if (old < kCatalogueSchemaVersion) {
          strategy.onUpgrade(connection, old, kCatalogueSchemaVersion);
        }
        // The user version is part of the transaction, so a rollback restores it along with the
        // tables.
        connection.setUserVersion(kCatalogueSchemaVersion);
      }
      connection.execute("COMMIT");
    } catch (...) {
      // A failing ROLLBACK, for example when SQLite has already ended the transaction itself, is
      // swallowed so that the throw below passes on the original error.
      try {
        connection.execute("ROLLBACK");
      } catch (const DatabaseError&) {
      }
      throw;
    }
  }
  // Outside the transaction: the foreign-keys pragma is a no-op inside one.
  strategy.beforeOpen(connection);
}

}  // namespace torvane
