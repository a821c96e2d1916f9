#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "accounts/account_record.h"

namespace torvane {

class PreferencesStore;

// The published playback block: the current account's key (empty when none), whether its
// playback is blocked, and whether the last check could not reach its server or the backend.
struct AccountPlaybackState {
  QString accountKey;
  bool blocked = false;
  bool offline = false;
  bool operator==(const AccountPlaybackState&) const = default;
};

// Detaches a player guard; safe to call more than once and after the player is gone.
using PlaybackGuardDetach = std::function<void()>;

// Shows the playback-blocked notice: a 4 s snack bar queued behind one already on screen
// (never replacing it). Screens pass their snack-bar host through player/widgets/playback_notice.h:
//   ensurePlaybackAllowedOn(state, this);   // host->show(text, SnackBarBehavior::waitBehind, kNoticeMs)
using PlaybackNoticeSink = std::function<void(const QString& message)>;

// The playback block (one per app, owned by its composition root). Operations that wait remember the
// generation they saw or started and drop their result when a newer one began (no locks). Every new value is
// announced by `valueChanged`, also when it equals the old one. UI thread only.
class PlaybackBlockState : public QObject {
  Q_OBJECT

 public:
  static constexpr int kNoticeMs = 4000;

  // The flags are stored in `prefs`, which must outlive the state.
  explicit PlaybackBlockState(PreferencesStore& prefs, QObject* parent = nullptr);

  AccountPlaybackState value() const { return value_; }
  quint64 generation() const { return generation_; }
  bool isPlaybackBlocked() const { return value_.blocked; }

  // New generation; value := {empty, false, false}.
  void resetPlaybackBlockState();
  // New generation; value := {key, stored flag (false when absent), online}.
  QCoro::Task<> restoreAccountBlockState(AccountRecord account);
  // Stores the flag true; publishes blocked only when that account is the current one. Throws
  // PreferencesWriteError (nothing published) when the flag cannot be stored.
  QCoro::Task<> markAccountBlocked(AccountRecord account);
  // Stores the flag false and publishes {key, false, false} whichever account was current. Throws
  // PreferencesWriteError (nothing published) when the flag cannot be stored.
  QCoro::Task<> markAccountUnblocked(AccountRecord account, bool startNewGeneration);
  // Sets offline when that account is the current one.
  void markAccountOffline(const AccountRecord& account);

  // True while the value is not blocked (the key is not compared). While blocked, hands the
  // notice (English, or Arabic when `usesArabic`) to `notice` when given, and returns false.
  bool ensurePlaybackAllowed(bool usesArabic, const PlaybackNoticeSink& notice = {}) const;
  static QString blockedNoticeText(bool usesArabic);

  // Stops a player while the account is blocked or once another account is current than the
  // one current now: at once when already blocked, on every new value that calls for it, and
  // on every `playing == true` event fed to the returned watch. Failures of `stopAction` are
  // ignored. See guardPlayerPlayback() below for connecting a player's signal.
  class PlayerWatch;
  PlayerWatch* watchPlayer(std::function<void()> stopAction, QObject* player);

 Q_SIGNALS:
  void valueChanged(const torvane::AccountPlaybackState& value);

 private:
  void publish(AccountPlaybackState value);
  // Lets the preferences work start after the caller's current step, as a stored read would.
  static QCoro::Task<> yieldOnce();

  PreferencesStore& prefs_;
  quint64 generation_ = 0;
  AccountPlaybackState value_;
};

// Receives a player's playing events; owned by the player (deleted with it) or by its detach.
class PlaybackBlockState::PlayerWatch : public QObject {
  Q_OBJECT

 public:
  PlayerWatch(PlaybackBlockState* state, std::function<void()> stopAction, QObject* parent);
  void onPlaying(bool playing);
  bool mustStop() const;

 private:
  void stop();
  QPointer<PlaybackBlockState> state_;
  QString key_;
  std::function<void()> stopAction_;
};

// Registers a player: `playing` is the player's signal that carries true while it plays.
// Call the returned function when the player is disposed.
//   detach_ = guardPlayerPlayback(blockState, player, &VideoPlayer::playingChanged,
//                                 [player] { player->stop(); });
template <typename Player>
PlaybackGuardDetach guardPlayerPlayback(PlaybackBlockState& state, Player* player,
                                        void (Player::*playing)(bool), std::function<void()> stopAction) {
  QPointer<PlaybackBlockState::PlayerWatch> watch(state.watchPlayer(std::move(stopAction), player));
  if (watch) QObject::connect(player, playing, watch.data(), &PlaybackBlockState::PlayerWatch::onPlaying);
  return [watch]() {
    if (watch) delete watch.data();
  };
}

}  // namespace torvane

Q_DECLARE_METATYPE(torvane::AccountPlaybackState)
