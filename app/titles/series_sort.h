#pragma once

#include <QList>
#include <QString>

#include "catalogue/sery.h"
#include "catalogue/sort_types.h"

namespace torvane {

// A series' rating as a number: 0 when empty, not a number, NaN or infinite.
double seriesRatingValue(const QString& rating);
// A series' last-modified text as a whole number: 0 when empty, not a number or not finite.
qint64 seriesLastModifiedValue(const QString& lastModified);

// A copy of `rows` in the order of `sort`, by one key; rows with equal keys keep their order.
QList<Sery> sortSeries(QList<Sery> rows, SeriesSortType sort);

}  // namespace torvane
