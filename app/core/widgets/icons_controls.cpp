/*
 * Draws icons of the 24-unit grid family with plain painter calls, one switch case per icon. It
 * relies on the caller having scaled the painter, set the round pen and cleared the brush: a case
 * sets the brush only for the parts it fills, and neither pen nor brush is restored at the end.
 * Filled shapes are stroked as well, so they come out one unit larger on each side than their
 * coordinates.
 */
#include <QPainter>
#include <QPainterPath>

#include "core/widgets/icon_painting.h"

namespace torvane {

namespace {

// Mirrored about x = 12, with the notch at (12, 6.2). The last curve ends on the starting point,
// so the outline closes without closeSubpath.
QPainterPath controlHeart() {
  QPainterPath path;
  path.moveTo(12, 20.5);
  path.cubicTo(4, 14.5, 2.5, 11, 2.5, 8.5);
  path.cubicTo(2.5, 5.5, 4.8, 3.5, 7.5, 3.5);
  path.cubicTo(9.4, 3.5, 11, 4.6, 12, 6.2);
  path.cubicTo(13, 4.6, 14.6, 3.5, 16.5, 3.5);
  path.cubicTo(19.2, 3.5, 21.5, 5.5, 21.5, 8.5);
  path.cubicTo(21.5, 11, 20, 14.5, 12, 20.5);
  return path;
}

// The body that the three volume icons share; its right edge is at x = 12, and the waves or the
// cross go beyond it.
void speaker(QPainter& p, const QColor& color) {
  p.setBrush(color);
  p.drawPolygon(QPolygonF(
      {QPointF(3, 9), QPointF(7, 9), QPointF(12, 4.5), QPointF(12, 19.5), QPointF(7, 15), QPointF(3, 15)}));
  // Arcs and lines ignore the brush, but a closed shape drawn after this would otherwise be
  // filled.
  p.setBrush(Qt::NoBrush);
}

}  // namespace

bool paintControlIcon(QPainter& p, Icon icon, const QColor& color) {
  switch (icon) {
    case Icon::back:
      p.drawLine(QPointF(20, 12), QPointF(4, 12));
      p.drawPolyline(QPolygonF({QPointF(11, 5), QPointF(4, 12), QPointF(11, 19)}));
      return true;
    case Icon::keyboard:
      p.drawRoundedRect(QRectF(2, 6, 20, 12), 2, 2);
      // A point drawn with the round pen is a dot as wide as the stroke, here 2 units.
      for (double x : {6.0, 10.0, 14.0, 18.0}) p.drawPoint(QPointF(x, 10));
      p.drawLine(QPointF(8, 14.5), QPointF(16, 14.5));
      return true;
    case Icon::skipPrevious:
      p.setBrush(color);
      // With its stroke the bar covers x 4 to 7.5 and the triangle's tip reaches 8, so half a unit
      // stays open between them. The next icon is this one mirrored about x = 12.
      p.drawRect(QRectF(5, 6, 1.5, 12));
      p.drawPolygon(QPolygonF({QPointF(19, 6), QPointF(9, 12), QPointF(19, 18)}));
      return true;
    case Icon::skipNext:
      p.setBrush(color);
      p.drawRect(QRectF(17.5, 6, 1.5, 12));
      p.drawPolygon(QPolygonF({QPointF(5, 6), QPointF(15, 12), QPointF(5, 18)}));
      return true;
    case Icon::play:
      p.setBrush(color);
      p.drawPolygon(QPolygonF({QPointF(8, 5), QPointF(19, 12), QPointF(8, 19)}));
      return true;
    case Icon::pause:
      p.setBrush(color);
      // The stroke widens each bar from 3 to 5 units and narrows the gap from 4 to 2; moving the
      // bars closer would soon merge them.
      p.drawRect(QRectF(7, 5, 3, 14));
      p.drawRect(QRectF(14, 5, 3, 14));
      return true;
    case Icon::volumeUp:
      speaker(p, color);
      // Both waves span 50 degrees either side of three o'clock. This one reaches x = 17, the
      // outer one x = 21.
      p.drawArc(QRectF(9, 8, 8, 8), -50 * 16, 100 * 16);
      p.drawArc(QRectF(7, 4, 14, 16), -50 * 16, 100 * 16);
      return true;
    case Icon::volumeDown:
      speaker(p, color);
      p.drawArc(QRectF(9, 8, 8, 8), -50 * 16, 100 * 16);
      return true;
    case Icon::volumeOff:
      speaker(p, color);
      p.drawLine(QPointF(15, 9), QPointF(21, 15));
      p.drawLine(QPointF(21, 9), QPointF(15, 15));
      return true;
    case Icon::heart:
      p.setBrush(color);
      p.drawPath(controlHeart());
      return true;
    case Icon::heartOutline:
      // Hollow only because the brush is still the empty one the caller set.
      p.drawPath(controlHeart());
      return true;
    case Icon::list:
      for (double y : {6.0, 12.0, 18.0}) {
        p.drawPoint(QPointF(4, y));
        p.drawLine(QPointF(8, y), QPointF(20, y));
      }
      return true;
    case Icon::audio:
      p.drawLine(QPointF(9, 17), QPointF(9, 5));
      p.drawLine(QPointF(9, 5), QPointF(19, 3));
      p.drawLine(QPointF(19, 3), QPointF(19, 15));
      p.setBrush(color);
      // The heads' right edges meet the stems: 6.5 + 2.5 = 9 and 16.5 + 2.5 = 19.
      p.drawEllipse(QPointF(6.5, 17.5), 2.5, 2);
      p.drawEllipse(QPointF(16.5, 15.5), 2.5, 2);
      return true;
    case Icon::subtitles:
      p.drawRoundedRect(QRectF(2, 5, 20, 14), 2, 2);
      p.drawLine(QPointF(6, 11), QPointF(10, 11));
      p.drawLine(QPointF(12, 11), QPointF(18, 11));
      p.drawLine(QPointF(6, 15), QPointF(14, 15));
      p.drawLine(QPointF(16, 15), QPointF(18, 15));
      return true;
    case Icon::closedCaption:
      p.drawRoundedRect(QRectF(2, 5, 20, 14), 2, 2);
      // Starting at 45 degrees and turning 270 leaves the opening on the right, which makes the
      // letter C.
      p.drawArc(QRectF(5, 9, 5, 6), 45 * 16, 270 * 16);
      p.drawArc(QRectF(13, 9, 5, 6), 45 * 16, 270 * 16);
      return true;
    case Icon::highQuality: {
      p.drawRoundedRect(QRectF(2, 5, 20, 14), 2, 2);
      QFont font = p.font();
      // In grid units, because the painter is scaled: at extent 48 the letters are 16 pixels high.
      // The text takes the pen's colour.
      font.setPixelSize(8);
      font.setBold(true);
      p.setFont(font);
      p.drawText(QRectF(2, 5, 20, 14), Qt::AlignCenter, QStringLiteral("HQ"));
      return true;
    }
    case Icon::aspectRatio:
      p.drawRoundedRect(QRectF(2, 5, 20, 14), 2, 2);
      // The two brackets are each other's half turn about (12, 12), so a change to one needs the
      // matching change in the other.
      p.drawPolyline(QPolygonF({QPointF(6, 11), QPointF(6, 8.5), QPointF(9, 8.5)}));
      p.drawPolyline(QPolygonF({QPointF(15, 15.5), QPointF(18, 15.5), QPointF(18, 13)}));
      return true;
    case Icon::info:
      // The radius plus half the stroke is 10.5, which keeps the ring inside the 12 units
      // available.
      p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
      p.drawLine(QPointF(12, 11), QPointF(12, 17));
      p.drawPoint(QPointF(12, 7.5));
      return true;
    case Icon::error:
      p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
      p.drawLine(QPointF(12, 7), QPointF(12, 13));
      p.drawPoint(QPointF(12, 16.5));
      return true;
    case Icon::refresh:
      // Runs from 60 to 340 degrees, leaving the gap on the right. The arrowhead covers the start,
      // near (16, 5), and points clockwise into the gap.
      p.drawArc(QRectF(4, 4, 16, 16), 60 * 16, 280 * 16);
      p.setBrush(color);
      p.drawPolygon(QPolygonF({QPointF(14, 2.5), QPointF(19.5, 5), QPointF(15, 9)}));
      return true;
    case Icon::liveTv:
      p.drawRoundedRect(QRectF(3, 7, 18, 13), 2, 2);
      // Both aerials end at (12, 7), the middle of the frame's top edge.
      p.drawLine(QPointF(8, 3), QPointF(12, 7));
      p.drawLine(QPointF(16, 3), QPointF(12, 7));
      p.setBrush(color);
      p.drawPolygon(QPolygonF({QPointF(10, 10.5), QPointF(15, 13.5), QPointF(10, 16.5)}));
      return true;
    case Icon::check:
      p.drawPolyline(QPolygonF({QPointF(4.5, 12.5), QPointF(9.5, 17.5), QPointF(19.5, 6.5)}));
      return true;
    case Icon::fitScreen:
      p.drawRoundedRect(QRectF(2, 4, 20, 16), 2, 2);
      p.drawRect(QRectF(7, 8, 10, 8));
      return true;
    case Icon::fullScreen:
      p.drawPolyline(QPolygonF({QPointF(3, 9), QPointF(3, 3), QPointF(9, 3)}));
      p.drawPolyline(QPolygonF({QPointF(15, 3), QPointF(21, 3), QPointF(21, 9)}));
      p.drawPolyline(QPolygonF({QPointF(21, 15), QPointF(21, 21), QPointF(15, 21)}));
      p.drawPolyline(QPolygonF({QPointF(9, 21), QPointF(3, 21), QPointF(3, 15)}));
      return true;
    case Icon::landscapeCrop:
      p.drawRoundedRect(QRectF(2, 6, 20, 12), 2, 2);
      p.drawPolyline(
          QPolygonF({QPointF(5, 16), QPointF(10, 10), QPointF(13, 14), QPointF(15, 12), QPointF(19, 16)}));
      return true;
    case Icon::zoom:
      p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
      // The handle starts about 7.1 units from the lens centre, within the rim's stroke, which
      // spans 6 to 7.5.
      p.drawLine(QPointF(15, 15), QPointF(21, 21));
      p.drawLine(QPointF(7, 10), QPointF(13, 10));
      return true;
    case Icon::speed:
      // The box is a full circle about (12, 14), of which the upper half is drawn; the needle
      // starts from that centre.
      p.drawArc(QRectF(2, 4, 20, 20), 0, 180 * 16);
      p.drawLine(QPointF(12, 14), QPointF(17, 8));
      return true;
    case Icon::radioOn:
      p.drawEllipse(QPointF(12, 12), 9, 9);
      p.setBrush(color);
      // With its stroke the disc has radius 6 and the ring's inner edge is at 8, so a 2-unit gap
      // remains.
      p.drawEllipse(QPointF(12, 12), 5, 5);
      return true;
    case Icon::radioOff:
      p.drawEllipse(QPointF(12, 12), 9, 9);
      return true;
    default:
      return false;
  }
}

}  // namespace torvane
