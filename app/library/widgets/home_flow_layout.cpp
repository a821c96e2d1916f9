/*
 * Flows items by one routine, arrange, which serves both to measure the height for a width and to
 * place the items. The layout owns its items and deletes what is left in its destructor.
 */
#include "library/widgets/home_flow_layout.h"

#include <QWidget>

namespace torvane {

HomeFlowLayout::HomeFlowLayout(int spacing, QWidget* parent) : QLayout(parent), gap_(spacing) {
  setContentsMargins(0, 0, 0, 0);
}

HomeFlowLayout::~HomeFlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void HomeFlowLayout::addItem(QLayoutItem* item) {
  items_.append(item);
}

QLayoutItem* HomeFlowLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize HomeFlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  return size;
}

void HomeFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int HomeFlowLayout::arrange(const QRect& rect, bool apply) const {
  const bool rtl = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
  int x = 0;
  int y = 0;
  int lineHeight = 0;
  for (QLayoutItem* item : items_) {
    if (item->widget() && item->widget()->isHidden()) continue;
    const QSize size = item->sizeHint();
    // An item too wide for the line stays put when it is first, so no empty line appears. With
    // width 200 and gap 10, items of 90, 90 and 50 put the third on a new line, as 200 + 50 > 200.
    if (x > 0 && x + size.width() > rect.width()) {
      x = 0;
      y += lineHeight + gap_;
      lineHeight = 0;
    }
    if (apply) {
      // QRect::right() is left + width - 1, hence the + 1.
      const int left = rtl ? rect.right() + 1 - x - size.width() : rect.left() + x;
      item->setGeometry(QRect(QPoint(left, rect.top() + y), size));
    }
    x += size.width() + gap_;
    lineHeight = std::max(lineHeight, size.height());
  }
  return y + lineHeight;
}

}  // namespace torvane
