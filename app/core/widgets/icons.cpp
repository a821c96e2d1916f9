/*
 * Turns an icon, a size and a colour into a pixmap. A request on the GUI thread first looks in the
 * shared pixmap cache; otherwise, or on a miss, a transparent pixmap is made and the icon is
 * offered to one family painter after another until one accepts it. The families that draw in
 * pixels are asked first, since the grid families need a scaled painter and a ready pen, which are
 * set up only once the others have declined.
 */
#include "core/widgets/icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QScreen>
#include <QThread>

#include "core/widgets/icon_painting.h"

namespace torvane {

namespace {

void drawMagnifier(QPainter& p, double s) {
  p.drawEllipse(QRectF(0.16 * s, 0.16 * s, 0.5 * s, 0.5 * s));
  p.drawLine(QPointF(0.6 * s, 0.6 * s), QPointF(0.84 * s, 0.84 * s));
}

// Clears the brush too, so closed shapes stay hollow until a case sets one.
void setScaledPen(QPainter& p, const QColor& color, double width) {
  p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
}

void paint(QPainter& p, Icon icon, const QColor& color, int extent) {
  p.setRenderHint(QPainter::Antialiasing);
  // Must run before the scale below: at extent 48 the painter is scaled by 2, which would double
  // coordinates already in pixels.
  if (paintScaledIcon(p, icon, color, extent) || paintOnDemandIcon(p, icon, color, extent)) return;
  p.scale(extent / 24.0, extent / 24.0);
  // The width is in grid units and grows with the scale: 4 pixels at extent 48, 1 at extent 12.
  QPen pen(color, 2);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // An icon that no family draws leaves the pixmap transparent.
  if (!paintControlIcon(p, icon, color)) paintPageIcon(p, icon, color);
}

}  // namespace

bool paintScaledIcon(QPainter& p, Icon icon, const QColor& color, double s) {
  switch (icon) {
    case Icon::history: {
      // The floor keeps small icons legible: at 16 the stroke would be 1.28 and becomes 1.5, at 24
      // it is 1.92.
      setScaledPen(p, color, std::max(1.5, s * 0.08));
      // A clock face with an arrow turning back at its start.
      const QRectF face(0.14 * s, 0.14 * s, 0.72 * s, 0.72 * s);
      // Qt counts sixteenths of a degree, anticlockwise from three o'clock. The arc runs clockwise
      // from 200 to 250 degrees, leaving a gap at the lower left where the arrow sits.
      p.drawArc(face, 200 * 16, -310 * 16);
      p.drawLine(QPointF(0.5 * s, 0.32 * s), QPointF(0.5 * s, 0.52 * s));
      p.drawLine(QPointF(0.5 * s, 0.52 * s), QPointF(0.64 * s, 0.6 * s));
      QPainterPath arrow;
      arrow.moveTo(0.06 * s, 0.52 * s);
      arrow.lineTo(0.16 * s, 0.64 * s);
      arrow.lineTo(0.27 * s, 0.53 * s);
      p.drawPath(arrow);
      return true;
    }
    case Icon::expand:
      setScaledPen(p, color, std::max(1.5, s * 0.08));
      // The low bit of the index picks right, the high bit bottom; the arms point inwards. Corner
      // 3 is (0.8, 0.8) with arms back to 0.58.
      for (int corner = 0; corner < 4; ++corner) {
        const double x = corner % 2 ? 0.8 * s : 0.2 * s;
        const double y = corner / 2 ? 0.8 * s : 0.2 * s;
        const double dx = corner % 2 ? -0.22 * s : 0.22 * s;
        const double dy = corner / 2 ? -0.22 * s : 0.22 * s;
        p.drawLine(QPointF(x, y), QPointF(x + dx, y));
        p.drawLine(QPointF(x, y), QPointF(x, y + dy));
      }
      return true;
    case Icon::playMark: {
      QPainterPath triangle;
      triangle.moveTo(0.3 * s, 0.2 * s);
      triangle.lineTo(0.82 * s, 0.5 * s);
      triangle.lineTo(0.3 * s, 0.8 * s);
      triangle.closeSubpath();
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawPath(triangle);
      return true;
    }
    case Icon::magnifier:
      setScaledPen(p, color, std::max(1.5, s * 0.09));
      drawMagnifier(p, s);
      return true;
    case Icon::magnifierOff:
      setScaledPen(p, color, std::max(1.5, s * 0.09));
      drawMagnifier(p, s);
      p.drawLine(QPointF(0.12 * s, 0.88 * s), QPointF(0.88 * s, 0.12 * s));
      return true;
    case Icon::clear:
      setScaledPen(p, color, std::max(1.5, s * 0.09));
      p.drawLine(QPointF(0.25 * s, 0.25 * s), QPointF(0.75 * s, 0.75 * s));
      p.drawLine(QPointF(0.75 * s, 0.25 * s), QPointF(0.25 * s, 0.75 * s));
      return true;
    case Icon::favouriteBadge: {
      QPainterPath heart;
      heart.moveTo(0.5 * s, 0.86 * s);
      heart.cubicTo(0.1 * s, 0.6 * s, 0.02 * s, 0.3 * s, 0.26 * s, 0.2 * s);
      heart.cubicTo(0.38 * s, 0.15 * s, 0.47 * s, 0.22 * s, 0.5 * s, 0.32 * s);
      heart.cubicTo(0.53 * s, 0.22 * s, 0.62 * s, 0.15 * s, 0.74 * s, 0.2 * s);
      heart.cubicTo(0.98 * s, 0.3 * s, 0.9 * s, 0.6 * s, 0.5 * s, 0.86 * s);
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawPath(heart);
      return true;
    }
    case Icon::watchedBadge: {
      setScaledPen(p, color, std::max(1.5, s * 0.09));
      QPainterPath eye;
      eye.moveTo(0.06 * s, 0.5 * s);
      eye.quadTo(0.5 * s, 0.08 * s, 0.94 * s, 0.5 * s);
      eye.quadTo(0.5 * s, 0.92 * s, 0.06 * s, 0.5 * s);
      p.drawPath(eye);
      p.setBrush(color);
      p.drawEllipse(QPointF(0.5 * s, 0.5 * s), 0.12 * s, 0.12 * s);
      return true;
    }
    default:
      return false;
  }
}

QPixmap iconPixmap(Icon icon, int extent, const QColor& color, double ratio) {
  // Every page makes its icons anew; drawn once, they are shared (a caller that paints on its
  // copy detaches it). The cache lives on the GUI thread only.
  const bool cached = QThread::currentThread() == QCoreApplication::instance()->thread();
  // Holds everything that changes the pixels, so anything new that affects the drawing must join
  // it. Icon::play at 24 in opaque kDefaultAccent at ratio 1.5 gives icon/4/24/ff6d0b07/1.5.
  const QString key = QStringLiteral("icon/%1/%2/%3/%4")
                          .arg(int(icon))
                          .arg(extent)
                          .arg(color.rgba(), 0, 16)
                          .arg(ratio);
  QPixmap pixmap;
  if (cached && QPixmapCache::find(key, &pixmap)) return pixmap;
  // Extent 24 at ratio 1.5 gives 36 device pixels; the minimum of 1 avoids a null pixmap, which
  // cannot be painted on.
  const int side = std::max(1, qRound(extent * ratio));
  pixmap = QPixmap(side, side);
  // Set before the painter opens, so that drawing is in logical pixels.
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  paint(p, icon, color, extent);
  // Painting has to end before the pixmap is shared with the cache and the caller.
  p.end();
  if (cached) QPixmapCache::insert(key, pixmap);
  return pixmap;
}

QPixmap iconPixmap(Icon icon, int extent, const QColor& color) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return iconPixmap(icon, extent, color, screen ? screen->devicePixelRatio() : 1.0);
}

QIcon iconSet(Icon icon, int extent, const QColor& color) {
  return QIcon(iconPixmap(icon, extent, color));
}

}  // namespace torvane
