#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <functional>

class QPainter;

namespace torvane {

// Small line pictograms painted in one colour (no icon font or image files needed).
enum class ScreenIcon { lock, offline, liveTv, movie, videoCollection, back };

// The pictogram at `extent` logical pixels, sharp on the primary screen's pixel ratio.
QPixmap screenIconPixmap(ScreenIcon icon, int extent, const QColor& color);
QIcon screenIconSet(ScreenIcon icon, int extent, const QColor& color);

// A transparent pixmap of `extent` logical pixels, sharp on the primary screen's pixel ratio, on
// which `paint` draws antialiased on a 24 x 24 grid. The app's icon sets all paint through it.
QPixmap paintedIconPixmap(int extent, const std::function<void(QPainter&)>& paint);

}  // namespace torvane
