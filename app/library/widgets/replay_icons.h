#pragma once

#include <QColor>
#include <QPixmap>

class QPainter;
class QRectF;

namespace torvane {

// Line pictograms of the catch-up page, painted in one colour.
enum class ReplayIcon { history, expand, play };

QPixmap replayIconPixmap(ReplayIcon icon, int extent, const QColor& color);

// An indeterminate spinner arc at `angle` degrees inside `box`.
void paintSpinnerArc(QPainter& p, const QRectF& box, int angle, double stroke, const QColor& color);

}  // namespace torvane
