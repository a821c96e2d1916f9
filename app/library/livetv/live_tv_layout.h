#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "player/live_player_logic.h"  // formatClock12h
#include "player/player_records.h"

namespace torvane {

// The live TV page's size rules, from the body's width W and height H below the header.
struct LiveTvLayout {
  static double sidePaneWidth(double bodyWidth);            // clamp(0.18 W, 220, 340)
  static double livePreviewHeight(double bodyHeight);       // clamp(0.28 H, 220, 340)
  static double guideChannelColumnWidth(double bodyWidth);  // clamp(0.22 W, 280, 420)
  static double channelRowHeight(double bodyHeight);        // clamp(0.075 H, 64, 92)
  // 360 when the window is at least 900 wide, else 260 (kept between 180 and 420).
  static double searchFieldWidth(double windowWidth);

  static constexpr int kGap = 14;
  static constexpr int kHourRulerHeight = 44;
  static constexpr int kSearchFieldHeight = 46;
};

// The programme guide's five-hour time window and the placement of what it draws.
struct ProgrammeGuideGeometry {
  static constexpr int kWindowMinutes = 300;
  static constexpr double kMinBlockWidth = 44;
  static constexpr int kBlockInset = 6;  // from the row's top and bottom

  // The local date and hour of `clock` (minutes, seconds and fractions zero).
  static QDateTime windowStart(const QDateTime& clock);
  static QDateTime windowEnd(const QDateTime& windowStart) {
    return windowStart.addSecs(kWindowMinutes * 60);
  }
};

// x of `time` on a timeline of `width` that starts at `windowStart`: the whole minutes since the
// start (truncated towards zero) over the window's 300 minutes, clamped to the timeline.
double guideOffset(const QDateTime& time, const QDateTime& windowStart, double width);

// Whether a programme shows in the window: it ends after the window's start and starts before its end.
bool isInGuideWindow(const ShortEpgEntry& entry, const QDateTime& windowStart);

// A programme's block on a timeline of `width`: x from its (clipped) start, at least 44 wide but
// never wider than the timeline (a narrower timeline gives its own width, 0 for none).
struct GuideProgrammeBlock {
  double x = 0;
  double width = 0;
  bool operator==(const GuideProgrammeBlock&) const = default;
};
GuideProgrammeBlock buildGuideProgrammeBlock(const ShortEpgEntry& entry, const QDateTime& windowStart,
                                             double width);

// x of the now indicator's centre line across a guide `guideWidth` wide whose channel column is
// `channelColumnWidth` wide; none when the guide has no timeline. Its column's left edge is x − 1.
std::optional<double> guideNowIndicatorX(const QDateTime& clock, const QDateTime& windowStart,
                                         double guideWidth, double channelColumnWidth);

}  // namespace torvane
