#include "catalogue/sort_types.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QHash>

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

namespace {

bool isRatingSort(MovieSortType sort) {
  return sort == MovieSortType::ratingHighToLow || sort == MovieSortType::ratingLowToHigh;
}

}  // namespace

void sortPositionsByRating(const std::function<const Movy&(qsizetype)>& rowAt,
                           std::vector<qsizetype>& positions, MovieSortType sort) {
  if (!isRatingSort(sort)) return;
  // A catalogue repeats a few dozen rating texts: each distinct text is parsed once.
  QHash<QStringView, double> numbers;
  std::vector<std::pair<double, qsizetype>> keys;
  keys.reserve(positions.size());
  for (qsizetype p : positions) {
    const QString& rating = rowAt(p).rating;
    auto number = numbers.constFind(rating);
    if (number == numbers.constEnd()) number = numbers.insert(rating, ratingNumber(rating));
    keys.emplace_back(*number, p);
  }
  if (sort == MovieSortType::ratingHighToLow) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
  } else {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  for (size_t i = 0; i < keys.size(); ++i) positions[i] = keys[i].second;
}

QList<Movy> applyMovieRatingSort(QList<Movy> rows, MovieSortType sort) {
  if (!isRatingSort(sort)) return rows;
  std::vector<qsizetype> positions(size_t(rows.size()));
  for (size_t p = 0; p < positions.size(); ++p) positions[p] = qsizetype(p);
  sortPositionsByRating([&rows](qsizetype p) -> const Movy& { return rows[p]; }, positions, sort);
  QList<Movy> sorted;
  sorted.reserve(rows.size());
  for (qsizetype p : positions) sorted.push_back(std::move(rows[p]));
  return sorted;
}

}  // namespace torvane
