#pragma once

#include <QMargins>

namespace torvane {

// The grids' sizes from the body's width w and height h (under the header, inside the page
// insets) in logical pixels.
struct TitleGridSizes {
  double sidebarWidth = 0;  // clamp(0.18 w, 220, 340)
  double maxCardWidth = 0;  // clamp(0.13 w, 155, 230)
  double aspectRatio = 0;   // card width to height: 0.68 when h < 620, else 0.6 when w > 1500, else 0.62
  double sideInset = 0;     // left and right: clamp(0.014 w, 12, 24)
  double topInset = 4;
  double bottomInset = 0;  // clamp(0.014 w, 12, 22)
};

constexpr double kGridColumnSpacing = 14;
constexpr double kGridRowSpacing = 18;

TitleGridSizes titleGridSizes(double bodyWidth, double bodyHeight);
double gridMaxCardWidth(double bodyWidth);

// Columns for an inner width (the pane less its side insets): the smallest whole number not below
// inner / (max card width + column spacing), at least 1.
int gridColumnCount(double innerWidth, double maxCardWidth);
// The width each card gets when `columns` share the inner width.
double gridCardWidth(double innerWidth, int columns);

// The search field's width for the window's width: 360 from 900 up, else 260.
int gridSearchFieldWidth(double windowWidth);

}  // namespace torvane
