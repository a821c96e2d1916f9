/*
 * Turns a pictogram name into a pixmap, taking three of them from the shared screen icons and
 * painting the others as vector strokes. For the painted ones, homeIconPixmap prepares a
 * transparent pixmap and a scaled painter, and paintHomeIcon then draws in grid units without
 * knowing the final size.
 */
#include "library/widgets/home_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "core/screens/screen_icons.h"

namespace torvane {

namespace {

// Draws on a 24 × 24 grid.
void paintHomeIcon(QPainter& p, HomeIcon icon, const QColor& color) {
  QPen pen(color, 2);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (icon) {
    case HomeIcon::home:
      p.drawPolyline(QPolygonF({QPointF(3, 11), QPointF(12, 3), QPointF(21, 11)}));
      p.drawPolyline(QPolygonF({QPointF(5, 9.5), QPointF(5, 21), QPointF(19, 21), QPointF(19, 9.5)}));
      p.drawRect(QRectF(10, 14, 4, 7));
      break;
    case HomeIcon::search:
      p.drawEllipse(QRectF(4, 4, 12, 12));
      p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
      break;
    case HomeIcon::sync: {
      // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
      // two arcs cover 30 to 180 and 210 to 360 degrees, leaving two gaps of 30.
      p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 150 * 16);
      p.drawArc(QRectF(4, 4, 16, 16), 210 * 16, 150 * 16);
      p.drawPolyline(QPolygonF({QPointF(20, 4), QPointF(19, 8.5), QPointF(14.5, 7.5)}));
      p.drawPolyline(QPolygonF({QPointF(4, 20), QPointF(5, 15.5), QPointF(9.5, 16.5)}));
      break;
    }
    case HomeIcon::replay:
      p.drawArc(QRectF(4, 5, 16, 16), -90 * 16, 300 * 16);
      p.drawPolyline(QPolygonF({QPointF(11, 2), QPointF(8, 5), QPointF(11, 8)}));
      p.setBrush(color);
      p.drawPolygon(QPolygonF({QPointF(10.5, 10), QPointF(15, 13), QPointF(10.5, 16)}));
      break;
    case HomeIcon::person:
      p.drawEllipse(QRectF(8, 3, 8, 8));
      // Half a turn from three o'clock draws just the upper half of the ellipse, from y = 20 up to
      // y = 13.
      p.drawArc(QRectF(4, 13, 16, 14), 0, 180 * 16);
      break;
    case HomeIcon::settings: {
      p.drawEllipse(QRectF(9, 9, 6, 6));
      for (int i = 0; i < 8; ++i) {
        const double a = qDegreesToRadians(45.0 * i);
        // Eight spokes, 45 degrees apart, run from the circle of radius 6 out to radius 9.
        p.drawLine(QPointF(12 + 6 * qCos(a), 12 + 6 * qSin(a)), QPointF(12 + 9 * qCos(a), 12 + 9 * qSin(a)));
      }
      p.drawEllipse(QRectF(6, 6, 12, 12));
      break;
    }
    case HomeIcon::liveTv:
    case HomeIcon::movie:
    case HomeIcon::videoCollection:
      break;  // drawn by the shared screen icons
  }
}

}  // namespace

QPixmap homeIconPixmap(HomeIcon icon, int extent, const QColor& color, double dpr) {
  switch (icon) {
    case HomeIcon::liveTv:
      return screenIconPixmap(ScreenIcon::liveTv, extent, color);
    case HomeIcon::movie:
      return screenIconPixmap(ScreenIcon::movie, extent, color);
    case HomeIcon::videoCollection:
      return screenIconPixmap(ScreenIcon::videoCollection, extent, color);
    default:
      break;
  }
  // The pixmap is sized in device pixels: an extent of 20 at a ratio of 1.5 gives 30. At least 1
  // keeps it from being a null pixmap, which can't be painted on.
  const int side = qMax(1, qRound(extent * dpr));
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  // Set before the painter opens, so the painter works in logical units and the scale below needs
  // only extent / 24.
  pixmap.setDevicePixelRatio(dpr);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(extent / 24.0, extent / 24.0);
  paintHomeIcon(p, icon, color);
  return pixmap;
}

}  // namespace torvane
