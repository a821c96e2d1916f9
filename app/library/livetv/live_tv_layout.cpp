/*
 * Turns page sizes and times into the sizes and positions of the live TV page and its programme
 * guide. Pane sizes are a share of the body held between fixed bounds. Guide blocks and the now
 * indicator both get their x from guideOffset, which keeps them on one time scale.
 */
#include "library/livetv/live_tv_layout.h"

#include <algorithm>

namespace torvane {

double LiveTvLayout::sidePaneWidth(double bodyWidth) {
  // A body 1000 wide would give 180 and is raised to 220; 1500 gives 270; 2000 would give 360 and
  // is cut to 340.
  return std::clamp(0.18 * bodyWidth, 220.0, 340.0);
}

double LiveTvLayout::livePreviewHeight(double bodyHeight) {
  return std::clamp(0.28 * bodyHeight, 220.0, 340.0);
}

double LiveTvLayout::guideChannelColumnWidth(double bodyWidth) {
  return std::clamp(0.22 * bodyWidth, 280.0, 420.0);
}

double LiveTvLayout::channelRowHeight(double bodyHeight) {
  return std::clamp(0.075 * bodyHeight, 64.0, 92.0);
}

double LiveTvLayout::searchFieldWidth(double windowWidth) {
  return std::clamp(windowWidth >= 900 ? 360.0 : 260.0, 180.0, 420.0);
}

QDateTime ProgrammeGuideGeometry::windowStart(const QDateTime& clock) {
  // The hour is cut in local time, so the window starts on a full local hour even where the zone
  // is offset from UTC by a half hour: 14:37 becomes 14:00.
  const QDateTime local = clock.toLocalTime();
  return QDateTime(local.date(), QTime(local.time().hour(), 0));
}

double guideOffset(const QDateTime& time, const QDateTime& windowStart, double width) {
  const qint64 minutes = windowStart.secsTo(time) / 60;  // truncated towards zero
  // 75 minutes into the window is 0.25 of it, so x is 300 on a timeline 1200 wide; times outside
  // the window land on its edges.
  const double fraction = std::clamp(double(minutes) / ProgrammeGuideGeometry::kWindowMinutes, 0.0, 1.0);
  return fraction * width;
}

bool isInGuideWindow(const ShortEpgEntry& entry, const QDateTime& windowStart) {
  const QDateTime windowEnd = ProgrammeGuideGeometry::windowEnd(windowStart);
  // Both comparisons are strict, so a programme that ends just as the window starts, or starts
  // just as it ends, is left out.
  return entry.end > windowStart && entry.start < windowEnd;
}

GuideProgrammeBlock buildGuideProgrammeBlock(const ShortEpgEntry& entry, const QDateTime& windowStart,
                                             double width) {
  const QDateTime windowEnd = ProgrammeGuideGeometry::windowEnd(windowStart);
  const QDateTime from = entry.start < windowStart ? windowStart : entry.start;
  const QDateTime to = entry.end > windowEnd ? windowEnd : entry.end;
  const double x1 = guideOffset(from, windowStart, width);
  const double x2 = guideOffset(to, windowStart, width);
  // min/max rather than clamp: a timeline narrower than the minimum would reverse clamp's bounds.
  const double blockWidth =
      std::min(std::max(x2 - x1, ProgrammeGuideGeometry::kMinBlockWidth), std::max(width, 0.0));
  // On a timeline 1200 wide a five-minute programme spans 20 and is widened to 44.
  return {x1, blockWidth};
}

std::optional<double> guideNowIndicatorX(const QDateTime& clock, const QDateTime& windowStart,
                                         double guideWidth, double channelColumnWidth) {
  const double timeline = guideWidth - channelColumnWidth;
  if (timeline <= 0) return std::nullopt;
  // With a guide 1500 wide and a column of 300 the timeline is 1200, so a clock 75 minutes in
  // gives 300 + 300 = 600.
  return std::clamp(guideOffset(clock, windowStart, timeline) + channelColumnWidth, channelColumnWidth,
                    guideWidth);
}

}  // namespace torvane
