/*
 * Draws a sidebar tile and tracks its selected and hovered state. The setters and the enter and
 * leave handlers only change members and request a repaint; paintEvent then passes that state to
 * the static paintTile. Since paintTile takes everything as arguments, a list can draw the same
 * look without creating a widget for each row.
 */
#include "titles/screens/category_tile.h"

#include <QPainter>

namespace torvane {

CategoryTile::CategoryTile(IconPainter icon, QWidget* parent)
    : QAbstractButton(parent), icon_(std::move(icon)) {
  setCursor(Qt::PointingHandCursor);
  // Reachable with Tab, but a click does not take the keyboard focus.
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(46);
}

void CategoryTile::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

void CategoryTile::setAccent(const QColor& accent) {
  accent_ = accent;
  update();
}

void CategoryTile::paintTile(QPainter& p, const QRect& rect, const QString& label, const QPixmap& icon,
                             bool selected, const QColor& accent, bool hovered, const QFont& font,
                             Qt::LayoutDirection direction) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(selected ? accent : QColor(255, 255, 255, hovered ? 30 : 16));
  // The half-pixel inset keeps the smoothed edge within the tile's rectangle.
  p.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
  const bool rtl = direction == Qt::RightToLeft;
  // QRect::right() is left + width - 1, so in a tile 180 wide starting at 0 the mirrored icon
  // begins at 145.
  const int iconX = rtl ? rect.right() - 14 - 20 : rect.left() + 14;
  p.drawPixmap(QRect(iconX, rect.center().y() - 10, 20, 20), icon);
  QFont labelFont = font;
  labelFont.setPixelSize(14);
  labelFont.setWeight(QFont::Bold);
  p.setFont(labelFont);
  p.setPen(selected ? QColor(Qt::black) : QColor(255, 255, 255, 220));
  // 46 is the 14 margin, the 20 icon and a gap of 12; another 12 stays free at the far end, so a
  // tile 180 wide leaves 122 for the label.
  const QRect textRect = rtl ? QRect(rect.left() + 12, rect.top(), rect.width() - 58, rect.height())
                             : QRect(rect.left() + 46, rect.top(), rect.width() - 58, rect.height());
  const QString text = QFontMetrics(labelFont).elidedText(label, Qt::ElideRight, textRect.width());
  // Absolute: the painter takes the widget's direction and would mirror a plain left or right,
  // pushing the label to the far side of the tile.
  p.drawText(textRect, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), text);
  p.restore();
}

void CategoryTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor iconColor = selected_ ? QColor(Qt::black) : QColor(255, 255, 255, 220);
  // Without an icon function the pixmap is null and nothing is drawn, but the label keeps its
  // offset.
  paintTile(p, rect(), text(), icon_ ? icon_(20, iconColor) : QPixmap(), selected_, accent_, hovered_, font(),
            layoutDirection());
}

void CategoryTile::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void CategoryTile::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

}  // namespace torvane
