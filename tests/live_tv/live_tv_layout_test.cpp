// The live TV page's size rules and the programme guide's placement (TZ=UTC).
#include <gtest/gtest.h>

#include <ctime>

#include "library/livetv/live_tv_layout.h"

namespace torvane {
namespace {

class LiveTvLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("TZ", "UTC");
    tzset();
  }
};

// Builds a local time on one fixed day, so results do not depend on the day the test runs.
QDateTime at(int hour, int minute) {
  return QDateTime(QDate(2026, 12, 17), QTime(hour, minute));
}

ShortEpgEntry programme(QDateTime start, QDateTime end) {
  return {QStringLiteral("Show"), std::move(start), std::move(end)};
}

TEST_F(LiveTvLayoutTest, SizesFollowTheBody) {
  struct Case {
    double width, height, pane, column, preview, row;
  };
  // The third case shows the plain shares: 270 and 330 are 18% and 22% of 1500, 280 and 75 are 28%
  // and 7.5% of 1000. The small and the zero body fall back to the lower bounds, and at 2000 wide
  // the pane and the column stop at 340 and 420.
  for (const Case& c : {Case{968, 600, 220, 280, 220, 64}, Case{2000, 1200, 340, 420, 336, 90},
                        Case{1500, 1000, 270, 330, 280, 75}, Case{0, 0, 220, 280, 220, 64}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    EXPECT_DOUBLE_EQ(LiveTvLayout::sidePaneWidth(c.width), c.pane);
    EXPECT_DOUBLE_EQ(LiveTvLayout::guideChannelColumnWidth(c.width), c.column);
    EXPECT_DOUBLE_EQ(LiveTvLayout::livePreviewHeight(c.height), c.preview);
    EXPECT_DOUBLE_EQ(LiveTvLayout::channelRowHeight(c.height), c.row);
  }
  EXPECT_EQ(LiveTvLayout::searchFieldWidth(899), 260);
  EXPECT_EQ(LiveTvLayout::searchFieldWidth(900), 360);
}

TEST_F(LiveTvLayoutTest, ClockTextsAndWindow) {
  // Midnight and noon are the edge cases: both hours are written as 12, with AM and PM telling
  // them apart.
  EXPECT_EQ(formatClock12h(at(0, 5)), "12:05 AM");
  EXPECT_EQ(formatClock12h(at(12, 30)), "12:30 PM");
  EXPECT_EQ(formatClock12h(at(13, 7)), "1:07 PM");
  EXPECT_EQ(formatClock12h(at(11, 59)), "11:59 AM");
  // The start drops minutes, seconds and milliseconds, and the end lies five hours later.
  EXPECT_EQ(ProgrammeGuideGeometry::windowStart(QDateTime(QDate(2026, 12, 17), QTime(14, 59, 59, 999))),
            at(14, 0));
  EXPECT_EQ(ProgrammeGuideGeometry::windowEnd(at(14, 0)), at(19, 0));
}

TEST_F(LiveTvLayoutTest, ProgrammeBlocksInTheWindow) {
  const QDateTime start = at(14, 0);
  struct Case {
    const char* name;
    ShortEpgEntry entry;
    double width;
    bool shown;
    GuideProgrammeBlock block;
  };
  const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0).toLocalTime();
  // Five hours on 600 pixels make 2 pixels a minute. 13:30 to 14:30 is cut to its last 30 minutes,
  // so 60 pixels from 0. 18:40 starts at minute 280, so at 560; its 20 minutes in the window would
  // be 40 pixels and are raised to the minimum of 44. On a 30-pixel timeline the minimum gives way
  // to the timeline's width.
  const std::vector<Case> cases = {
      {"started before the window", programme(at(13, 30), at(14, 30)), 600, true, {0, 60}},
      {"runs past the window's end", programme(at(18, 40), at(20, 0)), 600, true, {560, 44}},
      {"ended exactly at the start", programme(at(12, 0), at(14, 0)), 600, false, {0, 44}},
      {"starts exactly at the end", programme(at(19, 0), at(20, 0)), 600, false, {600, 0}},
      {"unreadable times", programme(epoch, epoch), 600, false, {0, 44}},
      {"an hour in the middle", programme(at(15, 0), at(16, 0)), 600, true, {120, 120}},
      {"a timeline narrower than the minimum", programme(at(14, 0), at(15, 0)), 30, true, {0, 30}},
      {"no timeline", programme(at(14, 0), at(15, 0)), 0, true, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isInGuideWindow(c.entry, start), c.shown);
    // The block is compared for shown programmes alone; for hidden ones the table's block is not
    // used.
    if (c.shown) EXPECT_EQ(buildGuideProgrammeBlock(c.entry, start, c.width), c.block);
  }
  // Whole minutes, truncated: 14:00:59 is still minute 0.
  EXPECT_EQ(guideOffset(start.addSecs(59), start, 600), 0);
  // Times outside the window are held at its edges: an hour before gives 0 and six hours after
  // gives the full 600.
  EXPECT_EQ(guideOffset(start.addSecs(-3600), start, 600), 0);
  EXPECT_EQ(guideOffset(start.addSecs(6 * 3600), start, 600), 600);
}

TEST_F(LiveTvLayoutTest, NowIndicatorSitsOnTheTimeline) {
  // The timeline is 1000 - 300 = 700 wide and 30 of 300 minutes have passed, so 300 + 70 = 370. A
  // time past the window stays at the right edge, and a view no wider than its channel column has
  // no indicator.
  EXPECT_EQ(guideNowIndicatorX(at(14, 30), at(14, 0), 1000, 300), 370);  // its column's left edge: 369
  EXPECT_EQ(guideNowIndicatorX(at(14, 0), at(14, 0), 1000, 300), 300);
  EXPECT_EQ(guideNowIndicatorX(at(20, 0), at(14, 0), 1000, 300), 1000);
  EXPECT_EQ(guideNowIndicatorX(at(14, 30), at(14, 0), 300, 300), std::nullopt);
}

}  // namespace
}  // namespace torvane
