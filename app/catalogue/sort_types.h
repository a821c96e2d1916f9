#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <string_view>
#include <vector>

#include "catalogue/movy.h"
#include "catalogue/select_query.h"

namespace torvane {

enum class MovieSortType { newestFirst, oldestFirst, aToZ, zToA, ratingHighToLow, ratingLowToHigh };
// The series grid sorts in memory by this; the series reads take no sort.
enum class SeriesSortType { newestFirst, oldestFirst, aToZ, zToA, ratingHighToLow, ratingLowToHigh };

// The SQL order of a movie list read for `sort` (the rating sorts read newest first).
OrderTerm movieOrderTerms(MovieSortType sort);

// The rating text as a number: trimmed decimal text; 0 when empty, not a number, NaN or infinite.
double ratingNumber(const QString& rating);

// For the rating sorts, a copy stably sorted by `ratingNumber` (highest or lowest first); else `rows`.
QList<Movy> applyMovieRatingSort(QList<Movy> rows, MovieSortType sort);
// The same order on positions of rows (`ratingAt(p)` is the UTF-8 rating text of the row at position
// p, valid for the call): stably reorders `positions` for the rating sorts only.
void sortPositionsByRating(const std::function<std::string_view(qsizetype)>& ratingAt,
                           std::vector<qsizetype>& positions, MovieSortType sort);

}  // namespace torvane
