#include "core/screens/progress_spinner.h"

#include <QPainter>

namespace torvane {

ProgressSpinner::ProgressSpinner(int extent, double stroke, const QColor& color, QWidget* parent)
    : QWidget(parent), extent_(extent), stroke_(stroke), color_(color) {
  setFixedSize(extent, extent);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  timer_.setInterval(16);
  connect(&timer_, &QTimer::timeout, this, [this] {
    angle_ = (angle_ + 6) % 360;
    update();
  });
}

void ProgressSpinner::setColor(const QColor& color) {
  color_ = color;
  update();
}

void ProgressSpinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(color_, stroke_);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  const double inset = stroke_ / 2 + 1;
  const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  // Qt angles are in 1/16 degree, counter-clockwise; turn clockwise.
  p.drawArc(box, -angle_ * 16, 270 * 16);
}

void ProgressSpinner::showEvent(QShowEvent* event) {
  timer_.start();
  QWidget::showEvent(event);
}

void ProgressSpinner::hideEvent(QHideEvent* event) {
  timer_.stop();
  QWidget::hideEvent(event);
}

}  // namespace torvane
