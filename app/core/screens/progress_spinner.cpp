/*
 * Turns an arc by stepping an angle on a timer and repainting. Showing and hiding the widget start
 * and stop that timer, so a hidden spinner asks for no repaints and resumes at the angle where it
 * stopped.
 */
#include "core/screens/progress_spinner.h"

#include <QPainter>

namespace torvane {

ProgressSpinner::ProgressSpinner(int extent, double stroke, const QColor& color, QWidget* parent)
    : QWidget(parent), extent_(extent), stroke_(stroke), color_(color) {
  setFixedSize(extent, extent);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  timer_.setInterval(16);
  connect(&timer_, &QTimer::timeout, this, [this] {
    // 60 steps of 6 degrees make a full turn, nominally 960 ms at the 16 ms interval.
    angle_ = (angle_ + 6) % 360;
    update();
  });
}

void ProgressSpinner::setColor(const QColor& color) {
  color_ = color;
  update();
}

void paintSpinnerArc(QPainter& p, const QRectF& box, int angle, double stroke, const QColor& color) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // The pen is centred on its path, so the path moves in by half the stroke to keep the outer edge
  // inside the box.
  const double inset = stroke / 2;
  // Qt angles are in 1/16 degree, counter-clockwise; turn clockwise.
  p.drawArc(box.adjusted(inset, inset, -inset, -inset), -angle * 16, 270 * 16);
  p.restore();
}

void ProgressSpinner::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintSpinnerArc(p, QRectF(rect()).adjusted(1, 1, -1, -1), angle_, stroke_, color_);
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
