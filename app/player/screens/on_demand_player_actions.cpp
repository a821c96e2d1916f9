// The movie and episode players' user actions: the controls' visibility, seeking, transport,
// volume and the sheets they share.
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "platform/async.h"
#include "player/movie_player_logic.h"
#include "player/player_controls_logic.h"
#include "player/player_controls_visibility.h"
#include "player/player_kind.h"
#include "player/player_preferences.h"
#include "player/restore_saved_tracks.h"
#include "player/seek_badge_timer.h"
#include "player/screens/on_demand_player_screen.h"
#include "player/video_player.h"
#include "player/widgets/on_demand_controls.h"
#include "player/widgets/player_sheets.h"
#include "player/widgets/player_shortcuts.h"
#include "player/widgets/player_video_surface.h"

namespace torvane {

// The callbacks both players have in common; a subclass adds its own, as the movie player does
// with info. Pickers are coroutines that last until their sheet closes, so they are started
// detached. While the volume slider moves nothing is stored; the end of the change is what saves
// it.
OnDemandControlsActions OnDemandPlayerScreen::sharedControlActions() {
  OnDemandControlsActions actions;
  actions.rewind = [this] { seekBy(-10); };
  actions.playPause = [this] { togglePlayPause(); };
  actions.forward = [this] { seekBy(10); };
  actions.toggleMute = [this] { toggleMute(); };
  actions.volumeChanged = [this](double v) { setPlayerVolume(v); };
  actions.volumeChangeEnded = [this](double v) { commitPlayerVolume(v); };
  actions.audio = [this] { startDetached(pickTrack(TrackKind::audio), "audio picker"); };
  actions.subtitle = [this] { startDetached(pickTrack(TrackKind::subtitle), "subtitle picker"); };
  actions.subtitleSettings = [this] { startDetached(editSubtitleStyle(), "subtitle settings"); };
  actions.quality = [this] { startDetached(pickTrack(TrackKind::video), "quality picker"); };
  actions.speed = [this] { startDetached(pickPlaybackSpeed(), "speed picker"); };
  actions.aspect = [this] { startDetached(pickAspectMode(), "aspect picker"); };
  return actions;
}

void OnDemandPlayerScreen::showControls() {
  if (disposed_) return;
  visibility_->show();
}

void OnDemandPlayerScreen::restartHideTimer() {
  if (disposed_) return;
  // Goes through show() as showControls() does, so hidden controls appear as well.
  visibility_->show();
}

void OnDemandPlayerScreen::toggleControls() {
  if (disposed_) return;
  visibility_->toggleByTap();
}

void OnDemandPlayerScreen::seekBy(double offsetSeconds) {
  if (disposed_) return;
  // Read before showSeekBadge() overwrites position_ with the target; seekEngine() may need it to
  // go back after a failure.
  const double before = position_;
  // Works from the displayed position, so quick presses add up. From 100 s in a long film, two
  // presses forward aim at 110 and then 120, even if the engine has not reported yet.
  const double target = relativeSeekTarget(position_, offsetSeconds, duration_);
  showSeekBadge(int(offsetSeconds), target);
  // After the end of the file, the title is opened again at the target rather than sought in.
  if (ended_) {
    reopenAt(target);
    return;
  }
  startDetached(seekEngine(target, before, "relative seek"), "relative seek");
}

// Sends one seek and undoes the displayed jump if the engine refuses it. Errors stop here and are
// logged, so callers can start it detached.
QCoro::Task<> OnDemandPlayerScreen::seekEngine(double target, double before, const char* what) {
  QPointer<OnDemandPlayerScreen> self(this);
  // Of several overlapping seeks, the first records where playback stood; later ones must not
  // replace that with a target not yet reached.
  if (seeksInFlight_++ == 0) positionBeforeSeeks_ = playedPosition_.value_or(before);
  bool failed = false;
  try {
    auto seek = engine_->seek(target);
    co_await seek;
  } catch (...) {
    failed = true;
  }
  // The screen may be gone, so this test comes before the counter, which is lowered on success and
  // on failure alike.
  if (!self) co_return;
  --seeksInFlight_;
  if (!failed || disposed_) co_return;
  qWarning().noquote() << what << "failed";
  // The engine did not move: the saves keep the point it is at, not the target.
  if (position_ == target) {
    position_ = playedPosition_.value_or(before);
    changed();
  }
}

void OnDemandPlayerScreen::reopenAt(double seconds) {
  if (disposed_) return;
  // A reopen starts from playedPosition_, which is why the resume flag below can be false.
  playedPosition_ = seconds;
  position_ = seconds;
  changed();
  startOpen(false);
}

void OnDemandPlayerScreen::restartFromBeginning() {
  if (disposed_) return;
  // Without this the open would return to the last played point, here the end of the title,
  // instead of 0.
  forgetPlayedPosition();
  position_ = 0;
  changed();
  startOpen(false);
}

// Moves the displayed position at once, before the engine answers, and hides the controls so that
// the badge stands alone.
void OnDemandPlayerScreen::showSeekBadge(int offsetSeconds, double target) {
  if (disposed_) return;
  position_ = target;
  visibility_->hide();
  badgeTimer_->show(offsetSeconds);
  changed();
}

void OnDemandPlayerScreen::seekToFraction(double fraction) {
  if (disposed_) return;
  showControls();
  // With no duration yet a fraction has no meaning: the controls appear but nothing is sought.
  if (duration_ == 0) return;
  // Rounded to whole milliseconds. A quarter of 5400.5 s is 0.25 of 5400500 ms, that is 1350125 ms
  // or 1350.125 s.
  const qint64 targetMs = std::llround(std::llround(duration_ * 1000) * fraction);
  if (ended_) {
    reopenAt(targetMs / 1000.0);
    return;
  }
  // position_ is not moved in advance here; it follows the engine's reports.
  startDetached(seekEngine(targetMs / 1000.0, position_, "seek bar"), "seek bar");
}

void OnDemandPlayerScreen::handleDoubleTap() {
  double width = body_ ? body_->width() : 0;
  // Falls back to the window's width while the body has none. Without a recorded tap the middle of
  // that width is used.
  if (width <= 0 && window()) width = window()->width();
  const double x = lastDoubleTapX_.value_or(width / 2);
  switch (seekZoneFor(x, width)) {
    case PlayerDoubleTapZone::backward:
      seekBy(-10);
      break;
    case PlayerDoubleTapZone::forward:
      seekBy(10);
      break;
    case PlayerDoubleTapZone::center:
      togglePlayPause();
      break;
  }
}

void OnDemandPlayerScreen::togglePlayPause() {
  if (disposed_ || !playbackAllowed()) return;
  showControls();
  if (ended_) {
    restartFromBeginning();
    return;
  }
  // Asks the engine instead of playing_, which setFailed() clears without the engine having
  // changed.
  if (engine_->isPlaying() && !engine_->isPaused()) {
    startDetached(engine_->pause(), "pause");
  } else if (playbackAllowed()) {
    startDetached(engine_->play(), "play");
  }
}

void OnDemandPlayerScreen::setPlayerVolume(double value) {
  showControls();
  // NaN and infinity become 100, since clamp would let NaN through; -5 becomes 0 and 130 becomes
  // 100.
  const double v = std::isfinite(value) ? std::clamp(value, 0.0, 100.0) : 100.0;
  volume_ = v;
  // Zero is not remembered, so that unmuting has a level to return to.
  if (v > 0) lastAudibleVolume_ = v;
  startDetached(engine_->setVolume(v), "volume");
  changed();
}

void OnDemandPlayerScreen::commitPlayerVolume(double value) {
  setPlayerVolume(value);
  // Stores volume_, the clamped level, and not the raw argument.
  PlayerPreferences(services_.preferences).savePlayerVolume(volume_);
}

void OnDemandPlayerScreen::toggleMute() {
  showControls();
  // From 40 the first call gives 0 and the next 40 again, because lastAudibleVolume_ is left as it
  // is. The result is stored at once, as there is no end of a drag to wait for.
  volume_ = volume_ > 0 ? 0 : lastAudibleVolume_;
  startDetached(engine_->setVolume(volume_), "volume");
  PlayerPreferences(services_.preferences).savePlayerVolume(volume_);
  changed();
}

void OnDemandPlayerScreen::toggleFullscreen() {
  showControls();
  toggleWindowFullscreen(this);
}

void OnDemandPlayerScreen::retryPlayback() {
  if (disposed_) return;
  // The policy is reset first, so a retry by hand does not inherit the attempts already used.
  resetReconnect(*policy_);
  reconnectAttempt_.reset();
  changed();
  startOpen(resumeOnRetry());
}

void OnDemandPlayerScreen::scheduleReconnectAttempt() {
  if (disposed_) return;
  QPointer<OnDemandPlayerScreen> self(this);
  // The callback runs after a delay, so it holds a weak pointer and tests disposed_ before it
  // opens anything.
  const auto attempt = scheduleReconnect(*policy_, [self] {
    if (self && !self->disposed_) self->startOpen(self->resumeOnRetry());
  });
  // Without a further attempt nothing changes here, and the error card shown by setFailed() stays.
  if (attempt) {
    reconnectAttempt_ = attempt;
    changed();
  }
}

QCoro::Task<> OnDemandPlayerScreen::pickAspectMode() {
  QPointer<OnDemandPlayerScreen> self(this);
  showControls();
  auto sheet = showAspectModeSheet(this, aspectMode_);
  const std::optional<PlayerAspectMode> mode = co_await sheet;
  // The player may have closed while the sheet was open; a sheet left without a choice gives no
  // value and changes nothing.
  if (!self || self->disposed_ || !mode) co_return;
  aspectMode_ = *mode;
  surface_->setAspectMode(*mode);
  changed();
  PlaybackOptionsStore(services_.preferences).saveAspectMode(*mode);
}

QCoro::Task<> OnDemandPlayerScreen::pickPlaybackSpeed() {
  QPointer<OnDemandPlayerScreen> self(this);
  showControls();
  auto sheet = showPlaybackSpeedSheet(this, playbackRate_);
  const std::optional<double> rate = co_await sheet;
  if (!self || self->disposed_ || !rate) co_return;
  playbackRate_ = *rate;
  changed();
  // Applies to the running stream; openMovie() sets the rate again from playbackRate_ at each
  // later open.
  startDetached(engine_->setRate(*rate), "playback rate");
  PlaybackOptionsStore(services_.preferences).savePlaybackRate(*rate);
}

QCoro::Task<> OnDemandPlayerScreen::editSubtitleStyle() {
  QPointer<OnDemandPlayerScreen> self(this);
  showControls();
  auto sheet = showSubtitleStyleSheet(this, subtitleStyle_);
  const std::optional<SubtitleStyle> style = co_await sheet;
  if (!self || self->disposed_ || !style) co_return;
  subtitleStyle_ = *style;
  surface_->setSubtitleStyle(*style);
  changed();
  {
    // The look goes to the surface above, but the delay belongs to the engine. The style is stored
    // after the engine has taken it.
    auto delay = applySubtitleDelay(engine_, style->delayMs);
    co_await delay;
  }
  if (!self) co_return;
  PlaybackOptionsStore(services_.preferences).saveSubtitleStyle(*style);
}

// Quality, audio and subtitles share this picker and differ in kind. No member is used after the
// wait, so no check of the screen is needed.
QCoro::Task<> OnDemandPlayerScreen::pickTrack(TrackKind kind) {
  showControls();
  TrackPickerRequest request;
  request.player = playerKind();
  request.kind = kind;
  request.engine = engine_;
  request.contentKey = trackContentKey();
  request.preferences = &services_.preferences;
  auto picker = showTrackPicker(this, std::move(request));
  co_await picker;
}

QCoro::Task<> OnDemandPlayerScreen::showKeyboardHelp() {
  QPointer<OnDemandPlayerScreen> self(this);
  // While this is set, the test given to visibility_ in the constructor is false. It is set before
  // the controls are shown and cleared before they are shown again.
  holdControls_ = true;
  showControls();
  const PlayerKind kind = playerKind();
  auto help = showShortcutsHelp(this, helpShowsChannelKeys(kind), helpShowsSeekKeys(kind));
  co_await help;
  if (!self || self->disposed_) co_return;
  holdControls_ = false;
  showControls();
}

}  // namespace torvane
