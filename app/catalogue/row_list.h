#pragma once

#include <QList>
#include <iterator>
#include <memory>
#include <vector>

#include "catalogue/compact_rows.h"

namespace torvane {

// An immutable list of records R over compactly stored rows (CompactRows): copies share the rows,
// and each record is built when it is read. A whole-catalogue list reaches its reader without building
// 150,000 records; a grid builds only the rows it shows. Safe to read from any thread.
template <typename R>
class RowList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = R;
    using difference_type = qsizetype;
    using pointer = void;
    using reference = R;

    const_iterator() = default;
    const_iterator(const RowList* list, qsizetype index) : list_(list), index_(index) {}
    R operator*() const { return list_->at(index_); }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }

   private:
    const RowList* list_ = nullptr;
    qsizetype index_ = 0;
  };
  using value_type = R;
  using iterator = const_iterator;

  RowList() = default;
  // The rows at `order` (positions in `rows`), in that order.
  RowList(std::shared_ptr<const CompactRows<R>> rows, std::vector<qsizetype> order)
      : data_(std::make_shared<const Data>(Data{std::move(rows), std::move(order)})) {}

  qsizetype size() const { return data_ ? qsizetype(data_->order.size()) : 0; }
  bool isEmpty() const { return size() == 0; }
  R at(qsizetype i) const {
    Q_ASSERT(i >= 0 && i < size());
    return data_->rows->record(data_->order[size_t(i)]);
  }
  R operator[](qsizetype i) const { return at(i); }
  // One text field of row i without building the record (e.g. &Movy::name).
  QString text(qsizetype i, QString R::*member) const {
    Q_ASSERT(i >= 0 && i < size());
    const std::string_view utf8 = data_->rows->text(data_->order[size_t(i)], fieldIndex(member));
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
  }

  // Every record, built at once (repeated texts of a column share one QString).
  QList<R> toList() const {
    QList<R> list;
    if (!data_) return list;
    list.reserve(size());
    auto pools = std::make_unique<std::array<TextPool, CompactRows<R>::kFields>>();
    for (qsizetype p : data_->order) list.push_back(data_->rows->record(p, pools.get()));
    return list;
  }

  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }

  friend bool operator==(const RowList& a, const RowList& b) { return sameRows(a, b); }
  friend bool operator==(const RowList& a, const QList<R>& b) { return sameRows(a, b); }

 private:
  template <typename List>
  static bool sameRows(const RowList& a, const List& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
      if (!(a.at(i) == b.at(i))) return false;
    }
    return true;
  }

  static size_t fieldIndex(QString R::*member) {
    size_t index = 0;
    size_t found = 0;
    forEachField<R>([&](const auto& def) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(def.member)>, QString R::*>) {
        if (def.member == member) found = index;
      }
      ++index;
    });
    return found;
  }

  struct Data {
    std::shared_ptr<const CompactRows<R>> rows;
    std::vector<qsizetype> order;
  };
  std::shared_ptr<const Data> data_;
};

}  // namespace torvane
