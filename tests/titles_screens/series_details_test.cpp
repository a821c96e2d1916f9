// The series details page: seasons and episodes from get_series_info, season metadata, playback.
#include <gtest/gtest.h>

#include <QFrame>
#include <QPointer>
#include <QTest>
#include <QScrollArea>
#include <QScrollBar>

#include "accounts/playback_block_state.h"
#include "core/widgets/app_root.h"
#include "core/widgets/navigator.h"
#include "core/widgets/snack_bar_host.h"
#include "platform/async.h"
#include "platform/preferences_store.h"
#include "titles/screens/details_page_sizes.h"
#include "titles/screens/details_widgets.h"
#include "titles/screens/season_strip.h"
#include "titles/screens/series_details_screen.h"
#include "titles/series_details_values.h"
#include "titles_screens_fixture.h"

namespace torvane::test {
namespace {

// Opens the series page in a real window against a local player service and a local metadata
// service, then checks what it shows, asks for, stores and hands to the player. A typical test
// signs in, sets the answers, opens the page with open() and waits until isLoading() is false; the
// answers go in first because the page asks for them as it opens. Answers held back and released
// later fix the order in which things reach the page. The sample answer here has a listed season
// without episodes, an unlisted one with an episode, and an episode with an empty id.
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

// Clicks the middle of a chip, as a user does.
void clickChip(SeasonStrip* strip, int row) {
  // The strip may be gone by the time the click is carried out, so it is guarded and a lost strip
  // means no click. The chip's place is read at that moment too, in viewport coordinates, so the
  // click follows any scrolling done before.
  QPointer<SeasonStrip> target(strip);
  inLoop([target, row] {
    if (target) QTest::mouseClick(target->viewport(), Qt::LeftButton, {}, target->chipRect(row).center());
  });
}

class SeriesDetailsTest : public TitlesScreensTest {
 public:
  // Stores one series and reads it back, so the page gets the row as the database holds it, with
  // the columns the seed leaves out. A missing row makes value() throw and fails the test at once.
  Sery seededSeries() {
    seedSeries({{"77", "Dark", "100", "8.4"}});
    return waitForTask(db->getSeriesBySeriesId("77")).value();
  }

  // The page borrows the metadata client by plain pointer, so the window must go before the client
  // does; TearDown keeps that order. The returned pointer is of no use after window.reset().
  SeriesDetailsScreen* open(const Sery& series) {
    auto* screen = new SeriesDetailsScreen(series, titleServices(), nullptr, metadata.get());
    show(screen);
    return screen;
  }
};

// Records where a widget lies in its page each time it paints.
class PaintPlaces : public QObject {
 public:
  // The filter has to be installed before the page opens, or the first paint is missed.
  PaintPlaces(QWidget* watched, QWidget* page) : watched_(watched), page_(page) {
    watched->installEventFilter(this);
  }
  QList<QRect> places;

 protected:
  // Runs before the widget handles its own paint event, so the place noted is the one that frame
  // is drawn with. Places are in page coordinates, which also reveals a shift of any parent
  // between the two.
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object == watched_ && event->type() == QEvent::Paint)
      places << QRect(watched_->mapTo(page_, QPoint()), watched_->size());
    // Passes the event on; returning true would stop the widget from painting.
    return false;
  }

 private:
  QWidget* watched_;
  QWidget* page_;
};

// Compares the place of the info panel at its first paint with its place once all pending layout
// work has run. If the two differ, the user saw the page jump.
TEST_F(SeriesDetailsTest, OpenedOverAnotherScreenItsFirstFrameHasItsFinalLayout) {
  signIn();
  playerApi->hold(true);  // the pages stay as they open: nothing but the opening moves them
  show(new QWidget);      // the screen they are opened from
  // A window that is not exposed gets no paint events, so the page must not open before this.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const Sery series = seededSeries();
  // The second opening, after a page has come and gone, showed the old sizes first.
  for (int opening = 0; opening < 2; ++opening) {
    SeriesDetailsScreen* page = nullptr;
    QFrame* panel = nullptr;
    std::unique_ptr<PaintPlaces> painted;
    inLoop([&] {  // made and opened in one go, as a click does
      page = new SeriesDetailsScreen(series, titleServices(), nullptr, metadata.get());
      panel = page->findChild<QFrame*>(QStringLiteral("SeriesInfoPanel"));
      if (panel) painted = std::make_unique<PaintPlaces>(panel, page);
      navigator()->open(page);
    });
    // Also catches a missing panel: findChild then gave null and no recorder was made.
    ASSERT_TRUE(painted);
    ASSERT_TRUE(waitUntil([&] { return !painted->places.isEmpty(); }));
    QCoreApplication::sendPostedEvents();  // a layout requested behind the first frame runs now
    QCoreApplication::processEvents();
    // The right-hand side is read only now, after the posted events, and so is the settled layout;
    // the first recorded place is from before them.
    EXPECT_EQ(painted->places.first(), QRect(panel->mapTo(page, QPoint()), panel->size()))
        << "opening " << opening;
    // The recorder holds plain pointers to the panel and the page, so it goes before pop() takes
    // the page away.
    painted.reset();
    inLoop([this] { navigator()->pop(); });
  }
  playerApi->hold(false);
}

// Follows one answer from the request to the player. The sample lists seasons 1 and 2, but the
// episodes come under keys 3, 1 and 2, and key 2 holds text instead of a list.
TEST_F(SeriesDetailsTest, SeasonsAndEpisodesFollowTheAnswer) {
  signIn();
  playerApi->setSeriesInfo(kSeriesInfo);
  auto* screen = open(seededSeries());
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  const auto requests = playerApi->requestsFor("get_series_info");
  ASSERT_EQ(requests.size(), 1u);
  // The plus in the password must arrive as %2B, since a bare plus in a query is commonly read as
  // a space.
  EXPECT_EQ(requests[0].rawQuery, "username=u&password=p%2B1&action=get_series_info&series_id=77");

  // Season 2 is listed but has no usable episodes, so it is left out; season 3 has one and appears
  // although it is not listed, with a label made from its number.
  ASSERT_EQ(screen->seasons().size(), 2);
  EXPECT_EQ(screen->seasonLabel(screen->seasons()[0]), "Season One");
  EXPECT_EQ(screen->seasons()[1].number, "3");
  EXPECT_EQ(screen->seasonLabel(screen->seasons()[1]), "Season 3");
  EXPECT_EQ(screen->selectedSeason(), "1");
  const QList<SeriesEpisode> first = screen->shownEpisodes();
  // Two of the three entries remain, as the one with an empty id is dropped. They keep the order
  // of the answer: number 4 stands before number 2 and, having no title, is called "Episode 4".
  ASSERT_EQ(first.size(), 2);
  EXPECT_EQ(first[0].title, "Episode 4");
  EXPECT_EQ(first[0].containerExtension, "mkv");
  // The cast field is null here, so the value comes from actors.
  EXPECT_EQ(screen->values().cast, "Louis Hofmann");
  EXPECT_EQ(screen->episodeCards().size(), 2);

  SeasonStrip* strip = screen->seasonStrip();
  ASSERT_EQ(strip->chipCount(), 2);
  EXPECT_EQ(strip->chipLabel(0), "Season One");
  EXPECT_EQ(strip->selectedSeason(), "1");
  // Chip 1 is season 3, because season 2 has no chip.
  clickChip(strip, 1);
  ASSERT_EQ(screen->selectedSeason(), "3");
  EXPECT_EQ(strip->selectedSeason(), "3");
  // From the keyboard: the arrow moves along the strip, Enter chooses.
  pressKey(strip, Qt::Key_Left);
  pressKey(strip, Qt::Key_Return);
  ASSERT_EQ(screen->selectedSeason(), "1");
  clickChip(strip, 1);
  ASSERT_EQ(screen->selectedSeason(), "3");
  // The text "NULL" in movie_image counts as no image, so the stream icon is used, with the spaces
  // around it trimmed.
  EXPECT_EQ(screen->shownEpisodes()[0].imageUrl, "http://127.0.0.1:1/e31.jpg");

  // Season 3 is chosen at this point, so the first card is episode 31.
  click(screen->episodeCards()[0]);
  ASSERT_TRUE(waitUntil([this] { return routes.episodePlayers.size() == 1; }));
  const EpisodePlayerRequest played = routes.episodePlayers.front();
  EXPECT_EQ(played.seasonKey, "3");
  EXPECT_EQ(played.episodeId, "31");
  EXPECT_FALSE(played.resume);
  // The strip sorts its seasons as 1, 3, while the playlist keeps 3, 1; key 2 is in neither.
  ASSERT_EQ(played.playlist.size(), 2);  // in the answer's order of keys
  EXPECT_EQ(played.playlist[0].first, "3");
  EXPECT_EQ(played.playlist[1].first, "1");
  EXPECT_EQ(played.playlist[1].second.size(), 2);
  // Playing an episode marks the whole series as watched in the database, not just on the page.
  EXPECT_TRUE(waitForTask(db->getSeriesBySeriesId("77"))->isWatched);
}

// As text "10" would come before "2"; by value 2 comes first. With "1b" in the pair the text
// decides, and "10" precedes "1b" because the digit 0 sorts before the letter b.
TEST_F(SeriesDetailsTest, SeasonNumbersSortByValueWhenBothAreWholeNumbers) {
  const Json episode = Json::array({Json{{"id", "1"}}});
  EXPECT_TRUE(compareSeasonNumbers("2", "10"));
  EXPECT_TRUE(compareSeasonNumbers("10", "1b"));  // a letter: the pair compares as text
  EXPECT_FALSE(compareSeasonNumbers("1b", "10"));
  for (const auto& [keys, expected] : {std::pair<QStringList, QStringList>{{"10", "2", "1"}, {"1", "2", "10"}}}) {
    Json groups = Json::object();
    for (const QString& key : keys) groups[key.toStdString()] = episode;
    QStringList numbers;
    // With an empty season list the seasons come from the episode groups alone, so the order seen
    // is the one the sort gives.
    for (const SeriesSeason& season : buildSeasons(Json::array(), parseSeasonEpisodes(groups)))
      numbers << season.number;
    EXPECT_EQ(numbers, expected);
  }
}

// Chooses season 2 and then season 3 while both metadata answers are held, then lets both go.
// Season 3 must take its names from its answer, and the late answer for season 2 must change
// nothing.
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
  // Counted before the choice, so that an earlier call for season 2 is not mistaken for the one
  // this choice makes.
  const size_t before = metadataService->callsTo("/3/tv/9/season/2").size();
  screen->selectSeason("2");
  // The request for season 2 has to be under way before season 3 is chosen; otherwise there might
  // be no outdated answer to ignore.
  ASSERT_TRUE(waitUntil([&] { return metadataService->callsTo("/3/tv/9/season/2").size() > before; }));
  screen->selectSeason("3");
  ASSERT_TRUE(waitUntil([&] { return !metadataService->callsTo("/3/tv/9/season/3").empty(); }));
  metadataService->release(-1);  // both answers go, in either order
  ASSERT_TRUE(waitUntil([screen] { return screen->shownEpisodes()[0].title == "Three"; }));
  // Without this wait the checks below could pass merely because the answer for season 2 had not
  // come in yet. The empty turn of the loop after it lets work already queued for the page run.
  waitForTask(metadata->whenIdle());
  inLoop([] {});
  // The held answer named this episode "Two" and gave it a runtime of 42; the generated title and
  // the empty duration show that neither was merged.
  EXPECT_EQ(screen->episodeGroups().episodesOf("2")[0].title, "Episode 1");
  EXPECT_EQ(screen->episodeGroups().episodesOf("2")[0].duration, "");
}

// The saved episode is found under the series id, its position under the series id and the episode
// id: 77 and 11 here. A position of 300 shows the button, and a position of 0 hides it although
// the episode is still remembered.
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
  // Closes the first page and lets its detached work finish before the saved position changes, so
  // nothing left from the first half mixes with the second.
  window.reset();
  ASSERT_TRUE(waitUntil([] { return runningDetachedTasks() == 0; }));

  ASSERT_TRUE(prefs().setInt("series_progress_77_11", 0));
  screen = open(seededSeries());
  // A hidden button proves something only once the saved episode has been read, so the wait covers
  // that as well as the answer.
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading() && screen->lastEpisodeId() == "11"; }));
  EXPECT_FALSE(screen->continueButton()->isVisible());
}

// Twelve seasons; the first has forty episodes, the others one each.
std::string manySeasons() {
  // Forty episodes make the first season's list long enough to scroll, and twelve seasons make the
  // strip wider than the page. There is no seasons list, so the chips come from the episode keys.
  Json episodes = Json::object();
  Json first = Json::array();
  for (int i = 1; i <= 40; ++i)
    first.push_back({{"id", "1-" + std::to_string(i)}, {"episode_num", i}, {"info", {{"plot", "A plot."}}}});
  episodes["1"] = first;
  for (int season = 2; season <= 12; ++season)
    episodes[std::to_string(season)] =
        Json::array({{{"id", std::to_string(season) + "-1"}, {"episode_num", 1}}});
  return Json{{"info", {{"name", "Dark"}}}, {"episodes", episodes}}.dump();
}

// Scrolls the episode list, then lets a metadata answer and a resize refresh the page, and expects
// the list to stay put. After that it does the same for the strip when its last season is chosen.
TEST_F(SeriesDetailsTest, RefreshesKeepTheEpisodeListsPlaceAndTheChosenSeasonStaysInView) {
  signIn();
  playerApi->setSeriesInfo(manySeasons());
  metadataService->answer("/3/search/tv", R"({"results":[{"id":9,"name":"Dark"}]})");
  metadataService->answer("/3/tv/9", R"({"id":9,"name":"Dark"})");
  metadataService->answer("/3/tv/9/season/1", R"({"episodes":[{"episode_number":1,"name":"Secrets"}]})");
  metadataService->hold();
  // Exactly two answers pass, so the page has its metadata record while the request for season 1
  // is still waiting. That leaves a moment to scroll before the names arrive.
  metadataService->release(2);  // the search and the record; the season's answer comes later
  auto* screen = open(seededSeries());
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading() && screen->metadata().has_value(); }));
  ASSERT_TRUE(waitUntil([this] { return metadataService->callsTo("/3/tv/9/season/1").size() == 1; }));
  ASSERT_EQ(screen->seasonStrip()->chipCount(), 12);

  // The episode list keeps its place through a season-metadata answer and a resize.
  QScrollBar* list = screen->episodeScrollArea()->verticalScrollBar();
  // Leaves room to scroll, so the wheel movement does not end at the bottom of the list, where a
  // change of height would move the value by itself.
  ASSERT_TRUE(waitUntil([list] { return list->maximum() > 600; }));
  wheel(screen->episodeScrollArea()->viewport(), QPoint(0, -360));
  // The distance is read back instead of assumed, because how far a wheel step scrolls depends on
  // the system's settings.
  const int scrolled = list->value();
  ASSERT_GT(scrolled, 0);
  metadataService->release(-1);
  ASSERT_TRUE(waitUntil([screen] { return screen->shownEpisodes()[0].title == "Secrets"; }));
  // The new title is visible in the data before the cards need be laid out again; one more turn of
  // the loop lets a queued layout run before the place is compared.
  inLoop([] {});
  EXPECT_EQ(list->value(), scrolled);
  window->resize(1300, 860);
  ASSERT_TRUE(waitUntil([screen] { return screen->width() == 1300; }));
  inLoop([] {});
  EXPECT_EQ(list->value(), scrolled);

  // Scrolled to the end of the strip, the last season is chosen: the strip stays where it is.
  SeasonStrip* seasons = screen->seasonStrip();
  QScrollBar* strip = seasons->horizontalScrollBar();
  ASSERT_TRUE(waitUntil([seasons] { return !seasons->chipRect(11).isEmpty(); }));
  // If all the chips fitted, the strip could not move and the check on its place would prove
  // nothing.
  ASSERT_GT(strip->maximum(), 0);
  inLoop([strip] { strip->setValue(strip->maximum()); });
  // Each chip must be at least as wide as its label needs in the strip's font. This runs before
  // and after the choice, as choosing a season refreshes the strip.
  const auto labelsFit = [seasons] {
    for (int row = 0; row < seasons->chipCount(); ++row) {
      EXPECT_GE(seasons->chipRect(row).width(), SeasonStrip::chipWidth(seasons->font(), seasons->chipLabel(row)));
    }
  };
  labelsFit();
  clickChip(seasons, 11);
  ASSERT_EQ(screen->selectedSeason(), "12");
  inLoop([] {});
  EXPECT_EQ(strip->value(), strip->maximum());
  EXPECT_TRUE(seasons->viewport()->rect().contains(seasons->chipRect(11)));
  EXPECT_EQ(list->value(), 0);  // another season starts at its top
  labelsFit();
}

// The episode's own icon is on a port where nothing listens, and the metadata service has no
// answer set for the still. The thumbnail must therefore go through both addresses and end on the
// drawn icon.
TEST_F(SeriesDetailsTest, FailedEpisodeImagesFallBackToTheStillThenToTheIcon) {
  signIn();
  const QString dead = QStringLiteral("http://127.0.0.1:%1/").arg(closedPort());
  playerApi->setSeriesInfo(
      QString(R"({"episodes":{"1":[{"id":"a","episode_num":1,"stream_icon":"%1a.jpg"}]}})")
          .arg(dead)
          .toStdString());
  metadataService->answer("/3/search/tv", R"({"results":[{"id":9,"name":"Dark"}]})");
  metadataService->answer("/3/tv/9", R"({"id":9,"name":"Dark"})");
  metadataService->answer("/3/tv/9/season/1", R"({"episodes":[{"episode_number":1,"still_path":"/s.jpg"}]})");
  auto* screen = open(seededSeries());
  ASSERT_TRUE(waitUntil(
      [screen] { return !screen->isLoading() && !screen->shownEpisodes()[0].stillImageUrl.isEmpty(); }));
  const SeriesEpisode episode = screen->shownEpisodes()[0];
  NetworkImage* thumbnail = nullptr;
  // The card is looked up afresh at each try, since an arriving answer may replace the cards and a
  // kept pointer would then be stale.
  ASSERT_TRUE(waitUntil([&] {
    thumbnail = screen->episodeCards().isEmpty()
                    ? nullptr
                    : screen->episodeCards()[0]->findChild<NetworkImage*>(QStringLiteral("EpisodeThumbnail"));
    return thumbnail && thumbnail->url() == episode.stillImageUrl && thumbnail->failed();
  }));
  // Both failed: the image icon, not an empty box.
  const QImage drawn = thumbnail->grab().toImage();
  // Counts pixels that are not fully transparent and have a red value above 100. More than 20 of
  // them means something light was drawn, whatever its exact shape.
  int lit = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x)
      lit += qAlpha(drawn.pixel(x, y)) > 0 && qRed(drawn.pixel(x, y)) > 100;
  EXPECT_GT(lit, 20);
}

TEST_F(SeriesDetailsTest, AFailedWriteKeepsThePageAsItWasAndSaysSo) {
  signIn();
  playerApi->setSeriesInfo(kSeriesInfo);
  auto* screen = open(seededSeries());
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  // Comes after the page has loaded and the row is stored, so that just the updates made by the
  // clicks below are refused.
  failWritesTo("series");
  const Translations t(QStringLiteral("en"));

  click(screen->favouriteButton());
  ASSERT_TRUE(waitForSnack(t.favouriteChangeFailed()));
  EXPECT_FALSE(screen->isFavourite());
  EXPECT_FALSE(screen->favouriteButton()->isFavourite());

  click(screen->episodeCards()[0]);
  ASSERT_TRUE(waitForSnack(t.watchedMarkFailed()));
  // Waits out the work the click started, so a player opened late would still be counted below.
  ASSERT_TRUE(waitUntil([] { return runningDetachedTasks() == 0; }));
  EXPECT_FALSE(screen->isWatched());
  // When the watched mark cannot be written, the player is not opened either.
  EXPECT_TRUE(routes.episodePlayers.isEmpty());
  EXPECT_FALSE(waitForTask(db->getSeriesBySeriesId("77"))->isWatched);
}

// A blocked account may look at the page but not play. Its notice must queue behind a bar already
// on show instead of replacing it, hence one waiting first and the notice itself later.
TEST_F(SeriesDetailsTest, TheBlockedNoticeWaitsBehindTheBarShown) {
  signInBlocked();
  playerApi->setSeriesInfo(kSeriesInfo);
  auto* screen = open(seededSeries());
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  inLoop([screen] { showSnackBar(screen, QStringLiteral("Earlier notice")); });
  click(screen->episodeCards()[0]);
  EXPECT_EQ(snackText(), "Earlier notice");
  EXPECT_EQ(root()->snackBarHost()->waitingCount(), 1);
  EXPECT_TRUE(waitForSnack(PlaybackBlockState::blockedNoticeText(false)));
  EXPECT_TRUE(routes.episodePlayers.isEmpty());
}

// Runs without an account, and the page still has to finish loading. The saved episode is missing
// too, so the continue button stays hidden.
TEST_F(SeriesDetailsTest, AHiddenContinueButtonLeavesNoGap) {
  auto* screen = open(seededSeries());
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  ASSERT_FALSE(screen->continueButton()->isVisible());
  QWidget* poster = screen->findChild<QWidget*>(QStringLiteral("details-poster"));
  ASSERT_NE(poster, nullptr);
  const QWidget* column = poster->parentWidget();
  // QRect::bottom() is the last row inside the poster, so adding 1 gives the first row below it,
  // and 16 is the single gap allowed. A poster from 0 to 299 puts the button at 316.
  EXPECT_EQ(screen->favouriteButton()->mapTo(column, QPoint()).y(), poster->geometry().bottom() + 1 + 16);
}

TEST_F(SeriesDetailsTest, TheScrollingAreasShowThePanelUnderThem) {
  signIn();
  playerApi->setSeriesInfo(kSeriesInfo);
  auto* screen = open(seededSeries());
  ASSERT_TRUE(waitUntil([screen] {
    return !screen->isLoading() && screen->infoScrollArea()->isVisible() && screen->episodeScrollArea()->isVisible();
  }));
  // Points in the page are used directly as pixels of this picture, which holds at a device pixel
  // ratio of 1.
  const QImage page = screen->grab().toImage();
  // An empty spot near the bottom of each scrolling area, and the panel's padding beside it on the
  // same line (the backdrop only changes from top to bottom).
  for (QScrollArea* area : {screen->infoScrollArea(), screen->episodeScrollArea()}) {
    // Both points are 4 pixels above the area's lower edge, one at mid-width and one 4 pixels left
    // of the area. A viewport painting its own background would make them differ.
    const QPoint inside = area->mapTo(screen, QPoint(area->width() / 2, area->height() - 4));
    const QPoint beside = area->mapTo(screen, QPoint(-4, area->height() - 4));
    EXPECT_EQ(page.pixel(inside), page.pixel(beside)) << area->objectName().toStdString();
  }
}

TEST_F(SeriesDetailsTest, WideFrom980) {
  EXPECT_TRUE(isSeriesDetailsWide(980));
  EXPECT_FALSE(isSeriesDetailsWide(979));
  auto* screen = open(seededSeries());
  window->resize(980, 900);
  // The page gets its new width through the window's layout, so the wide or narrow state is
  // checked only after that width has arrived.
  ASSERT_TRUE(waitUntil([screen] { return screen->width() == 980; }));
  EXPECT_TRUE(screen->isWideLayout());
  window->resize(979, 900);
  ASSERT_TRUE(waitUntil([screen] { return screen->width() == 979; }));
  EXPECT_FALSE(screen->isWideLayout());
}

}  // namespace
}  // namespace torvane::test
