/*
 * Checks the state that says whether the current account may play, and the guard that stops a
 * player when it may not. The state has a stored flag per account and one published value for the
 * current account, holding its key, blocked and offline. Marks and restores are coroutine tasks
 * that write or read the flag first and publish afterwards, so a reset or a new generation can
 * overtake them. Tests start tasks, sometimes before awaiting earlier ones, and compare the stored
 * flag with the published value. The guard listens both to this state and to the player's own
 * signal.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <QSignalSpy>
#include <stdexcept>

#include "accounts/account_keys.h"
#include "accounts/playback_block_state.h"
#include "accounts_test_support.h"
#include "support/await.h"

namespace torvane {

// A stand-in for an engine player: it announces whether it plays and counts its stops.
class FakePlayer : public QObject {
  Q_OBJECT

 public:
  // Counts stop attempts, including those that then throw.
  int stops = 0;
  bool throwOnStop = false;
  void stop() {
    ++stops;
    if (throwOnStop) throw std::runtime_error("engine gone");
  }

 Q_SIGNALS:
  // The body of this signal is generated by moc. As the class is declared in a .cpp file, the .moc
  // include at the end is needed to link it.
  void playingChanged(bool playing);
};

namespace {

using test::waitForTask;

class PlaybackBlockTest : public test::AccountsTest {
 protected:
  PlaybackBlockState& state() { return blockState(); }
  // The two accounts differ in server and user name, and the tests rely on them having separate
  // preference keys.
  AccountRecord alice_ = test::directAccount(QStringLiteral("http://a"), QStringLiteral("alice"));
  AccountRecord bob_ = test::directAccount(QStringLiteral("http://b"), QStringLiteral("bob"));
};

TEST_F(PlaybackBlockTest, AFlagThatCannotBeStoredIsNeverAnnounced) {
  const struct {
    const char* name;
    bool storedBlocked;  // the flag before, and so the value restored
    bool markBlocked;    // the write that fails
  } cases[] = {{"block", false, true}, {"unblock", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left the preferences read-only, which would make the setup write fail.
    prefs().setReadOnly(false);
    EXPECT_TRUE(prefs().setBool(playbackBlockedKey(accountKey(alice_)), c.storedBlocked));
    waitForTask(state().restoreAccountBlockState(alice_));
    prefs().setReadOnly(true);
    // Attached after the restore, so it counts just what the failing mark announces.
    QSignalSpy announced(&state(), &PlaybackBlockState::valueChanged);
    QCoro::Task<> marking =
        c.markBlocked ? state().markAccountBlocked(alice_) : state().markAccountUnblocked(alice_, false);
    // The write error comes out when the task is awaited. As nothing is published before a
    // successful write, the old value still stands.
    EXPECT_THROW(waitForTask(std::move(marking)), PreferencesWriteError);
    EXPECT_EQ(announced.size(), 0);
    EXPECT_EQ(state().isPlaybackBlocked(), c.storedBlocked);
  }
}

TEST_F(PlaybackBlockTest, RestoreReadsTheStoredFlagAndResetOvertakesIt) {
  EXPECT_TRUE(prefs().setBool(playbackBlockedKey(accountKey(alice_)), true));
  waitForTask(state().restoreAccountBlockState(alice_));
  EXPECT_EQ(state().value(), (AccountPlaybackState{accountKey(alice_), true, false}));

  // The reset runs after the restore was started but before it is awaited. The late result must be
  // dropped, or bob would become current again.
  auto restoring = state().restoreAccountBlockState(bob_);
  state().resetPlaybackBlockState();
  waitForTask(std::move(restoring));
  EXPECT_EQ(state().value(), AccountPlaybackState{});
}

TEST_F(PlaybackBlockTest, MarkBlockedPublishesOnlyForTheCurrentAccount) {
  waitForTask(state().restoreAccountBlockState(alice_));
  int announcements = 0;
  QObject::connect(&state(), &PlaybackBlockState::valueChanged, &state(), [&] { ++announcements; });

  // The flag of an account that is not current is stored, but neither the value nor the signal
  // changes.
  waitForTask(state().markAccountBlocked(bob_));
  EXPECT_EQ(prefs().getBool(playbackBlockedKey(accountKey(bob_))), true);
  EXPECT_FALSE(state().isPlaybackBlocked());
  EXPECT_EQ(announcements, 0);

  waitForTask(state().markAccountBlocked(alice_));
  EXPECT_EQ(state().value(), (AccountPlaybackState{accountKey(alice_), true, false}));
  EXPECT_EQ(announcements, 1);

  // Unblocking publishes whichever account was current; the stored flag follows.
  waitForTask(state().markAccountUnblocked(bob_, false));
  EXPECT_EQ(state().value(), (AccountPlaybackState{accountKey(bob_), false, false}));
  EXPECT_EQ(prefs().getBool(playbackBlockedKey(accountKey(bob_))), false);
}

// The true passed to markAccountUnblocked raises the generation during the call itself, before the
// task is awaited. The block mark began under the older number, so neither its flag nor its value
// may survive, although it is awaited first.
TEST_F(PlaybackBlockTest, ANewGenerationDropsStaleMarks) {
  waitForTask(state().restoreAccountBlockState(alice_));
  const quint64 before = state().generation();
  auto staleBlock = state().markAccountBlocked(alice_);
  auto unblock = state().markAccountUnblocked(alice_, true);
  EXPECT_EQ(state().generation(), before + 1);
  waitForTask(std::move(staleBlock));
  waitForTask(std::move(unblock));
  EXPECT_FALSE(state().isPlaybackBlocked());
  EXPECT_EQ(prefs().getBool(playbackBlockedKey(accountKey(alice_))), false);

  // Without a new generation an unblock does not overtake; a reset does.
  auto unblockSame = state().markAccountUnblocked(alice_, false);
  state().resetPlaybackBlockState();
  waitForTask(std::move(unblockSame));
  EXPECT_EQ(state().value(), AccountPlaybackState{});
  // No step of this test marks bob, so no entry may exist under his key.
  EXPECT_FALSE(prefs().contains(playbackBlockedKey(accountKey(bob_))));
}

TEST_F(PlaybackBlockTest, OfflineOnlyForTheCurrentAccountAndPlaybackStaysAllowed) {
  waitForTask(state().restoreAccountBlockState(alice_));
  // An offline mark for another account is ignored without an error.
  state().markAccountOffline(bob_);
  EXPECT_FALSE(state().value().offline);
  state().markAccountOffline(alice_);
  EXPECT_EQ(state().value(), (AccountPlaybackState{accountKey(alice_), false, true}));

  // Offline alone does not block, so playback is allowed and the sink stays unused.
  QStringList notices;
  EXPECT_TRUE(state().ensurePlaybackAllowed(false, [&](const QString& text) { notices << text; }));
  EXPECT_TRUE(notices.isEmpty());
}

TEST_F(PlaybackBlockTest, EnsurePlaybackAllowedRefusesWithTheNoticeWhileBlocked) {
  EXPECT_TRUE(prefs().setBool(playbackBlockedKey(accountKey(alice_)), true));
  waitForTask(state().restoreAccountBlockState(alice_));
  QStringList notices;
  const auto sink = [&](const QString& text) { notices << text; };
  // The first argument selects the language of the notice: false gives the English text, true the
  // Arabic one, in the order compared below.
  EXPECT_FALSE(state().ensurePlaybackAllowed(false, sink));
  EXPECT_FALSE(state().ensurePlaybackAllowed(true, sink));
  EXPECT_FALSE(state().ensurePlaybackAllowed(false));  // no snack-bar host: no message
  EXPECT_EQ(
      notices,
      (QStringList{
          QStringLiteral("Your subscription is inactive. Playback is blocked; saved content is retained."),
          QStringLiteral("الاشتراك غير نشط. التشغيل متوقف، ومحتواك المحفوظ ما زال موجودًا.")}));
}

TEST_F(PlaybackBlockTest, GuardStopsAtOnceWhenAlreadyBlocked) {
  EXPECT_TRUE(prefs().setBool(playbackBlockedKey(accountKey(alice_)), true));
  waitForTask(state().restoreAccountBlockState(alice_));
  FakePlayer player;
  // A guard attached while the account is blocked stops the player during the call, giving the
  // first stop. A start signal gives the second; playing false adds none.
  auto detach = guardPlayerPlayback(state(), &player, &FakePlayer::playingChanged, [&] { player.stop(); });
  EXPECT_EQ(player.stops, 1);
  Q_EMIT player.playingChanged(true);
  EXPECT_EQ(player.stops, 2);
  Q_EMIT player.playingChanged(false);
  EXPECT_EQ(player.stops, 2);
  detach();
  Q_EMIT player.playingChanged(true);
  EXPECT_EQ(player.stops, 2);
  detach();  // twice is harmless
}

TEST_F(PlaybackBlockTest, GuardStopsOnBlockAndOnAccountSwitchUntilDetached) {
  waitForTask(state().restoreAccountBlockState(alice_));
  FakePlayer player;
  player.throwOnStop = true;  // failures of the stop action are ignored
  auto detach = guardPlayerPlayback(state(), &player, &FakePlayer::playingChanged, [&] { player.stop(); });
  Q_EMIT player.playingChanged(true);
  // The account is not blocked, so a start is let through.
  EXPECT_EQ(player.stops, 0);

  waitForTask(state().markAccountBlocked(alice_));
  EXPECT_EQ(player.stops, 1);
  waitForTask(state().markAccountUnblocked(alice_, true));
  // Unblocking the same account does not stop the player, even with a new generation.
  EXPECT_EQ(player.stops, 1);

  // Another account becomes current: stop, and stop again on every start.
  waitForTask(state().markAccountUnblocked(bob_, true));
  // Bob is not blocked. The guard stays bound to alice, who was current when it was attached, so a
  // switch alone stops playback.
  EXPECT_EQ(player.stops, 2);
  Q_EMIT player.playingChanged(true);
  EXPECT_EQ(player.stops, 3);

  detach();
  // The reset takes away the current account, which without detach would count as a switch.
  state().resetPlaybackBlockState();
  Q_EMIT player.playingChanged(true);
  EXPECT_EQ(player.stops, 3);
}

TEST_F(PlaybackBlockTest, GuardOutlivedByItsPlayerIsSafe) {
  waitForTask(state().restoreAccountBlockState(alice_));
  // Declared outside the block so that it outlives the player and can be called after the player
  // is gone.
  PlaybackGuardDetach detach;
  {
    FakePlayer player;
    // The action refers to the player by reference, so it must not run once the block ends. The
    // guard therefore has to drop its watch on the state when the player is destroyed.
    detach = guardPlayerPlayback(state(), &player, &FakePlayer::playingChanged, [&] { player.stop(); });
  }
  waitForTask(state().markAccountBlocked(alice_));  // the watch went with the player
  detach();
}

}  // namespace
}  // namespace torvane

#include "playback_block_state_test.moc"
