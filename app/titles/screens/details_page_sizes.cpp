/*
 * Scales the details pages' measures with the window, each held between fixed limits. Where a
 * clamp is nested, the height sets the upper limit, so a wide but low window does not get
 * oversized posters or text; the inner minimum stays above the outer one, as std::clamp requires.
 */
#include "titles/screens/details_page_sizes.h"

#include <algorithm>

namespace torvane {

namespace {

void sharedSizes(DetailsPageSizes& s, double w, double h) {
  s.insets = responsivePagePadding(w, h);
  s.bodyTextSize = std::clamp(w * 0.012, 13.0, std::clamp(h * 0.022, 14.0, 17.0));
  s.buttonHeight = std::clamp(h * 0.07, 46.0, 56.0);
  s.headerTitleSize = std::clamp(w * 0.022, 22.0, 30.0);
  // Reads posterWidth and gap, so both must be set before this call. A movie page of 600 by 800
  // has poster 190 and gap 16: 800 - 283.6 - 35.2 gives about 481.
  s.narrowPanelHeight = std::clamp(h - s.posterWidth / 0.67 - s.gap * 2.2, 360.0, 620.0);
}

}  // namespace

DetailsPageSizes movieDetailsSizes(double w, double h) {
  DetailsPageSizes s;
  s.posterWidth = std::clamp(w * 0.22, 190.0, std::clamp(h * 0.34, 220.0, 330.0));
  s.gap = std::clamp(w * 0.022, 16.0, 34.0);
  s.panelPadding = responsivePanelPadding(w, h);
  s.titleSize = std::clamp(w * 0.032, 26.0, std::clamp(h * 0.058, 30.0, 46.0));
  sharedSizes(s, w, h);
  return s;
}

DetailsPageSizes seriesDetailsSizes(double w, double h) {
  DetailsPageSizes s;
  s.posterWidth = std::clamp(w * 0.2, 180.0, std::clamp(h * 0.32, 210.0, 320.0));
  s.gap = std::clamp(w * 0.018, 14.0, 28.0);
  s.panelPadding = std::clamp(w * 0.016, 16.0, std::clamp(h * 0.024, 18.0, 26.0));
  s.titleSize = std::clamp(w * 0.028, 24.0, std::clamp(h * 0.052, 28.0, 42.0));
  s.episodesTitleSize = std::clamp(w * 0.018, 20.0, 26.0);
  s.episodeCardPadding = std::clamp(w * 0.01, 10.0, 14.0);
  sharedSizes(s, w, h);
  return s;
}

}  // namespace torvane
