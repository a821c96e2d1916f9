// The live TV screen on the offscreen platform: a small catalogue file, the account's service on
// 127.0.0.1 (short guide and streams), the real engine headless and a recording player route.
#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "accounts/account_login_result.h"
#include "accounts/playback_block_state.h"
#include "catalogue/catalogue_database.h"
#include "core/app_language.h"
#include "core/preference_keys.h"
#include "core/screens/progress_spinner.h"
#include "core/widgets/navigator.h"
#include "library/livetv/live_tv_layout.h"
#include "library/livetv/live_tv_screen_state.h"
#include "library/preview/channel_preview.h"
#include "library/screens/live_tv_preview_factory.h"
#include "library/widgets/live_tv_category_pane.h"
#include "library/widgets/live_tv_preview_pane.h"
#include "library/widgets/programme_guide_view.h"
#include "live_tv/live_tv_fixture.h"
#include "live_tv/log_capture.h"
#include "platform/async.h"
#include "platform/folders.h"
#include "player/video_player.h"
#include "player/widgets/video_view.h"
#include "support/await.h"
#include "support/fake_clock.h"

namespace torvane::test {
namespace {

// Followed by the stream's id in the log, which lets a test count the openings for one channel.
const QString kOpening = QStringLiteral("▶️ Opening live preview for stream ");

// Keeps the order of the list, so comparing the result checks the sorting as well as the contents.
QStringList streamIds(const QList<Channel>& channels) {
  QStringList ids;
  for (const Channel& channel : channels) ids << channel.streamId;
  return ids;
}

// Gives an empty text while no guide is shown for the stream, so a wait can poll it before the
// answer has arrived.
QString shownTitle(const LiveTvScreenState& state, const QString& streamId) {
  const QList<ShortEpgEntry> entries = state.shownEpg().value(streamId);
  return entries.isEmpty() ? QString() : entries.first().title;
}

class LiveTvScreenTest : public LiveTvTest {
 protected:
  LogCapture logs;
};

TEST_F(LiveTvScreenTest, OpensOnAllChannelsWithTheFirstChannelPreviewedBesideItsGuide) {
  // Counted before the screen opens, because the first channel's preview may already be up by the
  // time the load is reported as finished.
  const qsizetype opened = openedCount();
  openScreen();
  const LiveTvScreenState& state = screen->state();
  EXPECT_EQ(state.categories().size(), 3);  // live ones only
  EXPECT_EQ(streamIds(state.channels()), (QStringList{"41", "42", "43", "44", "45"}));
  // An ASSERT, since the next line reads through the optional.
  ASSERT_TRUE(state.selectedChannel());
  EXPECT_EQ(state.selectedChannel()->streamId, "41");
  EXPECT_EQ(state.streamFormat(), "ts");  // no allowed formats stored: "ts"
  ASSERT_TRUE(waitForPreviewOf(QStringLiteral("41"), opened));
  ASSERT_TRUE(waitUntil([&] { return shownTitle(state, "41") == "Programme 41"; }));
  // The guide is fetched for the selected channel alone, not for each of the five in the list.
  EXPECT_EQ(state.shownEpg().size(), 1);
  EXPECT_EQ(epgRequests("41"), 1);
  EXPECT_TRUE(LogCapture::all().contains(QStringLiteral("📺 Loading EPG for stream 41")));
  EXPECT_TRUE(LogCapture::all().contains(kOpening + QStringLiteral("41")));
  EXPECT_EQ(screen->previewPane()->shownName(), "Alpha News");
  EXPECT_EQ(screen->previewPane()->shownCategory(), "News");
  EXPECT_TRUE(screen->categoryPane()->allChannelsEntry()->isVisible());

  // The heart marks the selected channel as a favourite.
  EXPECT_FALSE(state.selectedIsFavourite());
  test::click(screen->previewPane()->favouriteButton());
  ASSERT_TRUE(waitUntil([&] { return state.selectedIsFavourite(); }));
  // Reads the row from the catalogue file, so the heart is shown to be saved and not merely
  // changed in the screen's state.
  EXPECT_EQ(
      countRows(QStringLiteral("SELECT COUNT(*) FROM channels WHERE is_favourite AND stream_id = '41'")), 1);

  // The search filters the guide only: upper case and surrounding spaces are ignored.
  inLoop([&] { screen->searchField()->setText(QStringLiteral("  NEWS ")); });
  // After trimming and ignoring case the text is "news", which "Alpha News" and "Beta News"
  // contain. Gamma belongs to the News category but does not match, so names are what is searched.
  EXPECT_EQ(streamIds(screen->guide()->channels()), (QStringList{"41", "42"}));
  EXPECT_EQ(state.selectedChannel()->streamId, "41");
  inLoop([&] { screen->searchField()->setText(QStringLiteral("nothing like it")); });
  EXPECT_TRUE(screen->guide()->channels().isEmpty());
  // The state keeps its full list while the guide shows no row, which is what lets a cleared
  // search bring all channels back.
  EXPECT_EQ(state.channels().size(), 5);
}

TEST_F(LiveTvScreenTest, GuideAnswersAreCachedAndStaleRequestsDropped) {
  openScreen();
  const LiveTvScreenState& state = screen->state();
  // Waits for the first channel's guide, so its request is finished before the taps are counted.
  ASSERT_TRUE(waitUntil([&] { return state.epgCache().contains("41"); }));

  // Two taps within the debounce: one request, for the second channel.
  tapRow(QStringLiteral("43"));
  // Follows at once, while the request for 43 is still waiting in the debounce. 43 is therefore
  // dropped before anything is sent.
  tapRow(QStringLiteral("44"));
  ASSERT_TRUE(waitUntil([&] { return shownTitle(state, "44") == "Programme 44"; }));
  EXPECT_EQ(epgRequests("43"), 0);
  EXPECT_EQ(epgRequests("44"), 1);

  // Back to a channel already fetched: shown from the cache, no second request.
  tapRow(QStringLiteral("41"));
  ASSERT_TRUE(waitUntil([&] { return shownTitle(state, "41") == "Programme 41"; }));
  EXPECT_EQ(epgRequests("41"), 1);

  // A tap while a slow request runs cancels it; nothing of it is cached or shown.
  setEpgDelay(QStringLiteral("42"), 20000);
  tapRow(QStringLiteral("42"));
  // The request has to reach the server before the next tap. Otherwise the debounce would drop it,
  // as it did above, and no running request would be cancelled.
  ASSERT_TRUE(waitUntil([&] { return epgRequests("42") == 1; }));
  EXPECT_TRUE(state.shownEpg().isEmpty());  // nothing shown while the answer is awaited
  tapRow(QStringLiteral("43"));
  ASSERT_TRUE(waitUntil([&] { return shownTitle(state, "43") == "Programme 43"; }));
  EXPECT_TRUE(LogCapture::all().contains(
      QStringLiteral("Short guide request cancelled: The current channel changed")));
  // A cancelled request must leave no entry behind, because an empty cached guide would keep the
  // channel from being asked again.
  EXPECT_FALSE(state.epgCache().contains("42"));
  // Being overtaken is normal, so it must not be reported as a failed load.
  EXPECT_FALSE(LogCapture::all().contains(QStringLiteral("EPG load failed for stream 42")));
}

TEST_F(LiveTvScreenTest, RapidTapsOpenOneStreamForTheLastChannel) {
  const qsizetype opened = openedCount();
  openScreen();
  // The first channel has to be playing before the logs are cleared, or its own opening would be
  // counted among those of the taps.
  ASSERT_TRUE(waitForPreviewOf(QStringLiteral("41"), opened));
  LogCapture::clear();
  server.clearLog();
  tapRow(QStringLiteral("42"));
  // The timers fire while the wait below runs the event loop, so the three taps arrive at 0, 100
  // and 200 ms.
  QTimer::singleShot(100, [this] { tapRow(QStringLiteral("43")); });
  QTimer::singleShot(200, [this] { tapRow(QStringLiteral("44")); });
  // The log was cleared above, so any opening counts and the number before is 0.
  ASSERT_TRUE(waitForPreviewOf(QStringLiteral("44"), 0));
  EXPECT_EQ(LogCapture::startingWith(kOpening), QStringList{kOpening + QStringLiteral("44")});
  for (const QString& file : streamFiles()) EXPECT_EQ(file, QStringLiteral("44.ts"));
  EXPECT_EQ(screen->state().selectedChannel()->streamId, "44");
}

TEST_F(LiveTvScreenTest, SecondTapHandsTheChannelToTheLivePlayerAndClosingRestartsThePreview) {
  openScreen();
  LiveTvScreenState& state = screen->state();
  // The News category, searched down to one channel.
  inLoop([&] { startDetached(state.selectCategory(state.categories().first()), "test category"); });
  // The list's length is part of the condition because the load may not have begun yet: the News
  // category has three channels, the full list five.
  ASSERT_TRUE(waitUntil([&] { return !state.isLoading() && state.channels().size() == 3; }));
  inLoop([&] { screen->searchField()->setText(QStringLiteral("beta")); });
  ASSERT_EQ(streamIds(screen->guide()->channels()), QStringList{"42"});
  qsizetype opened = openedCount();
  // Another channel than 42 is selected at this point, so this first tap selects it and previews
  // it without a hand-off.
  tapRow(QStringLiteral("42"));
  ASSERT_TRUE(waitForPreviewOf(QStringLiteral("42"), opened));
  ASSERT_TRUE(waitUntil([&] { return shownTitle(state, "42") == "Programme 42"; }));

  // Starts as true, so the check below fails if the callback never ran as well as when the preview
  // was still playing.
  bool previewPlayingAtPush = true;
  players.onLive = [&](const LivePlayerRequest&) {
    previewPlayingAtPush = screen->previewPlayer()->isPlaying();
  };
  // The channel is now the selected one, which turns the same tap into a hand-off to the
  // full-screen player.
  tapRow(QStringLiteral("42"));
  ASSERT_TRUE(waitUntil([&] { return players.live.size() == 1; }));
  EXPECT_TRUE(LogCapture::all().contains(QStringLiteral("Open full screen player for: Beta News")));
  EXPECT_FALSE(previewPlayingAtPush);
  const LivePlayerRequest request = players.live.first();
  EXPECT_EQ(request.channel.streamId, "42");
  EXPECT_EQ(streamIds(request.channelList), (QStringList{"41", "42", "43"}));  // not the searched list
  // The position of 42 in the category's list of three. In the searched list it would have been 0,
  // which would make the player start on 41.
  EXPECT_EQ(request.startIndex, 1);
  EXPECT_EQ(request.title, "News");
  EXPECT_EQ(request.streamFormat, "ts");
  EXPECT_EQ(request.server, server.baseUrl());
  EXPECT_EQ(request.username, "demo");
  // The guide already on screen travels with the request, so the player can show it without asking
  // for it again.
  EXPECT_EQ(request.epgByStreamId, state.shownEpg());
  EXPECT_EQ(request.epgByStreamId.value("42").first().title, "Programme 42");
  ASSERT_TRUE(request.epgLoader);
  EXPECT_TRUE(state.isFullScreenOpen());

  // While the player is open the preview stays down, also across the background.
  screen->applyApplicationState(Qt::ApplicationInactive);
  screen->applyApplicationState(Qt::ApplicationActive);
  // Returning to the foreground would normally restart the preview. The pause lets its debounce
  // run out, so a wrong restart would show up in the checks that follow.
  pump(600);
  EXPECT_FALSE(screen->previewPlayer()->isPlaying());
  EXPECT_EQ(LogCapture::startingWith(kOpening + QStringLiteral("42")).size(), 1);

  // Closing the player restarts the preview of the selected channel.
  opened = openedCount();
  // Popping the player's page is what ends the hand-off; the test makes no further call to bring
  // the preview back.
  inLoop([&] { navigator()->pop(); });
  ASSERT_TRUE(waitForPreviewOf(QStringLiteral("42"), opened));
  EXPECT_FALSE(state.isFullScreenOpen());
  EXPECT_EQ(LogCapture::startingWith(kOpening + QStringLiteral("42")).size(), 2);

  // The player's title follows the choice: all channels and favourites.
  players.onLive = {};
  inLoop([&] { screen->searchField()->clear(); });
  // Clearing the search does not change the category, so the title is still its name. The two
  // choices below have no category and take their own titles.
  EXPECT_EQ(state.buildPlayerRequest(state.channels().first()).title, "News");
  inLoop([&] { startDetached(state.showFavourites(), "test favourites"); });
  ASSERT_TRUE(waitUntil([&] { return !state.isLoading() && state.favouritesMode(); }));
  EXPECT_EQ(state.buildPlayerRequest(state.channels().first()).title, "Favourite");
  inLoop([&] { startDetached(state.selectCategory(std::nullopt), "test all"); });
  ASSERT_TRUE(waitUntil([&] { return !state.isLoading() && !state.favouritesMode(); }));
  EXPECT_EQ(state.buildPlayerRequest(state.channels().first()).title, "All Channels");

  // A click on the preview card hands the selected channel over as well.
  QPointer<QWidget> card(screen->previewPane()->card());
  inLoop([card] {
    if (card) QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
  });
  ASSERT_TRUE(waitUntil([&] { return players.live.size() == 2; }));
  EXPECT_EQ(players.live.last().channel.streamId, state.selectedChannel()->streamId);
}

TEST_F(LiveTvScreenTest, ThePlayersGuideLoaderSharesTheCacheAndOutlivesNothing) {
  openScreen();
  LiveTvScreenState& state = screen->state();
  ASSERT_TRUE(waitUntil([&] { return state.epgCache().contains("41"); }));
  tapRow(QStringLiteral("41"));  // the selected channel: the hand-off
  ASSERT_TRUE(waitUntil([&] { return players.live.size() == 1; }));
  // A copy of the loader is kept, so it can still be called after the player's page and the screen
  // are gone.
  const ShortEpgLoader loader = players.live.first().epgLoader;

  // A cached channel comes without a request; a new one is fetched once and cached; a request
  // overtaken by the next channel is cancelled and not cached.
  EXPECT_EQ(waitForTask(loader(QStringLiteral("41"))).first().title, "Programme 41");
  EXPECT_EQ(epgRequests("41"), 1);
  setEpgDelay(QStringLiteral("43"), 20000);
  std::optional<QList<ShortEpgEntry>> slow;
  // The loader and the result's address are passed as parameters and not captured. A coroutine
  // copies its parameters into its own frame, while captures would die with the temporary lambda
  // as soon as the task first waits.
  startDetached(
      [](ShortEpgLoader load, std::optional<QList<ShortEpgEntry>>* out) -> QCoro::Task<> {
        QCoro::Task<QList<ShortEpgEntry>> loading = load(QStringLiteral("43"));
        *out = co_await loading;
      }(loader, &slow),
      "test slow loader");
  // Makes sure that the slow request is really under way before the next channel overtakes it.
  ASSERT_TRUE(waitUntil([&] { return epgRequests("43") == 1; }));
  EXPECT_EQ(waitForTask(loader(QStringLiteral("44"))).first().title, "Programme 44");
  // The limit of 10 seconds is half the server's delay, so a finished loader proves that the
  // request was cut short and not answered.
  ASSERT_TRUE(waitUntil([&] { return slow.has_value(); }, 10000));
  // A caller that was overtaken gets an empty list and no exception.
  EXPECT_TRUE(slow->isEmpty());
  EXPECT_TRUE(LogCapture::all().contains(
      QStringLiteral("Short guide request cancelled: The playing channel changed")));
  EXPECT_TRUE(state.epgCache().contains("44"));
  EXPECT_FALSE(state.epgCache().contains("43"));

  // Back on the screen, 44's guide comes from what the player's loader cached.
  inLoop([&] { navigator()->pop(); });
  // The screen must have left the full-screen state before the tap, so that the tap is handled as
  // a normal selection.
  ASSERT_TRUE(waitUntil([&] { return !state.isFullScreenOpen(); }));
  tapRow(QStringLiteral("44"));
  ASSERT_TRUE(waitUntil([&] { return shownTitle(state, "44") == "Programme 44"; }));
  // Still the one request the player's loader sent, which shows that both use the same cache.
  EXPECT_EQ(epgRequests("44"), 1);

  // Once the live TV screen is gone the loader answers empty, without a request.
  inLoop([&] { navigator()->pop(); });
  // The guarded pointer turns null when the page is destroyed, which is the state the loader has
  // to cope with here.
  ASSERT_TRUE(waitUntil([&] { return screen.isNull(); }));
  EXPECT_TRUE(waitForTask(loader(QStringLiteral("45"))).isEmpty());
  EXPECT_EQ(epgRequests("45"), 0);
}

TEST_F(LiveTvScreenTest, DisposalClosesTheGuideClient) {
  openScreen();
  LiveTvScreenState& state = screen->state();
  ASSERT_TRUE(waitUntil([&] { return state.epgCache().contains("41"); }));
  setEpgDelay(QStringLiteral("43"), 20000);
  std::optional<QList<ShortEpgEntry>> slow;
  // As in the test above, the coroutine gets what it needs as parameters. `slow` and the state
  // must outlive it, which the wait for a value below ensures.
  startDetached(
      [](LiveTvScreenState* s, std::optional<QList<ShortEpgEntry>>* out) -> QCoro::Task<> {
        QCoro::Task<QList<ShortEpgEntry>> loading = s->loadPlayerShortEpg(QStringLiteral("43"));
        *out = co_await loading;
      }(&state, &slow),
      "test slow guide");
  // Disposal has to meet a request that is already at the server, so its arrival is awaited first.
  ASSERT_TRUE(waitUntil([&] { return epgRequests("43") == 1; }));
  inLoop([&] { state.dispose(); });
  // The open request ends at once, and the closed client sends nothing more.
  ASSERT_TRUE(waitUntil([&] { return slow.has_value(); }, 10000));
  // Disposal ends the open request in the same way as an overtaken one, with an empty list.
  EXPECT_TRUE(slow->isEmpty());
  // The state object still exists, as its screen is open; it is just disposed. A call then answers
  // empty at once and sends nothing.
  EXPECT_TRUE(waitForTask(state.loadPlayerShortEpg(QStringLiteral("45"))).isEmpty());
  EXPECT_EQ(epgRequests("45"), 0);
}

TEST_F(LiveTvScreenTest, TheBackgroundStopsThePreviewAndKeepsTheGuide) {
  const qsizetype opened = openedCount();
  openScreen();
  const LiveTvScreenState& state = screen->state();
  ASSERT_TRUE(waitForPreviewOf(QStringLiteral("41"), opened));
  ASSERT_TRUE(waitUntil([&] { return shownTitle(state, "41") == "Programme 41"; }));

  struct Case {
    const char* name;
    std::function<void()> leave;
    std::function<void()> back;
  };
  // The app can go to the background in two ways, through the application's state and through the
  // window's. Both have to pause the preview and bring it back alike.
  const std::vector<Case> cases = {
      {"focus in another application", [&] { screen->applyApplicationState(Qt::ApplicationInactive); },
       [&] { screen->applyApplicationState(Qt::ApplicationActive); }},
      {"minimised window", [&] { window->setWindowState(Qt::WindowMinimized); },
       [&] { window->setWindowState(Qt::WindowNoState); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inLoop(c.leave);
    // Checked without a wait: the paused state is set while the change is being handled, whereas
    // the player may take a moment to stop.
    EXPECT_TRUE(state.isAppPaused());
    ASSERT_TRUE(waitUntil([&] { return !screen->previewPlayer()->isPlaying(); }));
    EXPECT_EQ(shownTitle(state, "41"), "Programme 41");
    // Taken while the preview is down, so an increase can come only from the return.
    const qsizetype before = openedCount();
    inLoop(c.back);
    EXPECT_FALSE(state.isAppPaused());
    ASSERT_TRUE(waitForPreviewOf(QStringLiteral("41"), before));
    EXPECT_EQ(shownTitle(state, "41"), "Programme 41");
  }
  // Two round trips to the background have not caused another guide request, since the answer was
  // complete before the first.
  EXPECT_EQ(epgRequests("41"), 1);

  // A guide request still running when the app leaves is dropped; it is asked again on return.
  setEpgDelay(QStringLiteral("42"), 20000);
  tapRow(QStringLiteral("42"));
  ASSERT_TRUE(waitUntil([&] { return epgRequests("42") == 1; }));
  // The message looked for below could also stem from an earlier change of channel, so the log is
  // emptied first.
  LogCapture::clear();
  screen->applyApplicationState(Qt::ApplicationInactive);
  EXPECT_TRUE(LogCapture::all().contains(
      QStringLiteral("Short guide request cancelled: The current channel changed")));
  // Set before the return, so the repeated request is answered at once. The first one has already
  // read its long delay and is not affected.
  setEpgDelay(QStringLiteral("42"), 0);
  screen->applyApplicationState(Qt::ApplicationActive);
  ASSERT_TRUE(waitUntil([&] { return shownTitle(state, "42") == "Programme 42"; }));
  // One request that was dropped on leaving and one sent on return.
  EXPECT_EQ(epgRequests("42"), 2);
}

TEST_F(LiveTvScreenTest, ABlockedAccountSelectsAndShowsTheGuideButPlaysNothing) {
  // The account is blocked before the screen opens, so even the preview of the first channel must
  // be refused.
  waitForTask(services->playbackBlock().markAccountBlocked(*accountStore().loadCurrentAccount()));
  openScreen();
  const LiveTvScreenState& state = screen->state();
  ASSERT_TRUE(waitForSnack(PlaybackBlockState::blockedNoticeText(false)));
  ASSERT_TRUE(waitUntil([&] { return shownTitle(state, "41") == "Programme 41"; }));
  tapRow(QStringLiteral("42"));
  ASSERT_TRUE(waitUntil([&] { return shownTitle(state, "42") == "Programme 42"; }));
  tapRow(QStringLiteral("42"));  // the selected one: no hand-off either
  // Leaves time for the debounce to run out. Without it the checks that nothing was opened would
  // pass before anything could have been.
  pump(600);
  EXPECT_TRUE(streamFiles().isEmpty());
  EXPECT_TRUE(players.live.isEmpty());
  EXPECT_TRUE(LogCapture::startingWith(kOpening).isEmpty());
  EXPECT_FALSE(screen->previewPlayer()->isPlaying());
}

TEST_F(LiveTvScreenTest, RemovingTheLastFavouriteEmptiesTheListGuideAndPreview) {
  openScreen();
  LiveTvScreenState& state = screen->state();
  // Counted before the click, as the favourite's preview can open while the list is still being
  // awaited.
  qsizetype opened = openedCount();
  test::click(screen->categoryPane()->favouritesEntry());
  ASSERT_TRUE(waitUntil([&] { return !state.isLoading() && state.favouritesMode(); }));
  EXPECT_EQ(streamIds(state.channels()), QStringList{"45"});
  EXPECT_TRUE(state.selectedIsFavourite());
  ASSERT_TRUE(waitForPreviewOf(QStringLiteral("45"), opened));
  ASSERT_TRUE(waitUntil([&] { return shownTitle(state, "45") == "Programme 45"; }));
  // The pane shows the channel's own category name, which is empty for 45, although its category
  // id belongs to Sport.
  EXPECT_EQ(screen->previewPane()->shownCategory(), "No category");

  test::click(screen->previewPane()->favouriteButton());
  // In favourites mode, taking away the mark removes the channel from the list itself. As it was
  // the last one, selection, guide and preview have nothing left to show.
  ASSERT_TRUE(waitUntil([&] { return state.channels().isEmpty(); }));
  EXPECT_FALSE(state.selectedChannel());
  EXPECT_TRUE(state.shownEpg().isEmpty());
  ASSERT_TRUE(waitUntil([&] { return !screen->previewPlayer()->isPlaying(); }));
  // The guide stays in place with no rows; it is not replaced by the retry view of a failed load.
  EXPECT_TRUE(screen->guide()->isVisible());
  EXPECT_TRUE(screen->guide()->channels().isEmpty());
  EXPECT_EQ(screen->previewPane()->shownName(), "Select a channel");
  EXPECT_EQ(countRows(QStringLiteral("SELECT COUNT(*) FROM channels WHERE is_favourite")), 0);

  // An empty category alike.
  inLoop([&] { startDetached(state.selectCategory(state.categories().first()), "test category"); });
  opened = openedCount();
  // A preview has to be playing before the empty category is chosen, or the check that it stops
  // would prove nothing.
  ASSERT_TRUE(waitForPreviewOf(QStringLiteral("41"), opened));
  // The last live category has no channels in the catalogue.
  inLoop([&] { startDetached(state.selectCategory(state.categories().last()), "test empty category"); });
  ASSERT_TRUE(waitUntil([&] { return !state.isLoading() && state.channels().isEmpty(); }));
  EXPECT_TRUE(state.shownEpg().isEmpty());
  ASSERT_TRUE(waitUntil([&] { return !screen->previewPlayer()->isPlaying(); }));
}

TEST_F(LiveTvScreenTest, AFailedChannelQueryOffersRetryWhichLoads) {
  const QString good = dir.filePath(QStringLiteral("good.sqlite"));
  // The intact copy is written under another name before the real file is broken, ready to be put
  // in its place.
  writeCatalogue(good);
  const QString file = Folders::documents() + QStringLiteral("/velmora.sqlite");
  // SQLite keeps recent writes in these side files. Left behind, they could be applied to the file
  // that replaces the database.
  for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
    QFile::remove(file + suffix);
  {
    QFile broken(file);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The content does not begin with SQLite's header, so the first query fails although the file
    // exists and can be opened.
    broken.write(QByteArray(4096, 'x'));
  }
  // The load is expected to fail, so the usual wait for its end is skipped and the Retry button is
  // awaited instead.
  openScreen(false);
  ASSERT_TRUE(waitUntil([&] { return screen->retryButton()->isVisible(); }));
  const LiveTvScreenState& state = screen->state();
  EXPECT_EQ(state.failedStep(), LiveTvScreenState::FailedStep::load);
  EXPECT_FALSE(screen->spinner()->isVisible());
  EXPECT_EQ(screen->retryButton()->text(), "Retry");
  EXPECT_TRUE(LogCapture::startingWith(QStringLiteral("Live TV: loading the channels failed:")).size() == 1);

  // QFile::copy does not overwrite an existing file, so the broken one has to go first.
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QFile::copy(good, file));
  test::click(screen->retryButton());
  // All five channels appear without a new screen, so Retry has to open the catalogue again and
  // not reuse the failed one.
  ASSERT_TRUE(waitUntil([&] { return !state.isLoading() && state.channels().size() == 5; }));
  EXPECT_FALSE(screen->retryButton()->isVisible());
  EXPECT_TRUE(screen->guide()->isVisible());
  EXPECT_EQ(state.selectedChannel()->streamId, "41");
}

TEST_F(LiveTvScreenTest, WithoutLiveChannelsTheGuideIsEmptyAndNothingIsAskedOrPlayed) {
  {
    auto database = createScreenDatabase();
    // The categories stay, so this is a catalogue with choices but no channel to select.
    waitForTask(database->rawExecute(QStringLiteral("DELETE FROM channels")));
    waitForTask(closeCatalogueDatabase(database));
  }
  openScreen();
  const LiveTvScreenState& state = screen->state();
  EXPECT_FALSE(state.selectedChannel());
  EXPECT_TRUE(screen->guide()->isVisible());
  EXPECT_TRUE(screen->guide()->channels().isEmpty());
  EXPECT_EQ(screen->previewPane()->shownName(), "Select a channel");
  pump(600);  // past the debounce: still nothing asked for
  // Counts every request to the server, so it rules out a guide, a stream and anything else.
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(LiveTvScreenTest, TheClockMovesTheGuideWindowWithoutAskingAgain) {
  // In place before the screen is made, so the very first window is computed from the set time.
  FakeClock clock;
  clock.setUtc(QDateTime(QDate(2026, 12, 17), QTime(14, 59, 30), Qt::UTC));
  openScreen();
  LiveTvScreenState& state = screen->state();
  ASSERT_TRUE(waitUntil([&] { return state.epgCache().contains("41"); }));
  EXPECT_EQ(ProgrammeGuideGeometry::windowStart(state.clockNow()),
            QDateTime(QDate(2026, 12, 17), QTime(14, 0)));
  // One minute later the hour has changed, so the window's start moves from 14:00 to 15:00.
  clock.setUtc(QDateTime(QDate(2026, 12, 17), QTime(15, 0, 30), Qt::UTC));
  // Called directly, so the test does not have to wait a real minute.
  state.tickClock();  // the 60-second tick
  EXPECT_EQ(ProgrammeGuideGeometry::windowStart(state.clockNow()),
            QDateTime(QDate(2026, 12, 17), QTime(15, 0)));
  EXPECT_EQ(formatClock12h(state.clockNow()), "3:00 PM");
  // Moving the window redraws the guide from what is cached and asks for nothing.
  EXPECT_EQ(epgRequests("41"), 1);
}

TEST_F(LiveTvScreenTest, TheLoaderTakesTheProvidersColoursTheAllowedFormatAndTheActiveHost) {
  AccountRecord account = *accountStore().loadCurrentAccount();
  // The two colours differ in form: one has a leading "#", the other has none and its key starts
  // with a capital. Both must be read, and both come out with full opacity in front: "#102030"
  // becomes 0xFF102030.
  account.serverDetails = Json{{"colors", {{"dark", "#102030"}, {"Theme", "A0B0C0"}}},
                               {"icon", server.baseUrl().toStdString() + "/logo.png"}};
  UserInfoResponse info;
  info.userInfo.auth = QStringLiteral("1");
  info.userInfo.status = QStringLiteral("Active");
  // "HLS" in the account's list has to be accepted as the stored "m3u8", or the format would fall
  // back to "ts".
  info.userInfo.allowedOutputFormats = {QStringLiteral("HLS"), QStringLiteral("ts")};
  // The stream server is the active host; the player API address is another one.
  waitForTask(accountStore().saveLoginResult(AccountLoginResult::succeeded(
      server.baseUrl() + QStringLiteral("/"),
      QStringLiteral("http://127.0.0.1:%1/player_api.php").arg(server.port()), account, info)));
  ASSERT_TRUE(prefs().setString(PreferenceKeys::liveStreamType, QStringLiteral("m3u8")));
  openScreen();
  const LiveTvScreenState& state = screen->state();
  EXPECT_EQ(state.darkColour(), 0xFF102030u);
  EXPECT_EQ(state.themeColour(), 0xFFA0B0C0u);
  EXPECT_EQ(state.providerLogoUrl(), server.baseUrl() + QStringLiteral("/logo.png"));
  EXPECT_EQ(state.streamFormat(), "m3u8");
  // The host was saved with a slash at its end, and the state gives it without one. Otherwise
  // stream addresses would get a double slash.
  EXPECT_EQ(state.serverAddress(), server.baseUrl());
  // The file ending shows which format was used. The server sends the same transport stream under
  // this name too, so the test waits for the request and not for playback.
  ASSERT_TRUE(waitUntil([&] { return streamFiles().contains(QStringLiteral("41.m3u8")); }));
  ASSERT_TRUE(waitUntil([&] { return shownTitle(state, "41") == "Programme 41"; }));
}

TEST_F(LiveTvScreenTest, TheBodyIsDividedByItsSizeAndTheGuidePaintsOnlyRowsInView) {
  {
    // Many more channels than rows in view.
    auto database = createScreenDatabase();
    std::vector<ChannelsCompanion> more;
    // Adds 300 channels to the five, so painting the whole list would be far above the limit
    // checked below.
    for (int i = 100; i < 400; ++i) {
      ChannelsCompanion c;
      c.streamId = QString::number(i);
      c.name = QStringLiteral("Channel %1").arg(i);
      c.categoryId = QStringLiteral("2");
      more.push_back(c);
    }
    waitForTask(database->insertAll(more));
    waitForTask(closeCatalogueDatabase(database));
  }
  openScreen();
  struct Case {
    int width, height, pane, preview, column, row;
  };
  for (const Case& c : {Case{968, 600, 220, 220, 280, 64}, Case{2000, 1200, 340, 336, 420, 90}}) {
    SCOPED_TRACE(c.width);
    // The window is made larger than the body on both sides, so it leaves room for the size set on
    // the next line.
    window->resize(c.width + 400, c.height + 400);
    screen->body()->resize(c.width, c.height);  // a shown widget gets its resize event at once
    EXPECT_EQ(screen->categoryPane()->width(), c.pane);
    EXPECT_EQ(screen->previewPane()->height(), c.preview);
    // The preview starts after the category pane and a gap of 14: at 220 wide, that is 234.
    EXPECT_EQ(screen->previewPane()->x(), c.pane + 14);
    EXPECT_EQ(screen->guide()->channelColumnWidth(), c.column);
    EXPECT_EQ(screen->guide()->rowHeight(), c.row);
    // repaint draws at once and not at some later event, so the painted rows read below belong to
    // this size.
    screen->guide()->viewport()->repaint();
    // The height below the 44-pixel ruler divided by the row height gives the whole rows. Two more
    // allow for the division's remainder and for a row cut off at an edge.
    const int inView = (screen->guide()->viewport()->height() - 44) / c.row + 2;
    EXPECT_GT(screen->guide()->lastPaintedRows().second, 0);
    EXPECT_LE(screen->guide()->lastPaintedRows().second, inView);
  }
}

TEST_F(LiveTvScreenTest, RightToLeftPutsThePaneAndTheChannelColumnOnTheStartSide) {
  // Set before the screen opens, so it is laid out from right to left from the start.
  appLanguage().set(QStringLiteral("ar"));
  openScreen();
  ASSERT_TRUE(screen->isRightToLeft());
  screen->body()->resize(968, 600);
  // The pane's left edge is at 748, which puts it flush with the right side. The preview takes the
  // rest from 0, so 734 wide after the gap.
  EXPECT_EQ(screen->categoryPane()->x(), 968 - 220);
  EXPECT_EQ(screen->previewPane()->x(), 0);
  EXPECT_EQ(screen->previewPane()->width(), 968 - 220 - 14);
  ProgrammeGuideView* guide = screen->guide();
  ASSERT_TRUE(guide->isRightToLeft());
  // The timeline takes the left part: the now line lies within it.
  const std::optional<double> x = guide->nowIndicatorX();
  ASSERT_TRUE(x);
  EXPECT_GE(*x, 0);
  EXPECT_LE(*x, guide->viewport()->width() - guide->channelColumnWidth());
  // The expected title comes from the translations, so the check does not depend on the wording.
  EXPECT_EQ(screen->state().buildPlayerRequest(screen->state().channels().first()).title,
            Translations(QStringLiteral("ar")).allChannels());
}

// The now pill and line as painted: rendered at 5:19 PM (19 of the window's 300 minutes) into an
// image, in both directions; the timeline is left of the channel column right to left.
TEST(ProgrammeGuidePainting, TheNowLineIsPaintedInTheTimelineAtTheClockTime) {
  const QColor theme(0, 200, 255);
  // Adds up the differences of the three colour channels and accepts a small sum, so slightly
  // blended pixels still count as the theme colour.
  const auto isTheme = [&](QRgb pixel) {
    return qAbs(qRed(pixel) - theme.red()) + qAbs(qGreen(pixel) - theme.green()) +
               qAbs(qBlue(pixel) - theme.blue()) <
           24;
  };
  const int width = 1000;
  const int column = 280;
  const double timeline = width - column;
  struct Case {
    Qt::LayoutDirection direction;
    double timelineLeft;
    bool switchedWhileShown = false;  // the language changed while the guide was on screen
  };
  for (const Case& c : {Case{Qt::LeftToRight, double(column)}, Case{Qt::RightToLeft, 0.0},
                        Case{Qt::RightToLeft, 0.0, true}}) {
    SCOPED_TRACE(c.direction == Qt::RightToLeft ? "right to left" : "left to right");
    SCOPED_TRACE(c.switchedWhileShown ? "switched while shown" : "from the start");
    QWidget top;
    // In the third case the window starts in the opposite direction and is turned after it has
    // been shown.
    top.setLayoutDirection(c.switchedWhileShown ? Qt::LeftToRight : c.direction);
    auto* guide = new ProgrammeGuideView(nullptr, &top);
    QList<Channel> channels;
    for (const char* name : {"One", "Two", "Three"}) {
      Channel channel;
      channel.id = channels.size() + 1;
      channel.streamId = QString::number(channel.id);
      channel.name = QString::fromLatin1(name);
      channels << channel;
    }
    guide->setChannels(channels);
    guide->setSizes(column, 64);
    guide->setThemeColour(theme);
    guide->setClock(QDateTime(QDate(2026, 12, 17), QTime(17, 19)));
    guide->setGeometry(0, 0, width, 400);
    top.resize(width, 400);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    if (c.switchedWhileShown) {
      // Paints once from left to right before the switch, so anything kept from that first layout
      // would show up in the wrong place below.
      guide->viewport()->repaint();
      top.setLayoutDirection(c.direction);
    }
    // The expected positions are worked out from the full width, so nothing such as a scroll bar
    // may take part of it.
    ASSERT_EQ(guide->viewport()->width(), width);

    QImage image(guide->viewport()->size(), QImage::Format_ARGB32);
    // A new QImage has undefined content, so it is filled first; black is far enough from the
    // theme colour not to be counted.
    image.fill(Qt::black);
    guide->viewport()->render(&image);
    // Scans one line of pixels from left to right, so the first and last entries are the ends of
    // the coloured span.
    const auto themeXs = [&](int y) {
      QList<int> xs;
      for (int x = 0; x < image.width(); ++x)
        if (isTheme(image.pixel(x, y))) xs << x;
      return xs;
    };
    // The pill (half-way down the 44 px ruler) starts at the column's left edge.
    const double left = c.timelineLeft + 19.0 / 300.0 * timeline - 1;
    // The timeline is 1000 - 280 = 720 wide, and 19 of 300 minutes are 45.6 pixels. Less one, the
    // pill starts near 324.6 from left to right and near 44.6 from right to left, because the
    // hours run rightwards in both directions.
    const QList<int> pill = themeXs(LiveTvLayout::kHourRulerHeight / 2);
    ASSERT_FALSE(pill.isEmpty());
    EXPECT_NEAR(pill.first(), left, 2);
    // The line crosses every row within the pill's span, never over the channel column; above
    // the logos, nothing else in a row is painted in the theme colour.
    for (int row = 0; row < 3; ++row) {
      // Four pixels below the row's top is still above the channel's logo.
      const QList<int> line = themeXs(guide->rowRect(row).top() + 4);
      ASSERT_FALSE(line.isEmpty()) << row;
      EXPECT_GE(line.first(), pill.first()) << row;
      EXPECT_LE(line.last(), pill.last()) << row;
      // Together with the next check this keeps the line inside the timeline. From right to left
      // the channel column begins at 720, where the timeline ends.
      EXPECT_GE(line.first(), c.timelineLeft) << row;
      EXPECT_LT(line.last(), c.timelineLeft + timeline) << row;
    }
  }
}

}  // namespace
}  // namespace torvane::test

namespace torvane::test {
namespace {

// The app's preview, a player whose picture needs a view, on a platform without OpenGL (the
// offscreen one here): the page lists its channels and shows the guide, and plays nothing.
TEST_F(LiveTvScreenTest, WithoutAPictureThePageHasNoPreviewButItsChannelsAndGuide) {
  // Repeats the steps of openScreen, because that helper uses the headless player and this test
  // needs the one that draws into a view.
  firstPage = new QWidget;
  startApp(firstPage);
  PreviewPlayerFactory factory = videoViewPreviewFactory();
  screen = new LiveTvScreen(*services, players, factory);
  inLoop([this] { navigator()->open(screen); });
  ASSERT_TRUE(waitUntil([this] { return screen && !screen->state().isLoading(); }, 15000));
  const LiveTvScreenState& state = screen->state();
  EXPECT_EQ(streamIds(state.channels()), (QStringList{"41", "42", "43", "44", "45"}));
  EXPECT_TRUE(waitUntil([&] { return shownTitle(state, "41") == "Programme 41"; }));
  // With no player made, the fixture's waits for a preview cannot be used here, as they read
  // through this pointer.
  EXPECT_EQ(screen->previewPlayer(), nullptr);
  tapRow(QStringLiteral("42"));
  pump(800);                             // past the debounce
  EXPECT_TRUE(streamFiles().isEmpty());  // no stream without a picture
  // Selecting a channel must work without a preview, so the tap still moves the selection.
  EXPECT_EQ(state.selectedChannel()->streamId, "42");
  // The card must not keep an empty video view in the place of the missing picture.
  EXPECT_EQ(screen->previewPane()->card()->findChild<VideoView*>(), nullptr);
}

}  // namespace
}  // namespace torvane::test
