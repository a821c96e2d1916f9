#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/search_text.h"
#include "titles/screens/title_rows.h"

namespace torvane {

// What a poster card draws.
struct PosterCardData {
  QString name;
  QString imageUrl;
  QString rating;
  bool isFavourite = false;
  bool isWatched = false;
};

// The grid's model, without the row type: the delegate and the view work on this.
class TitleGridModelBase : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  virtual PosterCardData cardAt(int row) const = 0;
  QVariant data(const QModelIndex& index, int role) const override;
};

// The rows of the current selection (shared with the query's result, never copied) and the
// positions the search filter lets through. Names are folded once per result, at its first search.
template <typename Traits>
class TitleGridModel : public TitleGridModelBase {
 public:
  using Row = typename Traits::Row;

  using TitleGridModelBase::TitleGridModelBase;

  int rowCount(const QModelIndex& parent = {}) const override {
    if (parent.isValid()) return 0;
    return filtered_ ? int(visible_.size()) : int(rows_.size());
  }
  PosterCardData cardAt(int row) const override { return Traits::card(rowAt(row)); }

  Row rowAt(int row) const { return rows_.at(filtered_ ? visible_[size_t(row)] : row); }
  const TitleRows<Row>& rows() const { return rows_; }
  const QString& foldedQuery() const { return query_; }

  void setRows(TitleRows<Row> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    folded_.clear();
    filter();
    endResetModel();
  }

  // The whole list of which the rows shown are the first: the rows after them are added (the view
  // keeps its place); with a search the list is filtered afresh.
  void extendRows(TitleRows<Row> rows) {
    const qsizetype shown = rows_.size();
    if (filtered_ || rows.size() < shown) {
      setRows(std::move(rows));
      return;
    }
    if (rows.size() == shown) {
      rows_ = std::move(rows);
      return;
    }
    beginInsertRows({}, int(shown), int(rows.size() - 1));
    rows_ = std::move(rows);
    folded_.clear();
    endInsertRows();
  }

  // The whole text of the search field.
  void setSearchText(const QString& text) {
    const QString query = searchFold(text.trimmed());
    if (query == query_) return;
    beginResetModel();
    query_ = query;
    filter();
    endResetModel();
  }

 private:
  void filter() {
    visible_.clear();
    filtered_ = !query_.isEmpty();
    if (!filtered_) return;
    if (folded_.size() != rows_.size()) {
      folded_.clear();
      folded_.reserve(rows_.size());
      for (qsizetype i = 0; i < rows_.size(); ++i) folded_.push_back(searchFold(Traits::name(rows_.at(i))));
    }
    for (qsizetype i = 0; i < folded_.size(); ++i) {
      if (foldedNameMatches(folded_[i], query_)) visible_.push_back(i);
    }
  }

  TitleRows<Row> rows_;
  QStringList folded_;
  QString query_;
  bool filtered_ = false;
  std::vector<qsizetype> visible_;
};

}  // namespace torvane
