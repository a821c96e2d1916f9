/*
 * Folds title lists through one template: each list function passes its rows and its key function,
 * and rows with unseen keys are moved into a new list.
 */
#include "catalogue/title_folding.h"

namespace torvane {

namespace {

template <typename Row, typename KeyOf>
QList<Row> uniqueRows(QList<Row> rows, KeyOf keyOf) {
  QSet<QString> seen;
  seen.reserve(rows.size());
  QList<Row> kept;
  kept.reserve(rows.size());
  for (Row& row : rows) {
    if (!seen.contains(keyOf(row))) {
      // The key is recorded before the move below, since a moved-from row may no longer hold its
      // id.
      seen.insert(keyOf(row));
      kept.push_back(std::move(row));
    }
  }
  return kept;
}

QString rowKey(qint64 id) {
  return QStringLiteral("row:") + QString::number(id);
}

}  // namespace

QString movieTitleKey(const Movy& row) {
  return row.streamId.isEmpty() ? rowKey(row.id) : row.streamId;
}
QString seriesTitleKey(const Sery& row) {
  return row.seriesId.isEmpty() ? rowKey(row.id) : row.seriesId;
}

QList<Movy> uniqueMovieRows(QList<Movy> rows) {
  return uniqueRows(std::move(rows), movieTitleKey);
}
QList<Sery> uniqueSeriesRows(QList<Sery> rows) {
  return uniqueRows(std::move(rows), seriesTitleKey);
}

}  // namespace torvane
