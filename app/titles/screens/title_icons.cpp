/*
 * Paints small one-colour pictograms with QPainter strokes and fills. The two public functions
 * hand paintIcon to paintedIconPixmap, which supplies the painter and returns the pixmap; the icon
 * variant wraps that pixmap in a QIcon. paintIcon sets its pen and brush afresh on entry and does
 * no scaling itself, so it relies on its painter to map grid units to the requested extent.
 */
#include "titles/screens/title_icons.h"

#include "core/screens/screen_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <cmath>

namespace torvane {

namespace {

// Starts at the bottom tip, climbs the left side to the notch at (12, 7) and returns down the
// right. The halves mirror each other about x = 12 (control points 1 and 23, 10 and 14), so a
// change on one side needs its counterpart on the other.
QPainterPath heartPath() {
  QPainterPath path;
  path.moveTo(12, 20.5);
  path.cubicTo(1, 13, 2, 3.5, 8, 4);
  path.cubicTo(10, 4.2, 11.3, 5.5, 12, 7);
  path.cubicTo(12.7, 5.5, 14, 4.2, 16, 4);
  path.cubicTo(22, 3.5, 23, 13, 12, 20.5);
  return path;
}

// Draws on a 24 × 24 grid.
void paintIcon(QPainter& p, TitleIcon icon, const QColor& color) {
  // The pen width is in grid units too: a stroke covers one unit on either side of its line, which
  // is why the shapes keep a margin to the grid's edge.
  QPen pen(color, 2);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  // Closed shapes stay outlines by default; the cases that want a solid shape set the brush just
  // before drawing it.
  p.setBrush(Qt::NoBrush);
  switch (icon) {
    case TitleIcon::heart:
      p.drawPath(heartPath());
      break;
    case TitleIcon::heartFilled:
      p.setBrush(color);
      p.drawPath(heartPath());
      break;
    case TitleIcon::eye: {
      QPainterPath eye;
      eye.moveTo(2, 12);
      // A quadratic curve reaches only halfway to its control point, so the lids peak at y = 7 and
      // y = 17, not at 2 and 22.
      eye.quadTo(12, 2, 22, 12);
      eye.quadTo(12, 22, 2, 12);
      p.drawPath(eye);
      p.drawEllipse(QPointF(12, 12), 3, 3);
      break;
    }
    case TitleIcon::newBadge:
      p.drawRoundedRect(QRectF(2, 6, 20, 12), 3, 3);
      // The letters are only six units high, so they get a thinner pen than the frame; this new
      // pen also drops the round caps and joins.
      p.setPen(QPen(color, 1.6));
      p.drawPolyline(QPolygonF({QPointF(5.5, 15), QPointF(5.5, 9), QPointF(9, 15), QPointF(9, 9)}));
      p.drawPolyline(QPolygonF({QPointF(14, 9), QPointF(11.5, 9), QPointF(11.5, 15), QPointF(14, 15)}));
      p.drawLine(QPointF(11.5, 12), QPointF(13.5, 12));
      p.drawPolyline(QPolygonF(
          {QPointF(15.5, 9), QPointF(16.5, 15), QPointF(17.5, 11), QPointF(18.5, 15), QPointF(19.5, 9)}));
      break;
    case TitleIcon::folder:
      p.drawPolygon(QPolygonF(
          {QPointF(3, 6), QPointF(9, 6), QPointF(11, 8), QPointF(21, 8), QPointF(21, 19), QPointF(3, 19)}));
      break;
    case TitleIcon::sort:
      p.drawLine(QPointF(4, 7), QPointF(20, 7));
      p.drawLine(QPointF(4, 12), QPointF(15, 12));
      p.drawLine(QPointF(4, 17), QPointF(10, 17));
      break;
    case TitleIcon::check:
      p.drawPolyline(QPolygonF({QPointF(4, 12.5), QPointF(9.5, 18), QPointF(20, 6)}));
      break;
    case TitleIcon::search:
      p.drawEllipse(QPointF(10, 10), 6, 6);
      p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
      break;
    case TitleIcon::star: {
      QPolygonF star;
      // Ten corners, 36 degrees apart, alternate between the outer and inner radius. Corner 0
      // points straight up at (12, 3.3), as y grows downwards; corner 1 lies at about (14.5, 9.4).
      // The centre sits at 12.8 because the lower tips reach only 7.7 below it, which balances the
      // star vertically.
      for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? 9.5 : 4.2;
        const double a = -M_PI / 2 + i * M_PI / 5;
        star << QPointF(12 + r * std::cos(a), 12.8 + r * std::sin(a));
      }
      p.setBrush(color);
      p.drawPolygon(star);
      break;
    }
    case TitleIcon::play:
      p.setBrush(color);
      p.drawPolygon(QPolygonF({QPointF(7, 4), QPointF(20, 12), QPointF(7, 20)}));
      break;
    case TitleIcon::playCircle:
      p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
      p.setBrush(color);
      p.drawPolygon(QPolygonF({QPointF(10, 8), QPointF(16, 12), QPointF(10, 16)}));
      break;
    case TitleIcon::calendar:
      p.drawRoundedRect(QRectF(3, 5, 18, 16), 2, 2);
      p.drawLine(QPointF(3, 10), QPointF(21, 10));
      p.drawLine(QPointF(8, 3), QPointF(8, 7));
      p.drawLine(QPointF(16, 3), QPointF(16, 7));
      break;
    case TitleIcon::clock:
      p.drawEllipse(QPointF(12, 12), 9, 9);
      p.drawPolyline(QPolygonF({QPointF(12, 7), QPointF(12, 12), QPointF(15.5, 14)}));
      break;
    case TitleIcon::film:
      p.drawRoundedRect(QRectF(4, 3, 16, 18), 2, 2);
      p.drawLine(QPointF(8, 3), QPointF(8, 21));
      p.drawLine(QPointF(16, 3), QPointF(16, 21));
      p.drawLine(QPointF(4, 12), QPointF(20, 12));
      break;
    case TitleIcon::info:
      p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
      p.drawLine(QPointF(12, 11), QPointF(12, 17));
      p.setBrush(color);
      p.drawEllipse(QPointF(12, 7.5), 0.8, 0.8);
      break;
    case TitleIcon::person:
      p.drawEllipse(QPointF(12, 8), 4, 4);
      // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this
      // is the upper half of the ellipse: from (20, 21) over (12, 14) to (4, 21).
      p.drawArc(QRectF(4, 14, 16, 14), 0, 180 * 16);
      break;
    case TitleIcon::image:
      p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
      p.drawPolyline(
          QPolygonF({QPointF(3, 17), QPointF(9, 11), QPointF(14, 16), QPointF(17, 13), QPointF(21, 17)}));
      p.drawEllipse(QPointF(16, 8.5), 1.5, 1.5);
      break;
    case TitleIcon::chevronLeft:
      p.drawPolyline(QPolygonF({QPointF(15, 5), QPointF(8, 12), QPointF(15, 19)}));
      break;
    case TitleIcon::chevronRight:
      p.drawPolyline(QPolygonF({QPointF(9, 5), QPointF(16, 12), QPointF(9, 19)}));
      break;
    case TitleIcon::close:
      p.drawLine(QPointF(6, 6), QPointF(18, 18));
      p.drawLine(QPointF(18, 6), QPointF(6, 18));
      break;
  }
}

}  // namespace

QPixmap titleIconPixmap(TitleIcon icon, int extent, const QColor& color) {
  // The lambda holds references to this call's arguments, so it must not be kept beyond the call.
  return paintedIconPixmap(extent, [&](QPainter& p) { paintIcon(p, icon, color); });
}

QIcon titleIconSet(TitleIcon icon, int extent, const QColor& color) {
  QIcon set(titleIconPixmap(icon, extent, color));
  return set;
}

}  // namespace torvane
