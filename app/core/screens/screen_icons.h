#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace torvane {

// Small line pictograms painted in one colour (no icon font or image files needed).
enum class ScreenIcon { lock, offline, liveTv, movie, videoCollection, back };

// The pictogram at `extent` logical pixels, sharp on the primary screen's pixel ratio.
QPixmap screenIconPixmap(ScreenIcon icon, int extent, const QColor& color);
QIcon screenIconSet(ScreenIcon icon, int extent, const QColor& color);

}  // namespace torvane
