/*
 * Draws the search page's pictograms on demand as transparent square pixmaps. The shapes are given
 * as fractions of the side, so they scale to the requested extent without separate artwork. The
 * icon set wraps a single pixmap from the same routine, so a change to a shape reaches both
 * functions.
 */
#include "library/widgets/search_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace torvane {

namespace {

void drawMagnifier(QPainter& p, double s) {
  p.drawEllipse(QRectF(0.16 * s, 0.16 * s, 0.5 * s, 0.5 * s));
  p.drawLine(QPointF(0.6 * s, 0.6 * s), QPointF(0.84 * s, 0.84 * s));
}

}  // namespace

// The pixmap is allocated in device pixels but drawn in logical ones: an extent of 20 on a primary
// screen with ratio 2 gives 40 x 40 pixels, while the shapes still span 0 to 20.
QPixmap searchIconPixmap(SearchIcon icon, int extent, const QColor& color) {
  const qreal ratio =
      qGuiApp && qGuiApp->primaryScreen() ? qGuiApp->primaryScreen()->devicePixelRatio() : 1.0;
  QPixmap pixmap(QSize(extent, extent) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = extent;
  // The stroke is 9% of the side but at least 1.5: extent 16 would give 1.44 and gets 1.5, extent
  // 24 gets 2.16.
  QPen pen(color, std::max(1.5, s * 0.09), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (icon) {
    case SearchIcon::search:
      drawMagnifier(p, s);
      break;
    case SearchIcon::searchOff:
      drawMagnifier(p, s);
      p.drawLine(QPointF(0.12 * s, 0.88 * s), QPointF(0.88 * s, 0.12 * s));
      break;
    case SearchIcon::close:
      p.drawLine(QPointF(0.25 * s, 0.25 * s), QPointF(0.75 * s, 0.75 * s));
      p.drawLine(QPointF(0.75 * s, 0.25 * s), QPointF(0.25 * s, 0.75 * s));
      break;
    case SearchIcon::heart: {
      QPainterPath heart;
      heart.moveTo(0.5 * s, 0.86 * s);
      heart.cubicTo(0.1 * s, 0.6 * s, 0.02 * s, 0.3 * s, 0.26 * s, 0.2 * s);
      heart.cubicTo(0.38 * s, 0.15 * s, 0.47 * s, 0.22 * s, 0.5 * s, 0.32 * s);
      heart.cubicTo(0.53 * s, 0.22 * s, 0.62 * s, 0.15 * s, 0.74 * s, 0.2 * s);
      heart.cubicTo(0.98 * s, 0.3 * s, 0.9 * s, 0.6 * s, 0.5 * s, 0.86 * s);
      // Filled without the pen, whose stroke would fatten the heart by half its width.
      p.setPen(Qt::NoPen);
      p.setBrush(color);
      p.drawPath(heart);
      break;
    }
    case SearchIcon::eye: {
      QPainterPath eye;
      eye.moveTo(0.06 * s, 0.5 * s);
      eye.quadTo(0.5 * s, 0.08 * s, 0.94 * s, 0.5 * s);
      eye.quadTo(0.5 * s, 0.92 * s, 0.06 * s, 0.5 * s);
      p.drawPath(eye);
      p.setBrush(color);
      p.drawEllipse(QPointF(0.5 * s, 0.5 * s), 0.12 * s, 0.12 * s);
      break;
    }
  }
  return pixmap;
}

QIcon searchIconSet(SearchIcon icon, int extent, const QColor& color) {
  return QIcon(searchIconPixmap(icon, extent, color));
}

}  // namespace torvane
