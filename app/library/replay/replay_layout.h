#pragma once

#include <QList>
#include <QRectF>

namespace torvane {

// The catch-up page's sizes from the width and height below its header.
struct ReplayLayoutSizes {
  double previewHeight = 0;
  double cardWidth = 0;
  double columnWidth = 0;
  double rowHeight = 0;
  double blockInsetX = 4;
  double blockInsetY = 4;
};

inline constexpr int kReplayRulerHeight = 34;
inline constexpr int kReplayMaxBlocks = 3;

ReplayLayoutSizes replayLayoutSizes(double width, double height);

// A row (or the ruler) split into the channel column, first in reading order, and the timeline.
struct ReplayRowParts {
  QRectF channel;
  QRectF timeline;
};
ReplayRowParts replayRowParts(const QRectF& row, double columnWidth, bool rightToLeft);
// Hour cell `index` (0: the current hour) of the timeline, in reading order.
QRectF replayHourCell(const QRectF& timeline, int index, bool rightToLeft);
// Where the now line stands: measured from the timeline's left edge in either direction.
double replayNowX(const QRectF& timeline, double fraction);
double channelRowHeight(double height);
// The search field's width for a window of this width.
int replaySearchFieldWidth(int windowWidth);
// The places of a row's programme blocks: the first three (at most) in equal shares of the
// timeline, each inset.
QList<QRectF> programmeBlockRects(const QRectF& timeline, int programmes, const ReplayLayoutSizes& sizes);

}  // namespace torvane
