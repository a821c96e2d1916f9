/*
 * Paints the pictograms as vector strokes into a fresh pixmap. paintedIconPixmap prepares and
 * scales the surface, then calls back into paintIcon, so the drawing code uses the same 24-unit
 * coordinates at every extent and screen ratio. Nothing is cached here: each call paints again.
 */
#include "core/screens/screen_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace torvane {

namespace {

// Draws on a 24 × 24 grid.
void paintIcon(QPainter& p, ScreenIcon icon, const QColor& color) {
  QPen pen(color, 2);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (icon) {
    case ScreenIcon::lock:
      p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
      // The upper half of an ellipse centred at (12, 10), ending at x 8 and x 16; the two short
      // lines carry the shackle down to the body's top edge at y 11.
      p.drawArc(QRectF(8, 4, 8, 12), 0, 180 * 16);
      p.drawLine(QPointF(8, 10), QPointF(8, 11));
      p.drawLine(QPointF(16, 10), QPointF(16, 11));
      // Set only after the body is drawn, which would otherwise be filled too and hide the
      // keyhole.
      p.setBrush(color);
      p.drawEllipse(QPointF(12, 16), 1, 1);
      break;
    case ScreenIcon::offline:
      // Wi-Fi arcs with a slash across.
      p.drawArc(QRectF(2, 5, 20, 20), 45 * 16, 90 * 16);
      // Both arcs have boxes centred on (12, 15), which keeps them concentric; 90 degrees starting
      // at 45 makes them open upwards.
      p.drawArc(QRectF(6, 9, 12, 12), 45 * 16, 90 * 16);
      p.setBrush(color);
      p.drawEllipse(QPointF(12, 18), 1.2, 1.2);
      p.drawLine(QPointF(4, 3), QPointF(20, 21));
      break;
    case ScreenIcon::liveTv:
      p.drawRoundedRect(QRectF(3, 7, 18, 13), 2, 2);
      p.drawLine(QPointF(8, 3), QPointF(12, 7));
      p.drawLine(QPointF(16, 3), QPointF(12, 7));
      p.setBrush(color);
      p.drawPolygon(QPolygonF({QPointF(10, 10.5), QPointF(15, 13.5), QPointF(10, 16.5)}));
      break;
    case ScreenIcon::movie: {
      p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
      for (int x : {7, 12, 17}) {
        p.drawLine(QPointF(x - 1, 5), QPointF(x + 1, 9));
      }
      p.drawLine(QPointF(3, 9), QPointF(21, 9));
      break;
    }
    case ScreenIcon::videoCollection:
      p.drawRoundedRect(QRectF(7, 3, 14, 14), 2, 2);
      p.drawPolyline(QPolygonF({QPointF(3, 7), QPointF(3, 21), QPointF(17, 21)}));
      p.setBrush(color);
      p.drawPolygon(QPolygonF({QPointF(12, 7), QPointF(17, 10), QPointF(12, 13)}));
      break;
    case ScreenIcon::back:
      p.drawLine(QPointF(20, 12), QPointF(4, 12));
      p.drawPolyline(QPolygonF({QPointF(11, 5), QPointF(4, 12), QPointF(11, 19)}));
      break;
  }
}

}  // namespace

QPixmap screenIconPixmap(ScreenIcon icon, int extent, const QColor& color) {
  return paintedIconPixmap(extent, [&](QPainter& p) { paintIcon(p, icon, color); });
}

QIcon screenIconSet(ScreenIcon icon, int extent, const QColor& color) {
  return QIcon(screenIconPixmap(icon, extent, color));
}

QPixmap paintedIconPixmap(int extent, const std::function<void(QPainter&)>& paint) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double ratio = screen ? screen->devicePixelRatio() : 1.0;
  // The size is in device pixels: extent 24 at a ratio of 1.5 allocates 36 x 36.
  QPixmap pixmap(QSize(extent, extent) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  // A new pixmap's content is undefined until it is filled.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Pen widths scale as well: at extent 48 the factor is 2, and the 2-unit pen becomes 4 logical
  // pixels wide.
  p.scale(extent / 24.0, extent / 24.0);
  paint(p);
  return pixmap;
}

}  // namespace torvane
