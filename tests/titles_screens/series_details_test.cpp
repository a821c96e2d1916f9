// The series details page: seasons and episodes from get_series_info, season metadata, playback.
#include <gtest/gtest.h>

#include <QPushButton>

#include "platform/async.h"
#include "platform/preferences_store.h"
#include "titles/screens/details_page_sizes.h"
#include "titles/screens/details_widgets.h"
#include "titles/screens/series_details_screen.h"
#include "titles/series_details_values.h"
#include "titles_screens_fixture.h"

namespace torvane::test {
namespace {

const char* kSeriesInfo = R"({
  "info": {"name": "Dark", "plot": "Time travel.", "cast": null, "actors": "Louis Hofmann"},
  "seasons": [{"season_number": 1, "name": "Season One"}, {"season_number": 2, "name": "Two"}],
  "episodes": {
    "3": [{"id": "31", "title": "Later", "episode_num": 1, "info": {"movie_image": "NULL", "duration": "50:00"},
           "stream_icon": " http://127.0.0.1:1/e31.jpg "}],
    "1": [{"id": "11", "episode_num": 4, "container_extension": "mkv"}, {"id": "", "title": "dropped"},
          {"id": "12", "title": "Second", "episode_num": 2}],
    "2": "not a list"
  }
})";

class SeriesDetailsTest : public TitlesScreensTest {
 public:
  Sery seededSeries() {
    seedSeries({{"77", "Dark", "100", "8.4"}});
    return waitForTask(db->getSeriesBySeriesId("77")).value();
  }

  SeriesDetailsScreen* open(const Sery& series) {
    auto* screen = new SeriesDetailsScreen(series, titleServices(), nullptr, metadata.get());
    show(screen);
    return screen;
  }
};

TEST_F(SeriesDetailsTest, SeasonsAndEpisodesFollowTheAnswer) {
  signIn();
  playerApi->setSeriesInfo(kSeriesInfo);
  auto* screen = open(seededSeries());
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  const auto requests = playerApi->requestsFor("get_series_info");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].rawQuery, "username=u&password=p%2B1&action=get_series_info&series_id=77");

  ASSERT_EQ(screen->seasons().size(), 2);
  EXPECT_EQ(screen->seasonLabel(screen->seasons()[0]), "Season One");
  EXPECT_EQ(screen->seasons()[1].number, "3");
  EXPECT_EQ(screen->seasonLabel(screen->seasons()[1]), "Season 3");
  EXPECT_EQ(screen->selectedSeason(), "1");
  const QList<SeriesEpisode> first = screen->shownEpisodes();
  ASSERT_EQ(first.size(), 2);
  EXPECT_EQ(first[0].title, "Episode 4");
  EXPECT_EQ(first[0].containerExtension, "mkv");
  EXPECT_EQ(screen->values().cast, "Louis Hofmann");
  EXPECT_EQ(screen->episodeCards().size(), 2);

  click(qobject_cast<QPushButton*>(screen->seasonChips()[1]));
  ASSERT_EQ(screen->selectedSeason(), "3");
  EXPECT_EQ(screen->shownEpisodes()[0].imageUrl, "http://127.0.0.1:1/e31.jpg");

  click(screen->episodeCards()[0]);
  ASSERT_TRUE(waitUntil([this] { return routes.episodePlayers.size() == 1; }));
  const EpisodePlayerRequest played = routes.episodePlayers.front();
  EXPECT_EQ(played.seasonKey, "3");
  EXPECT_EQ(played.episodeId, "31");
  EXPECT_FALSE(played.resume);
  ASSERT_EQ(played.playlist.size(), 2);  // in the answer's order of keys
  EXPECT_EQ(played.playlist[0].first, "3");
  EXPECT_EQ(played.playlist[1].first, "1");
  EXPECT_EQ(played.playlist[1].second.size(), 2);
  EXPECT_TRUE(waitForTask(db->getSeriesBySeriesId("77"))->isWatched);
}

TEST_F(SeriesDetailsTest, SeasonNumbersSortByValueWhenBothAreWholeNumbers) {
  const Json episode = Json::array({Json{{"id", "1"}}});
  EXPECT_TRUE(compareSeasonNumbers("2", "10"));
  EXPECT_TRUE(compareSeasonNumbers("10", "1b"));  // a letter: the pair compares as text
  EXPECT_FALSE(compareSeasonNumbers("1b", "10"));
  for (const auto& [keys, expected] : {std::pair<QStringList, QStringList>{{"10", "2", "1"}, {"1", "2", "10"}}}) {
    Json groups = Json::object();
    for (const QString& key : keys) groups[key.toStdString()] = episode;
    QStringList numbers;
    for (const SeriesSeason& season : buildSeasons(Json::array(), parseSeasonEpisodes(groups)))
      numbers << season.number;
    EXPECT_EQ(numbers, expected);
  }
}

TEST_F(SeriesDetailsTest, OnlyTheLatestSeasonsMetadataIsMerged) {
  signIn();
  playerApi->setSeriesInfo(R"({"episodes":{"1":[{"id":"a","episode_num":1}],"2":[{"id":"b","episode_num":1}],
      "3":[{"id":"c","episode_num":1}]}})");
  metadataService->answer("/3/search/tv", R"({"results":[{"id":9,"name":"Dark"}]})");
  metadataService->answer("/3/tv/9", R"({"id":9,"name":"Dark"})");
  metadataService->answer("/3/tv/9/season/1", R"({"episodes":[{"episode_number":1,"name":"One"}]})");
  metadataService->answer("/3/tv/9/season/2",
                          R"({"episodes":[{"episode_number":1,"name":"Two","runtime":42}]})");
  metadataService->answer("/3/tv/9/season/3", R"({"episodes":[{"episode_number":1,"name":"Three"}]})");
  auto* screen = open(seededSeries());
  ASSERT_TRUE(waitUntil([screen] {
    return !screen->isLoading() && !screen->shownEpisodes().isEmpty() &&
           screen->shownEpisodes()[0].title == "One";
  }));
  metadataService->hold();
  const size_t before = metadataService->callsTo("/3/tv/9/season/2").size();
  screen->selectSeason("2");
  ASSERT_TRUE(waitUntil([&] { return metadataService->callsTo("/3/tv/9/season/2").size() > before; }));
  screen->selectSeason("3");
  ASSERT_TRUE(waitUntil([&] { return !metadataService->callsTo("/3/tv/9/season/3").empty(); }));
  metadataService->release(-1);  // both answers go, in either order
  ASSERT_TRUE(waitUntil([screen] { return screen->shownEpisodes()[0].title == "Three"; }));
  waitForTask(metadata->whenIdle());
  inLoop([] {});
  EXPECT_EQ(episodesOf(screen->episodesBySeason(), "2")[0].title, "Episode 1");
  EXPECT_EQ(episodesOf(screen->episodesBySeason(), "2")[0].duration, "");
}

TEST_F(SeriesDetailsTest, ContinueWatchingPlaysTheSavedEpisodeWithResume) {
  signIn();
  playerApi->setSeriesInfo(kSeriesInfo);
  ASSERT_TRUE(prefs().setString("series_last_episode_77", "11"));
  ASSERT_TRUE(prefs().setInt("series_progress_77_11", 300));
  auto* screen = open(seededSeries());
  ASSERT_TRUE(waitUntil([screen] { return screen->lastEpisodePosition() == 300; }));
  ASSERT_TRUE(screen->continueButton()->isVisible());
  click(screen->continueButton());
  ASSERT_TRUE(waitUntil([this] { return routes.episodePlayers.size() == 1; }));
  const EpisodePlayerRequest played = routes.episodePlayers.front();
  EXPECT_EQ(played.seasonKey, "1");
  EXPECT_EQ(played.episodeId, "11");
  EXPECT_EQ(played.userName, "u");
  EXPECT_TRUE(played.resume);
  window.reset();
  ASSERT_TRUE(waitUntil([] { return runningDetachedTasks() == 0; }));

  ASSERT_TRUE(prefs().setInt("series_progress_77_11", 0));
  screen = open(seededSeries());
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading() && screen->lastEpisodeId() == "11"; }));
  EXPECT_FALSE(screen->continueButton()->isVisible());
}

TEST_F(SeriesDetailsTest, WideFrom980) {
  EXPECT_TRUE(isSeriesDetailsWide(980));
  EXPECT_FALSE(isSeriesDetailsWide(979));
  auto* screen = open(seededSeries());
  window->resize(980, 900);
  ASSERT_TRUE(waitUntil([screen] { return screen->width() == 980; }));
  EXPECT_TRUE(screen->isWideLayout());
  window->resize(979, 900);
  ASSERT_TRUE(waitUntil([screen] { return screen->width() == 979; }));
  EXPECT_FALSE(screen->isWideLayout());
}

}  // namespace
}  // namespace torvane::test
