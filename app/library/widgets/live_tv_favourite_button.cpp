/*
 * Paints a round button whose look follows favourite_ and the keyboard focus. A click does not
 * flip favourite_: the owner hears the click and sets the new state through setFavourite.
 */
#include "library/widgets/live_tv_favourite_button.h"

#include <QPainter>

#include "library/widgets/live_tv_painting.h"

namespace torvane {

LiveTvFavouriteButton::LiveTvFavouriteButton(QWidget* parent) : QAbstractButton(parent) {
  setObjectName(QStringLiteral("LiveTvFavouriteButton"));
  setFixedSize(46, 46);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
}

void LiveTvFavouriteButton::setFavourite(bool favourite) {
  if (favourite_ == favourite) return;
  favourite_ = favourite;
  update();
}

void LiveTvFavouriteButton::setThemeColour(const QColor& colour) {
  theme_ = colour;
  update();
}

void LiveTvFavouriteButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The circle has an outline only while focused; the 1 px inset below leaves room for that
  // stroke.
  painter.setPen(hasFocus() ? QPen(Qt::white, 1.5) : Qt::NoPen);
  painter.setBrush(favourite_ ? theme_ : QColor(255, 255, 255, 22));
  painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
  // Taking 12 px off each side of the 46 px button leaves a 22 px heart.
  const QRectF heart = QRectF(rect()).adjusted(12, 12, -12, -12);
  drawLiveTvGlyph(painter, favourite_ ? LiveTvGlyph::heart : LiveTvGlyph::heartOutline, heart,
                  favourite_ ? QColor(Qt::black) : QColor(Qt::white));
}

}  // namespace torvane
