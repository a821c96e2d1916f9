#pragma once

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

namespace torvane {

// The players' overlay scrim: black at `topAlpha` at the top, clear at `clearAt` of the height,
// black at `bottomAlpha` at the bottom.
inline void paintPlayerScrim(QWidget* widget, int topAlpha, double clearAt, int bottomAlpha) {
  QPainter p(widget);
  QLinearGradient scrim(0, 0, 0, widget->height());
  scrim.setColorAt(0, QColor(0, 0, 0, topAlpha));
  scrim.setColorAt(clearAt, QColor(0, 0, 0, 0));
  scrim.setColorAt(1, QColor(0, 0, 0, bottomAlpha));
  p.fillRect(widget->rect(), scrim);
}

}  // namespace torvane
