/*
 * Draws the grid icons for pages, titles and settings, and is the last family asked. Each case
 * builds its shape from fixed coordinates in the 24-unit square, with helpers for the heart that
 * two icons share and for the stars and the seal. Cases start from the caller's round pen and
 * empty brush, and some change them partway, so the order of calls inside a case decides which
 * parts are hollow, filled or without an outline. Nothing is restored afterwards, which suits a
 * painter used for a single icon.
 */
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cmath>

#include "core/widgets/icon_painting.h"

namespace torvane {

namespace {

// Mirrored about x = 12 and closed by its last curve ending at the start. The side control points,
// such as (1, 13), pull the curve outwards without lying on it.
QPainterPath favouriteHeart() {
  QPainterPath path;
  path.moveTo(12, 20.5);
  path.cubicTo(1, 13, 2, 3.5, 8, 4);
  path.cubicTo(10, 4.2, 11.3, 5.5, 12, 7);
  path.cubicTo(12.7, 5.5, 14, 4.2, 16, 4);
  path.cubicTo(22, 3.5, 23, 13, 12, 20.5);
  return path;
}

// A star of `points` points alternating between the two radii, its first point straight up.
QPolygonF starPolygon(QPointF centre, int points, double outer, double inner) {
  // Two corners per point: five points give ten corners, 36 degrees apart. With zero points the
  // loop does not run and the polygon is empty.
  QPolygonF star;
  for (int i = 0; i < 2 * points; ++i) {
    const double r = i % 2 == 0 ? outer : inner;
    // Painter y grows downwards, so -90 degrees points up and growing angles go clockwise. For i =
    // 0 the corner is (centre.x, centre.y - outer).
    const double a = -M_PI / 2 + i * M_PI / points;
    star << QPointF(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
  }
  return star;
}

}  // namespace

bool paintPageIcon(QPainter& p, Icon icon, const QColor& color) {
  switch (icon) {
    case Icon::lock:
      p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
      // The half ellipse ends at (8, 10) and (16, 10); the two short lines carry it down to the
      // body's top edge at 11.
      p.drawArc(QRectF(8, 4, 8, 12), 0, 180 * 16);
      p.drawLine(QPointF(8, 10), QPointF(8, 11));
      p.drawLine(QPointF(16, 10), QPointF(16, 11));
      p.setBrush(color);
      p.drawEllipse(QPointF(12, 16), 1, 1);
      return true;
    case Icon::offline:
      // Wi-Fi arcs with a slash across.
      p.drawArc(QRectF(2, 5, 20, 20), 45 * 16, 90 * 16);
      // Shares the centre (12, 15) with the larger arc, at radius 6 instead of 10, so the two stay
      // parallel.
      p.drawArc(QRectF(6, 9, 12, 12), 45 * 16, 90 * 16);
      p.setBrush(color);
      p.drawEllipse(QPointF(12, 18), 1.2, 1.2);
      p.drawLine(QPointF(4, 3), QPointF(20, 21));
      return true;
    case Icon::movie: {
      p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
      // Slanted stripes between the top edge at y = 5 and the line at y = 9; each leans 2 units to
      // the right on its way down.
      for (int x : {7, 12, 17}) {
        p.drawLine(QPointF(x - 1, 5), QPointF(x + 1, 9));
      }
      p.drawLine(QPointF(3, 9), QPointF(21, 9));
      return true;
    }
    case Icon::videoCollection:
      p.drawRoundedRect(QRectF(7, 3, 14, 14), 2, 2);
      // The left and bottom edges of a second frame, set 4 units left and 4 down from the first.
      // Only the edges that would show behind it are drawn, as the front frame is hollow and would
      // hide nothing.
      p.drawPolyline(QPolygonF({QPointF(3, 7), QPointF(3, 21), QPointF(17, 21)}));
      p.setBrush(color);
      p.drawPolygon(QPolygonF({QPointF(12, 7), QPointF(17, 10), QPointF(12, 13)}));
      return true;
    case Icon::checkCircle:
      p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
      p.drawPolyline(QPolygonF({QPointF(7.5, 12.5), QPointF(10.5, 15.5), QPointF(16.5, 9)}));
      return true;
    case Icon::verified: {
      // A scalloped seal with a check mark.
      p.drawPolygon(starPolygon(QPointF(12, 12), 8, 10, 8.2));
      p.drawPolyline(QPolygonF({QPointF(8, 12.2), QPointF(10.8, 15), QPointF(16, 9.5)}));
      return true;
    }
    case Icon::hub:
      // A centre linked to three outer nodes.
      p.drawEllipse(QPointF(12, 12.5), 3, 3);
      for (const QPointF node : {QPointF(12, 3.5), QPointF(4.2, 18), QPointF(19.8, 18)}) {
        const QLineF spoke(QPointF(12, 12.5), node);  // from the centre's rim to the node's
        // pointAt takes a fraction of the length, hence the divisions by it. The top spoke is 9
        // long, so it runs from 3/9, at y = 9.5, to 7/9, at y = 5.5, just where the two circles
        // begin. A node must lie more than 3 + 2 units from the centre, or the ends would cross.
        p.drawLine(spoke.pointAt(3 / spoke.length()), spoke.pointAt(1 - 2 / spoke.length()));
        p.drawEllipse(node, 2, 2);
      }
      return true;
    case Icon::timer:
      // A stopwatch: face, crown and hand.
      p.drawEllipse(QPointF(12, 13.5), 8, 8);
      p.drawLine(QPointF(9.5, 2.5), QPointF(14.5, 2.5));
      // Joins the crown to the top of the face, at 13.5 - 8 = 5.5.
      p.drawLine(QPointF(12, 2.5), QPointF(12, 5.5));
      p.drawLine(QPointF(18, 6.5), QPointF(19.5, 5));
      p.drawLine(QPointF(12, 13.5), QPointF(12, 9));
      return true;
    case Icon::premium: {
      // A medal: a ring holding a star, on two ribbon tails.
      p.drawPolyline(QPolygonF({QPointF(8.5, 15.5), QPointF(7, 22), QPointF(12, 20), QPointF(17, 22),
                                QPointF(15.5, 15.5)}));
      p.drawEllipse(QPointF(12, 9.5), 7, 7);
      // Without the pen the small star keeps its exact radii; a 2-unit stroke would nearly fill
      // the notches between its points.
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawPolygon(starPolygon(QPointF(12, 9.8), 5, 4, 1.8));
      return true;
    }
    case Icon::download:
      p.drawLine(QPointF(12, 3), QPointF(12, 15));
      p.drawPolyline(QPolygonF({QPointF(7, 10.5), QPointF(12, 15.5), QPointF(17, 10.5)}));
      p.drawLine(QPointF(5, 20.5), QPointF(19, 20.5));
      return true;
    case Icon::signIn:
      // An arrow entering a door frame.
      p.drawPolyline(QPolygonF({QPointF(13, 3.5), QPointF(19.5, 3.5), QPointF(19.5, 20.5), QPointF(13, 20.5)}));
      p.drawLine(QPointF(3.5, 12), QPointF(14.5, 12));
      p.drawPolyline(QPolygonF({QPointF(10.5, 8), QPointF(14.5, 12), QPointF(10.5, 16)}));
      return true;
    case Icon::bin:
      p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
      p.drawPolyline(QPolygonF({QPointF(9, 6.5), QPointF(9, 3.5), QPointF(15, 3.5), QPointF(15, 6.5)}));
      // The sides taper from 12 units wide at the lid to 10 at the base.
      p.drawPolyline(QPolygonF({QPointF(6, 6.5), QPointF(7, 20.5), QPointF(17, 20.5), QPointF(18, 6.5)}));
      p.drawLine(QPointF(10, 10.5), QPointF(10, 17));
      p.drawLine(QPointF(14, 10.5), QPointF(14, 17));
      return true;
    case Icon::swap:
      // Two arrows running opposite ways.
      p.drawLine(QPointF(4, 8), QPointF(19, 8));
      p.drawPolyline(QPolygonF({QPointF(15.5, 4.5), QPointF(19, 8), QPointF(15.5, 11.5)}));
      p.drawLine(QPointF(20, 16), QPointF(5, 16));
      p.drawPolyline(QPolygonF({QPointF(8.5, 12.5), QPointF(5, 16), QPointF(8.5, 19.5)}));
      return true;
    case Icon::language:
      // A globe: its rim, a meridian and two parallels.
      p.drawEllipse(QPointF(12, 12), 9, 9);
      p.drawEllipse(QPointF(12, 12), 4, 9);
      p.drawLine(QPointF(3, 12), QPointF(21, 12));
      // At 4.5 units from the centre the rim is about 7.8 away sideways, so a half width of 7.5
      // ends the line just within it.
      p.drawLine(QPointF(4.5, 7.5), QPointF(19.5, 7.5));
      p.drawLine(QPointF(4.5, 16.5), QPointF(19.5, 16.5));
      return true;
    case Icon::people: {
      // Two people, head and shoulders.
      p.setPen(Qt::NoPen);
      QColor behind = color;
      // Scales the colour's own alpha instead of replacing it: an opaque colour gives 0.6, one at
      // 0.5 gives 0.3.
      behind.setAlphaF(color.alphaF() * 0.6);
      p.setBrush(behind);
      p.drawEllipse(QPointF(16.5, 8), 3, 3);
      QPainterPath back;
      back.moveTo(13, 19.5);
      back.cubicTo(13.5, 14, 15, 12.5, 16.5, 12.5);
      back.cubicTo(20.5, 12.5, 22, 15.5, 22, 19.5);
      back.closeSubpath();
      p.drawPath(back);
      // The front figure is drawn second, in the full colour, so that it lies over the dimmer one
      // where the shoulders overlap.
      p.setBrush(color);
      p.drawEllipse(QPointF(9, 8), 3.6, 3.6);
      QPainterPath front;
      front.moveTo(2, 20);
      front.cubicTo(2, 15, 5, 13, 9, 13);
      front.cubicTo(13, 13, 16, 15, 16, 20);
      front.closeSubpath();
      p.drawPath(front);
      return true;
    }
    case Icon::home:
      p.drawPolyline(QPolygonF({QPointF(3, 11), QPointF(12, 3), QPointF(21, 11)}));
      // The walls start at y = 9.5, just under the roof line, which passes x = 5 at about 9.2.
      p.drawPolyline(QPolygonF({QPointF(5, 9.5), QPointF(5, 21), QPointF(19, 21), QPointF(19, 9.5)}));
      p.drawRect(QRectF(10, 14, 4, 7));
      return true;
    case Icon::searchTile:
      p.drawEllipse(QRectF(4, 4, 12, 12));
      p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
      return true;
    case Icon::sync: {
      // This arc covers 30 to 180 degrees and the next 210 to 360, leaving two gaps of 30 degrees.
      // The arrowheads sit at the arcs' starts, at 30 and 210 degrees, and are each other's half
      // turn.
      p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 150 * 16);
      p.drawArc(QRectF(4, 4, 16, 16), 210 * 16, 150 * 16);
      p.drawPolyline(QPolygonF({QPointF(20, 4), QPointF(19, 8.5), QPointF(14.5, 7.5)}));
      p.drawPolyline(QPolygonF({QPointF(4, 20), QPointF(5, 15.5), QPointF(9.5, 16.5)}));
      return true;
    }
    case Icon::replay:
      // Starts at the bottom and runs anticlockwise to 210 degrees, leaving a 60-degree gap at the
      // lower left.
      p.drawArc(QRectF(4, 5, 16, 16), -90 * 16, 300 * 16);
      p.drawPolyline(QPolygonF({QPointF(11, 2), QPointF(8, 5), QPointF(11, 8)}));
      p.setBrush(color);
      p.drawPolygon(QPolygonF({QPointF(10.5, 10), QPointF(15, 13), QPointF(10.5, 16)}));
      return true;
    case Icon::account:
      p.drawEllipse(QRectF(8, 3, 8, 8));
      // The upper half of an ellipse about (12, 20), so the shoulders are open at the bottom.
      // Icon::person is the same figure one unit lower.
      p.drawArc(QRectF(4, 13, 16, 14), 0, 180 * 16);
      return true;
    case Icon::settings: {
      p.drawEllipse(QRectF(9, 9, 6, 6));
      for (int i = 0; i < 8; ++i) {
        const double a = qDegreesToRadians(45.0 * i);
        // The teeth start on the ring of radius 6 drawn below and end at 9. For i = 0 the tooth
        // runs from (18, 12) to (21, 12).
        p.drawLine(QPointF(12 + 6 * qCos(a), 12 + 6 * qSin(a)), QPointF(12 + 9 * qCos(a), 12 + 9 * qSin(a)));
      }
      p.drawEllipse(QRectF(6, 6, 12, 12));
      return true;
    }
    case Icon::favourite:
      p.drawPath(favouriteHeart());
      return true;
    case Icon::favouriteFilled:
      p.setBrush(color);
      p.drawPath(favouriteHeart());
      return true;
    case Icon::watched: {
      QPainterPath eye;
      eye.moveTo(2, 12);
      // A quadratic curve goes only halfway to its control point: the lids peak at y = 7 and 17,
      // not 2 and 22, which leaves room for the iris of radius 3.
      eye.quadTo(12, 2, 22, 12);
      eye.quadTo(12, 22, 2, 12);
      p.drawPath(eye);
      p.drawEllipse(QPointF(12, 12), 3, 3);
      return true;
    }
    case Icon::newBadge:
      p.drawRoundedRect(QRectF(2, 6, 20, 12), 3, 3);
      // Replaces the round 2-unit pen with a thinner one, since the letters are only 6 units high
      // and their strokes would run together. The frame is drawn first because it needs the old
      // pen.
      p.setPen(QPen(color, 1.6));
      p.drawPolyline(QPolygonF({QPointF(5.5, 15), QPointF(5.5, 9), QPointF(9, 15), QPointF(9, 9)}));
      p.drawPolyline(QPolygonF({QPointF(14, 9), QPointF(11.5, 9), QPointF(11.5, 15), QPointF(14, 15)}));
      // The middle bar of the E, whose other three strokes are the polyline before it.
      p.drawLine(QPointF(11.5, 12), QPointF(13.5, 12));
      p.drawPolyline(QPolygonF(
          {QPointF(15.5, 9), QPointF(16.5, 15), QPointF(17.5, 11), QPointF(18.5, 15), QPointF(19.5, 9)}));
      return true;
    case Icon::folder:
      p.drawPolygon(QPolygonF(
          {QPointF(3, 6), QPointF(9, 6), QPointF(11, 8), QPointF(21, 8), QPointF(21, 19), QPointF(3, 19)}));
      return true;
    case Icon::sort:
      p.drawLine(QPointF(4, 7), QPointF(20, 7));
      p.drawLine(QPointF(4, 12), QPointF(15, 12));
      p.drawLine(QPointF(4, 17), QPointF(10, 17));
      return true;
    case Icon::checkLarge:
      p.drawPolyline(QPolygonF({QPointF(4, 12.5), QPointF(9.5, 18), QPointF(20, 6)}));
      return true;
    case Icon::search:
      p.drawEllipse(QPointF(10, 10), 6, 6);
      p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
      return true;
    case Icon::star: {
      p.setBrush(color);
      // The centre is below 12 because a five-pointed star reaches less far down than up: it spans
      // 12.8 - 9.5 = 3.3 to about 20.5, which is nearly centred in the square.
      p.drawPolygon(starPolygon(QPointF(12, 12.8), 5, 9.5, 4.2));
      return true;
    }
    case Icon::playLarge:
      p.setBrush(color);
      // Each corner lies a unit further out, along both axes where it can, than in the controls'
      // play mark.
      p.drawPolygon(QPolygonF({QPointF(7, 4), QPointF(20, 12), QPointF(7, 20)}));
      return true;
    case Icon::playCircle:
      p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
      p.setBrush(color);
      p.drawPolygon(QPolygonF({QPointF(10, 8), QPointF(16, 12), QPointF(10, 16)}));
      return true;
    case Icon::calendar:
      p.drawRoundedRect(QRectF(3, 5, 18, 16), 2, 2);
      p.drawLine(QPointF(3, 10), QPointF(21, 10));
      p.drawLine(QPointF(8, 3), QPointF(8, 7));
      p.drawLine(QPointF(16, 3), QPointF(16, 7));
      return true;
    case Icon::clock:
      p.drawEllipse(QPointF(12, 12), 9, 9);
      p.drawPolyline(QPolygonF({QPointF(12, 7), QPointF(12, 12), QPointF(15.5, 14)}));
      return true;
    case Icon::film:
      p.drawRoundedRect(QRectF(4, 3, 16, 18), 2, 2);
      p.drawLine(QPointF(8, 3), QPointF(8, 21));
      p.drawLine(QPointF(16, 3), QPointF(16, 21));
      p.drawLine(QPointF(4, 12), QPointF(20, 12));
      return true;
    case Icon::infoBold:
      p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
      p.drawLine(QPointF(12, 11), QPointF(12, 17));
      p.setBrush(color);
      // With the stroke the dot has radius 1.8, against 1 for the plain point that Icon::info
      // uses.
      p.drawEllipse(QPointF(12, 7.5), 0.8, 0.8);
      return true;
    case Icon::person:
      p.drawEllipse(QPointF(12, 8), 4, 4);
      p.drawArc(QRectF(4, 14, 16, 14), 0, 180 * 16);
      return true;
    case Icon::image:
      p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
      p.drawPolyline(
          QPolygonF({QPointF(3, 17), QPointF(9, 11), QPointF(14, 16), QPointF(17, 13), QPointF(21, 17)}));
      // The brush is still empty, so the sun is a ring.
      p.drawEllipse(QPointF(16, 8.5), 1.5, 1.5);
      return true;
    case Icon::chevronLeft:
      p.drawPolyline(QPolygonF({QPointF(15, 5), QPointF(8, 12), QPointF(15, 19)}));
      return true;
    case Icon::chevronRight:
      p.drawPolyline(QPolygonF({QPointF(9, 5), QPointF(16, 12), QPointF(9, 19)}));
      return true;
    case Icon::close:
      p.drawLine(QPointF(6, 6), QPointF(18, 18));
      p.drawLine(QPointF(18, 6), QPointF(6, 18));
      return true;
    // The caller ignores this last answer, so an icon without a case here yields an empty picture,
    // not an error.
    default:
      return false;
  }
}

}  // namespace torvane
