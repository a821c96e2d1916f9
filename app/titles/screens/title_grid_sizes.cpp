/*
 * Turns the body's size into clamped grid measures; gridColumnCount picks the columns first, and
 * gridCardWidth then splits the same inner width among them.
 */
#include "titles/screens/title_grid_sizes.h"

#include <algorithm>
#include <cmath>

namespace torvane {

double gridMaxCardWidth(double bodyWidth) {
  return std::clamp(0.13 * bodyWidth, 155.0, 230.0);
}

TitleGridSizes titleGridSizes(double w, double h) {
  TitleGridSizes sizes;
  sizes.sidebarWidth = std::clamp(0.18 * w, 220.0, 340.0);
  sizes.maxCardWidth = gridMaxCardWidth(w);
  sizes.aspectRatio = h < 620 ? 0.68 : (w > 1500 ? 0.6 : 0.62);
  sizes.sideInset = std::clamp(0.014 * w, 12.0, 24.0);
  sizes.bottomInset = std::clamp(0.014 * w, 12.0, 22.0);
  return sizes;
}

// An inner width of 1014 with cards of 155 gives 1014 / 169 = 6 columns, each then 157.3 wide,
// because the last column needs no spacing after it.
int gridColumnCount(double innerWidth, double maxCardWidth) {
  if (innerWidth <= 0) return 1;
  return std::max(1, int(std::ceil(innerWidth / (maxCardWidth + kGridColumnSpacing))));
}

double gridCardWidth(double innerWidth, int columns) {
  return std::max(1.0, (innerWidth - kGridColumnSpacing * (columns - 1)) / columns);
}

int gridSearchFieldWidth(double windowWidth) {
  return windowWidth >= 900 ? 360 : 260;
}

}  // namespace torvane
