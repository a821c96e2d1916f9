#pragma once

#include <QLayout>
#include <QList>

namespace torvane {

// Lays its widgets out in a row that wraps onto further lines when the width runs out, with
// the same spacing across and between lines; follows the reading direction.
class HomeFlowLayout : public QLayout {
 public:
  explicit HomeFlowLayout(int spacing, QWidget* parent = nullptr);
  ~HomeFlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
  QSize sizeHint() const override { return minimumSize(); }
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int arrange(const QRect& rect, bool apply) const;
  int gap_;
  QList<QLayoutItem*> items_;
};

}  // namespace torvane
