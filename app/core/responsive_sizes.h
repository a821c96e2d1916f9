#pragma once

namespace torvane {

// Sizes that follow the space a screen lays out (its width w and height h), each a fraction of
// it clamped between a minimum and a maximum.

// Font size of a page title: clamp(0.026 w, 24, 34).
double responsiveTitleSize(double width);
// Inner padding of a content panel: clamp(0.018 w, 16, clamp(0.026 h, 18, 28)).
double responsivePanelPadding(double width, double height);
// Maximum width of a centred content panel: clamp(0.78 w, 720, 1100).
double responsivePanelMaxWidth(double width);

struct PagePadding {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};
// Outer insets of a page: sides clamp(0.018 w, 14, 28), top clamp(0.02 h, 12, 20),
// bottom clamp(0.026 h, 14, 26).
PagePadding responsivePagePadding(double width, double height);

}  // namespace torvane
