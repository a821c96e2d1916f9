#pragma once

#include <QList>
#include <QtGlobal>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torvane {

// The order and folding of a title list, computed from compact keys instead of the rows: while a
// read builds its rows, it adds each row's id, order text and title id here (as the UTF-8 bytes
// SQLite stores); keptInOrder() then gives the positions of the rows to keep, in list order.
class TitleOrder {
 public:
  // The next row (its position is the number of rows added before it).
  void add(qint64 id, std::string_view orderText, std::string_view titleId);

  // Sorts the rows by order text in byte order (SQLite's BINARY collation), descending if asked,
  // equal texts in ascending id order; then folds them: the first row of each title key wins, where
  // the key is the title id, or "row:" + the row id when the title id is empty.
  std::vector<qsizetype> keptInOrder(bool descending) const;

 private:
  struct Span {
    size_t offset;
    size_t size;
  };
  struct Row {
    qint64 id;
    Span order;
    Span title;
  };

  Span append(std::string_view text);
  std::string_view view(Span span) const { return std::string_view(bytes_).substr(span.offset, span.size); }

  std::string bytes_;
  std::vector<Row> rows_;
};

// The rows of a read in fixed-size blocks: growing never copies the rows read so far, and the blocks
// are small enough for the allocator to reuse the memory of earlier reads.
template <typename R>
class RowBlocks {
 public:
  void push_back(R row) {
    if (blocks_.empty() || blocks_.back().size() == kBlockRows) blocks_.emplace_back().reserve(kBlockRows);
    blocks_.back().push_back(std::move(row));
    ++size_;
  }
  qsizetype size() const { return size_; }
  const R& operator[](qsizetype p) const { return blocks_[size_t(p) / kBlockRows][size_t(p) % kBlockRows]; }

  // The rows at `positions`, in that order, moved into one list of exactly that size.
  QList<R> take(const std::vector<qsizetype>& positions) {
    QList<R> rows;
    rows.reserve(qsizetype(positions.size()));
    for (qsizetype p : positions) {
      rows.push_back(std::move(blocks_[size_t(p) / kBlockRows][size_t(p) % kBlockRows]));
    }
    return rows;
  }

 private:
  static constexpr size_t kBlockRows = 256;
  std::vector<std::vector<R>> blocks_;
  qsizetype size_ = 0;
};

}  // namespace torvane
