/*
 * Shows short-lived seek feedback as child widgets of a transparent layer that covers the parent.
 * setState decides whether the current circle stays, leaves or gives way to a new one; a leaving
 * circle runs its own fade and deletes itself, so old and new ones can overlap for a moment. The
 * layer tracks only the newest circle, but finds all of them through its direct children when the
 * parent is resized. The animations drive the circle's opacity and scale properties, and each
 * change triggers a repaint.
 */
#include "player/widgets/seek_badge.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <algorithm>
#include <cmath>

#include "core/widgets/theme.h"

namespace torvane {

SeekBadge::SeekBadge(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  if (parent) {
    setGeometry(parent->rect());
    // The layer is in no layout, so this filter is what keeps it as large as the parent.
    parent->installEventFilter(this);
  }
}

QString SeekBadge::badgeText(int offsetSeconds) {
  return offsetSeconds < 0 ? QStringLiteral("-10") : QStringLiteral("+10");
}

int SeekBadge::badgeCount() const {
  return int(findChildren<SeekBadgeCircle*>(Qt::FindDirectChildrenOnly).size());
}

// An equal state changes nothing, so repeating it does not restart the animation. With the serial
// unchanged, +10 to +20 keeps the circle, while +10 to -10 replaces it. An offset of 0 counts as
// forward. An empty state sends the circle off and leaves none current.
void SeekBadge::setState(const std::optional<SeekBadgeState>& state) {
  if (state == state_) return;
  const bool newBadge = state && (!state_ || state->serial != state_->serial);
  state_ = state;
  if (!state) {
    if (current_) current_->leave();
    current_ = nullptr;
    return;
  }
  if (!newBadge) {
    // The same badge with another offset (a changed direction still gets its own badge).
    if (current_ && current_->isForward() == (state->offsetSeconds >= 0)) return;
  }
  if (current_) current_->leave();
  auto* badge = new SeekBadgeCircle(state->offsetSeconds >= 0, this);
  current_ = badge;
  place(badge);
  badge->show();
  badge->raise();

  auto* enter = new QParallelAnimationGroup(badge);
  auto* fade = new QPropertyAnimation(badge, "opacity", enter);
  fade->setDuration(kEnterMs);
  fade->setStartValue(0.0);
  fade->setEndValue(1.0);
  auto* grow = new QPropertyAnimation(badge, "scale", enter);
  grow->setDuration(kEnterMs);
  grow->setStartValue(0.82);
  grow->setEndValue(1.0);
  grow->setEasingCurve(QEasingCurve::OutBack);
  enter->addAnimation(fade);
  enter->addAnimation(grow);
  enter->start(QAbstractAnimation::DeleteWhenStopped);
}

void SeekBadge::place(SeekBadgeCircle* badge) const {
  // Alignment ±0.48 of the free width around the centre, vertically centred.
  const double alignment = badge->isForward() ? kHorizontalAlignment : -kHorizontalAlignment;
  // The free width is what remains beside the circle. In a layer 1104 px wide it is 1000, so a
  // forward badge starts at 500 * 1.48 = 740 and a backward one at 500 * 0.52 = 260.
  const double freeWidth = width() - kDiameter;
  const int x = int(std::lround(freeWidth / 2 * (1 + alignment)));
  badge->setGeometry(x, (height() - kDiameter) / 2, kDiameter, kDiameter);
}

bool SeekBadge::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    // Circles that are fading out are moved too, so they keep their relative place until they are
    // gone.
    for (SeekBadgeCircle* badge : findChildren<SeekBadgeCircle*>(Qt::FindDirectChildrenOnly)) place(badge);
  }
  return QWidget::eventFilter(watched, event);
}

SeekBadgeCircle::SeekBadgeCircle(bool forward, QWidget* parent) : QWidget(parent), forward_(forward) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
}

void SeekBadgeCircle::setOpacity(double opacity) {
  opacity_ = opacity;
  update();
}

void SeekBadgeCircle::setScale(double scale) {
  scale_ = scale;
  update();
}

void SeekBadgeCircle::leave() {
  // A second call must not start another fade or a second deletion.
  if (leaving_) return;
  leaving_ = true;
  auto* fade = new QPropertyAnimation(this, "opacity", this);
  fade->setDuration(SeekBadge::kExitMs);
  // The fade starts at the opacity reached so far: a badge replaced at 0.4 goes from 0.4 to 0
  // without flashing to full strength.
  fade->setStartValue(opacity_);
  fade->setEndValue(0.0);
  connect(fade, &QPropertyAnimation::finished, this, &QObject::deleteLater);
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void SeekBadgeCircle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(std::clamp(opacity_, 0.0, 1.0));
  const QPointF centre = QRectF(rect()).center();
  // From here the origin is the centre of the circle, so scaling grows it evenly and all later
  // coordinates are relative to the centre.
  p.translate(centre);
  p.scale(scale_, scale_);
  const double r = SeekBadge::kDiameter / 2.0;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 140));
  p.drawEllipse(QPointF(0, 0), r, r);

  // The replay / forward pictogram: an open circular arrow, mirrored for forward.
  p.save();
  p.translate(0, -14);
  // The mirroring must stay between save() and restore(), else the "+10" below would be drawn
  // reversed.
  if (forward_) p.scale(-1, 1);
  const double a = 15;
  QPen pen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arc runs
  // from 100° through 290° to 390°, which is 30°, and leaves a gap of 70° at the top right.
  p.drawArc(QRectF(-a, -a, 2 * a, 2 * a), 100 * 16, 290 * 16);
  QPainterPath head;
  // The arc's starting point, 10° left of the top: about (-2.6, -14.8) for a radius of 15. Both
  // strokes of the head run right from it into the gap, so the arrow points left until it is
  // mirrored.
  const QPointF tip(-a * std::sin(10 * M_PI / 180), -a * std::cos(10 * M_PI / 180));
  head.moveTo(tip + QPointF(8, -6));
  head.lineTo(tip);
  head.lineTo(tip + QPointF(8, 6));
  p.drawPath(head);
  p.restore();

  QFont font = Theme::current().font();
  font.setPixelSize(20);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(-r, 8, 2 * r, 28), Qt::AlignHCenter | Qt::AlignVCenter, text());
}

}  // namespace torvane
