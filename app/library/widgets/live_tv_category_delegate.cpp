/*
 * Rows are drawn by drawCategoryTile, the painter that the pane's fixed entries also use, so list
 * rows and fixed entries look alike.
 */
#include "library/widgets/live_tv_category_delegate.h"

#include <QPainter>

#include "library/widgets/live_tv_painting.h"

namespace torvane {

void LiveTvCategoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  const bool selected = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
  // Taking 3 px off the top and bottom turns the 58 px row from sizeHint into a 52 px tile, with 6
  // px between neighbours.
  const QRectF box = QRectF(option.rect).adjusted(0, 3, 0, -3);
  drawCategoryTile(*painter, box, index.data(Qt::DisplayRole).toString(), int(LiveTvGlyph::folder), selected,
                   theme_, option.direction == Qt::RightToLeft);
}

QSize LiveTvCategoryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return {option.rect.width(), 58};
}

}  // namespace torvane
