/*
 * Paints the player overlay's pictograms from lines, arcs and filled paths, and the buttons and
 * chips that carry them. The icons are vector code scaled to the wanted size: vodIconPixmap()
 * prepares a transparent pixmap at the screen's pixel density and drawIcon() fills it. The round
 * button and the action chip request a new pixmap on each paint, so changing an icon needs only a
 * stored value and an update(). Both hand their clicks to a function given at construction, which
 * may be empty.
 */
#include "player/widgets/vod_player_buttons.h"

#include <QGuiApplication>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <cmath>

namespace torvane::vod {

namespace {

void drawIcon(QPainter& p, VodIcon icon, double s, const QColor& color) {
  QPen pen(color, std::max(1.5, s / 12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const auto pt = [s](double x, double y) { return QPointF(x * s, y * s); };
  // Fills without a stroke, so the tips stay sharp and the shape does not grow by the pen's width.
  const auto triangle = [&](double x0, double y0, double x1, double y1, double x2, double y2) {
    QPainterPath path;
    path.moveTo(pt(x0, y0));
    path.lineTo(pt(x1, y1));
    path.lineTo(pt(x2, y2));
    path.closeSubpath();
    p.fillPath(path, color);
  };
  // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Forward
  // starts at 110 degrees and spans 290, ending at 400, which is 40, so the gap lies between 40
  // and 110. The other direction is its mirror image: it starts at 180 - 110 = 70 and runs the
  // opposite way. The arrowhead sits at the top, by the end of the arc next to the gap.
  const auto circularArrow = [&](bool forward) {
    const QRectF r(pt(0.2, 0.22), pt(0.8, 0.82));
    p.drawArc(r, forward ? 110 * 16 : 70 * 16, forward ? 290 * 16 : -290 * 16);
    if (forward)
      triangle(0.52, 0.1, 0.52, 0.34, 0.68, 0.22);
    else
      triangle(0.48, 0.1, 0.48, 0.34, 0.32, 0.22);
    QFont f = p.font();
    // The floor keeps small icons legible and the pixel size above zero, which QFont requires: s =
    // 20 gives 5 and becomes 6.
    f.setPixelSize(std::max(6, int(s * 0.28)));
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("10"));
  };
  switch (icon) {
    case VodIcon::back:
      p.drawLine(pt(0.2, 0.5), pt(0.8, 0.5));
      p.drawLine(pt(0.2, 0.5), pt(0.45, 0.25));
      p.drawLine(pt(0.2, 0.5), pt(0.45, 0.75));
      break;
    case VodIcon::keyboard:
      p.drawRoundedRect(QRectF(pt(0.1, 0.28), pt(0.9, 0.72)), s * 0.06, s * 0.06);
      // A point drawn with a round cap is a dot as wide as the pen. The columns fall at 0.22,
      // 0.36, 0.5, 0.64 and 0.78, centred on the icon.
      for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 5; ++col) p.drawPoint(pt(0.22 + col * 0.14, 0.4 + row * 0.12));
      }
      p.drawLine(pt(0.32, 0.62), pt(0.68, 0.62));
      break;
    case VodIcon::replay10:
      circularArrow(false);
      break;
    case VodIcon::forward10:
      circularArrow(true);
      break;
    case VodIcon::play:
      triangle(0.3, 0.18, 0.3, 0.82, 0.82, 0.5);
      break;
    case VodIcon::pause:
      p.fillRect(QRectF(pt(0.26, 0.2), pt(0.42, 0.8)), color);
      p.fillRect(QRectF(pt(0.58, 0.2), pt(0.74, 0.8)), color);
      break;
    case VodIcon::skipPrevious:
      p.fillRect(QRectF(pt(0.22, 0.22), pt(0.3, 0.78)), color);
      triangle(0.78, 0.22, 0.78, 0.78, 0.32, 0.5);
      break;
    case VodIcon::skipNext:
      p.fillRect(QRectF(pt(0.7, 0.22), pt(0.78, 0.78)), color);
      triangle(0.22, 0.22, 0.22, 0.78, 0.68, 0.5);
      break;
    case VodIcon::list:
      for (int i = 0; i < 3; ++i) {
        p.drawPoint(pt(0.18, 0.3 + i * 0.2));
        p.drawLine(pt(0.32, 0.3 + i * 0.2), pt(0.84, 0.3 + i * 0.2));
      }
      break;
    // The triangle is built by hand because the helper fills with the icon's colour, which would
    // vanish on the disc; translucent black stands out.
    case VodIcon::playCircleFilled: {
      QPainterPath circle;
      circle.addEllipse(QRectF(pt(0.1, 0.1), pt(0.9, 0.9)));
      p.fillPath(circle, color);
      QPainterPath tri;
      tri.moveTo(pt(0.4, 0.3));
      tri.lineTo(pt(0.4, 0.7));
      tri.lineTo(pt(0.7, 0.5));
      tri.closeSubpath();
      p.fillPath(tri, QColor(0, 0, 0, 200));
      break;
    }
    case VodIcon::playCircleOutline:
      p.drawEllipse(QRectF(pt(0.12, 0.12), pt(0.88, 0.88)));
      triangle(0.4, 0.3, 0.4, 0.7, 0.7, 0.5);
      break;
    case VodIcon::audio:
      p.drawLine(pt(0.4, 0.72), pt(0.4, 0.2));
      p.drawLine(pt(0.4, 0.2), pt(0.75, 0.3));
      // Only the note's head is filled. The brush stays set, so any outline added after it would
      // be filled too.
      p.setBrush(color);
      p.drawEllipse(QRectF(pt(0.2, 0.62), pt(0.4, 0.8)));
      break;
    case VodIcon::subtitles:
      p.drawRoundedRect(QRectF(pt(0.1, 0.2), pt(0.9, 0.8)), s * 0.08, s * 0.08);
      p.drawLine(pt(0.22, 0.6), pt(0.5, 0.6));
      p.drawLine(pt(0.58, 0.6), pt(0.78, 0.6));
      p.drawLine(pt(0.22, 0.44), pt(0.36, 0.44));
      p.drawLine(pt(0.44, 0.44), pt(0.78, 0.44));
      break;
    case VodIcon::closedCaption:
    case VodIcon::highQuality: {
      p.drawRoundedRect(QRectF(pt(0.1, 0.2), pt(0.9, 0.8)), s * 0.08, s * 0.08);
      QFont f = p.font();
      f.setPixelSize(std::max(6, int(s * 0.34)));
      f.setBold(true);
      p.setFont(f);
      p.drawText(QRectF(pt(0.1, 0.2), pt(0.9, 0.8)), Qt::AlignCenter,
                 icon == VodIcon::closedCaption ? QStringLiteral("CC") : QStringLiteral("HQ"));
      break;
    }
    case VodIcon::speed:
      // The rectangle reaches down to 1.0 although only its upper half is drawn: its centre is
      // then (0.5, 0.6), where the needle starts.
      p.drawArc(QRectF(pt(0.1, 0.2), pt(0.9, 1.0)), 0, 180 * 16);
      p.drawLine(pt(0.5, 0.6), pt(0.72, 0.38));
      break;
    case VodIcon::aspectRatio:
      p.drawRoundedRect(QRectF(pt(0.1, 0.22), pt(0.9, 0.78)), s * 0.06, s * 0.06);
      p.drawLine(pt(0.22, 0.34), pt(0.36, 0.34));
      p.drawLine(pt(0.22, 0.34), pt(0.22, 0.46));
      p.drawLine(pt(0.78, 0.66), pt(0.64, 0.66));
      p.drawLine(pt(0.78, 0.66), pt(0.78, 0.54));
      break;
    case VodIcon::info:
      p.drawEllipse(QRectF(pt(0.12, 0.12), pt(0.88, 0.88)));
      p.drawLine(pt(0.5, 0.45), pt(0.5, 0.7));
      p.drawPoint(pt(0.5, 0.32));
      break;
    case VodIcon::error:
      p.drawEllipse(QRectF(pt(0.1, 0.1), pt(0.9, 0.9)));
      p.drawLine(pt(0.5, 0.28), pt(0.5, 0.56));
      p.drawPoint(pt(0.5, 0.7));
      break;
    case VodIcon::refresh:
      // Starts at 60 degrees and spans 300, which leaves the upper right open; the arrowhead
      // covers the end at 60.
      p.drawArc(QRectF(pt(0.2, 0.2), pt(0.8, 0.8)), 60 * 16, 300 * 16);
      triangle(0.62, 0.12, 0.84, 0.26, 0.6, 0.38);
      break;
    case VodIcon::tv:
      p.drawRoundedRect(QRectF(pt(0.1, 0.24), pt(0.9, 0.78)), s * 0.06, s * 0.06);
      p.drawLine(pt(0.36, 0.1), pt(0.5, 0.24));
      p.drawLine(pt(0.64, 0.1), pt(0.5, 0.24));
      break;
  }
}

QFont boldFont(int pixelSize) {
  QFont f = QGuiApplication::font();
  f.setPixelSize(pixelSize);
  f.setBold(true);
  return f;
}

}  // namespace

// The pixmap holds extent * ratio physical pixels, rounded up so that no edge is cut: 22 at a
// ratio of 1.25 is 27.5 and becomes 28. Without a screen the ratio is 1.
QPixmap vodIconPixmap(VodIcon icon, int extent, const QColor& color) {
  const qreal ratio =
      QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1;
  QPixmap pixmap(int(std::ceil(extent * ratio)), int(std::ceil(extent * ratio)));
  // Set before the painter is opened, so that painting happens in logical pixels and drawIcon()
  // takes the plain extent. Scaling by the ratio there as well would enlarge the icon twice.
  pixmap.setDevicePixelRatio(ratio);
  // A new pixmap has undefined content, so it must be cleared first.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  drawIcon(p, icon, extent, color);
  return pixmap;
}

PlayerRoundButton::PlayerRoundButton(VodIcon icon, std::function<void()> action, int diameter, int iconSize,
                                     QWidget* parent)
    : QAbstractButton(parent), icon_(icon), iconSize_(iconSize) {
  setFixedSize(diameter, diameter);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  // An inactive button stays enabled for Qt and still emits clicked(); only the action is held
  // back. Other slots connected to clicked() must check isActive() themselves.
  connect(this, &QAbstractButton::clicked, this, [this, action = std::move(action)] {
    if (active_ && action) action();
  });
}

void PlayerRoundButton::setIconKind(VodIcon icon) {
  if (icon_ == icon) return;
  icon_ = icon;
  update();
}

void PlayerRoundButton::setActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

// Limits presses to the circle. At a diameter of 48 the centre is (24, 24) and the radius 24, so
// the corner (0, 0), about 34 away, is outside. QRectF gives the true centre, where QRect would
// round to (23, 23).
bool PlayerRoundButton::hitButton(const QPoint& pos) const {
  const QPointF c = QRectF(rect()).center();
  const double r = width() / 2.0;
  return QLineF(c, pos).length() <= r;
}

void PlayerRoundButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Applies to the circle, its border and the icon alike, so an inactive button fades as a whole.
  p.setOpacity(drawOpacity());
  p.setPen(QPen(QColor(255, 255, 255, 46), 1));
  p.setBrush(QColor(255, 255, 255, isDown() && active_ ? 70 : 36));
  // The 1 px border is centred on the outline; the half pixel inset keeps its outer half inside
  // the widget.
  p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  const QPixmap pm = vodIconPixmap(icon_, iconSize_);
  p.drawPixmap((width() - iconSize_) / 2, (height() - iconSize_) / 2, pm);
}

PlayerActionChip::PlayerActionChip(VodIcon icon, QString label, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), icon_(icon) {
  setText(label);
  setFont(boldFont(14));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
    if (action) action();
  });
}

void PlayerActionChip::setIconKind(VodIcon icon) {
  icon_ = icon;
  update();
}

void PlayerActionChip::setLabel(const QString& label) {
  if (text() == label) return;
  setText(label);
  updateGeometry();
}

// Left padding 14, icon 20, gap 8, text, right padding 14: a text 60 wide gives 116. paintEvent()
// repeats these numbers, so change both together.
QSize PlayerActionChip::sizeHint() const {
  const QFontMetrics fm(font());
  return {14 + 20 + 8 + fm.horizontalAdvance(text()) + 14, std::max(20, fm.height()) + 20};
}

void PlayerActionChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(QColor(255, 255, 255, 41), 1));
  p.setBrush(QColor(255, 255, 255, isDown() ? 60 : 31));
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  // Right to left mirrors the chip. At a width of 116 the icon moves from 14 to 82, and the text
  // from 42..102 to 14..74, which keeps the gap of 8.
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  const int iconX = rtl ? width() - 14 - 20 : 14;
  p.drawPixmap(iconX, (height() - 20) / 2, vodIconPixmap(icon_, 20));
  p.setPen(Qt::white);
  p.setFont(font());
  const QRect textRect = rtl ? QRect(14, 0, width() - 14 - 20 - 8 - 14, height())
                             : QRect(14 + 20 + 8, 0, width() - 14 - 20 - 8 - 14, height());
  p.drawText(textRect, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), text());
}

// The style sheet paints the pill. Its font-weight outranks the bold of boldFont(), while the size
// of 12 comes from the font.
PlayerInfoChip::PlayerInfoChip(QWidget* parent) : QLabel(parent) {
  setFont(boldFont(12));
  setStyleSheet(QStringLiteral(
      "QLabel{color:white;background:rgba(255,255,255,26);border:1px solid rgba(255,255,255,36);"
      "border-radius:14px;padding:10px 12px;font-weight:900;}"));
}

}  // namespace torvane::vod
