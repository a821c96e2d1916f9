// The live player's user actions: transport, volume, the channel list, the sheets and the
// controls' visibility.
#include <algorithm>
#include <cmath>

#include "accounts/playback_block_state.h"
#include "core/widgets/navigator.h"
#include "platform/async.h"
#include "player/player_controls_logic.h"
#include "player/player_controls_visibility.h"
#include "player/player_kind.h"
#include "player/player_preferences.h"
#include "player/screens/live_channel_list_panel.h"
#include "player/screens/live_player_screen.h"
#include "player/widgets/playback_notice.h"
#include "player/widgets/player_sheets.h"
#include "player/widgets/player_shortcuts.h"
#include "player/widgets/player_video_surface.h"

namespace torvane {

// ---- user actions ----

void LivePlayerScreen::toggleLivePlayPause() {
  if (disposed_ || !ensurePlaybackAllowedOn(services_.playbackBlock, this)) return;
  showLiveControls();
  // The engine is asked for its state rather than state_.isPlaying, which changes when the
  // engine's event comes in.
  if (player_->isPlaying()) {
    startDetached(player_->pause(), "live pause");
  } else if (ensurePlaybackAllowedOn(services_.playbackBlock, this)) {
    startDetached(player_->play(), "live play");
  }
}

void LivePlayerScreen::toggleLiveMute() {
  if (disposed_) return;
  showLiveControls();
  // Muting leaves lastAudibleVolume alone, so the next toggle can go back to it: after
  // setLiveVolume(60), the first call gives 0 and the second gives 60.
  const double volume = state_.volume > 0 ? 0 : state_.lastAudibleVolume;
  state_.volume = volume;
  startDetached(player_->setVolume(volume), "live volume");
  PlayerPreferences(services_.preferences).savePlayerVolume(volume);
  refresh();
}

// Applies a volume without storing it, so it can be called for a run of values; commitLiveVolume()
// does the same and also writes the preference.
void LivePlayerScreen::setLiveVolume(double value) {
  if (disposed_) return;
  showLiveControls();
  // NaN and infinities become 100 before the clamp, as std::clamp would let NaN through. So 130
  // gives 100 and -5 gives 0.
  const double volume = std::clamp(std::isfinite(value) ? value : 100.0, 0.0, 100.0);
  state_.volume = volume;
  // Zero is not remembered, or unmuting would have no audible level to return to.
  if (volume > 0) state_.lastAudibleVolume = volume;
  startDetached(player_->setVolume(volume), "live volume");
  refresh();
}

void LivePlayerScreen::commitLiveVolume(double value) {
  setLiveVolume(value);
  // Saves the value from the state, not the argument, so what is stored has been clamped.
  PlayerPreferences(services_.preferences).savePlayerVolume(state_.volume);
}

void LivePlayerScreen::toggleChannelList() {
  showLiveControls();
  state_.channelListOpen = !state_.channelListOpen;
  refresh();
}

void LivePlayerScreen::toggleLiveFullscreen() {
  showLiveControls();
  toggleWindowFullscreen(this);
}

// Starts over by hand: the reconnect policy is reset and the banner removed before the open. It
// skips the debounce and takes a new request id, which makes an open still under way obsolete.
void LivePlayerScreen::retryLivePlayback() {
  resetReconnect(*policy_);
  state_.reconnectBanner.reset();
  startDetached(requestLiveOpen(false), "live retry");
}

void LivePlayerScreen::closeLivePlayer() {
  // Pops when this screen is the current one, so a repeated call or a call from below another
  // screen does not close the wrong screen.
  if (Navigator* navigator = Navigator::of(this); navigator && navigator->currentScreen() == this)
    navigator->pop();
}

void LivePlayerScreen::showLiveAudioPicker() {
  showLiveControls();
  startDetached(pickTrack(TrackKind::audio), "live audio picker");
}

void LivePlayerScreen::showLiveSubtitlePicker() {
  showLiveControls();
  startDetached(pickTrack(TrackKind::subtitle), "live subtitle picker");
}

void LivePlayerScreen::showLiveQualityPicker() {
  showLiveControls();
  startDetached(pickTrack(TrackKind::video), "live quality picker");
}

// Shared by the audio, subtitle and quality pickers. The picked track is not used here: the picker
// receives the player, the channel's content key and the preferences to work with.
QCoro::Task<> LivePlayerScreen::pickTrack(TrackKind kind) {
  QCoro::Task<std::optional<PlayerTrack>> picker =
      showTrackPicker(this, {PlayerKind::live,
                             kind,
                             player_.get(),
                             channelContentKey(state_.currentChannel.streamId),
                             &services_.preferences,
                             {}});
  co_await picker;
}

void LivePlayerScreen::showLiveSubtitleSettings() {
  showLiveControls();
  // The guarded pointer is passed as a parameter, not captured. A coroutine copies its parameters
  // into its own frame, while captures live in the lambda object, which is gone once this
  // statement ends and the coroutine may still be waiting for the sheet.
  startDetached(
      [](QPointer<LivePlayerScreen> self) -> QCoro::Task<> {
        QCoro::Task<std::optional<SubtitleStyle>> sheet =
            showSubtitleStyleSheet(self, self->state_.subtitleStyle);
        const std::optional<SubtitleStyle> style = co_await sheet;
        // While the sheet was open the screen may have been destroyed or disposed, and a sheet
        // closed without a choice gives no value. The pointer has to be tested before disposed_ is
        // read.
        if (!self || self->disposed_ || !style) co_return;
        self->state_.subtitleStyle = *style;
        self->surface_->setSubtitleStyle(*style);  // the look and the delay
        PlaybackOptionsStore(self->services_.preferences).saveSubtitleStyle(*style);
        self->refresh();
      }(QPointer<LivePlayerScreen>(this)),
      "live subtitle settings");
}

void LivePlayerScreen::showLiveAspectPicker() {
  showLiveControls();
  startDetached(
      [](QPointer<LivePlayerScreen> self) -> QCoro::Task<> {
        QCoro::Task<std::optional<PlayerAspectMode>> sheet =
            showAspectModeSheet(self, self->state_.aspectMode);
        const std::optional<PlayerAspectMode> mode = co_await sheet;
        // As with the subtitle style, nothing is applied or stored unless the screen still lives
        // and a mode was chosen.
        if (!self || self->disposed_ || !mode) co_return;
        self->state_.aspectMode = *mode;
        self->surface_->setAspectMode(*mode);
        PlaybackOptionsStore(self->services_.preferences).saveAspectMode(*mode);
        self->refresh();
      }(QPointer<LivePlayerScreen>(this)),
      "live aspect picker");
}

void LivePlayerScreen::showStreamInfo() {
  showLiveControls();
  const Translations t = texts();
  // Without a loaded stream there are no lists (not even the two pseudo-entries) to count.
  const PlayerTracks tracks =
      player_->isFileLoaded() ? player_->tracks() : PlayerTracks{.video = {}, .audio = {}, .subtitle = {}};
  const auto yesNo = [&t](bool value) {
    return t.translate(value ? QStringLiteral("true_value") : QStringLiteral("false_value"));
  };
  // A snapshot: the rows are built once when the sheet opens and do not follow later changes of
  // the stream.
  const QList<InfoRow> rows{
      {t.translate(QStringLiteral("channel")), state_.currentChannel.name},
      {t.translate(QStringLiteral("stream_id")), state_.currentChannel.streamId},
      {t.translate(QStringLiteral("quality")), liveResolutionLabel()},
      {t.translate(QStringLiteral("fps")), liveFpsLabel()},
      {t.translate(QStringLiteral("url_type")), state_.urlType},
      {t.translate(QStringLiteral("video_tracks")), QString::number(tracks.video.size())},
      {t.translate(QStringLiteral("audio_tracks")), QString::number(tracks.audio.size())},
      {t.translate(QStringLiteral("subtitle_tracks")), QString::number(tracks.subtitle.size())},
      {t.translate(QStringLiteral("playing")), yesNo(player_->isPlaying())},
      {t.translate(QStringLiteral("buffering")), yesNo(player_->isBuffering())},
  };
  startDetached(showInfoSheet(this, QStringLiteral("stream_info"), rows, PlayerInfoSheet::Frame::fitsContent),
                "live stream info");
}

void LivePlayerScreen::showLiveShortcutsHelp() {
  // The controls are held before the help opens. The ordinary show comes after the help has
  // closed, and is left out if the screen went away meanwhile.
  controls_->showAndHold();
  startDetached(
      [](QPointer<LivePlayerScreen> self) -> QCoro::Task<> {
        QCoro::Task<> help = showShortcutsHelp(self, helpShowsChannelKeys(PlayerKind::live),
                                               helpShowsSeekKeys(PlayerKind::live));
        co_await help;
        if (self && !self->disposed_) self->showLiveControls();
      }(QPointer<LivePlayerScreen>(this)),
      "live help");
}

void LivePlayerScreen::showLiveControls() {
  if (disposed_) return;
  controls_->show();
}

void LivePlayerScreen::toggleLiveControls() {
  if (disposed_) return;
  if (controls_->isVisible()) {
    // Hiding the controls closes the channel list too; otherwise its flag would stay set and the
    // list would count as open the next time the controls appear.
    state_.channelListOpen = false;
    controls_->hide();
  } else {
    controls_->show();
  }
  refresh();
}

bool LivePlayerScreen::channelListShown() const {
  // The panel pointer may be null, and isVisible() is false as well while a parent is hidden, so
  // this tells what is on screen and not what channelListOpen asks for.
  return channelPanel_ && channelPanel_->isVisible();
}

}  // namespace torvane
