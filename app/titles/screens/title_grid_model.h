#pragma once

#include <QAbstractListModel>
#include <QCache>
#include <QFuture>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#include <vector>

#include "core/folded_name_index.h"
#include "core/search_text.h"
#include "platform/async.h"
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
// positions the search filter lets through. The names of each result are folded on a worker as
// soon as it arrives, so a search never folds on the UI thread (a search that comes first waits
// for that worker).
template <typename Traits>
class TitleGridModel : public TitleGridModelBase {
 public:
  using Row = typename Traits::Row;

  using TitleGridModelBase::TitleGridModelBase;

  int rowCount(const QModelIndex& parent = {}) const override {
    if (parent.isValid()) return 0;
    return filtered_ ? int(visible_.size()) : int(rows_.size());
  }
  // Kept for the rows painted lately: a card is painted on every scroll step, and making its
  // row reads the whole stored record.
  PosterCardData cardAt(int row) const override {
    const qsizetype p = filtered_ ? visible_[size_t(row)] : row;
    if (const auto* found = cards_.object(p)) return *found;
    auto* card = new PosterCardData(Traits::card(rows_.at(p)));
    const PosterCardData copy = *card;
    cards_.insert(p, card);
    return copy;
  }

  Row rowAt(int row) const { return rows_.at(filtered_ ? visible_[size_t(row)] : row); }
  const TitleRows<Row>& rows() const { return rows_; }
  const QString& foldedQuery() const { return query_; }

  void setRows(TitleRows<Row> rows) {
    rows_ = std::move(rows);
    cards_.clear();
    startFolding();
    beginResetModel();
    filtered_ = !query_.isEmpty();
    visible_ = filtered_ ? toPositions(names().allMatches(query_)) : std::vector<qsizetype>();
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
      cards_.clear();
      startFolding();
      return;
    }
    beginInsertRows({}, int(shown), int(rows.size() - 1));
    rows_ = std::move(rows);
    cards_.clear();
    startFolding();
    endInsertRows();
  }

  // The whole text of the search field. A longer query narrows the last result instead of
  // scanning every name; a result equal to the shown one leaves the view as it is.
  void setSearchText(const QString& text) {
    const QString query = searchFold(text.trimmed());
    if (query == query_) return;
    std::vector<qsizetype> visible;
    if (!query.isEmpty()) {
      const FoldedNameIndex& names = this->names();
      if (filtered_ && query.contains(query_)) {
        visible.reserve(visible_.size());
        for (qsizetype p : visible_) {
          if (names.nameAt(p).contains(query)) visible.push_back(p);
        }
      } else {
        visible = toPositions(names.allMatches(query));
      }
    }
    const bool filtered = !query.isEmpty();
    query_ = query;
    if (filtered == filtered_ && visible == visible_) return;
    beginResetModel();
    filtered_ = filtered;
    visible_ = std::move(visible);
    endResetModel();
  }

 private:
  static std::vector<qsizetype> toPositions(const QList<qsizetype>& list) {
    return std::vector<qsizetype>(list.cbegin(), list.cend());
  }

  void startFolding() {
    names_.reset();
    folding_ = QtConcurrent::run(backgroundPool(), [rows = rows_] {
      auto names = std::make_shared<FoldedNameIndex>();
      names->reserve(rows.size(), rows.size() * 24);
      for (qsizetype i = 0; i < rows.size(); ++i) names->append(rows.text(i, Traits::kNameField));
      return std::shared_ptr<const FoldedNameIndex>(std::move(names));
    });
  }

  // The folded names of rows_, waiting for the worker when it is still at it.
  const FoldedNameIndex& names() {
    if (!names_) names_ = folding_.result();
    return *names_;
  }

  static constexpr qsizetype kKeptCards = 1024;

  TitleRows<Row> rows_;
  mutable QCache<qsizetype, PosterCardData> cards_{
      kKeptCards};  // by position in rows_, least recent out first
  QFuture<std::shared_ptr<const FoldedNameIndex>> folding_;
  std::shared_ptr<const FoldedNameIndex> names_;
  QString query_;
  bool filtered_ = false;
  std::vector<qsizetype> visible_;
};

}  // namespace torvane
