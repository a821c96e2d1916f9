/*
 * Draws the players' icons directly in pixels: coordinates are fractions of the extent, turned
 * into points by a small helper. Icons outside the family are turned away before the painter is
 * touched; for the rest a pen proportional to the extent is set, and a switch then draws the
 * shape. Solid marks are mostly filled without an outline, so their edges lie exactly on the given
 * coordinates, while line work widens by half the stroke.
 */
#include <QPainter>
#include <QPainterPath>

#include "core/widgets/icon_painting.h"

namespace torvane {

// The early return rests on the enum's order: an icon drawn here has to stand at or after
// Icon::vodBack, or its case is never reached.
bool paintOnDemandIcon(QPainter& p, Icon icon, const QColor& color, double s) {
  // The family closes the enum.
  if (icon < Icon::vodBack) return false;
  // At extent 48 the stroke is 4 pixels and at 24 it is 2, like the grid icons; below 18 the floor
  // of 1.5 takes over.
  QPen pen(color, std::max(1.5, s / 12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const auto pt = [s](double x, double y) { return QPointF(x * s, y * s); };
  // Fills without stroking, so the corners stay sharp and the size exact.
  const auto triangle = [&](double x0, double y0, double x1, double y1, double x2, double y2) {
    QPainterPath path;
    path.moveTo(pt(x0, y0));
    path.lineTo(pt(x1, y1));
    path.lineTo(pt(x2, y2));
    path.closeSubpath();
    p.fillPath(path, color);
  };
  // Draws the ring, its arrowhead and the number for both seek icons; the two directions are
  // mirrored about x = 0.5.
  const auto circularArrow = [&](bool forward) {
    const QRectF r(pt(0.2, 0.22), pt(0.8, 0.82));
    // Forward, the arc runs anticlockwise from 110 to 400 degrees, that is 40, leaving a 70-degree
    // gap at the top right for the arrowhead. Backward, it runs clockwise from 70 to 140, with the
    // gap at the top left.
    p.drawArc(r, forward ? 110 * 16 : 70 * 16, forward ? 290 * 16 : -290 * 16);
    if (forward)
      triangle(0.52, 0.1, 0.52, 0.34, 0.68, 0.22);
    else
      triangle(0.48, 0.1, 0.48, 0.34, 0.32, 0.22);
    QFont f = p.font();
    // Truncated to whole pixels with a minimum of 6: extent 48 gives 13, and 24 gives 6.
    f.setPixelSize(std::max(6, int(s * 0.28)));
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("10"));
  };
  switch (icon) {
    case Icon::vodBack:
      p.drawLine(pt(0.2, 0.5), pt(0.8, 0.5));
      p.drawLine(pt(0.2, 0.5), pt(0.45, 0.25));
      p.drawLine(pt(0.2, 0.5), pt(0.45, 0.75));
      return true;
    case Icon::vodKeyboard:
      p.drawRoundedRect(QRectF(pt(0.1, 0.28), pt(0.9, 0.72)), s * 0.06, s * 0.06);
      for (int row = 0; row < 2; ++row) {
        // The columns run from 0.22 to 0.78, centred on 0.5, and the rows lie at 0.4 and 0.52,
        // above the long key at 0.62.
        for (int col = 0; col < 5; ++col) p.drawPoint(pt(0.22 + col * 0.14, 0.4 + row * 0.12));
      }
      p.drawLine(pt(0.32, 0.62), pt(0.68, 0.62));
      return true;
    case Icon::replay10:
      circularArrow(false);
      return true;
    case Icon::forward10:
      circularArrow(true);
      return true;
    case Icon::vodPlay:
      triangle(0.3, 0.18, 0.3, 0.82, 0.82, 0.5);
      return true;
    case Icon::vodPause:
      p.fillRect(QRectF(pt(0.26, 0.2), pt(0.42, 0.8)), color);
      p.fillRect(QRectF(pt(0.58, 0.2), pt(0.74, 0.8)), color);
      return true;
    case Icon::vodSkipPrevious:
      p.fillRect(QRectF(pt(0.22, 0.22), pt(0.3, 0.78)), color);
      // The tip stops at 0.32, just short of the bar's edge at 0.3; the next icon mirrors this
      // one.
      triangle(0.78, 0.22, 0.78, 0.78, 0.32, 0.5);
      return true;
    case Icon::vodSkipNext:
      p.fillRect(QRectF(pt(0.7, 0.22), pt(0.78, 0.78)), color);
      triangle(0.22, 0.22, 0.22, 0.78, 0.68, 0.5);
      return true;
    case Icon::vodList:
      for (int i = 0; i < 3; ++i) {
        p.drawPoint(pt(0.18, 0.3 + i * 0.2));
        p.drawLine(pt(0.32, 0.3 + i * 0.2), pt(0.84, 0.3 + i * 0.2));
      }
      return true;
    case Icon::playCircleFilled: {
      QPainterPath circle;
      circle.addEllipse(QRectF(pt(0.1, 0.1), pt(0.9, 0.9)));
      p.fillPath(circle, color);
      QPainterPath tri;
      tri.moveTo(pt(0.4, 0.3));
      tri.lineTo(pt(0.4, 0.7));
      tri.lineTo(pt(0.7, 0.5));
      tri.closeSubpath();
      // Painted over the disc, not cut through it: black at alpha 200 of 255 whatever the icon's
      // colour, so a little of the disc shows through.
      p.fillPath(tri, QColor(0, 0, 0, 200));
      return true;
    }
    case Icon::playCircleOutline:
      p.drawEllipse(QRectF(pt(0.12, 0.12), pt(0.88, 0.88)));
      triangle(0.4, 0.3, 0.4, 0.7, 0.7, 0.5);
      return true;
    case Icon::vodAudio:
      p.drawLine(pt(0.4, 0.72), pt(0.4, 0.2));
      p.drawLine(pt(0.4, 0.2), pt(0.75, 0.3));
      p.setBrush(color);
      // The head's right edge is at x = 0.4, where the stem ends. The pen is still set, so the
      // head is outlined as well as filled.
      p.drawEllipse(QRectF(pt(0.2, 0.62), pt(0.4, 0.8)));
      return true;
    case Icon::vodSubtitles:
      p.drawRoundedRect(QRectF(pt(0.1, 0.2), pt(0.9, 0.8)), s * 0.08, s * 0.08);
      p.drawLine(pt(0.22, 0.6), pt(0.5, 0.6));
      p.drawLine(pt(0.58, 0.6), pt(0.78, 0.6));
      p.drawLine(pt(0.22, 0.44), pt(0.36, 0.44));
      p.drawLine(pt(0.44, 0.44), pt(0.78, 0.44));
      return true;
    case Icon::vodClosedCaption:
    // The two icons share the frame and the lettering and differ only in the text.
    case Icon::vodHighQuality: {
      p.drawRoundedRect(QRectF(pt(0.1, 0.2), pt(0.9, 0.8)), s * 0.08, s * 0.08);
      QFont f = p.font();
      f.setPixelSize(std::max(6, int(s * 0.34)));
      f.setBold(true);
      p.setFont(f);
      p.drawText(QRectF(pt(0.1, 0.2), pt(0.9, 0.8)), Qt::AlignCenter,
                 icon == Icon::vodClosedCaption ? QStringLiteral("CC") : QStringLiteral("HQ"));
      return true;
    }
    case Icon::vodSpeed:
      // The box reaches down to 1.0 so that its centre is (0.5, 0.6), the needle's pivot; only the
      // upper half is drawn.
      p.drawArc(QRectF(pt(0.1, 0.2), pt(0.9, 1.0)), 0, 180 * 16);
      p.drawLine(pt(0.5, 0.6), pt(0.72, 0.38));
      return true;
    case Icon::vodAspectRatio:
      p.drawRoundedRect(QRectF(pt(0.1, 0.22), pt(0.9, 0.78)), s * 0.06, s * 0.06);
      p.drawLine(pt(0.22, 0.34), pt(0.36, 0.34));
      p.drawLine(pt(0.22, 0.34), pt(0.22, 0.46));
      p.drawLine(pt(0.78, 0.66), pt(0.64, 0.66));
      p.drawLine(pt(0.78, 0.66), pt(0.78, 0.54));
      return true;
    case Icon::vodInfo:
      p.drawEllipse(QRectF(pt(0.12, 0.12), pt(0.88, 0.88)));
      p.drawLine(pt(0.5, 0.45), pt(0.5, 0.7));
      p.drawPoint(pt(0.5, 0.32));
      return true;
    case Icon::vodError:
      p.drawEllipse(QRectF(pt(0.1, 0.1), pt(0.9, 0.9)));
      p.drawLine(pt(0.5, 0.28), pt(0.5, 0.56));
      p.drawPoint(pt(0.5, 0.7));
      return true;
    case Icon::vodRefresh:
      // Leaves the gap from 0 to 60 degrees at the upper right; the arrowhead covers the arc's
      // start, near (0.65, 0.24).
      p.drawArc(QRectF(pt(0.2, 0.2), pt(0.8, 0.8)), 60 * 16, 300 * 16);
      triangle(0.62, 0.12, 0.84, 0.26, 0.6, 0.38);
      return true;
    case Icon::tv:
      p.drawRoundedRect(QRectF(pt(0.1, 0.24), pt(0.9, 0.78)), s * 0.06, s * 0.06);
      p.drawLine(pt(0.36, 0.1), pt(0.5, 0.24));
      p.drawLine(pt(0.64, 0.1), pt(0.5, 0.24));
      return true;
    // Reached by an enumerator from vodBack on that has no case. The pen has changed by then, but
    // the caller sets its own before trying the grid painters.
    default:
      return false;
  }
}

}  // namespace torvane
