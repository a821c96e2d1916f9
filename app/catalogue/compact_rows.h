#pragma once

#include <QString>
#include <array>
#include <bit>
#include <memory>
#include <string_view>
#include <vector>

#include "catalogue/row_record.h"
#include "catalogue/sqlite_statement.h"
#include "catalogue/text_arena.h"
#include "catalogue/text_pool.h"

namespace torvane {

// The rows of one read of records R, stored compactly: each field is one 8-byte cell (integers in
// place, texts in a TextArena), rows in fixed-size blocks. A whole catalogue costs two allocations
// per 64 KiB instead of one per text, and a record is built only when asked for.
template <typename R>
class CompactRows {
 public:
  static constexpr size_t kFields = fieldCount<R>();
  using Cells = std::array<quint64, kFields>;

  // Appends the statement's current row; `columns` are the fields' result columns (findFieldColumns).
  // A NULL in any column fails the read.
  void append(const SqliteStatement& statement, const std::array<int, kFields>& columns) {
    Cells& cells = newRow();
    size_t i = 0;
    forEachField<R>([&](const auto& def) {
      const int column = columns[i];
      using T = std::remove_cvref_t<decltype(R{}.*def.member)>;
      if constexpr (std::is_same_v<T, QString>) {
        // One call instead of a type check first: only NULL (or an empty blob) gives no pointer.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.raw(), column));
        if (!text && statement.isNull(column)) failRow(i);
        cells[i] =
            texts_.append(text ? std::string_view(text, size_t(sqlite3_column_bytes(statement.raw(), column)))
                               : std::string_view());
      } else {
        if (statement.isNull(column)) failRow(i);
        cells[i] = std::bit_cast<quint64>(qint64(statement.integer(column)));
      }
      ++i;
    });
  }

  qsizetype size() const { return size_; }

  std::string_view text(qsizetype row, size_t field) const { return texts_.view(cells(row)[field]); }
  qint64 integer(qsizetype row, size_t field) const { return std::bit_cast<qint64>(cells(row)[field]); }

  // The record of row `row`; with `pools` (one per field), repeated texts share one QString.
  R record(qsizetype row, std::array<TextPool, kFields>* pools = nullptr) const {
    const Cells& c = cells(row);
    R record{};
    size_t i = 0;
    forEachField<R>([&](const auto& def) {
      using T = std::remove_cvref_t<decltype(record.*def.member)>;
      if constexpr (std::is_same_v<T, QString>) {
        const std::string_view utf8 = texts_.view(c[i]);
        record.*def.member =
            pools ? (*pools)[i].text(utf8) : QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
      } else if constexpr (std::is_same_v<T, bool>) {
        record.*def.member = c[i] != 0;
      } else {
        record.*def.member = std::bit_cast<qint64>(c[i]);
      }
      ++i;
    });
    return record;
  }

 private:
  static constexpr size_t kBlockRows = 512;

  [[noreturn]] void failRow(size_t field) {
    --size_;
    throwNullColumn<R>(field);
  }

  Cells& newRow() {
    const size_t block = size_t(size_) / kBlockRows;
    if (block == blocks_.size()) blocks_.push_back(std::make_unique_for_overwrite<Cells[]>(kBlockRows));
    return blocks_[block][size_t(size_++) % kBlockRows];
  }
  const Cells& cells(qsizetype row) const {
    return blocks_[size_t(row) / kBlockRows][size_t(row) % kBlockRows];
  }

  std::vector<std::unique_ptr<Cells[]>> blocks_;
  TextArena texts_;
  qsizetype size_ = 0;
};

}  // namespace torvane
