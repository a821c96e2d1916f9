#pragma once

#include <QLayout>
#include <QList>

namespace torvane {

// Lays its items out in rows that wrap, with fixed gaps; follows the layout direction.
class FlowLayout : public QLayout {
 public:
  FlowLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent = nullptr);
  ~FlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return doLayout(QRect(0, 0, width, 0), true); }
  QSize minimumSize() const override;
  // All items on one line.
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;
  // Removes and deletes every item and its widget.
  void clear();

 private:
  int doLayout(const QRect& rect, bool testOnly) const;

  QList<QLayoutItem*> items_;
  int hSpace_;
  int vSpace_;
};

}  // namespace torvane
