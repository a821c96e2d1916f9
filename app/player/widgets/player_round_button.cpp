/*
 * Draws a disc button and limits its presses to the circle. Both constructors end in the one that
 * takes an action, and active_ links the rest: it decides the cursor, the opacity and the pressed
 * fill, and whether the action runs. Making the button inert does not disable the widget, so
 * clicked() is still emitted.
 */
#include "player/widgets/player_round_button.h"

#include <QPainter>

namespace torvane {

PlayerRoundButton::PlayerRoundButton(Icon icon, int diameter, int iconSize, QWidget* parent)
    : PlayerRoundButton(icon, {}, diameter, iconSize, parent) {}

PlayerRoundButton::PlayerRoundButton(Icon icon, std::function<void()> action, int diameter, int iconSize,
                                     QWidget* parent)
    : QAbstractButton(parent), icon_(icon), diameter_(diameter), iconSize_(iconSize) {
  // The fixed square keeps the drawn circle and the one hitButton() tests the same size.
  setFixedSize(diameter, diameter);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  if (action) {
    connect(this, &QAbstractButton::clicked, this, [this, action = std::move(action)] {
      // Read at the click, so a later setActive() counts; other slots on clicked() run whatever
      // active_ says.
      if (active_) action();
    });
  }
}

void PlayerRoundButton::setPlayerIcon(Icon icon) {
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

void PlayerRoundButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(drawOpacity());
  p.setPen(QPen(QColor(255, 255, 255, 46), 1));
  p.setBrush(QColor(255, 255, 255, isDown() && active_ ? 70 : 36));
  p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  QPixmap picture = iconPixmap(icon_, iconSize_, Qt::white);
  // A back arrow points the way the page reads from.
  if ((icon_ == Icon::back || icon_ == Icon::vodBack) && layoutDirection() == Qt::RightToLeft)
    picture = QPixmap::fromImage(picture.toImage().mirrored(true, false));
  p.drawPixmap(QPoint((width() - iconSize_) / 2, (height() - iconSize_) / 2), picture);
}

// Compares squares, so no root is needed: at diameter 48 the limit is 576, so a corner at 1152
// misses and the top middle at 576 still hits.
bool PlayerRoundButton::hitButton(const QPoint& pos) const {
  const QPointF d = QPointF(pos) - QRectF(rect()).center();
  return d.x() * d.x() + d.y() * d.y() <= (diameter_ / 2.0) * (diameter_ / 2.0);
}

}  // namespace torvane
