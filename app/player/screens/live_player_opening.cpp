// The live player's opening and zapping: the serialised open chain, the engine's events, the
// channel switch and the guide load that follows it.
#include <QLoggingCategory>

#include "accounts/playback_block_state.h"
#include "accounts/server_address.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "player/live_player_logic.h"
#include "player/play_first_candidate.h"
#include "player/player_preferences.h"
#include "player/precise_delay.h"
#include "player/restore_saved_tracks.h"
#include "player/screens/live_channel_list_panel.h"
#include "player/screens/live_player_screen.h"
#include "player/widgets/playback_notice.h"
#include "player/widgets/player_video_surface.h"

namespace torvane {
namespace {

Q_LOGGING_CATEGORY(lcLiveOpen, "torvane.player.live", QtInfoMsg)

}  // namespace

// ---- opening ----

QCoro::Task<> LivePlayerScreen::requestLiveOpen(bool debounce) {
  QPointer<LivePlayerScreen> self(this);
  if (!ensurePlaybackAllowedOn(services_.playbackBlock, this)) co_return;
  // The newest id wins: each later step compares its own id with this counter and gives up if they
  // differ. With three quick zaps numbered 5, 6 and 7, the first two stop after the debounce and 7
  // goes on.
  const int id = ++state_.openRequestId;
  // Copied now, because the current channel may change during the waits below.
  const Channel channel = state_.currentChannel;
  state_.isOpening = true;
  if (debounce) {
    co_await preciseDelayMs(services_.timings.openDebounceMs);
    // After a wait the screen may be gone, so the guarded pointer is tested before any member is
    // read.
    if (!self || state_.openRequestId != id) co_return;
  }
  // Takes the last link's completion and puts its own in its place, with no wait in between, so
  // two requests cannot wait on the same link. Engine work of one open therefore ends before the
  // next begins.
  Completion<bool> previous = openChain_;
  Completion<bool> done;
  openChain_ = done;
  QCoro::Task<> run = runOpen(id, channel, previous, done);
  co_await run;
}

// One link of the open chain: waits for the open before it, opens when still the newest, and
// always lets the next one go.
QCoro::Task<> LivePlayerScreen::runOpen(int id, Channel channel, Completion<bool> previous,
                                        Completion<bool> done) {
  QPointer<LivePlayerScreen> self(this);
  co_await previous;
  try {
    // The wait may have been long, so a request overtaken meanwhile skips its open.
    if (self && state_.openRequestId == id) {
      QCoro::Task<> open = openLiveChannel(std::move(channel), id);
      co_await open;
    }
  } catch (...) {
    qCWarning(lcLiveOpen) << "live open failed:" << currentExceptionTypeName();
  }
  // Reached after success, failure or a skipped open. Without it the next request would wait
  // forever. The completion is a parameter held in the coroutine's frame, so this works even when
  // the screen is gone.
  done.complete(true);
}

QCoro::Task<> LivePlayerScreen::openLiveChannel(Channel channel, int id) {
  QPointer<LivePlayerScreen> self(this);
  // True while the screen lives and this is still the newest request. It is checked again after
  // each wait here, before the state is touched, since a newer request may then own that state.
  const auto current = [self, id] { return self && !self->disposed_ && self->state_.openRequestId == id; };
  const QList<StreamCandidate> candidates = livePlaybackCandidates(LiveStreamSource{
      .directSource = channel.directSource,
      .server = request_.server,
      .username = request_.username,
      .password = request_.password,
      .streamId = channel.streamId,
      .wantedFormat = request_.streamFormat,
  });
  // With no address to try, another attempt would end the same way, so this path shows the error
  // without scheduling a reconnect, unlike failOpen().
  if (candidates.isEmpty()) {
    if (!current()) co_return;
    state_.hasError = true;
    state_.isBuffering = false;
    state_.isOpening = false;
    refresh();
    co_return;
  }
  const QMap<QString, QString> headers = PlayerPreferences(services_.preferences).loadPlaybackHeaders();
  // Read before the open, so the tracks restored at the end are those saved for this channel at
  // its start.
  const SavedTrackSelection selection =
      PlaybackOptionsStore(services_.preferences).loadSavedTracks(channelContentKey(channel.streamId));
  qCInfo(lcLiveOpen).noquote() << QStringLiteral("📺 Fullscreen play channel: ") + channel.name;
  qCInfo(lcLiveOpen).noquote() << QStringLiteral("📺 Opening live stream ") + channel.streamId;
  if (!current()) co_return;
  state_.hasError = false;
  state_.isBuffering = true;
  state_.reconnectBanner.reset();
  state_.isOpening = true;
  refresh();
  QPointer<VideoPlayer> engine(player_.get());
  PlaybackBlockState& block = services_.playbackBlock;
  const auto timeout = services_.timings.openTimeout;
  try {
    QCoro::Task<> pausing = engine->pause();
    co_await pausing;
    if (!current() || !engine) co_return;
    if (engine->volume() != state_.volume) {  // a round trip less on most zaps
      QCoro::Task<> volume = engine->setVolume(state_.volume);
      co_await volume;
      if (!current() || !engine) co_return;
    }
    // A stream opened before the view can draw plays without a picture; a view that cannot
    // draw at all ends the open as failed.
    QCoro::Task<bool> ready = surface_->renderReady(current);
    const bool canDraw = co_await ready;
    if (!current() || !engine) co_return;
    if (!canDraw) {
      failOpen(id);
      co_return;
    }
    QCoro::Task<std::optional<OpenedStream>> opening =
        playFirstCandidate(candidates, headers, current, engine.data(), block, timeout);
    const std::optional<OpenedStream> opened = co_await opening;
    // Tested before the result: an overtaken open may also come back empty, and that must not be
    // marked as a failure of the newer request.
    if (!current()) co_return;
    if (!opened) {
      failOpen(id);
      co_return;
    }
    state_.urlType = opened->candidate.extension;
    state_.isOpening = false;
    state_.lastFailedRequestId = -1;
    // Errors are ignored for a short time after a successful open. Opened at 10000 ms with a
    // window of 2000 ms, an error at 11999 is dropped and one at 12000 counts.
    state_.ignoreErrorsUntilMs = Clock::current().nowMs() + services_.timings.ignoreErrorsMs;
    refresh();
    QCoro::Task<> delay = applySubtitleDelay(engine.data(), state_.subtitleStyle.delayMs);
    co_await delay;
    if (!current() || !engine) co_return;
    // Detached, so the next link of the open chain does not wait for the tracks to be restored.
    startDetached(restoreSavedTracks(current, engine.data(), selection), "restore live tracks");
  } catch (...) {
    qCWarning(lcLiveOpen) << "live stream open failed:" << currentExceptionTypeName();
    if (current()) failOpen(id);
  }
}

void LivePlayerScreen::failOpen(int id) {
  // Marks the request as already failed, so a late engine error for the same id is dropped in
  // onEngineError() and does not schedule a second reconnect.
  state_.lastFailedRequestId = id;
  surface_->clearPicture();
  stableTimer_.stop();
  state_.hasError = true;
  state_.isBuffering = false;
  state_.isOpening = false;
  // Before refresh(), so the reconnect banner it may set is there when the view is updated.
  scheduleLiveReconnect();
  refresh();
}

// ---- engine events ----

void LivePlayerScreen::onEngineError() {
  // Errors during an open are left to openLiveChannel(), which judges the result itself. The two
  // checks below drop repeats for one request and errors inside the window after an open.
  if (disposed_ || state_.isOpening) return;
  if (state_.lastFailedRequestId == state_.openRequestId) return;
  if (Clock::current().nowMs() < state_.ignoreErrorsUntilMs) return;
  // Set before the handler runs, so further errors caused by stopping the engine are taken as
  // repeats.
  state_.lastFailedRequestId = state_.openRequestId;
  handleLiveStreamError(state_.openRequestId);
}

void LivePlayerScreen::handleLiveStreamError(int id) {
  stableTimer_.stop();
  if (disposed_ || state_.openRequestId != id) return;
  state_.hasError = true;
  state_.isBuffering = false;
  surface_->clearPicture();
  qCInfo(lcLiveOpen).noquote() << QStringLiteral("❌ Fullscreen stream %1 failed (request %2)")
                                  .arg(state_.currentChannel.streamId)
                                  .arg(id);
  // The stop runs on its own and holds a guarded engine pointer, as the screen may close first.
  // Its exceptions are swallowed: the stream has already failed, and the reconnect below goes
  // ahead anyway.
  startDetached(
      [](QPointer<VideoPlayer> engine) -> QCoro::Task<> {
        if (!engine) co_return;
        try {
          QCoro::Task<> stopping = engine->stop();
          co_await stopping;
        } catch (...) {
        }
      }(QPointer<VideoPlayer>(player_.get())),
      "stop failed live stream");
  scheduleLiveReconnect();
  refresh();
}

void LivePlayerScreen::onPlaying(bool playing) {
  if (disposed_) return;
  // Each play or pause event restarts the count, so the timer fires after an unbroken run of
  // stablePlayMs. stableForId_ notes which request that run belongs to.
  stableTimer_.stop();
  state_.isPlaying = playing;
  if (playing) {
    state_.hasError = false;
    stableForId_ = state_.openRequestId;
    stableTimer_.start(services_.timings.stablePlayMs);
  }
  refresh();
}

void LivePlayerScreen::scheduleLiveReconnect() {
  QPointer<LivePlayerScreen> self(this);
  // The callback may run after the screen is gone, hence the guarded pointer. If no attempt is
  // granted, the banner is left unchanged.
  const auto attempt = scheduleReconnect(*policy_, [self] {
    if (self) startDetached(self->requestLiveOpen(false), "live reconnect");
  });
  if (attempt) state_.reconnectBanner = attempt;
}

// ---- zapping ----

void LivePlayerScreen::switchLiveChannel(int index) {
  if (disposed_ || request_.channelList.isEmpty() || index < 0 || index >= request_.channelList.size())
    return;
  const Channel channel = request_.channelList[index];
  const int z = ++state_.zapId;
  // Makes a guide load for the old channel obsolete here, because loadChannelEpg() returns before
  // raising the id when the new channel's guide is cached.
  ++state_.epgRequestId;
  stableTimer_.stop();
  state_.lastFailedRequestId = -1;
  resetReconnect(*policy_);
  state_.currentIndex = index;
  // The index and channel must be set before the tasks below start: the open copies the current
  // channel and the guide load reads its stream id.
  state_.currentChannel = channel;
  state_.hasError = false;
  state_.isBuffering = true;
  state_.channelListOpen = false;
  if (channelPanel_) channelPanel_->setCurrentIndex(index);
  refresh();
  startDetached(loadChannelEpg(true), "live guide");
  startDetached(readFavourite(z, channel.streamId), "live favourite");
  startDetached(followZap(z), "live zap");
}

QCoro::Task<> LivePlayerScreen::followZap(int zapId) {
  QPointer<LivePlayerScreen> self(this);
  QCoro::Task<> open = requestLiveOpen(true);
  co_await open;
  // The zap id is compared, not the open id: a retry or reconnect raises the open id, but the user
  // is still on the same zap.
  if (self && !self->disposed_ && state_.zapId == zapId) showLiveControls();
}

void LivePlayerScreen::nextLiveChannel() {
  showLiveControls();
  if (request_.channelList.isEmpty()) return;
  // The empty list was ruled out above, so the index helper gets a count of at least 1.
  switchLiveChannel(nextLiveIndex(state_.currentIndex, int(request_.channelList.size())));
}

void LivePlayerScreen::previousLiveChannel() {
  showLiveControls();
  if (request_.channelList.isEmpty()) return;
  switchLiveChannel(previousLiveIndex(state_.currentIndex, int(request_.channelList.size())));
}

// ---- guide ----

QCoro::Task<> LivePlayerScreen::loadChannelEpg(bool debounce) {
  QPointer<LivePlayerScreen> self(this);
  const QString streamId = state_.currentChannel.streamId;
  // An empty guide that loaded without error is cached too, so a channel without programmes is not
  // asked for again.
  if (!request_.epgLoader || state_.epgCache.contains(streamId)) co_return;
  const int e = ++state_.epgRequestId;
  const auto stillWanted = [self, e, streamId] {
    return self && !self->disposed_ && self->state_.epgRequestId == e &&
           self->state_.currentChannel.streamId == streamId;
  };
  if (debounce) {
    co_await delayMs(services_.timings.epgDebounceMs);
    // When channels are skipped quickly, the loads for those left behind end here without calling
    // the loader.
    if (!stillWanted()) co_return;
  }
  QList<ShortEpgEntry> entries;
  try {
    ShortEpgLoader loader = request_.epgLoader;  // the screen may go while it runs
    QCoro::Task<QList<ShortEpgEntry>> loading = loader(streamId);
    entries = co_await loading;
  } catch (...) {
    co_return;  // nothing stored: a later call asks again
  }
  // A guide that arrives after the user has moved on is dropped, not cached.
  if (!stillWanted()) co_return;
  state_.epgCache.insert(streamId, entries);
  refresh();
}

}  // namespace torvane
