/*
 * Serves a ranked list to a view; the rank is the row plus one, so the order of the entries alone
 * decides it.
 */
#include "library/widgets/trending_row_model.h"

namespace torvane {

void TrendingRowModel::setEntries(QList<TrendingEntry> entries) {
  // Equal entries skip the reset, which would make the view drop its state.
  if (entries == entries_) return;
  beginResetModel();
  entries_ = std::move(entries);
  endResetModel();
}

int TrendingRowModel::rowCount(const QModelIndex& parent) const {
  // A flat list: a valid parent has no children.
  return parent.isValid() ? 0 : int(entries_.size());
}

QVariant TrendingRowModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= entries_.size()) return {};
  const QString rank = QString::number(index.row() + 1);
  const QString& title = entries_.at(index.row()).item.title;
  switch (role) {
    case Qt::DisplayRole:
      return title;
    case Qt::AccessibleTextRole:
      return QString(rank + QStringLiteral(". ") + title);
    case RankRole:
      return QString(QStringLiteral("#") + rank);
    default:
      return {};
  }
}

}  // namespace torvane
