#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <utility>

namespace torvane::test {

// Where a widget paints something other than its first pixel: the bounding box, and the ink cut out
// of it.
inline std::pair<QRect, QImage> inkOf(QWidget* widget) {
  const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != image.pixel(0, 0)) box |= QRect(x, y, 1, 1);
    }
  }
  return {box, image.copy(box)};
}

}  // namespace torvane::test
