/*
 * Computes the catch-up page's geometry without keeping any state. Sizes are shares of the page
 * clamped to fixed limits; a row is then split into channel column and timeline, and hour cells,
 * now line and programme blocks are placed within a timeline rectangle. Only the split and the
 * hour cells mirror for right-to-left; the other two count from the left edge.
 */
#include "library/replay/replay_layout.h"

#include <algorithm>

namespace torvane {

double channelRowHeight(double height) {
  // A height of 1000 gives 75; the limits take over below about 853 and above about 1227.
  return std::clamp(0.075 * height, 64.0, 92.0);
}

ReplayLayoutSizes replayLayoutSizes(double width, double height) {
  ReplayLayoutSizes sizes;
  sizes.previewHeight = std::clamp(0.3 * height, 240.0, 360.0);
  sizes.cardWidth = std::clamp(0.34 * width, 430.0, 680.0);
  sizes.columnWidth = std::clamp(0.2 * width, 270.0, 390.0);
  sizes.rowHeight = channelRowHeight(height);
  sizes.blockInsetX = 4;
  sizes.blockInsetY = sizes.rowHeight >= 72 ? 7 : 4;
  return sizes;
}

ReplayRowParts replayRowParts(const QRectF& row, double columnWidth, bool rightToLeft) {
  // A column wider than the row would leave the timeline a negative width.
  const double column = std::min(columnWidth, row.width());
  if (rightToLeft) {
    return {QRectF(row.right() - column, row.top(), column, row.height()),
            QRectF(row.left(), row.top(), row.width() - column, row.height())};
  }
  return {QRectF(row.left(), row.top(), column, row.height()),
          QRectF(row.left() + column, row.top(), row.width() - column, row.height())};
}

QRectF replayHourCell(const QRectF& timeline, int index, bool rightToLeft) {
  const double cell = timeline.width() / 5;
  // In right-to-left order hour 0 takes slot 4, the rightmost.
  const int slot = rightToLeft ? 4 - index : index;
  return QRectF(timeline.left() + slot * cell, timeline.top(), cell, timeline.height());
}

double replayNowX(const QRectF& timeline, double fraction) {
  return timeline.left() + timeline.width() * fraction;
}

int replaySearchFieldWidth(int windowWidth) {
  return std::clamp(windowWidth >= 900 ? 360 : 260, 180, 420);
}

QList<QRectF> programmeBlockRects(const QRectF& timeline, int programmes, const ReplayLayoutSizes& sizes) {
  QList<QRectF> rects;
  const int shown = std::min(programmes, kReplayMaxBlocks);
  // Also keeps the division below from dividing by zero.
  if (shown <= 0) return rects;
  const double share = timeline.width() / shown;
  for (int i = 0; i < shown; ++i) {
    // Two programmes on a 600 wide timeline with inset 4 get blocks 292 wide at offsets 4 and 304.
    rects << QRectF(timeline.left() + i * share, timeline.top(), share, timeline.height())
                 .adjusted(sizes.blockInsetX, sizes.blockInsetY, -sizes.blockInsetX, -sizes.blockInsetY);
  }
  return rects;
}

}  // namespace torvane
