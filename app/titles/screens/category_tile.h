#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <functional>

namespace torvane {

// A sidebar tile: icon and label (one line, elided) on a rounded fill; selected: accent fill with
// black icon and label; else a faint white fill with light icon and label. A tap anywhere runs it.
class CategoryTile : public QAbstractButton {
  Q_OBJECT

 public:
  using IconPainter = std::function<QPixmap(int extent, const QColor& color)>;

  CategoryTile(IconPainter icon, QWidget* parent = nullptr);

  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  void setAccent(const QColor& accent);

  QSize sizeHint() const override { return {180, 46}; }

  // Paints a tile (shared with the provider categories' list).
  static void paintTile(QPainter& p, const QRect& rect, const QString& label, const QPixmap& icon,
                        bool selected, const QColor& accent, bool hovered, const QFont& font,
                        Qt::LayoutDirection direction);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  IconPainter icon_;
  bool selected_ = false;
  bool hovered_ = false;
  QColor accent_{205, 174, 80};
};

}  // namespace torvane
