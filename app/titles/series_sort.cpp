/*
 * Orders series by one key: each row's key is worked out once, a stable sort arranges positions by
 * those keys, and the rows are then moved out in that order. Text that gives no usable number
 * counts as 0 for the date key.
 */
#include "titles/series_sort.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace torvane {

double seriesRatingValue(const QString& rating) {
  return ratingNumber(rating);
}

qint64 seriesLastModifiedValue(const QString& lastModified) {
  const QString text = lastModified.trimmed();
  bool ok = false;
  // Tried before the double, which holds whole numbers exactly only up to 2^53; text such as
  // "1.7e9" fails here and gives 1700000000 below.
  const qint64 whole = text.toLongLong(&ok);
  if (ok) return whole;
  const double number = text.toDouble(&ok);
  // "nan" and "inf" parse as numbers; they count as 0 like any other non-number.
  if (!ok || !std::isfinite(number) || std::abs(number) > 9.0e18) return 0;
  // The 9.0e18 bound keeps this conversion inside qint64; the fraction is dropped, so 12.9 gives
  // 12.
  return qint64(number);
}

QList<Sery> sortSeries(QList<Sery> rows, SeriesSortType sort) {
  // Keys are computed once per row; the sort moves positions, not rows.
  std::vector<qsizetype> order(size_t(rows.size()));
  for (qsizetype i = 0; i < rows.size(); ++i) order[size_t(i)] = i;
  auto sortBy = [&](const auto& keys, bool descending) {
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
      // Descending swaps the operands instead of reversing the sorted result, so ties keep their
      // input order: ratings 5, 7, 5 give positions 1, 0, 2.
      return descending ? keys[size_t(b)] < keys[size_t(a)] : keys[size_t(a)] < keys[size_t(b)];
    });
  };
  switch (sort) {
    case SeriesSortType::newestFirst:
    case SeriesSortType::oldestFirst: {
      std::vector<qint64> keys;
      keys.reserve(order.size());
      for (const Sery& row : rows) keys.push_back(seriesLastModifiedValue(row.lastModified));
      sortBy(keys, sort == SeriesSortType::newestFirst);
      break;
    }
    case SeriesSortType::aToZ:
    case SeriesSortType::zToA: {
      std::vector<QString> keys;
      keys.reserve(order.size());
      for (const Sery& row : rows) keys.push_back(row.name.toLower());
      sortBy(keys, sort == SeriesSortType::zToA);
      break;
    }
    case SeriesSortType::ratingHighToLow:
    case SeriesSortType::ratingLowToHigh: {
      std::vector<double> keys;
      keys.reserve(order.size());
      for (const Sery& row : rows) keys.push_back(seriesRatingValue(row.rating));
      sortBy(keys, sort == SeriesSortType::ratingHighToLow);
      break;
    }
  }
  QList<Sery> sorted;
  sorted.reserve(rows.size());
  // Each position occurs once in `order`, so no row is read after it was moved from.
  for (qsizetype i : order) sorted.push_back(std::move(rows[i]));
  return sorted;
}

}  // namespace torvane
