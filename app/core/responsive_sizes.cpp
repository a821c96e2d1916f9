/*
 * Computes layout sizes as clamped fractions of the available space.
 */
#include "core/responsive_sizes.h"

#include <algorithm>

namespace torvane {

double responsiveTitleSize(double width) {
  return std::clamp(0.026 * width, 24.0, 34.0);
}

double responsivePanelPadding(double width, double height) {
  // The inner clamp gives at least 18, so the upper bound stays above the minimum of 16. At 1920 x
  // 800, 34.56 is cut to 20.8.
  return std::clamp(0.018 * width, 16.0, std::clamp(0.026 * height, 18.0, 28.0));
}

double responsivePanelMaxWidth(double width) {
  return std::clamp(0.78 * width, 720.0, 1100.0);
}

PagePadding responsivePagePadding(double width, double height) {
  const double side = std::clamp(0.018 * width, 14.0, 28.0);
  return {side, std::clamp(0.02 * height, 12.0, 20.0), side, std::clamp(0.026 * height, 14.0, 26.0)};
}

}  // namespace torvane
