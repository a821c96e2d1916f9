#pragma once

#include "core/responsive_sizes.h"

namespace torvane {

// The details pages' sizes from the available width W and height H.
struct DetailsPageSizes {
  PagePadding insets;
  double posterWidth = 0;
  double gap = 0;
  double panelPadding = 0;
  double titleSize = 0;
  double bodyTextSize = 0;
  double buttonHeight = 0;
  double headerTitleSize = 0;
  double narrowPanelHeight = 0;
  double episodesTitleSize = 0;   // series only
  double episodeCardPadding = 0;  // series only
};

DetailsPageSizes movieDetailsSizes(double width, double height);
DetailsPageSizes seriesDetailsSizes(double width, double height);

// The movie page is wide from 820, the series page from 980.
inline bool isMovieDetailsWide(double width) {
  return width >= 820;
}
inline bool isSeriesDetailsWide(double width) {
  return width >= 980;
}

}  // namespace torvane
