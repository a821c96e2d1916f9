#pragma once

#include <QAbstractListModel>
#include <QList>

#include "titles/trending_catalogue.h"

namespace torvane {

// The entries of a trending row. Each card's accessible text is its rank, ". " and its title.
class TrendingRowModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { RankRole = Qt::UserRole + 1 };  // "#" followed by the rank

  using QAbstractListModel::QAbstractListModel;

  void setEntries(QList<TrendingEntry> entries);
  const QList<TrendingEntry>& entries() const { return entries_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  QList<TrendingEntry> entries_;
};

}  // namespace torvane
