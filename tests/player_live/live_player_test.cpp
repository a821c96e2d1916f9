// The live player's opening, zapping, errors, guide and favourite against the real engine.
#include <QDate>

#include "catalogue/catalogue_database.h"
#include "core/screens/progress_spinner.h"
#include "live_player_fixture.h"
#include "player/screens/live_channel_list_panel.h"
#include "player/screens/live_now_next_panel.h"
#include "player/screens/live_player_error_card.h"
#include "player/screens/live_player_overlay.h"
#include "player/widgets/player_round_button.h"
#include "player/widgets/reconnect_banner.h"
#include "support/fake_clock.h"

namespace torvane {
namespace {

using test::LivePlayerTest;

// Asks the engine itself which file it has loaded, so the tests check what really plays and not
// only the player's state. It blocks until the property arrives, and a missing value becomes an
// empty string, which fails the endsWith() checks below.
QString engineFile(VideoPlayer* engine) {
  return QCoro::waitFor(engine->propertyText(QStringLiteral("path"))).value_or(QString());
}

// The channel's place in the list wins over startIndex: "5" sits at index 3, so a startIndex of 0
// or 5 still gives 3. "99" is not in the list, so startIndex 2 is taken, yet the current channel
// stays the one requested.
TEST_F(LivePlayerTest, StartsAtTheChannelsOwnPositionElseAtTheStartIndex) {
  struct Case {
    Channel channel;
    int startIndex;
    int expected;
  };
  for (const Case& c :
       {Case{test::liveChannel("5", "Five"), 0, 3}, Case{test::liveChannel("5", "Five"), 5, 3},
        Case{test::liveChannel("99", "Elsewhere"), 2, 2}}) {
    LivePlayerRequest r = request();
    r.channel = c.channel;
    r.startIndex = c.startIndex;
    LivePlayerScreen player(r, services());
    EXPECT_EQ(player.state().currentIndex, c.expected) << c.channel.streamId.toStdString();
    EXPECT_EQ(player.state().currentChannel.streamId, c.channel.streamId);
  }
}

// Each zap moves the state at once, while the engine open waits for the debounce. Three zaps from
// index 0 pass 1 and 2 and stop at 3, which is stream "5", so index and stream id must not be
// mixed up.
TEST_F(LivePlayerTest, ABurstOfZapsOpensOnlyTheChannelReachedLastAndOnlyOnce) {
  LivePlayerScreen* player = start(request(0));
  ASSERT_TRUE(waitForPlaying());
  EXPECT_EQ(opens->count(), 1);
  EXPECT_TRUE(engineFile(player->engine()).endsWith(QStringLiteral("/1.ts")));

  for (int i = 0; i < 3; ++i) {
    player->nextLiveChannel();
    if (i < 2) QTest::qWait(100);
  }
  EXPECT_EQ(player->state().currentIndex, 3);
  EXPECT_EQ(player->state().currentChannel.name, QStringLiteral("Five"));
  EXPECT_TRUE(player->state().isBuffering);
  // Playing alone would not do here, since the first channel may still be running. Waiting for at
  // least two opens, not exactly two, lets a surplus open reach the count check below.
  ASSERT_TRUE(waitFor(
      [&] { return opens->count() >= 2 && !player->state().isOpening && player->engine()->isPlaying(); }));
  EXPECT_EQ(opens->count(), 2);  // one open after the burst
  EXPECT_TRUE(engineFile(player->engine()).endsWith(QStringLiteral("/5.ts")));
  EXPECT_FALSE(player->state().hasError);
}

TEST_F(LivePlayerTest, ZappingWrapsAroundBothWays) {
  timings.openDebounceMs = 50;
  LivePlayerScreen* player = start(request(5));
  player->nextLiveChannel();
  EXPECT_EQ(player->state().currentIndex, 0);
  player->previousLiveChannel();
  EXPECT_EQ(player->state().currentIndex, 5);
  player->previousLiveChannel();
  EXPECT_EQ(player->state().currentIndex, 4);
}

TEST_F(LivePlayerTest, WithAnEmptyListTheZapKeysAndButtonsDoNothing) {
  LivePlayerRequest r = request(0);
  r.channelList.clear();
  LivePlayerScreen* player = start(r);
  ASSERT_TRUE(waitForPlaying());
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp})
    QTest::keyClick(player, key);
  QTest::mouseClick(player->overlay()->nextButton(), Qt::LeftButton);
  QTest::mouseClick(player->overlay()->previousButton(), Qt::LeftButton);
  player->switchLiveChannel(0);
  // zapId still at 0 shows that no zap was begun, and the requested channel stays current although
  // the list is empty.
  EXPECT_EQ(player->state().zapId, 0);
  EXPECT_EQ(player->state().currentChannel.streamId, QStringLiteral("1"));
  EXPECT_EQ(player->channelListPanel(), nullptr);
  QTest::qWait(timings.openDebounceMs + 100);  // a zap would have opened by now
  EXPECT_EQ(opens->count(), 1);
}

// The time since the open is measured on the fake clock, which the test moves with advanceMs(). At
// 300 ms an error is ignored, and at 300 + 1700 = 2000 ms it counts. The limit lies between them,
// so the two values must stay on either side of it.
TEST_F(LivePlayerTest, EngineErrorsRightAfterTheOpenAreIgnoredLaterOnesShowTheCardOnce) {
  test::FakeClock clock;
  test::LogLines log;
  LivePlayerScreen* player = start(request(0));
  ASSERT_TRUE(waitForPlaying());
  // From here on this local hides the fixture's request() function, so start(request(0)) has to
  // come before it.
  const int request = player->state().openRequestId;

  clock.advanceMs(300);
  // The signal is emitted by hand, so the stream itself is unharmed. That is why the engine is
  // still expected to play after an ignored error.
  Q_EMIT player->engine()->errorOccurred(QStringLiteral("cut"));
  EXPECT_FALSE(player->state().hasError);
  EXPECT_TRUE(player->engine()->isPlaying());

  clock.advanceMs(1700);  // 2 s after the open
  Q_EMIT player->engine()->errorOccurred(QStringLiteral("cut"));
  EXPECT_TRUE(player->state().hasError);
  EXPECT_TRUE(player->errorCard()->isVisible());
  EXPECT_EQ(player->errorCard()->messageText(), QStringLiteral("Cannot play this channel"));
  EXPECT_FALSE(player->spinner()->isVisible());
  ASSERT_TRUE(waitFor([&] { return !player->engine()->isPlaying() && !player->engine()->isBuffering(); }));
  const QString line = QStringLiteral("❌ Fullscreen stream 1 failed (request %1)").arg(request);
  EXPECT_EQ(log.count(line), 1);

  Q_EMIT player->engine()->errorOccurred(QStringLiteral("again"));
  EXPECT_EQ(log.count(QStringLiteral("❌ Fullscreen stream")), 1);  // the same request failed already
  EXPECT_FALSE(player->state().reconnectBanner.has_value());
  EXPECT_FALSE(player->reconnectBanner()->isVisible());  // the live policy never retries
  EXPECT_EQ(opens->count(), 1);

  // Retry opens again and the card goes.
  QTest::mouseClick(player->errorCard()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return opens->count() == 2 && player->engine()->isPlaying(); }));
  EXPECT_TRUE(waitFor([&] { return !player->state().hasError; }));
}

// An empty password leaves the direct source as the only way to play. Of the three cases only the
// .ts address is accepted; the .m3u8 address of the same stream is refused like an empty one, with
// the error card and no open.
TEST_F(LivePlayerTest, WithoutCredentialsOnlyAMatchingDirectSourcePlays) {
  struct Case {
    QString directSource;
    bool plays;
  };
  const QString direct = server() + QStringLiteral("/live/demo/demo/7.ts");
  for (const Case& c :
       {Case{QString(), false}, Case{server() + QStringLiteral("/live/demo/demo/7.m3u8"), false},
        Case{direct, true}}) {
    LivePlayerRequest r = request(0);
    r.channel = test::liveChannel("7", "Seven", c.directSource);
    r.channelList = {r.channel};
    r.password.clear();
    LivePlayerScreen* player = start(r);
    if (c.plays) {
      EXPECT_TRUE(waitForPlaying()) << c.directSource.toStdString();
      EXPECT_FALSE(player->state().hasError);
    } else {
      ASSERT_TRUE(waitFor([&] { return player->state().hasError; })) << c.directSource.toStdString();
      EXPECT_TRUE(player->errorCard()->isVisible());
      EXPECT_FALSE(player->state().isBuffering);
      EXPECT_EQ(opens->count(), 0);  // no engine call
    }
    delete player;
  }
}

// The clock stands at 10:05, inside 10:00–10:30, so "Morning news" is on now and "Later show"
// comes next. The guide lists them in reverse, which shows that the panel goes by time and not by
// list order.
TEST_F(LivePlayerTest, TheGuideLoaderRunsOncePerChannelAndItsAnswerShowsNowAndNext) {
  test::FakeClock clock;
  const QDate day(2026, 3, 2);
  clock.setMs(QDateTime(day, QTime(10, 5)).toMSecsSinceEpoch());
  timings.openDebounceMs = 50;
  timings.epgDebounceMs = 50;
  QStringList asked;
  const QList<ShortEpgEntry> guide{
      {QStringLiteral("Later show"), QDateTime(day, QTime(10, 30)), QDateTime(day, QTime(11, 0))},
      {QStringLiteral("Morning news"), QDateTime(day, QTime(10, 0)), QDateTime(day, QTime(10, 30))},
  };
  LivePlayerRequest r = request(0);
  // As a coroutine, this lambda reads its captures through the closure object even after the
  // co_await, so the closure must outlive the pending call. streamId is taken by value and is
  // therefore kept in the coroutine's own frame.
  r.epgLoader = [&asked, guide](QString streamId) -> QCoro::Task<QList<ShortEpgEntry>> {
    asked << streamId;
    co_await delayMs(1);
    co_return streamId == QLatin1String("1") ? guide : QList<ShortEpgEntry>();
  };
  LivePlayerScreen* player = start(r);
  ASSERT_TRUE(waitFor([&] { return player->currentProgramme().has_value(); }));
  EXPECT_EQ(player->overlay()->nowNextPanel()->nowTexts(),
            QStringList({"Now Playing", "Morning news", "10:00 AM–10:30 AM"}));
  EXPECT_EQ(player->overlay()->nowNextPanel()->nextTexts(),
            QStringList({"Up Next", "Later show", "10:30 AM–11:00 AM"}));
  EXPECT_TRUE(player->overlay()->nowNextPanel()->isVisibleTo(player->overlay()));
  EXPECT_EQ(player->overlay()->clockText(), QStringLiteral("10:05 AM"));

  player->nextLiveChannel();  // "2": an empty answer
  // contains() is the right test because the answer for "2" is an empty list: the cache must tell
  // "asked, nothing there" from "not asked yet".
  ASSERT_TRUE(waitFor([&] { return player->state().epgCache.contains(QStringLiteral("2")); }));
  EXPECT_FALSE(player->overlay()->nowNextPanel()->isVisibleTo(player->overlay()));  // no guide: no panel
  player->previousLiveChannel();                                                    // "1": known
  player->nextLiveChannel();  // "2": the empty answer is kept
  QTest::qWait(timings.epgDebounceMs + 200);
  EXPECT_EQ(asked, QStringList({"1", "2"}));
}

TEST_F(LivePlayerTest, WithoutALoaderOnlyTheGuideHandedInIsShown) {
  test::FakeClock clock;
  const QDate day(2026, 3, 2);
  clock.setMs(QDateTime(day, QTime(10, 5)).toMSecsSinceEpoch());
  LivePlayerRequest r = request(0);
  r.epgByStreamId.insert(QStringLiteral("1"), {{QStringLiteral("Morning news"), QDateTime(day, QTime(10, 0)),
                                                QDateTime(day, QTime(10, 30))}});
  LivePlayerScreen* player = start(r);
  EXPECT_EQ(player->overlay()->nowNextPanel()->nowTexts().value(1), QStringLiteral("Morning news"));
  EXPECT_TRUE(player->overlay()->nowNextPanel()->nextTexts().isEmpty());  // only the "Now Playing" line
}

// The mark is checked in three places: the player's state, the database file through a second
// handle, and a new player that has to read it back.
TEST_F(LivePlayerTest, TheHeartStoresTheFavouriteAndTheHandleClosesOnceTheCallsEnded) {
  LivePlayerScreen* player = start(request(0));
  // Without the check on handles, zero live handles would also be true before the first read had
  // opened one.
  ASSERT_TRUE(waitFor([&] { return !handles.empty() && liveHandles() == 0; }));  // the first read ended
  EXPECT_FALSE(player->state().isFavourite);
  QTest::mouseClick(player->overlay()->favouriteButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return player->state().isFavourite; }));
  EXPECT_TRUE(waitFor([&] { return liveHandles() == 0; }));

  auto db = std::make_shared<CatalogueDatabase>(databasePath());
  EXPECT_TRUE(test::waitForTask(db->isChannelFavourite(QStringLiteral("1"))));
  test::waitForTask(closeCatalogueDatabase(db));

  // A new player on the same channel reads the mark.
  delete player;
  player = start(request(0));
  EXPECT_TRUE(waitFor([&] { return player->state().isFavourite; }));
}

// Muting stores 0 as the volume but must not lose the 40 set before, or unmuting would have
// nothing to return to. The engine follows later, so its volume is waited for, while the state is
// checked at once.
TEST_F(LivePlayerTest, MutingRestoresTheVolumeSetBeforeAndIsStored) {
  LivePlayerScreen* player = start(request(0));
  player->setLiveVolume(40);
  player->commitLiveVolume(40);
  player->toggleLiveMute();
  EXPECT_EQ(player->state().volume, 0);
  EXPECT_EQ(prefs.getDouble(QStringLiteral("player_volume")), 0.0);
  player->toggleLiveMute();
  EXPECT_EQ(player->state().volume, 40);
  EXPECT_TRUE(waitFor([&] { return player->engine()->volume() == 40; }));
}

TEST_F(LivePlayerTest, ABlockedAccountMakesPlayPauseRefuseAndLeavesThePlayerAlone) {
  LivePlayerScreen* player = start(request(0));
  ASSERT_TRUE(waitForPlaying());
  QCoro::waitFor(block.markAccountBlocked(account()));
  ASSERT_TRUE(waitFor([&] { return !player->engine()->isPlaying(); }));  // the guard stopped it
  // The pause flag is read only after the guard has stopped the engine. Its value does not matter,
  // only that the toggle leaves it unchanged.
  const bool paused = player->engine()->isPaused();
  player->toggleLivePlayPause();
  QTest::qWait(200);
  EXPECT_EQ(player->engine()->isPaused(), paused);
  EXPECT_FALSE(player->engine()->isPlaying());
}

}  // namespace
}  // namespace torvane
