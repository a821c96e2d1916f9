// The series page reads a large get_series_info answer off the UI thread.
#include <gtest/gtest.h>

#include <QThreadPool>
#include <QTimer>

#include "titles/screens/series_details_screen.h"
#include "titles_screens_fixture.h"

namespace torvane::test {
namespace {

class SeriesDetailsAnswerTest : public TitlesScreensTest {};

TEST_F(SeriesDetailsAnswerTest, TheWindowKeepsRunningWhileALargeAnswerIsRead) {
  signIn();
  // 100,000 listed seasons, three of them with episodes: long to read, few chips to show.
  std::string body = R"({"info": {"name": "Long"}, "seasons": [)";
  for (int i = 1; i <= 100000; ++i) {
    if (i > 1) body += ',';
    body += R"({"season_number": )" + std::to_string(i) + R"(, "name": "S)" + std::to_string(i) + "\"}";
  }
  body += R"(], "episodes": {"3": [{"id": "31"}], "1": [{"id": "11"}], "2": [{"id": "21"}]}})";
  playerApi->setSeriesInfo(body);
  seedSeries({{"77", "Long", "100", "8.4"}});
  const Sery row = waitForTask(db->getSeriesBySeriesId("77")).value();

  auto* screen = new SeriesDetailsScreen(row, titleServices(), nullptr, metadata.get());
  // A UI-thread timer: each tick that finds a worker busy while the page still loads is one the
  // window handled while the answer was read.
  int ticksWhileReading = 0;
  QTimer timer;
  timer.setInterval(1);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (screen->isLoading() && QThreadPool::globalInstance()->activeThreadCount() > 0) ++ticksWhileReading;
  });
  timer.start();
  show(screen);
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }, 60000));
  timer.stop();
  EXPECT_GT(ticksWhileReading, 0);
  ASSERT_EQ(screen->seasons().size(), 3);
  EXPECT_EQ(screen->seasons()[0].name, "S1");
  EXPECT_EQ(screen->values().name, "Long");
  EXPECT_EQ(screen->seasonChips().size(), 3);
}

}  // namespace
}  // namespace torvane::test
