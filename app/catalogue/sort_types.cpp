/*
 * Orders movies in two ways: date and name sorts become an SQL order term, while rating sorts are
 * done in memory, because ratings are texts that must be parsed into numbers. applyMovieRatingSort
 * sorts positions through sortPositionsByRating and then moves the rows into that order.
 */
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
  // Rating sorts also get newest first here. The later sort is stable, so rows fetched in this
  // order stay newest first within equal ratings.
  return {"added", true};
}

double ratingNumber(const QString& rating) {
  bool ok = false;
  // " 7.5 " gives 7.5; "N/A" and "inf" give 0 and so rank with the lowest ratings.
  const double value = rating.trimmed().toDouble(&ok);
  // toDouble accepts "nan" and "inf"; a comparison sort over NaN is undefined.
  return ok && std::isfinite(value) ? value : 0.0;
}

namespace {

bool isRatingSort(MovieSortType sort) {
  return sort == MovieSortType::ratingHighToLow || sort == MovieSortType::ratingLowToHigh;
}

}  // namespace

void sortPositionsByRating(const std::function<std::string_view(qsizetype)>& ratingAt,
                           std::vector<qsizetype>& positions, MovieSortType sort) {
  if (!isRatingSort(sort)) return;
  // A catalogue repeats a few dozen rating texts: each distinct text is parsed once.
  QHash<QByteArrayView, double> numbers;
  // The hash keys above are views, not copies, so the bytes returned by ratingAt must stay in
  // place until the loop below ends.
  std::vector<std::pair<double, qsizetype>> keys;
  keys.reserve(positions.size());
  for (qsizetype p : positions) {
    const std::string_view utf8 = ratingAt(p);
    const QByteArrayView rating(utf8.data(), qsizetype(utf8.size()));
    auto number = numbers.constFind(rating);
    if (number == numbers.constEnd()) {
      number = numbers.insert(rating, ratingNumber(QString::fromUtf8(rating)));
    }
    keys.emplace_back(*number, p);
  }
  // With ratings 7, 9, 7 at positions 0, 1, 2, high to low gives 1, 0, 2 and low to high gives 0,
  // 2, 1: ties keep their incoming order.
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
  std::vector<QByteArray> ratings;
  ratings.reserve(positions.size());
  for (size_t p = 0; p < positions.size(); ++p) {
    positions[p] = qsizetype(p);
    // These UTF-8 copies own the bytes that ratingAt hands out as views.
    ratings.push_back(rows[qsizetype(p)].rating.toUtf8());
  }
  auto ratingAt = [&ratings](qsizetype p) {
    const QByteArray& rating = ratings[size_t(p)];
    return std::string_view(rating.constData(), size_t(rating.size()));
  };
  sortPositionsByRating(ratingAt, positions, sort);
  QList<Movy> sorted;
  sorted.reserve(rows.size());
  // Each position occurs exactly once, so no row is moved from twice.
  for (qsizetype p : positions) sorted.push_back(std::move(rows[p]));
  return sorted;
}

}  // namespace torvane
