#pragma once

#include <memory>
#include <vector>

#include "catalogue/compact_rows.h"
#include "catalogue/movie_list.h"
#include "catalogue/select_query.h"
#include "catalogue/sort_types.h"
#include "catalogue/sqlite_connection.h"

namespace torvane {

// The whole `movies` table read once, with what the whole-table lists need: each row's title, and
// (built when first needed) the row orders by `added` and by `name` and each row's rating rank. A
// handle keeps it while the file's data is unchanged, so switching the movies grid between sorts
// costs a walk over these arrays instead of a read of the table. Lists it gives share its rows; the
// index itself is used on its handle's worker only.
class MovieTableIndex {
 public:
  // The connection's index, read again when the data changed since it was built. Inside a
  // transaction the index is built for the one read and not kept (a rollback would leave it stale).
  static std::shared_ptr<MovieTableIndex> current(SqliteConnection& connection);

  // Every movie in the order of `order` ("added" or "name"), folded to its first row per title.
  MovieList folded(const OrderTerm& order);
  // The rows of getAllMovies: the sort's SQL order, folded, then its rating step.
  MovieList sorted(MovieSortType sort);

 private:
  struct SortedColumn {
    std::vector<quint32> order;      // rows by (text, id) ascending
    std::vector<quint32> runStarts;  // where each run of equal texts starts in `order`, then its size
  };

  explicit MovieTableIndex(SqliteConnection& connection);
  const SortedColumn& column(const OrderTerm& order);
  std::vector<qsizetype> keptRows(const OrderTerm& order);
  void rankRatings();
  void sortByRating(std::vector<qsizetype>& rows, bool highFirst);

  std::shared_ptr<const CompactRows<Movy>> rows_;
  std::vector<quint32> title_;  // each row's title number
  quint32 titles_ = 0;
  std::vector<quint32> ratingRank_;  // each row's rank among the distinct rating numbers, lowest 0
  quint32 ratingRanks_ = 0;
  SortedColumn byAdded_;
  SortedColumn byName_;
};

}  // namespace torvane
