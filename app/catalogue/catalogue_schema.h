#pragma once

#include <vector>

#include "catalogue/table_info.h"

namespace torvane {

class SqliteConnection;

inline constexpr int kCatalogueSchemaVersion = 3;
inline constexpr const char* kCatalogueFileName = "velmora.sqlite";

const TableInfo& moviesTable();
const TableInfo& seriesTable();
const TableInfo& channelsTable();
const TableInfo& channelCategoriesTable();
// The four tables in creation order: movies, series, channels, channel_categories.
const std::vector<const TableInfo*>& allCatalogueTables();

// The migration steps. Each runs on the handle's worker connection.
struct CatalogueMigrationStrategy {
  void (*onCreate)(SqliteConnection&);
  void (*onUpgrade)(SqliteConnection&, int from, int to);
  void (*beforeOpen)(SqliteConnection&);
};
const CatalogueMigrationStrategy& catalogueMigrationStrategy();

void createCatalogueSchema(SqliteConnection& connection);
void upgradeCatalogueSchema(SqliteConnection& connection, int from, int to);
void enableForeignKeysBeforeOpen(SqliteConnection& connection);

// Brings an open connection to the schema version: create or upgrade steps and the user-version write
// in one transaction (an interrupted upgrade leaves the old version), then the foreign-keys pragma.
void applyCatalogueSchema(SqliteConnection& connection);

}  // namespace torvane
