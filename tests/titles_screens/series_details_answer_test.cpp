// The series page reads and shows a large get_series_info answer without stalling the window.
#include <gtest/gtest.h>

#include <QThreadPool>
#include <QTimer>

#include "platform/async.h"
#include "titles/screens/season_strip.h"
#include "titles/screens/series_details_screen.h"
#include "titles_screens_fixture.h"

namespace torvane::test {
namespace {

class SeriesDetailsAnswerTest : public TitlesScreensTest {};

TEST_F(SeriesDetailsAnswerTest, TheWindowKeepsRunningWhileALargeAnswerIsRead) {
  signIn();
  // 100,000 listed seasons, 20,000 of them with an episode: long to read, many chips to show.
  constexpr int kListed = 100000;
  constexpr int kWithEpisodes = 20000;
  std::string body = R"({"info": {"name": "Long"}, "seasons": [)";
  for (int i = 1; i <= kListed; ++i) {
    if (i > 1) body += ',';
    body += R"({"season_number": )" + std::to_string(i) + R"(, "name": "S)" + std::to_string(i) + "\"}";
  }
  body += R"(], "episodes": {)";
  for (int i = kWithEpisodes; i >= 1; --i) {
    const std::string n = std::to_string(i);
    body += '"' + n + R"(": [{"id": ")" + n + R"("}])" + (i > 1 ? "," : "");
  }
  body += "}}";
  playerApi->setSeriesInfo(body);
  seedSeries({{"77", "Long", "100", "8.4"}});
  const Sery row = waitForTask(db->getSeriesBySeriesId("77")).value();

  auto* screen = new SeriesDetailsScreen(row, titleServices(), nullptr, metadata.get());
  // A UI-thread timer: a tick that finds a worker busy while the page still loads, or the season
  // strip not yet laid out to its last chip, is one the window handled meanwhile.
  int ticksWhileReading = 0;
  int ticksWhileShowing = 0;
  const auto laidOut = [screen] {
    const SeasonStrip* strip = screen->seasonStrip();
    return strip && !strip->chipRect(strip->chipCount() - 1).isEmpty();
  };
  QTimer timer;
  timer.setInterval(1);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (screen->isLoading()) {
      if (backgroundPool()->activeThreadCount() > 0) ++ticksWhileReading;
    } else if (!laidOut()) {
      ++ticksWhileShowing;
    }
  });
  timer.start();
  show(screen);
  ASSERT_TRUE(waitUntil([&] { return !screen->isLoading() && laidOut(); }, 60000));
  timer.stop();
  EXPECT_GT(ticksWhileReading, 0);
  EXPECT_GT(ticksWhileShowing, 0);
  ASSERT_EQ(screen->seasons().size(), kWithEpisodes);
  EXPECT_EQ(screen->seasons()[0].name, "S1");
  EXPECT_EQ(screen->seasons().last().number, QString::number(kWithEpisodes));
  EXPECT_EQ(screen->values().name, "Long");
  EXPECT_EQ(screen->seasonStrip()->chipCount(), kWithEpisodes);
  EXPECT_EQ(screen->seasonStrip()->selectedSeason(), "1");
  EXPECT_EQ(screen->shownEpisodes().size(), 1);
}

}  // namespace
}  // namespace torvane::test
