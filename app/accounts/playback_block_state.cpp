/*
 * Holds the current account's playback block, keeps it in step with the stored flag and makes
 * guarded players stop. The restore and mark coroutines note the generation, yield to the event
 * loop, and go on only if the object still exists and no newer generation began; then they read or
 * write the flag and publish. Publishing emits `valueChanged`, which drives the player watches. A
 * reset or restore starts a new generation, so operations still waiting give up.
 */
#include "accounts/playback_block_state.h"

#include <QCoroTimer>
#include <chrono>

#include "accounts/account_keys.h"
#include "platform/preferences_store.h"

namespace torvane {

PlaybackBlockState::PlaybackBlockState(PreferencesStore& prefs, QObject* parent)
    : QObject(parent), prefs_(prefs) {
  qRegisterMetaType<AccountPlaybackState>();
}

void PlaybackBlockState::publish(AccountPlaybackState value) {
  value_ = std::move(value);
  Q_EMIT valueChanged(value_);
}

QCoro::Task<> PlaybackBlockState::yieldOnce() {
  co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

void PlaybackBlockState::resetPlaybackBlockState() {
  ++generation_;
  publish({});
}

QCoro::Task<> PlaybackBlockState::restoreAccountBlockState(AccountRecord account) {
  const quint64 seen = ++generation_;
  const QString key = accountKey(account);
  // The object may be deleted while the coroutine is suspended. The QPointer then reads null, and
  // it is tested before any member is touched.
  QPointer<PlaybackBlockState> self(this);
  co_await yieldOnce();
  if (!self || generation_ != seen) co_return;
  const bool blocked = prefs_.getBool(playbackBlockedKey(key)).value_or(false);
  publish({key, blocked, false});
}

QCoro::Task<> PlaybackBlockState::markAccountBlocked(AccountRecord account) {
  const quint64 seen = generation_;
  const QString key = accountKey(account);
  QPointer<PlaybackBlockState> self(this);
  co_await yieldOnce();
  if (!self || generation_ != seen) co_return;
  // Announced only once stored: the flag is what the next start believes.
  if (!prefs_.setBool(playbackBlockedKey(key), true)) throw PreferencesWriteError();
  if (generation_ == seen && value_.accountKey == key) publish({key, true, false});
}

QCoro::Task<> PlaybackBlockState::markAccountUnblocked(AccountRecord account, bool startNewGeneration) {
  // Raised before the snapshot, so this call stays valid while older waiting ones are dropped: 4
  // becomes 5, `seen` is 5, and a restore that saw 4 returns without publishing.
  if (startNewGeneration) ++generation_;
  const quint64 seen = generation_;
  const QString key = accountKey(account);
  QPointer<PlaybackBlockState> self(this);
  co_await yieldOnce();
  if (!self || generation_ != seen) co_return;
  if (!prefs_.setBool(playbackBlockedKey(key), false)) throw PreferencesWriteError();
  if (generation_ == seen) publish({key, false, false});
}

void PlaybackBlockState::markAccountOffline(const AccountRecord& account) {
  const QString key = accountKey(account);
  // Carries `blocked` over, so losing the connection does not lift a block.
  if (value_.accountKey == key) publish({key, value_.blocked, true});
}

QString PlaybackBlockState::blockedNoticeText(bool usesArabic) {
  return usesArabic ? QStringLiteral("الاشتراك غير نشط. التشغيل متوقف، ومحتواك المحفوظ ما زال موجودًا.")
                    : QStringLiteral(
                          "Your subscription is inactive. Playback is blocked; saved content is retained.");
}

bool PlaybackBlockState::ensurePlaybackAllowed(bool usesArabic, const PlaybackNoticeSink& notice) const {
  if (!value_.blocked) return true;
  if (notice) notice(blockedNoticeText(usesArabic));
  return false;
}

PlaybackBlockState::PlayerWatch* PlaybackBlockState::watchPlayer(std::function<void()> stopAction,
                                                                 QObject* player) {
  auto* watch = new PlayerWatch(this, std::move(stopAction), player);
  // `watch` is the connection's context object, so deleting it, directly or with its player, also
  // ends the connection and the lambda cannot run on a dead pointer.
  connect(this, &PlaybackBlockState::valueChanged, watch, [watch]() {
    if (watch->mustStop()) watch->onPlaying(true);
  });
  // The signal reports later values only, so a block already in force has to be applied here.
  if (value_.blocked) watch->onPlaying(true);
  return watch;
}

// The key is taken once, at creation: a player started under one account must stop when another
// key, or the empty one after a reset, is published.
PlaybackBlockState::PlayerWatch::PlayerWatch(PlaybackBlockState* state, std::function<void()> stopAction,
                                             QObject* parent)
    : QObject(parent), state_(state), key_(state->value().accountKey), stopAction_(std::move(stopAction)) {}

bool PlaybackBlockState::PlayerWatch::mustStop() const {
  if (!state_) return false;
  const AccountPlaybackState value = state_->value();
  return value.blocked || value.accountKey != key_;
}

void PlaybackBlockState::PlayerWatch::onPlaying(bool playing) {
  if (playing && mustStop()) stop();
}

void PlaybackBlockState::PlayerWatch::stop() {
  if (!stopAction_) return;
  try {
    stopAction_();
  } catch (...) {
    // A player that fails to stop is left to its own error handling.
  }
}

}  // namespace torvane
