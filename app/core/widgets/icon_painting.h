#pragma once

#include <QColor>

#include "core/widgets/icons.h"

class QPainter;

namespace torvane {

// The painters of the icon set's families; each returns false for an icon of another family.
// The grid painters draw on a 24 x 24 grid with the set's pen (2 units, round caps and joins)
// already on the painter; the scaled ones draw in pixels on an `extent`-wide square.
bool paintControlIcon(QPainter& p, Icon icon, const QColor& color);
bool paintPageIcon(QPainter& p, Icon icon, const QColor& color);
bool paintScaledIcon(QPainter& p, Icon icon, const QColor& color, double extent);
bool paintOnDemandIcon(QPainter& p, Icon icon, const QColor& color, double extent);

}  // namespace torvane
