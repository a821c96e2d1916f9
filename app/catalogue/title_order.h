#pragma once

#include <QtGlobal>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvane {

// The order and folding of a title list, computed from compact keys instead of the rows: a read
// adds each row's id, order text and title id (the UTF-8 bytes SQLite stores); keptInOrder() then
// gives the positions of the rows to keep, in list order. The texts are not copied: they must outlive
// the TitleOrder.
class TitleOrder {
 public:
  explicit TitleOrder(size_t expectedRows = 0) { rows_.reserve(expectedRows); }

  // The next row (its position is the number of rows added before it).
  void add(qint64 id, std::string_view orderText, std::string_view titleId) {
    rows_.push_back({id, orderText, titleId});
  }

  // The positions of the rows sorted by order text in byte order (SQLite's BINARY collation),
  // descending if asked, equal texts in ascending id order.
  std::vector<qsizetype> sorted(bool descending) const;

  // Sorts the rows by order text in byte order (SQLite's BINARY collation), descending if asked,
  // equal texts in ascending id order; then folds them: the first row of each title key wins, where
  // the key is the title id, or "row:" + the row id when the title id is empty.
  std::vector<qsizetype> keptInOrder(bool descending) const;

 private:
  struct Row {
    qint64 id;
    std::string_view order;
    std::string_view title;
  };

  std::vector<Row> rows_;
};

}  // namespace torvane
