/*
 * Builds and paints the players' chips. An action chip's look is fixed at construction: the box
 * leaves size and painting to QPushButton and its style sheet, while the pill measures itself in
 * sizeHint() and draws itself in paintEvent(). Those two use the same fixed distances, so a change
 * in one needs the same change in the other.
 */
#include "player/widgets/player_chips.h"

#include <QGuiApplication>
#include <QPainter>

namespace torvane {

PlayerActionChip::PlayerActionChip(Icon icon, QWidget* parent)
    : PlayerActionChip(icon, PlayerChipLook::box, {}, parent) {}

PlayerActionChip::PlayerActionChip(Icon icon, PlayerChipLook look, std::function<void()> action,
                                   QWidget* parent)
    : QPushButton(parent), icon_(icon), look_(look) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  if (look == PlayerChipLook::box) {
    setIcon(iconSet(icon, 20, Qt::white));
    setIconSize(QSize(20, 20));
    setStyleSheet(QStringLiteral(
        "QPushButton{color:white;font-weight:700;background:rgba(255,255,255,31);border:1px solid "
        "rgba(255,255,255,41);border-radius:18px;padding:10px 14px;text-align:left;}"
        "QPushButton:pressed{background:rgba(255,255,255,60);}"));
  } else {
    QFont f = QGuiApplication::font();
    f.setPixelSize(14);
    f.setBold(true);
    setFont(f);
  }
  // An empty function would throw when called, so it is not connected; clicked() is still emitted
  // for other listeners.
  if (action) connect(this, &QAbstractButton::clicked, this, std::move(action));
}

void PlayerActionChip::setPlayerIcon(Icon icon) {
  icon_ = icon;
  // The box shows the icon that QPushButton holds, so it needs a new one; the pill reads icon_ at
  // its next paint.
  if (look_ == PlayerChipLook::box) setIcon(iconSet(icon, 20, Qt::white));
  update();
}

void PlayerActionChip::setLabel(const QString& label) {
  if (text() == label) return;
  setText(label);
  updateGeometry();
}

// The pill: 14 px, the icon, 8 px, the label, 14 px; 10 px above and below.
QSize PlayerActionChip::sizeHint() const {
  if (look_ == PlayerChipLook::box) return QPushButton::sizeHint();
  const QFontMetrics fm(font());
  // A label 100 px wide in a font 17 px high gives 156 x 40; the icon's 20 px is the least height
  // between the paddings.
  return {14 + 20 + 8 + fm.horizontalAdvance(text()) + 14, std::max(20, fm.height()) + 20};
}

void PlayerActionChip::paintEvent(QPaintEvent* event) {
  if (look_ == PlayerChipLook::box) {
    QPushButton::paintEvent(event);
    return;
  }
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel in on each side keeps the whole width of the 1 px ring inside the widget.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(QColor(255, 255, 255, 41), 1));
  p.setBrush(QColor(255, 255, 255, isDown() ? 60 : 31));
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // Right to left, a chip 156 px wide has its icon at 122 and its label from 14 to 114, which
  // keeps the 8 px gap.
  const int iconX = rtl ? width() - 14 - 20 : 14;
  p.drawPixmap(iconX, (height() - 20) / 2, iconPixmap(icon_, 20, Qt::white));
  p.setPen(Qt::white);
  p.setFont(font());
  const QRect textRect = rtl ? QRect(14, 0, width() - 14 - 20 - 8 - 14, height())
                             : QRect(14 + 20 + 8, 0, width() - 14 - 20 - 8 - 14, height());
  p.drawText(textRect, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), text());
}

PlayerInfoChip::PlayerInfoChip(QWidget* parent) : QLabel(parent) {
  setStyleSheet(QStringLiteral(
      "QLabel{color:white;font-size:12px;font-weight:900;background:rgba(255,255,255,26);border:1px solid "
      "rgba(255,255,255,36);border-radius:14px;padding:10px 12px;}"));
}

}  // namespace torvane
