#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace torvane {

// Line pictograms of the search page, painted in one colour.
enum class SearchIcon { search, searchOff, close, heart, eye };

QPixmap searchIconPixmap(SearchIcon icon, int extent, const QColor& color);
QIcon searchIconSet(SearchIcon icon, int extent, const QColor& color);

}  // namespace torvane
