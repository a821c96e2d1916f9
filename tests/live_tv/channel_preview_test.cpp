// The preview chain on the real engine (headless) against streams served on 127.0.0.1.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <memory>

#include "accounts/account_record.h"
#include "accounts/playback_block_state.h"
#include "library/preview/channel_preview.h"
#include "live_tv/log_capture.h"
#include "platform/async.h"
#include "platform/preferences_store.h"
#include "player/video_player.h"
#include "support/await.h"
#include "support/http_test_server.h"
#include "support/temp_home.h"
#include "support/test_media.h"

namespace torvane {
namespace {

using test::LogCapture;

// The stream's id follows this prefix in the log, so the matching entries tell how many openings
// were tried and for which channels.
const QString kOpening = QStringLiteral("▶️ Opening live preview for stream ");

// Only the id and the name are set. An empty id therefore gives a channel from which no address
// can be built.
Channel channel(const QString& streamId) {
  Channel c;
  c.streamId = streamId;
  c.name = QStringLiteral("Channel ") + streamId;
  return c;
}

// Keeps the event loop running while it waits, which the player's signals and the preview's tasks
// need, and returns false once the time is up.
bool waitFor(const std::function<bool()>& condition, int ms = 30000) {
  return QTest::qWaitFor(condition, ms);
}

class ChannelPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every live path gets the same media file, so the file name asked for is what tells one
    // channel from another.
    server.get("^/live/.*", test::HttpTestServer::file(test::testMedia().ts.toStdString()));
    // The account is current before the preview registers with the block (as after sign-in).
    account.userName = QStringLiteral("u");
    account.dnsUrl = server.baseUrl();
    account.providerCode = server.baseUrl();
    test::waitForTask(block.markAccountUnblocked(account, true));
    player =
        std::make_unique<VideoPlayer>(VideoPlayer::Config{QStringLiteral("null"), QStringLiteral("null")});
    ASSERT_TRUE(player->isValid()) << player->failure().toStdString();
    // The permission is read through the lambda at the time of a request, so a test can change
    // `allowed` after the preview has been made.
    preview = std::make_unique<ChannelPreview>(player.get(), block, prefs, [this] { return allowed; });
    preview->setAccess({server.baseUrl(), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("ts")});
  }

  void TearDown() override {
    // The order matters: the preview holds a plain pointer to the player. It is disposed first,
    // its detached tasks are given time to end, and then it is destroyed before the player.
    preview->dispose();
    EXPECT_TRUE(waitForDetachedTasks(30000));
    preview.reset();
    player.reset();
  }

  // The stream files asked for, in order ("42.ts", ...).
  QStringList streamFiles() const {
    QStringList files;
    for (const auto& request : server.requests()) {
      const QString path = QString::fromStdString(request.path);
      // The last part of the path is kept, so a path ending in "/42.ts" is listed as "42.ts".
      if (path.startsWith(QStringLiteral("/live/"))) files << path.section(QLatin1Char('/'), -1);
    }
    return files;
  }

  // Requests `streamId` and waits until it plays.
  void play(const QString& streamId) {
    // This log line names no channel and an earlier preview may have written it already, and the
    // player may still be playing the previous stream. A count higher than before, together with a
    // playing player, marks the new opening.
    const QString opened = QStringLiteral("▶️ Live preview opened as ts");
    const qsizetype before = LogCapture::all().count(opened);
    startDetached(preview->start(channel(streamId)), "test preview");
    ASSERT_TRUE(waitFor([&] { return LogCapture::all().count(opened) > before && player->isPlaying(); }));
  }

  LogCapture logs;
  test::TempDir dir;
  // The block keeps using this store, so the store is declared before it and destroyed after it.
  PreferencesStore prefs{dir.filePath(QStringLiteral("preferences.sqlite"))};
  PlaybackBlockState block{prefs};
  AccountRecord account;
  test::HttpTestServer server;
  std::unique_ptr<VideoPlayer> player;
  std::unique_ptr<ChannelPreview> preview;
  bool allowed = true;
};

TEST_F(ChannelPreviewTest, RapidDebouncedRequestsOpenOnlyTheLastChannel) {
  // The second argument asks for the debounce. B, C and D follow each other at 0, 100 and 200 ms,
  // so each later request replaces one that is still waiting.
  startDetached(preview->start(channel(QStringLiteral("B")), true), "tap B");
  QTimer::singleShot(100,
                     [&] { startDetached(preview->start(channel(QStringLiteral("C")), true), "tap C"); });
  QTimer::singleShot(200,
                     [&] { startDetached(preview->start(channel(QStringLiteral("D")), true), "tap D"); });
  ASSERT_TRUE(waitFor([&] { return player->isPlaying(); }));
  // The overtaken tasks must have ended as well, or one of them could still open a stream after
  // the log is read.
  ASSERT_TRUE(waitFor([&] { return runningDetachedTasks() == 0; }));
  EXPECT_EQ(LogCapture::startingWith(kOpening), QStringList{kOpening + QStringLiteral("D")});
  // The loop below would pass on an empty list, so at least one request has to be shown first.
  EXPECT_FALSE(streamFiles().isEmpty());
  for (const QString& file : streamFiles()) EXPECT_EQ(file, QStringLiteral("D.ts"));
}

TEST_F(ChannelPreviewTest, AChannelWithoutAnAddressStopsTheOneThatPlays) {
  play(QStringLiteral("42"));
  const quint64 before = preview->generation();
  test::waitForTask(preview->start(channel(QString())));  // no stream id, no direct source
  EXPECT_TRUE(
      LogCapture::all().contains(QStringLiteral("❌ Preview URL is empty or preview request was cancelled")));
  // The refused request still counts as a newer one, which is what takes the player away from
  // channel 42.
  EXPECT_GT(preview->generation(), before);
  EXPECT_TRUE(waitFor([&] { return !player->isPlaying(); }));
}

TEST_F(ChannelPreviewTest, PlayerErrorsAfterOpeningStopThePreviewOnceWithoutRetry) {
  play(QStringLiteral("42"));
  const quint64 generation = preview->generation();
  // The engine may ask for a file more than once while opening it, so the count is compared with
  // this one and not with 1.
  const qsizetype requests = streamFiles().size();
  // The first error abandons the preview and reports it; the second finds nothing left to abandon
  // and must add neither a report nor a retry.
  Q_EMIT player->errorOccurred(QStringLiteral("demuxer failed"));
  Q_EMIT player->errorOccurred(QStringLiteral("demuxer failed"));
  // Waiting for this stop also waits for the one the error started, so the player can be checked
  // straight away.
  test::waitForTask(preview->stop());  // after the abandon's link
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(LogCapture::startingWith(QStringLiteral("❌ Preview stream ")),
            QStringList{QStringLiteral("❌ Preview stream 42 failed (request %1)").arg(generation)});
  EXPECT_EQ(LogCapture::startingWith(kOpening).size(), 1);
  EXPECT_EQ(streamFiles().size(), requests);

  // The next request opens again and a new failure is reported again.
  play(QStringLiteral("43"));
  Q_EMIT player->errorOccurred(QStringLiteral("demuxer failed"));
  // Read right after the signal without a wait, so the failure has to be logged while the signal
  // is being handled.
  EXPECT_EQ(LogCapture::startingWith(QStringLiteral("❌ Preview stream ")).size(), 2);
}

TEST_F(ChannelPreviewTest, RefusedWhileBlockedAndStoppedWhenTheAccountGetsBlocked) {
  allowed = false;
  test::waitForTask(preview->start(channel(QStringLiteral("42"))));
  EXPECT_TRUE(streamFiles().isEmpty());
  EXPECT_TRUE(LogCapture::startingWith(kOpening).isEmpty());

  allowed = true;
  play(QStringLiteral("42"));
  // `allowed` stays true here: the stop has to come from the block's own notice about the account
  // and not from the check made at a start.
  test::waitForTask(block.markAccountBlocked(account));
  EXPECT_TRUE(waitFor([&] { return !player->isPlaying(); }));
}

TEST_F(ChannelPreviewTest, PauseAndHandOffSuspendThePreview) {
  play(QStringLiteral("42"));
  // True means that the state changed. A second pause, like a second resume below, returns false
  // and has no effect.
  ASSERT_TRUE(preview->pause());
  EXPECT_FALSE(preview->pause());
  EXPECT_TRUE(waitFor([&] { return !player->isPlaying(); }));
  test::waitForTask(preview->start(channel(QStringLiteral("43"))));  // while paused: nothing opens
  EXPECT_EQ(LogCapture::startingWith(kOpening).size(), 1);
  ASSERT_TRUE(preview->resume());
  EXPECT_FALSE(preview->resume());
  LogCapture::clear();
  play(QStringLiteral("43"));

  // A hand-off also begins once. The preview then refuses new channels until endHandOff, so 44 is
  // ignored in between and opens afterwards.
  ASSERT_TRUE(preview->beginHandOff());
  EXPECT_FALSE(preview->beginHandOff());
  EXPECT_TRUE(test::waitForTask(preview->stopForHandOff()));
  EXPECT_FALSE(player->isPlaying());
  test::waitForTask(preview->start(channel(QStringLiteral("44"))));  // behind the full-screen player
  EXPECT_FALSE(LogCapture::all().contains(kOpening + QStringLiteral("44")));
  preview->endHandOff();
  play(QStringLiteral("44"));
}

}  // namespace
}  // namespace torvane
