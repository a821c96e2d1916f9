/*
 * Draws small pictograms and a spinner arc with QPainter. The pictograms are described in
 * fractions of the requested extent, so one set of numbers serves different sizes.
 * replayIconPixmap paints a new pixmap on each call, while paintSpinnerArc draws with the caller's
 * painter and restores its state.
 */
#include "library/widgets/replay_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace torvane {

QPixmap replayIconPixmap(ReplayIcon icon, int extent, const QColor& color) {
  const qreal ratio =
      qGuiApp && qGuiApp->primaryScreen() ? qGuiApp->primaryScreen()->devicePixelRatio() : 1.0;
  // Sized in device pixels: extent 20 at ratio 2 gives 40 x 40, while the painter still works in
  // coordinates from 0 to 20.
  QPixmap pixmap(QSize(extent, extent) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = extent;
  p.setPen(QPen(color, std::max(1.5, s * 0.08), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  switch (icon) {
    case ReplayIcon::history: {
      // A clock face with an arrow turning back at its start.
      const QRectF face(0.14 * s, 0.14 * s, 0.72 * s, 0.72 * s);
      // Qt counts sixteenths of a degree, anticlockwise from three o'clock. The arc starts at 200
      // degrees and runs 310 clockwise, leaving a 50 degree gap at the lower left.
      p.drawArc(face, 200 * 16, -310 * 16);
      p.drawLine(QPointF(0.5 * s, 0.32 * s), QPointF(0.5 * s, 0.52 * s));
      p.drawLine(QPointF(0.5 * s, 0.52 * s), QPointF(0.64 * s, 0.6 * s));
      QPainterPath arrow;
      arrow.moveTo(0.06 * s, 0.52 * s);
      arrow.lineTo(0.16 * s, 0.64 * s);
      arrow.lineTo(0.27 * s, 0.53 * s);
      p.drawPath(arrow);
      break;
    }
    case ReplayIcon::expand:
      for (int corner = 0; corner < 4; ++corner) {
        // The low bit picks right, the high bit bottom. Corner 1 is at (0.8, 0.2), with strokes to
        // (0.58, 0.2) and (0.8, 0.42).
        const double x = corner % 2 ? 0.8 * s : 0.2 * s;
        const double y = corner / 2 ? 0.8 * s : 0.2 * s;
        const double dx = corner % 2 ? -0.22 * s : 0.22 * s;
        const double dy = corner / 2 ? -0.22 * s : 0.22 * s;
        p.drawLine(QPointF(x, y), QPointF(x + dx, y));
        p.drawLine(QPointF(x, y), QPointF(x, y + dy));
      }
      break;
    case ReplayIcon::play: {
      QPainterPath triangle;
      triangle.moveTo(0.3 * s, 0.2 * s);
      triangle.lineTo(0.82 * s, 0.5 * s);
      triangle.lineTo(0.3 * s, 0.8 * s);
      triangle.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawPath(triangle);
      break;
    }
  }
  return pixmap;
}

void paintSpinnerArc(QPainter& p, const QRectF& box, int angle, double stroke, const QColor& color) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // The pen is centred on the outline, so half its width would fall outside the box.
  const double inset = stroke / 2;
  p.drawArc(box.adjusted(inset, inset, -inset, -inset), -angle * 16, 270 * 16);
  p.restore();
}

}  // namespace torvane
