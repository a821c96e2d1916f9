#pragma once

#include <QColor>
#include <QPixmap>

namespace torvane {

// The pictograms of the home screen's navigation row and action tiles, painted in one colour.
enum class HomeIcon { home, liveTv, movie, videoCollection, search, sync, replay, person, settings };

// The pictogram at `extent` logical pixels for a device pixel ratio of `dpr`.
QPixmap homeIconPixmap(HomeIcon icon, int extent, const QColor& color, double dpr);

}  // namespace torvane
