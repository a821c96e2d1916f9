#include <QFile>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <limits>
#include <thread>

#include "core/screens/progress_spinner.h"
#include "platform/async.h"
#include "player/movie_player_logic.h"
#include "player/video_player.h"
#include "player/widgets/on_demand_controls.h"
#include "player/widgets/on_demand_error_card.h"
#include "player/widgets/player_round_button.h"
#include "player/widgets/reconnect_banner.h"
#include "player_vod/vod_player_fixture.h"
#include "support/await.h"

namespace torvane::test {
namespace {

using namespace std::chrono_literals;

using MoviePlayerTest = VodPlayerTest;

TEST(MoviePlayerLogic, ResumePointsStoredAndRefused) {
  struct Case {
    double position, duration;
    std::optional<std::pair<qint64, qint64>> stored;
  };
  const Case cases[] = {
      {3.7, 100, std::pair<qint64, qint64>{3, 100}},  // truncated
      {94.9, 100, std::pair<qint64, qint64>{94, 100}},
      {95, 100, std::nullopt},  // the last five seconds keep the earlier point
      {99.5, 100, std::nullopt},
      {5, 0, std::pair<qint64, qint64>{5, 0}},  // duration not known yet
      {0.9, 0, std::nullopt},
      {0, 100, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto point = resumePointToSave(c.position, c.duration);
    ASSERT_EQ(point.has_value(), c.stored.has_value()) << c.position << " / " << c.duration;
    if (point) EXPECT_EQ(std::make_pair(point->position, point->duration), *c.stored);
  }
}

TEST(MoviePlayerLogic, DoubleTapZonesAndResumeTargets) {
  EXPECT_EQ(seekZoneFor(340, 1000), PlayerDoubleTapZone::backward);
  EXPECT_EQ(seekZoneFor(350, 1000), PlayerDoubleTapZone::center);
  EXPECT_EQ(seekZoneFor(650, 1000), PlayerDoubleTapZone::center);
  EXPECT_EQ(seekZoneFor(660, 1000), PlayerDoubleTapZone::forward);
  EXPECT_EQ(seekZoneFor(-50, 1000), PlayerDoubleTapZone::backward);
  EXPECT_EQ(seekZoneFor(100, 0), PlayerDoubleTapZone::center);

  EXPECT_EQ(resumeSeekTarget(100, 100), 92);
  EXPECT_EQ(resumeSeekTarget(140, 100), 92);
  EXPECT_EQ(resumeSeekTarget(60, 100), 60);
  EXPECT_EQ(resumeSeekTarget(8, 8), std::nullopt);
  EXPECT_EQ(resumeSeekTarget(12, 6), std::nullopt);

  EXPECT_TRUE(movieStreamUrl("http://h:8080/", "u", "p", "7", "").endsWith("/movie/u/p/7.mp4"));
  EXPECT_TRUE(movieStreamUrl("http://h:8080", "u", "", "7", "mkv").isEmpty());
  EXPECT_TRUE(movieStreamUrl("http://h:8080", " ", "p", "7", "mkv").isEmpty());
}

// Real engine on real files: where an open resumes.
TEST_F(MoviePlayerTest, ResumesFromTheSavedPointOnlyWhenAskedAndRoomIsLeft) {
  const auto& films = vodMedia();
  struct Case {
    const char* name;
    QString file;
    qint64 saved;
    bool resume;
    double expected;  // -1: no seek
  };
  const Case cases[] = {
      {"saved at the end of 100 s", films.movie100, 100, true, 92},
      {"saved 40 of 100 s", films.movie100, 40, true, 40},
      {"nothing saved", films.movie100, 0, true, -1},
      {"resume off", films.movie100, 40, false, -1},
      {"8 s film saved at its end", films.movie8, 8, true, -1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString id = QString::number(100 + n++);
    serve(id, c.file);
    const Movy row = storeMovie(id, c.saved);
    auto* screen = openMovie(row, c.resume);
    ASSERT_NE(screen, nullptr);
    const auto target = waitForResumeStep(screen);
    ASSERT_TRUE(target.has_value());
    EXPECT_DOUBLE_EQ(*target, c.expected);
    if (c.expected > 0) {
      EXPECT_TRUE(waitUntil([&] { return screen->engine()->position() >= c.expected - 0.5; }, 20000))
          << screen->engine()->position();
    }
    // Marked watched by the open itself.
    EXPECT_TRUE(readMovie(id).isWatched);
    inLoop([&] { navigator()->pop(); });
  }
}

TEST_F(MoviePlayerTest, EscSavesTheResumePointPopsTrueAndClosesTheHandle) {
  serve("7", vodMedia().movie100);
  const Movy row = storeMovie("7", 0);
  std::shared_ptr<CatalogueDatabase> own;
  OnDemandPlayerConfig config = headless();
  config.makeDatabase = [&own] { return own = std::make_shared<CatalogueDatabase>(); };
  auto* screen = openMovie(row, false, config);
  ASSERT_TRUE(waitUntil([&] { return screen->position() >= 2.2; }, 30000));
  pressKey(screen->findChild<PlayerShortcuts*>(), Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] { return routeResult.has_value(); }));
  EXPECT_EQ(*routeResult, QVariant(true));
  const Movy saved = readMovie("7");
  EXPECT_GE(saved.watchProgress, 2);
  EXPECT_EQ(saved.watchDuration, 100);
  EXPECT_GT(saved.lastWatchedAt, 0);
  // The player's own handle goes once its last call has ended.
  ASSERT_TRUE(own);
  EXPECT_TRUE(waitUntil([&] { return own->isClosed(); }));
}

TEST_F(MoviePlayerTest, PointWithinTheLastFiveSecondsKeepsTheEarlierOne) {
  serve("8", vodMedia().movie100);
  const Movy row = storeMovie("8", 97);
  auto* screen = openMovie(row, true);
  ASSERT_EQ(waitForResumeStep(screen), 97);
  ASSERT_TRUE(waitUntil([&] { return screen->position() >= 97.5; }, 20000));
  pressKey(screen->findChild<PlayerShortcuts*>(), Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] { return routeResult.has_value(); }));
  EXPECT_EQ(readMovie("8").watchProgress, 97);
}

// The resume step reads the duration only after 3 s while the periodic save runs every 400 ms and
// the film plays from 0: neither the saves nor Esc may overwrite the saved 60 s.
TEST_F(MoviePlayerTest, NoSaveBeforeTheResumeStepHasEnded) {
  serve("9", vodMedia().movie100);
  const Movy row = storeMovie("9", 60);
  OnDemandPlayerConfig config = headless();
  config.resumePollInterval = 3000ms;
  config.saveInterval = 400ms;
  auto* screen = openMovie(row, true, config);
  ASSERT_TRUE(waitUntil([&] { return screen->engine()->position() >= 2.0; }, 30000));
  ASSERT_TRUE(screen->resumeGuardActive());
  EXPECT_EQ(readMovie("9").watchProgress, 60);
  pressKey(screen->findChild<PlayerShortcuts*>(), Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] { return routeResult.has_value(); }));
  EXPECT_EQ(*routeResult, QVariant(true));
  ASSERT_TRUE(waitForDetachedTasks(10000));
  EXPECT_EQ(readMovie("9").watchProgress, 60);
}

TEST_F(MoviePlayerTest, DoubleTapSeeksOnTheSidesAndPausesInTheMiddle) {
  serve("10", vodMedia().movie100);
  auto* screen = openMovie(storeMovie("10", 0), false);
  ASSERT_TRUE(waitUntil([&] { return screen->engine()->isPlaying() && screen->position() >= 1; }, 30000));
  auto* area =
      screen->findChild<PlayerShortcuts*>()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(area, nullptr);
  const auto doubleTap = [&](double fraction) {
    const QPoint at(int(area->width() * fraction), area->height() / 2);
    inLoop([&] { QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, at); });
  };
  const double before = screen->position();
  doubleTap(0.66);
  ASSERT_TRUE(screen->seekBadge().has_value());
  EXPECT_EQ(screen->seekBadge()->offsetSeconds, 10);
  EXPECT_FALSE(screen->controlsVisible());
  EXPECT_TRUE(waitUntil([&] { return screen->engine()->position() >= before + 9; }, 20000));

  doubleTap(0.34);
  EXPECT_EQ(screen->seekBadge()->offsetSeconds, -10);
  EXPECT_TRUE(waitUntil([&] { return screen->engine()->position() < before + 5; }, 20000));

  ASSERT_TRUE(waitUntil([&] { return screen->engine()->isPlaying(); }, 20000));
  doubleTap(0.5);
  EXPECT_TRUE(waitUntil([&] { return screen->engine()->isPaused(); }, 20000));
  EXPECT_TRUE(screen->controlsVisible());
}

TEST_F(MoviePlayerTest, NoPasswordShowsTheCardWithoutOpening) {
  serve("11", vodMedia().movie8);
  auto* screen = openMovie(storeMovie("11", 0), false, headless(), QString());
  ASSERT_TRUE(waitUntil([&] { return screen->hasError(); }));
  EXPECT_EQ(screen->engineOpenCount(), 0);
  EXPECT_TRUE(screen->errorCard()->isVisible());
  EXPECT_EQ(screen->errorCard()->messageText(), QStringLiteral("Cannot play this movie"));
  EXPECT_EQ(screen->errorCard()->retryButton()->text(), QStringLiteral("Retry"));
  EXPECT_FALSE(screen->spinner()->isVisible());
  EXPECT_FALSE(screen->reconnectAttempt().has_value());
}

// A server that announces the whole film, sends half of it and refuses range requests: the
// engine reports the cut as an error.
HttpTestServer::Handler cutAtHalf(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  auto body = std::make_shared<std::string>(file.readAll().toStdString());
  return [body](const httplib::Request& req, httplib::Response& res) {
    if (req.has_header("Range") && req.get_header_value("Range").rfind("bytes=0-", 0) != 0) {
      res.status = 416;
      return;
    }
    const size_t half = body->size() / 2;
    res.set_content_provider(body->size(), "video/mp4",
                             [body, half](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset >= half) return false;
                               return sink.write(body->data() + offset, half - offset);
                             });
  };
}

// A server that sends the first half of the film and then nothing, keeping the connection open:
// the engine waits for data without reporting anything until `release` is set.
HttpTestServer::Handler stallAtHalf(const QString& path, std::shared_ptr<std::atomic<bool>> release) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  auto body = std::make_shared<std::string>(file.readAll().toStdString());
  return [body, release](const httplib::Request& req, httplib::Response& res) {
    if (req.has_header("Range") && req.get_header_value("Range").rfind("bytes=0-", 0) != 0) {
      res.status = 416;
      return;
    }
    const size_t half = body->size() / 2;
    res.set_content_provider(body->size(), "video/mp4",
                             [body, half, release](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset < half) return sink.write(body->data() + offset, half - offset);
                               while (!*release && sink.is_writable()) std::this_thread::sleep_for(20ms);
                               return false;
                             });
  };
}

// A stream that fails half-way (cut: an early end of file; stalled: no data and no report at all)
// shows the card and the first reconnect; the reopen, served the whole film again, continues at
// the last position played in this open, whether the film was opened with "Continue" or from the
// beginning, and no save stores a point of the reopen before it got there. A seek while nothing
// plays fails and changes no saved position.
TEST_F(MoviePlayerTest, FailedStreamReconnectsWhereItWasPlayingAndFailedSeeksSaveNothing) {
  PreferencesStore::logWriteFailure(prefs().setDouble(QStringLiteral("player_playback_rate"), 2.0), "rate");
  auto release = std::make_shared<std::atomic<bool>>(false);
  struct Case {
    const char* name;
    HttpTestServer::Handler failing;
    bool resume;
    qint64 storedBefore;  // an earlier visit's point
  };
  const Case cases[] = {
      {"cut, Continue", cutAtHalf(vodMedia().movie20), true, 0},
      // Opened from the beginning, the film must not come back to the earlier point either.
      {"stalled, from the beginning", stallAtHalf(vodMedia().movie20, release), false, 2},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString id = QString::number(12 + 100 * n++);
    const QString path = QStringLiteral("/movie/demo/demo/%1.mp4").arg(id);
    media.get(path.toStdString(), c.failing);
    const Movy row = storeMovie(id, c.storedBefore);
    OnDemandPlayerConfig config = headless();
    config.saveInterval = 300ms;
    config.stallTimeout = 4000ms;
    auto* screen = openMovie(row, c.resume, config);
    QStringList banners;
    std::optional<double> playedAtFailure;
    QObject context;
    QObject::connect(screen, &OnDemandPlayerScreen::stateChanged, &context, [&] {
      if (screen->reconnectBanner()->isVisible() && !banners.contains(screen->reconnectBanner()->text()))
        banners << screen->reconnectBanner()->text();
      if (screen->hasError() && !playedAtFailure) {
        playedAtFailure = screen->playedPosition();
        // The failure was a one-off: the reopen gets the whole film.
        media.get(path.toStdString(), HttpTestServer::file(vodMedia().movie20.toStdString()));
      }
    });
    ASSERT_TRUE(waitUntil([&] { return screen->hasError(); }, 60000));
    ASSERT_TRUE(playedAtFailure.has_value());
    EXPECT_GT(*playedAtFailure, 3);
    EXPECT_TRUE(screen->errorCard()->isVisible());
    EXPECT_FALSE(screen->spinner()->isVisible());
    EXPECT_EQ(screen->controls()->playPauseButton()->playerIcon(), Icon::vodPlay);
    ASSERT_EQ(banners.size(), 1);
    EXPECT_TRUE(banners.front().endsWith(QStringLiteral("Reconnecting 1/5 · 2s")))
        << banners.front().toStdString();

    // ← while the engine holds no file: the seek fails and the saves keep the point played.
    pressKey(screen->findChild<PlayerShortcuts*>(), Qt::Key_Left);
    ASSERT_TRUE(waitUntil([&] { return screen->position() == *playedAtFailure; }));
    const auto stored = [&] { return readMovie(id).watchProgress; };
    EXPECT_TRUE(waitUntil([&] { return stored() == qint64(*playedAtFailure); }));

    std::optional<double> target;
    QObject::connect(screen, &OnDemandPlayerScreen::resumeStepEnded, &context, [&](int openId, double to) {
      if (openId == 2) target = to;
    });
    qint64 lowestStored = std::numeric_limits<qint64>::max();
    ASSERT_TRUE(waitUntil(
        [&] {
          lowestStored = std::min(lowestStored, stored());
          return target && screen->engine()->isPlaying() && screen->position() > *target + 1 &&
                 stored() > qint64(*target);
        },
        60000));
    EXPECT_DOUBLE_EQ(*target, *playedAtFailure);
    EXPECT_GE(lowestStored, qint64(*playedAtFailure));
    EXPECT_FALSE(screen->hasError());
    inLoop([&] { navigator()->pop(); });
  }
  *release = true;
}

// The engine drops the duration at the end of the film: the row keeps the film's length and the
// last point saved before its final five seconds. "Continue" from a point one second before the
// end (as an older version stored it) plays out and ends as a film does, and Play then starts
// it from the beginning.
TEST_F(MoviePlayerTest, FilmPlayedToItsEndKeepsItsLengthAndContinueEndsCleanly) {
  PreferencesStore::logWriteFailure(prefs().setDouble(QStringLiteral("player_playback_rate"), 2.0), "rate");
  serve("14", vodMedia().movie20);
  OnDemandPlayerConfig config = headless();
  config.saveInterval = 300ms;
  auto* screen = openMovie(storeMovie("14", 0), false, config);
  ASSERT_TRUE(waitUntil([&] { return screen->hasEnded(); }, 60000));
  EXPECT_FALSE(screen->hasError());
  EXPECT_DOUBLE_EQ(screen->duration(), screen->engine()->duration());
  EXPECT_NEAR(screen->duration(), 20, 0.5);
  ASSERT_TRUE(waitForDetachedTasks(10000));
  const Movy row = readMovie("14");
  EXPECT_EQ(row.watchDuration, 20);
  EXPECT_GE(row.watchProgress, 12);
  EXPECT_LT(row.watchProgress, 15);
  EXPECT_EQ(screen->controls()->playPauseButton()->playerIcon(), Icon::vodPlay);
  EXPECT_FALSE(screen->spinner()->isVisible());
  EXPECT_FALSE(screen->reconnectAttempt().has_value());
  pressKey(screen->findChild<PlayerShortcuts*>(), Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] { return routeResult.has_value(); }));
  ASSERT_TRUE(waitForDetachedTasks(10000));
  EXPECT_EQ(readMovie("14").watchProgress, row.watchProgress);

  awaitTask(database->setMovieProgress("14", 19, 0, 1));
  screen = openMovie(readMovie("14"), true, config);
  EXPECT_EQ(waitForResumeStep(screen), 19);
  ASSERT_TRUE(waitUntil([&] { return screen->hasEnded(); }, 30000));
  EXPECT_FALSE(screen->hasError());
  EXPECT_FALSE(screen->spinner()->isVisible());
  EXPECT_TRUE(screen->controlsVisible());
  EXPECT_EQ(screen->engineOpenCount(), 1);

  click(screen->controls()->playPauseButton());
  ASSERT_TRUE(waitUntil([&] { return screen->engine()->isPlaying(); }, 30000));
  EXPECT_EQ(screen->engineOpenCount(), 2);
  EXPECT_LT(screen->position(), 5);
  EXPECT_FALSE(screen->hasEnded());
}

// Where no audio device can be opened (ALSA without a card here) libmpv plays the picture alone
// and reports the end of the file as an error: a film that played to its end has ended.
TEST_F(MoviePlayerTest, FilmWithoutAnAudioDeviceEndsAsAnEnd) {
  VideoPlayer engine(VideoPlayer::Config{QStringLiteral("null"), QStringLiteral("alsa")});
  QSignalSpy ends(&engine, &VideoPlayer::endOfFile);
  QSignalSpy errors(&engine, &VideoPlayer::errorOccurred);
  waitForTask(engine.open(testMedia().mp4));
  ASSERT_TRUE(waitUntil([&] { return !ends.isEmpty(); }, 30000));
  EXPECT_EQ(ends.front().at(0).value<EndFileReason>(), EndFileReason::eof);
  EXPECT_TRUE(errors.isEmpty());
}

// After the end, ← reopens the film ten seconds before its end and plays.
TEST_F(MoviePlayerTest, SeekBackAfterTheEndPlaysAgainFromThere) {
  PreferencesStore::logWriteFailure(prefs().setDouble(QStringLiteral("player_playback_rate"), 2.0), "rate");
  serve("15", vodMedia().movie20);
  auto* screen = openMovie(storeMovie("15", 16), true);
  ASSERT_TRUE(waitUntil([&] { return screen->hasEnded(); }, 60000));
  std::optional<double> target;
  QObject context;
  QObject::connect(screen, &OnDemandPlayerScreen::resumeStepEnded, &context, [&](int openId, double to) {
    if (openId == 2) target = to;
  });
  pressKey(screen->findChild<PlayerShortcuts*>(), Qt::Key_Left);
  ASSERT_TRUE(waitUntil([&] { return target.has_value(); }, 30000));
  EXPECT_NEAR(*target, 10, 0.5);
  EXPECT_TRUE(waitUntil(
      [&] { return screen->engine()->isPlaying() && screen->engine()->position() > *target + 0.5; }, 30000));
  EXPECT_EQ(screen->engineOpenCount(), 2);
  EXPECT_FALSE(screen->hasError());
}

TEST_F(MoviePlayerTest, RefusedReopensFollowTheScheduleThenTheCardStaysAndRetryStartsOver) {
  PreferencesStore::logWriteFailure(prefs().setDouble(QStringLiteral("player_playback_rate"), 2.0), "rate");
  media.get("/movie/demo/demo/13.mp4", cutAtHalf(vodMedia().movie20));
  const Movy row = storeMovie("13", 0);
  OnDemandPlayerConfig config = headless();
  config.reconnectDelays = {50ms, 100ms, 150ms, 200ms, 250ms};
  auto* screen = openMovie(row, false, config);
  QList<ReconnectAttempt> attempts;
  QObject context;
  QObject::connect(screen, &OnDemandPlayerScreen::stateChanged, &context, [&] {
    const auto& attempt = screen->reconnectAttempt();
    if (attempt && (attempts.isEmpty() || attempts.back() != *attempt)) {
      attempts << *attempt;
      // From the first failure on, the server refuses every request.
      media.get("/movie/demo/demo/13.mp4", HttpTestServer::status(503));
    }
  });
  ASSERT_TRUE(waitUntil([&] { return screen->engineOpenCount() == 6 && screen->hasError(); }, 90000));
  ASSERT_TRUE(waitUntil([&] { return attempts.size() == 5 && !screen->reconnectAttempt(); }, 30000));
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(attempts[i].attempt, i + 1);
    EXPECT_EQ(attempts[i].maxAttempts, 5);
    EXPECT_EQ(attempts[i].delay, config.reconnectDelays[i]);
  }
  EXPECT_TRUE(screen->errorCard()->isVisible());
  EXPECT_FALSE(screen->reconnectBanner()->isVisible());

  click(screen->errorCard()->retryButton());
  ASSERT_TRUE(waitUntil([&] { return attempts.size() == 6; }, 30000));
  EXPECT_EQ(attempts.back().attempt, 1);
}

}  // namespace
}  // namespace torvane::test
