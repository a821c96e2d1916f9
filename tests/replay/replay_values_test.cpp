/*
 * These tests pin down how the replay screen turns loose provider data into values it can draw,
 * and how it sizes its layout. Each test calls free functions with literal inputs and compares
 * exact results, so there is no shared state and the order of the tests does not matter. The value
 * tests cover absent and malformed input next to ordinary input. The layout test feeds the sizes
 * worked out for a small window into the block placement, so a change to those sizes also moves
 * the expected rectangles.
 */
#include <gtest/gtest.h>

#include "library/replay/replay_layout.h"
#include "library/replay/replay_values.h"

namespace torvane {
namespace {

TEST(ReplayValues, ProviderColoursLoseHashAndHexPrefixes) {
  // Six digits get an opaque alpha, so 1E88E5 becomes FF1E88E5, while eight digits keep their own:
  // 801E88E5 stays as it is. A short "FFF" is neither widened nor made opaque, it is just the
  // number 0x00000FFF.
  const std::vector<std::pair<Json, std::optional<quint32>>> cases = {
      {"#1E88E5", 0xFF1E88E5u},    {"0x1E88E5", 0xFF1E88E5u}, {"0X801E88E5", 0x801E88E5u},
      {" 80FFFFFF ", 0x80FFFFFFu}, {"##FF3008", 0xFFFF3008u}, {"FFF", 0x00000FFFu},
      {"xyz", std::nullopt},       {"", std::nullopt},        {nullptr, std::nullopt},
  };
  for (const auto& [value, colour] : cases) EXPECT_EQ(parseProviderColor(&value), colour) << value.dump();
  EXPECT_EQ(parseProviderColor(nullptr), std::nullopt);
}

TEST(ReplayValues, ServerComesFromHostElsePlayerApiElseAccount) {
  const auto none = std::optional<QString>();
  EXPECT_EQ(replayServerAddress(QStringLiteral("http://a:1/"), QStringLiteral("http://b:2/player_api.php"),
                                QStringLiteral("c:3")),
            QStringLiteral("http://a:1"));
  // An empty host counts as absent, just like nullopt in the next check.
  EXPECT_EQ(
      replayServerAddress(QString(), QStringLiteral("http://b:2/player_api.php"), QStringLiteral("c:3")),
      QStringLiteral("http://b:2"));
  EXPECT_EQ(replayServerAddress(none, QStringLiteral("http://b:2/player_api.php"), QStringLiteral("c:3")),
            QStringLiteral("http://b:2"));
  EXPECT_EQ(replayServerAddress(none, none, QStringLiteral("c:3")), QStringLiteral("http://c:3"));
  EXPECT_EQ(replayServerAddress(none, none, none), QString());
}

TEST(ReplayValues, NowFractionCountsWholeMinutesOfTheHour) {
  const QDate day(2024, 1, 2);
  // Only the minute counts: 14:59:59 gives 59/300, and one second later the fraction drops back to
  // 0.
  EXPECT_DOUBLE_EQ(replayNowFraction(QDateTime(day, QTime(14, 59, 59), Qt::LocalTime)), 59.0 / 300);
  EXPECT_DOUBLE_EQ(replayNowFraction(QDateTime(day, QTime(15, 0, 0), Qt::LocalTime)), 0.0);
  EXPECT_DOUBLE_EQ(replayNowFraction(QDateTime(day, QTime(15, 0, 59), Qt::LocalTime)), 0.0);
  EXPECT_DOUBLE_EQ(replayNowFraction(QDateTime(day, QTime(15, 30, 0), Qt::LocalTime)), 30.0 / 300);
}

TEST(ReplayValues, TimeRangesFollowTheClockSetting) {
  ArchiveProgramme programme;
  programme.title = QStringLiteral("News");
  programme.start = QDateTime(QDate(2024, 1, 2), QTime(14, 30), Qt::LocalTime);
  programme.end = QDateTime(QDate(2024, 1, 2), QTime(15, 30), Qt::LocalTime);
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  EXPECT_EQ(formatProgrammeTimeRange(programme, english, true), QStringLiteral("14:30 - 15:30"));
  EXPECT_EQ(formatProgrammeTimeRange(programme, english, false), QStringLiteral("2:30 PM - 3:30 PM"));
  programme.end.reset();
  EXPECT_EQ(formatProgrammeTimeRange(programme, english, true), QString());
}

TEST(ReplayLayout, SizesAndBlocksFollowTheSpace) {
  const ReplayLayoutSizes small = replayLayoutSizes(1000, 700);
  EXPECT_EQ(small.previewHeight, 240);
  EXPECT_EQ(small.cardWidth, 430);
  EXPECT_EQ(small.columnWidth, 270);
  EXPECT_EQ(small.rowHeight, 64);
  EXPECT_EQ(small.blockInsetX, 4);
  EXPECT_EQ(small.blockInsetY, 4);
  const ReplayLayoutSizes large = replayLayoutSizes(2400, 1300);
  EXPECT_EQ(large.previewHeight, 360);
  EXPECT_EQ(large.cardWidth, 680);
  EXPECT_EQ(large.columnWidth, 390);
  EXPECT_EQ(large.rowHeight, 92);
  EXPECT_EQ(large.blockInsetY, 7);
  EXPECT_EQ(replaySearchFieldWidth(899), 260);
  EXPECT_EQ(replaySearchFieldWidth(900), 360);

  // Two programmes split the 600 into slots of 300. With an inset of 4 on each side the blocks are
  // 292 wide and start at 274 and 574. Five programmes still give three blocks, in slots of 200.
  const QRectF timeline(270, 0, 600, 64);
  struct Case {
    int programmes;
    QList<QRectF> rects;
  };
  const QList<Case> cases = {
      {0, {}},
      {1, {QRectF(274, 4, 592, 56)}},
      {2, {QRectF(274, 4, 292, 56), QRectF(574, 4, 292, 56)}},
      {5, {QRectF(274, 4, 192, 56), QRectF(474, 4, 192, 56), QRectF(674, 4, 192, 56)}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(programmeBlockRects(timeline, c.programmes, small), c.rects) << c.programmes;
}

}  // namespace
}  // namespace torvane
