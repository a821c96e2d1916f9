#pragma once

#include <QList>
#include <variant>

#include "catalogue/row_list.h"

namespace torvane {

// The rows a grid shows, as its query gave them: a RowList (records built as they are read) or a
// QList; both are shared on copy, never copied row by row.
template <typename R>
class TitleRows {
 public:
  TitleRows() = default;
  TitleRows(RowList<R> rows) : rows_(std::move(rows)) {}  // NOLINT: implicit by design
  TitleRows(QList<R> rows) : rows_(std::move(rows)) {}    // NOLINT

  qsizetype size() const {
    return std::visit([](const auto& rows) { return qsizetype(rows.size()); }, rows_);
  }
  bool isEmpty() const { return size() == 0; }
  R at(qsizetype i) const {
    return std::visit([i](const auto& rows) -> R { return rows.at(i); }, rows_);
  }
  // One text field of row i (e.g. &Movy::name), without building the whole record.
  QString text(qsizetype i, QString R::*member) const {
    if (const auto* list = std::get_if<QList<R>>(&rows_)) return list->at(i).*member;
    return std::get<RowList<R>>(rows_).text(i, member);
  }

 private:
  std::variant<QList<R>, RowList<R>> rows_;
};

}  // namespace torvane
