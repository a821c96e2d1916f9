// The movie details page against the fake player API and the fake metadata service.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "accounts/server_address.h"
#include "core/widgets/navigator.h"
#include "platform/async.h"
#include "titles/screens/continue_watching_dialog.h"
#include "titles/screens/details_page_sizes.h"
#include "titles/screens/details_widgets.h"
#include "titles/screens/movie_details_screen.h"
#include "titles_screens_fixture.h"

namespace torvane::test {
namespace {

class MovieDetailsTest : public TitlesScreensTest {
 public:
  Movy seededMovie(qint64 progress = 0, const QString& rating = "6.5") {
    seedMovies({{"123", "Zorro", "1700000000", rating, "1", false, false, progress}});
    return *movieRow("123");
  }

  MovieDetailsScreen* open(const Movy& movie) {
    auto* screen = new MovieDetailsScreen(movie, titleServices(), nullptr, metadata.get());
    show(screen);
    return screen;
  }

  void answerMetadata(double rating) {
    metadataService->answer("/3/search/movie", R"({"results":[{"id":55,"title":"Zorro"}]})");
    metadataService->answer("/3/movie/55",
                            QString(R"({"id":55,"title":"Zorro: The Legend","overview":"A masked hero.",
        "runtime":129,"vote_average":%1,"release_date":"2005-10-24","genres":[{"id":28,"name":"Action"}]})")
                                .arg(rating)
                                .toStdString());
  }

  ContinueWatchingDialog* waitForDialog() {
    ContinueWatchingDialog* dialog = nullptr;
    waitUntil([&] {
      dialog = window->findChild<ContinueWatchingDialog*>();
      return dialog && dialog->isVisible();
    });
    return dialog;
  }
};

TEST_F(MovieDetailsTest, AsksForTheVodInfoAndPlaysWithTheProviderValues) {
  signIn();
  playerApi->setVodInfo(R"({"info":{"plot":" A plot. ","director":"D","cast":"","actors":"A, B"},
      "movie_data":{"name":"  ","container_extension":" "}})");
  auto* screen = open(seededMovie());
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  const auto requests = playerApi->requestsFor("get_vod_info");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].rawQuery, "username=u&password=p%2B1&action=get_vod_info&vod_id=123");
  EXPECT_EQ(requests[0].param("password"), "p+1");
  EXPECT_EQ(screen->values().name, "Zorro");  // a blank name keeps the row's
  EXPECT_EQ(screen->values().containerExtension, "mp4");
  EXPECT_EQ(screen->values().plot, "A plot.");
  EXPECT_EQ(screen->values().cast, "");  // an empty cast is not replaced by the actors

  click(screen->playButton());
  ASSERT_TRUE(waitUntil([this] { return routes.moviePlayers.size() == 1; }));
  const MoviePlayerRequest played = routes.moviePlayers.front();
  EXPECT_EQ(played.movie.streamId, "123");
  EXPECT_EQ(played.server, normalizeServerUrl(playerApi->baseUrl()));
  EXPECT_EQ(played.userName, "u");
  EXPECT_EQ(played.password, "p+1");
  EXPECT_EQ(played.containerExtension, "mp4");
  EXPECT_FALSE(played.resume);
  EXPECT_TRUE(screen->isWatched());
  EXPECT_EQ(screen->watchLineText(), "This movie has been watched");
  EXPECT_TRUE(movieRow("123")->isWatched);
}

TEST_F(MovieDetailsTest, MetadataThatArrivesFirstStillWinsOverTheProviderAnswer) {
  signIn();
  answerMetadata(7.46);
  playerApi->setVodInfo(R"({"info":{"plot":"Provider plot","genre":"Drama","duration":"01:40:00"},
      "movie_data":{"name":"Provider name","container_extension":"mkv"}})");
  playerApi->hold(true);
  auto* screen = open(seededMovie());
  ASSERT_TRUE(waitUntil([screen] { return screen->metadata().has_value(); }));
  ASSERT_TRUE(screen->isLoading());
  playerApi->hold(false);
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  EXPECT_EQ(screen->values().name, "Zorro: The Legend");
  EXPECT_EQ(screen->values().plot, "A masked hero.");
  EXPECT_EQ(screen->values().genre, "Action");
  EXPECT_EQ(screen->values().duration, "129 min");
  EXPECT_EQ(screen->values().releaseDate, "2005-10-24");
  EXPECT_EQ(screen->values().containerExtension, "mkv");
  EXPECT_EQ(screen->ratingChipText(), "7.5");
  ASSERT_NE(screen->metadataPanel(), nullptr);
}

TEST_F(MovieDetailsTest, ARatingOfZeroFallsBackToTheRowThenToNoRating) {
  for (const auto& [rowRating, shown] : {std::pair<QString, QString>{"6.5", "6.5"}, {"", "No Rating"}}) {
    SCOPED_TRACE(rowRating.toStdString());
    answerMetadata(0);
    waitForTask(db->rawExecute("DELETE FROM movies"));
    auto* screen = open(seededMovie(0, rowRating));
    ASSERT_TRUE(waitUntil([screen] { return screen->metadata().has_value() && !screen->isLoading(); }));
    EXPECT_EQ(screen->ratingChipText(), shown);
    window.reset();
    ASSERT_TRUE(waitUntil([] { return runningDetachedTasks() == 0; }));
  }
}

TEST_F(MovieDetailsTest, AResumePointAsksWhetherToContinue) {
  struct Case {
    const char* choice;
    bool resume;
  };
  signIn();
  const Movy movie = seededMovie(30);
  for (const Case& c : {Case{"start over", false}, Case{"continue", true}, Case{"dismissed", false}}) {
    SCOPED_TRACE(c.choice);
    routes.moviePlayers.clear();
    auto* screen = open(movie);
    ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
    click(screen->playButton());
    ContinueWatchingDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    if (std::string(c.choice) == "start over") {
      click(dialog->startOverButton());
    } else if (std::string(c.choice) == "continue") {
      click(dialog->continueButton());
    } else {
      inLoop([dialog] { dialog->reject(); });
    }
    ASSERT_TRUE(waitUntil([this] { return routes.moviePlayers.size() == 1; }));
    EXPECT_EQ(routes.moviePlayers.front().resume, c.resume);
    window.reset();
    ASSERT_TRUE(waitUntil([] { return runningDetachedTasks() == 0; }));
  }
}

TEST_F(MovieDetailsTest, ADoubleClickOnPlayOpensOnePlayer) {
  signIn();
  auto* screen = open(seededMovie());
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  PillButton* play = screen->playButton();
  inLoop([play] {
    QTest::mouseClick(play, Qt::LeftButton);
    QTest::mouseClick(play, Qt::LeftButton);
  });
  ASSERT_TRUE(waitUntil([this] { return routes.moviePlayers.size() == 1; }));
  // The second tap started nothing: only the running sequence waits (for the player to close).
  EXPECT_EQ(runningDetachedTasks(), 1);
  inLoop([this] { navigator()->pop(); });
  ASSERT_TRUE(waitUntil([] { return runningDetachedTasks() == 0; }));
  EXPECT_EQ(routes.moviePlayers.size(), 1);
}

TEST_F(MovieDetailsTest, WideFrom820) {
  EXPECT_TRUE(isMovieDetailsWide(820));
  EXPECT_FALSE(isMovieDetailsWide(819.9));
  auto* screen = open(seededMovie());
  EXPECT_TRUE(screen->isWideLayout());  // 1440 wide
  window->resize(819, 900);
  ASSERT_TRUE(waitUntil([screen] { return screen->width() == 819; }));
  EXPECT_FALSE(screen->isWideLayout());
}

TEST_F(MovieDetailsTest, LeavingDuringTheVodInfoRequestEndsIt) {
  signIn();
  playerApi->hold(true);
  auto* screen = open(seededMovie());
  ASSERT_TRUE(waitUntil([this] { return playerApi->requestsFor("get_vod_info").size() == 1; }));
  ASSERT_TRUE(screen->isLoading());
  const QPointer<MovieDetailsScreen> watched(screen);
  window.reset();  // the page goes while its answer is still held by the server
  EXPECT_TRUE(watched.isNull());
  // The request ends at once (cancelled), long before its 14 s time-out.
  EXPECT_TRUE(waitUntil([] { return runningDetachedTasks() == 0; }, 5000));
}

}  // namespace
}  // namespace torvane::test
