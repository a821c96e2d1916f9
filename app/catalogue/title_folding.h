#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include "catalogue/movy.h"
#include "catalogue/sery.h"

namespace torvane {

// A title's key: its stream id (series id), or "row:" + the row id when that id is empty, so rows
// without a title id are never folded together.
QString movieTitleKey(const Movy& row);
QString seriesTitleKey(const Sery& row);

// One row per title: the first row of each key wins, kept in the order keys first appear.
QList<Movy> uniqueMovieRows(QList<Movy> rows);
QList<Sery> uniqueSeriesRows(QList<Sery> rows);

}  // namespace torvane
