/*
 * Stacks the video view, a placeholder icon, a badge and an open mark inside one clickable card.
 * setHasChannel decides which of them show, and resizeEvent places them and sets their stacking
 * order. The setters that affect the layout call resizeEvent directly, with a null event, so it
 * must not read its argument. The children let the mouse through, so the card itself receives the
 * release that becomes clicked().
 */
#include "library/widgets/live_tv_preview_card.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "core/widgets/icons.h"
#include "library/widgets/live_tv_painting.h"

namespace torvane {

namespace {

// The open-in-full mark: the icon in a small dark circle.
class OpenMark : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 150));
    painter.drawEllipse(QRectF(rect()));
    drawLiveTvGlyph(painter, LiveTvGlyph::openInFull, QRectF(rect()).adjusted(7, 7, -7, -7), Qt::white);
  }
};

}  // namespace

LiveTvPreviewCard::LiveTvPreviewCard(QWidget* video, QWidget* parent) : QWidget(parent), video_(video) {
  setObjectName(QStringLiteral("LiveTvPreviewCard"));
  setCursor(Qt::PointingHandCursor);
  // `video` may be null; otherwise the card becomes its parent and so owns it from here on.
  if (video_) {
    video_->setParent(this);
    video_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  badge_ = new QLabel(this);
  badge_->setTextFormat(Qt::PlainText);
  badge_->setStyleSheet(
      QStringLiteral("QLabel { background: rgba(0,0,0,0.62); color: white; border-radius: 8px;"
                     " padding: 3px 9px; font-size: 11px; font-weight: 800; letter-spacing: 1px; }"));
  badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
  placeholder_ = new QLabel(this);
  placeholder_->setAlignment(Qt::AlignCenter);
  placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
  placeholder_->setStyleSheet(QStringLiteral("QLabel { background: black; border-radius: 16px; }"));
  openMark_ = new OpenMark(this);
  openMark_->setFixedSize(32, 32);
  openMark_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Comes last because it shows and hides the children created above.
  setHasChannel(false);
}

void LiveTvPreviewCard::setHasChannel(bool hasChannel) {
  hasChannel_ = hasChannel;
  // The video view stays shown (its render context is made when it is first shown); without a
  // channel the player is stopped and the icon covers it.
  placeholder_->setVisible(!hasChannel);
  // Lifts the placeholder over the video view. The badge and the open mark are hidden whenever it
  // is visible, so it covers nothing that should show.
  placeholder_->raise();
  badge_->setVisible(hasChannel);
  openMark_->setVisible(hasChannel);
  setCursor(hasChannel ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

void LiveTvPreviewCard::setBadgeText(const QString& text) {
  badge_->setText(text);
  badge_->adjustSize();
  // The badge is placed by its bottom edge, so a new size needs a new position.
  resizeEvent(nullptr);
}

void LiveTvPreviewCard::setThemeColour(const QColor& colour) {
  theme_ = colour;
  // The placeholder pixmap has the colour baked in and is made again in resizeEvent.
  resizeEvent(nullptr);
}

void LiveTvPreviewCard::resizeEvent(QResizeEvent*) {
  if (video_) video_->setGeometry(rect());
  placeholder_->setGeometry(rect());
  // Half the shorter side, from 1 to 56: a 320 × 180 card gives 56, a 200 × 80 card gives 40, and
  // a card without height still asks for 1.
  const int extent = std::max(1, std::min(56, std::min(width(), height()) / 2));
  placeholder_->setPixmap(iconPixmap(Icon::liveTv, extent, theme_));
  badge_->move(12, height() - badge_->height() - 12);
  openMark_->move(width() - openMark_->width() - 12, height() - openMark_->height() - 12);
  // Keeps both marks above the video view and the placeholder, whatever was raised before.
  badge_->raise();
  openMark_->raise();
}

void LiveTvPreviewCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  painter.drawRoundedRect(QRectF(rect()), 16, 16);
}

void LiveTvPreviewCard::mouseReleaseEvent(QMouseEvent* event) {
  // The release has to fall inside the card, so dragging off before letting go cancels the click.
  if (event->button() == Qt::LeftButton && hasChannel_ && rect().contains(event->position().toPoint()))
    Q_EMIT clicked();
}

}  // namespace torvane
