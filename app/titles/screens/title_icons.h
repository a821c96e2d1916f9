#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace torvane {

// Line pictograms of the titles screens, painted in one colour.
enum class TitleIcon {
  heart,
  heartFilled,
  eye,
  newBadge,
  folder,
  sort,
  check,
  search,
  star,
  play,
  playCircle,
  calendar,
  clock,
  film,
  info,
  person,
  image,
  chevronLeft,
  chevronRight,
  close,
};

QPixmap titleIconPixmap(TitleIcon icon, int extent, const QColor& color);
QIcon titleIconSet(TitleIcon icon, int extent, const QColor& color);

}  // namespace torvane
