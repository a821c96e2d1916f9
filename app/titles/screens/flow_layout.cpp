/*
 * Places items in rows that wrap at the available width, from the left or, in a right-to-left
 * parent, from the right. One pass, doLayout, serves both setGeometry and the height-for-width
 * query, so the reported height matches the real placement. The layout owns an item from addItem
 * until takeAt hands it back.
 */
#include "titles/screens/flow_layout.h"

#include <QWidget>

namespace torvane {

FlowLayout::FlowLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent)
    : QLayout(parent), hSpace_(horizontalSpacing), vSpace_(verticalSpacing) {
  setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
  items_.push_back(item);
}

QLayoutItem* FlowLayout::takeAt(int index) {
  // The null past the end is what stops the takeAt(0) loops in the destructor and in clear.
  if (index < 0 || index >= items_.size()) return nullptr;
  return items_.takeAt(index);
}

void FlowLayout::clear() {
  while (QLayoutItem* item = takeAt(0)) {
    // deleteLater keeps the widget alive until control returns to the event loop, so it is hidden
    // at once.
    if (QWidget* widget = item->widget()) widget->deleteLater(), widget->hide();
    delete item;
  }
  invalidate();
}

QSize FlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
  int width = 0;
  int height = 0;
  for (const QLayoutItem* item : items_) {
    if (item->widget() && item->widget()->isHidden()) continue;
    const QSize hint = item->sizeHint();
    width += (width > 0 ? hSpace_ : 0) + hint.width();
    height = std::max(height, hint.height());
  }
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  doLayout(rect, false);
}

int FlowLayout::doLayout(const QRect& rect, bool testOnly) const {
  const QMargins m = contentsMargins();
  const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
  const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
  int x = 0;
  int y = area.y();
  int lineHeight = 0;
  for (QLayoutItem* item : items_) {
    if (item->widget() && item->widget()->isHidden()) continue;
    QSize hint = item->sizeHint();
    hint.setWidth(std::min(hint.width(), area.width()));
    if (item->hasHeightForWidth()) hint.setHeight(item->heightForWidth(hint.width()));
    // x > 0 keeps a full-width item from leaving an empty row above it. With an area of 100 and a
    // gap of 8, items of 60 and 40 wrap, since 68 + 40 is 108.
    if (x > 0 && x + hint.width() > area.width()) {
      x = 0;
      y += lineHeight + vSpace_;
      lineHeight = 0;
    }
    if (!testOnly) {
      // QRect::right() is the last pixel inside the area, hence the + 1.
      const int left = rtl ? area.right() + 1 - x - hint.width() : area.x() + x;
      item->setGeometry(QRect(QPoint(left, y), hint));
    }
    x += hint.width() + hSpace_;
    lineHeight = std::max(lineHeight, hint.height());
  }
  return y + lineHeight - rect.y() + m.bottom();
}

}  // namespace torvane
