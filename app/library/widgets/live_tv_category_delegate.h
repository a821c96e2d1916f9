#pragma once

#include <QColor>
#include <QStyledItemDelegate>

namespace torvane {

// Paints a live category of the category list as a tile (folder icon, name on up to 2 lines),
// filled with the theme colour when Qt::CheckStateRole is checked (the selected category).
class LiveTvCategoryDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void setThemeColour(const QColor& colour) { theme_ = colour; }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  QColor theme_ = QColor(205, 174, 80);
};

}  // namespace torvane
