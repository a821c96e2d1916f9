#pragma once

// The import's row batches. The writers run on a database handle's worker, inside the refresh
// transaction, with one prepared statement each that is re-bound for every row (insert-or-replace
// of the columns the import gives; ids and marks take the column defaults).

#include <QCoroTask>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_database.h"
#include "catalogue/sqlite_connection.h"
#include "catalogue/sync/imported_records.h"

namespace torvane {

class CategoryRowWriter {
 public:
  explicit CategoryRowWriter(SqliteConnection& connection);
  void add(const ImportedCategory& category);
  int64_t rows() const { return rows_; }

 private:
  SqliteStatement insert_;
  int64_t rows_ = 0;
};

// Live channels: one row per item, never de-duplicated.
class ChannelRowWriter {
 public:
  explicit ChannelRowWriter(SqliteConnection& connection);
  void add(const ImportedChannel& channel);
  int64_t rows() const { return rows_; }

 private:
  SqliteStatement insert_;
  int64_t rows_ = 0;
};

// An open-addressing map from a (title id, category id) key to the row written for it: two flat
// arrays instead of 150,000 nodes, so the import's peak memory stays small and is given back whole.
class TitleRowIndex {
 public:
  void reserve(size_t count);
  // The row id stored for the key, or 0 (row ids start at 1).
  int64_t find(std::string_view titleId, std::string_view categoryId) const;
  void insert(std::string_view titleId, std::string_view categoryId, int64_t rowId);
  size_t size() const { return count_; }

 private:
  struct Slot {
    uint64_t hash = 0;
    int64_t rowId = 0;  // 0: empty
    uint32_t offset = 0;
    uint32_t idLength = 0;
    uint32_t categoryLength = 0;
  };
  static uint64_t hashOf(std::string_view titleId, std::string_view categoryId);
  size_t slotFor(uint64_t hash, std::string_view titleId, std::string_view categoryId) const;
  void grow();

  std::vector<Slot> slots_;  // a power of two in size
  std::string keys_;         // the keys' bytes, title id then category id
  size_t count_ = 0;
};

// Movies and series: one row per (title id, category id). A title without an id is dropped; a later
// item with the same pair overwrites the earlier row's fields in place (so the row keeps the
// position, and id, of the first one).
class TitleRowWriter {
 public:
  enum class Kind { movies, series };
  // `expectedTitles`: room to reserve in the de-duplication map (the answer's element count).
  TitleRowWriter(SqliteConnection& connection, Kind kind, size_t expectedTitles = 0);
  // One row per category id of the title (once with category "" when it has none).
  void addTitle(const ImportedMovie& movie);
  void addTitle(const ImportedSeries& series);
  // One row in the record's own categoryId (a copy made by expand*PerCategory).
  void addRow(const ImportedMovie& movie);
  void addRow(const ImportedSeries& series);
  int64_t rows() const { return int64_t(rowIds_.size()); }
  // The id of the first row written (0 when none).
  int64_t firstRowId() const { return firstRowId_; }
  // Distinct title ids among the rows from `firstRowId` on (the section's count). Asks the database,
  // which keeps them in the title-id index, rather than holding a second set of 150,000 ids.
  static int64_t countTitles(SqliteConnection& connection, Kind kind, int64_t firstRowId);

 private:
  // The four texts besides the title and category ids, in the order of the UPDATE's parameters.
  void write(std::string_view titleId, std::string_view categoryId, const std::string* fields[4]);

  SqliteConnection& connection_;
  int64_t firstRowId_ = 0;
  SqliteStatement insert_;
  SqliteStatement update_;
  TitleRowIndex rowIds_;
};

// The batches as database operations (each one job on the worker; inside the caller's transaction
// when called on a transaction view).
QCoro::Task<> insertCategoryRows(CatalogueDatabase& database, std::vector<ImportedCategory> categories);
QCoro::Task<> insertChannelRows(CatalogueDatabase& database, std::vector<ImportedChannel> channels);
QCoro::Task<> insertMovieRows(CatalogueDatabase& database, std::vector<ImportedMovie> movies);
QCoro::Task<> insertSeriesRows(CatalogueDatabase& database, std::vector<ImportedSeries> series);

}  // namespace torvane
