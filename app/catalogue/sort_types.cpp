#include "catalogue/sort_types.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace torvane {

OrderTerm movieOrderTerms(MovieSortType sort) {
  switch (sort) {
    case MovieSortType::oldestFirst:
      return {"added", false};
    case MovieSortType::aToZ:
      return {"name", false};
    case MovieSortType::zToA:
      return {"name", true};
    case MovieSortType::newestFirst:
    case MovieSortType::ratingHighToLow:
    case MovieSortType::ratingLowToHigh:
      break;
  }
  return {"added", true};
}

double ratingNumber(const QString& rating) {
  bool ok = false;
  const double value = rating.trimmed().toDouble(&ok);
  // toDouble accepts "nan" and "inf"; a comparison sort over NaN is undefined.
  return ok && std::isfinite(value) ? value : 0.0;
}

QList<Movy> applyMovieRatingSort(QList<Movy> rows, MovieSortType sort) {
  if (sort != MovieSortType::ratingHighToLow && sort != MovieSortType::ratingLowToHigh) return rows;
  std::vector<std::pair<double, qsizetype>> keys;
  keys.reserve(size_t(rows.size()));
  for (qsizetype i = 0; i < rows.size(); ++i) keys.emplace_back(ratingNumber(rows[i].rating), i);
  if (sort == MovieSortType::ratingHighToLow) {
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  } else {
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  QList<Movy> sorted;
  sorted.reserve(rows.size());
  for (const auto& key : keys) sorted.push_back(std::move(rows[key.second]));
  return sorted;
}

}  // namespace torvane
