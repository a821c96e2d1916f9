#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

class QPainter;
class QRectF;

namespace torvane {

// An indeterminate spinner arc at `angle` degrees inside `box`.
void paintSpinnerArc(QPainter& p, const QRectF& box, int angle, double stroke, const QColor& color);

// An indeterminate circular progress indicator: an arc that turns while the widget is visible.
class ProgressSpinner : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressSpinner(int extent = 24, double stroke = 2, const QColor& color = Qt::white,
                           QWidget* parent = nullptr);

  void setColor(const QColor& color);
  QSize sizeHint() const override { return {extent_, extent_}; }
  bool isSpinning() const { return timer_.isActive(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  int extent_;
  double stroke_;
  QColor color_;
  int angle_ = 0;
  QTimer timer_;
};

}  // namespace torvane
