/*
 * A button that paints itself with drawCategoryTile from its text, glyph and selected flag. A
 * click leaves the flag as it is; it changes through setSelected.
 */
#include "library/widgets/live_tv_category_tile.h"

#include <QPainter>

#include "library/widgets/live_tv_painting.h"

namespace torvane {

LiveTvCategoryTile::LiveTvCategoryTile(int glyph, QWidget* parent) : QAbstractButton(parent), glyph_(glyph) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
}

void LiveTvCategoryTile::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

void LiveTvCategoryTile::setThemeColour(const QColor& colour) {
  theme_ = colour;
  update();
}

void LiveTvCategoryTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawCategoryTile(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), text(), glyph_, selected_, theme_,
                   isRightToLeft());
  // The focus ring goes on last, over the tile. Its 1 px inset keeps the outer 0.75 px of the 1.5
  // px stroke inside the widget.
  if (hasFocus()) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 160), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
  }
}

}  // namespace torvane
