#pragma once

#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

namespace torvane {

// A player's slider: a left click on the track jumps to that point (and the press goes on as a
// drag of the handle, as in every media player), and it never takes the keyboard focus, so the
// player's keys keep working after a click. Qt's own slider moves one page step per click and
// keeps the focus.
class PointClickSlider : public QSlider {
 public:
  explicit PointClickSlider(Qt::Orientation orientation, QWidget* parent = nullptr)
      : QSlider(orientation, parent) {
    setFocusPolicy(Qt::NoFocus);
  }

  // The value under a point of the widget.
  int valueAt(const QPoint& point) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const bool horizontal = orientation() == Qt::Horizontal;
    const int length = horizontal ? handle.width() : handle.height();
    const int start = horizontal ? groove.x() : groove.y();
    const int span = (horizontal ? groove.width() : groove.height()) - length;
    const int at = (horizontal ? point.x() : point.y()) - start - length / 2;
    return QStyle::sliderValueFromPosition(minimum(), maximum(), at, std::max(span, 1), option.upsideDown);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && !onHandle(event->position().toPoint())) {
      setValue(valueAt(event->position().toPoint()));
    }
    QSlider::mousePressEvent(event);  // the handle is under the pointer now: a drag starts
  }

 private:
  bool onHandle(const QPoint& point) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this).contains(point);
  }
};

}  // namespace torvane
