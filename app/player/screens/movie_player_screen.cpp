/*
 * Plays one film on top of the shared on-demand screen, which owns the engine, the timers and the
 * layers. openMovie() is the path to the engine: it stops the old stream, reads the stored
 * progress, opens the address, marks the film watched, plays, and last seeks to the resume point.
 * From beginOpen() to endOpen() a guard holds back progress saves, since positions reported in
 * between are not yet the viewer's. Saves go through writeProgress() on a shared catalogue lease,
 * so one can finish after the screen has gone. Coroutines test a QPointer after their waits before
 * they touch the screen again.
 */
#include "player/screens/movie_player_screen.h"

#include "core/widgets/navigator.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "player/player_controls_logic.h"
#include "player/player_preferences.h"
#include "player/restore_saved_tracks.h"
#include "player/video_player.h"
#include "player/vod_database_lease.h"
#include "player/widgets/on_demand_controls.h"
#include "player/widgets/on_demand_error_card.h"
#include "player/widgets/on_demand_top_bar.h"
#include "player/widgets/player_sheets.h"

namespace torvane {

// The bar, controls and error card are made without a parent; buildLayers() gives them one.
// controls_ must be set before that call, because buildLayers() ends in a refresh that reaches
// refreshContent(), which reads controls_. retranslate() in turn needs topBar_.
MoviePlayerScreen::MoviePlayerScreen(MoviePlayerRequest request, OnDemandPlayerServices services,
                                     OnDemandPlayerConfig config, QWidget* parent)
    : OnDemandPlayerScreen(services, std::move(config), parent), request_(std::move(request)) {
  topBar_ = new OnDemandTopBar(
      24, [this] { exitPlayer(); }, [this] { showHelp(); });
  OnDemandControlsActions actions = sharedControlActions();
  actions.info = [this] { startDetached(showMovieInfo(), "movie info"); };
  controls_ = new OnDemandControls(std::move(actions));
  buildLayers(topBar_, controls_, makeMoviePlayerErrorCard([this] { retryMoviePlayback(); }));
  retranslate();
}

MoviePlayerScreen::~MoviePlayerScreen() {
  // The resume point of dispose is stored after the screen has gone, on the player's own handle.
  if (!isDisposed() && !resumeGuardActive()) {
    // The point is taken before disposePlayer() tears the engine down. The write starts at once
    // and runs to its first wait, so its call on the lease has begun before disposePlayer()
    // releases the lease.
    if (const auto point = resumePointToSave(savablePosition(), duration_)) {
      startDetached(writeProgress(lease_, request_.movie.streamId, *point), "movie progress save");
    }
  }
  // Disposes here, while the movie part still exists; the base destructor calls it again and
  // returns at once.
  disposePlayer();
}

void MoviePlayerScreen::retranslate() {
  topBar_->setTitles(request_.movie.name);
}

void MoviePlayerScreen::refreshContent() {
  // Starts from the controls' present state and replaces three fields, so what else the state
  // holds is kept.
  OnDemandControlsState state = controls_->state();
  state.playing = isPlaying();
  state.volume = volume();
  state.playbackRate = playbackRate();
  controls_->setState(state);
}

QCoro::Task<> MoviePlayerScreen::openContent(bool resume) {
  co_await openMovie(resume);
}

// Does one complete open. The guard taken here is tied to the id, and a failure anywhere in the
// sequence ends in the catch at the bottom, which shows the error and asks for a reconnect.
QCoro::Task<> MoviePlayerScreen::openMovie(bool resume) {
  QPointer<MoviePlayerScreen> self(this);
  if (!playbackAllowed()) co_return;
  const int id = beginOpen();
  // The end is bound to this id: endOpen() ignores an id that a newer open has replaced, so a late
  // exit from an old open leaves the newer guard alone.
  const OpenEnd openEnd{self.data(), [self, id] { self->endOpen(id); }};
  const QString streamId = request_.movie.streamId;
  const QString url = movieStreamUrl(request_.server, request_.userName, request_.password, streamId,
                                     request_.containerExtension);
  // An empty address would come out the same on a second try, since it is built from the fixed
  // request; the open fails without scheduling a reconnect.
  if (url.isEmpty()) {
    setFailed();
    co_return;
  }
  // Headers and saved tracks are read before the first wait, while the screen and its services are
  // certain to be there. The track key is the one trackContentKey() hands to the track picker, so
  // a choice made there is found here.
  const QMap<QString, QString> headers = PlayerPreferences(services_.preferences).loadPlaybackHeaders();
  const SavedTrackSelection tracks =
      PlaybackOptionsStore(services_.preferences).loadSavedTracks(movieContentKey(streamId));
  qInfo().noquote() << QStringLiteral("🎬 Opening movie stream ") + streamId;
  const bool resumeWanted = resume;
  // A reconnect, a retry or a seek after the end reopens where the film was, whatever the flag.
  const std::optional<double> reopenAt = playedPosition();
  // Fallback for a film without a catalogue row. With 900 in the request and 1200 in the row, 1200
  // is used; without a row, 900.
  const qint64 givenProgress = request_.movie.watchProgress;
  // The local copy keeps the lease alive across the waits even if the screen is destroyed during
  // one.
  std::shared_ptr<VodDatabaseLease> lease = lease_;
  try {
    setLoading();
    QPointer<VideoPlayer> engine(engine_);
    {
      auto stop = engine->stop();
      co_await stop;
    }
    if (!self) co_return;
    {
      // Set before the file opens, so playback starts at the chosen level.
      auto volume = engine->setVolume(this->volume());
      co_await volume;
    }
    if (!self) co_return;
    std::optional<Movy> row;
    {
      // The braces limit the pending call to the read itself; it does not stay open while the
      // engine works.
      const auto call = lease->begin();
      auto read = lease->database().getMovieByStreamId(streamId);
      row = co_await read;
    }
    if (!self) co_return;
    const qint64 saved = row ? row->watchProgress : givenProgress;
    qInfo().noquote()
        << QStringLiteral("💾 Saved movie progress before open for %1: %2 seconds").arg(streamId).arg(saved);
    // Asked again because playback may have been blocked during the waits above.
    if (!playbackAllowed()) co_return;
    {
      auto ready = waitForRenderReady();
      const bool isReady = co_await ready;
      // On false, waitForRenderReady() has already shown the error, so nothing is left to do here.
      if (!self || !isReady) co_return;
    }
    ++engineOpens_;
    Q_EMIT engineOpenStarted(id);
    {
      auto open = engine->open(url, headers);
      co_await open;
    }
    if (!self) co_return;
    {
      auto rate = engine->setRate(playbackRate());
      co_await rate;
    }
    if (!self) co_return;
    {
      auto delay = applySubtitleDelay(engine, subtitleStyle().delayMs);
      co_await delay;
    }
    if (!self) co_return;
    // Runs beside the open, so playback does not wait for the tracks. Its test turns false once a
    // newer open has raised openRequestId_, which keeps old selections off the new stream.
    startDetached(
        restoreSavedTracks([self, id] { return self && self->openRequestId_ == id; }, engine, tracks),
        "movie track restore");
    {
      const auto call = lease->begin();
      auto watched = lease->database().setMovieWatched(streamId, true);
      co_await watched;
    }
    if (!self) co_return;
    if (!playbackAllowed()) co_return;
    {
      auto play = engine->play();
      co_await play;
    }
    if (!self) co_return;
    double seekedTo = -1;
    // The position last played wins over the stored progress. With 1500 s played and 1200 s
    // stored, a reconnect starts at 1500 even if resume is false; with nothing played it is 1200
    // when resuming and 0 otherwise. Zero needs no seek and leaves seekedTo at -1.
    const double from = reopenAt ? *reopenAt : resumeWanted ? double(saved) : 0.0;
    if (from > 0) {
      qInfo().noquote()
          << QStringLiteral("▶️ Resume movie %1 from %2 seconds").arg(streamId).arg(qint64(from));
      // Comes after play() since it has to wait until the engine knows the duration.
      auto resumeStep = resumeAt(
          from, [self] { return !self.isNull(); }, QStringLiteral("movie"), streamId);
      seekedTo = co_await resumeStep;
      if (!self) co_return;
    }
    // The guard is lifted before the signal, so a listener can already save progress.
    endOpen(id);
    Q_EMIT resumeStepEnded(id, seekedTo);
  } catch (...) {
    if (!self) co_return;
    // This open's guard may still be on here, and setFailed() relies on it to drop a position that
    // was never reached.
    setFailed();
    scheduleMovieReconnect();
  }
}

// Static, with its arguments by value: the coroutine may outlive the screen and must not use its
// members.
QCoro::Task<> MoviePlayerScreen::writeProgress(std::shared_ptr<VodDatabaseLease> lease, QString streamId,
                                               ResumePoint point) {
  // Whole seconds, the remainder dropped: 5999 ms gives 5.
  const qint64 now = Clock::current().nowMs() / 1000;
  const auto call = lease->begin();
  auto write = lease->database().setMovieProgress(streamId, point.position, point.duration, now);
  co_await write;
  qInfo().noquote() << QStringLiteral("💾 Saved movie progress for %1: %2 / %3 seconds")
                           .arg(streamId)
                           .arg(point.position)
                           .arg(point.duration);
}

// Stores nothing after disposal, during an open, or when resumePointToSave() yields no point.
// Without the guard test, a periodic save during an open could replace a good point with the start
// of the film.
QCoro::Task<> MoviePlayerScreen::saveMovieProgress() {
  if (isDisposed() || resumeGuardActive()) co_return;
  const auto point = resumePointToSave(savablePosition(), duration_);
  if (!point) co_return;
  auto write = writeProgress(lease_, request_.movie.streamId, *point);
  co_await write;
}

void MoviePlayerScreen::periodicSave() {
  startDetached(saveMovieProgress(), "movie progress save");
}

// Waits for the save before leaving. A failed save is logged by exception type and does not keep
// the viewer on the screen.
QCoro::Task<> MoviePlayerScreen::closeMoviePlayer() {
  QPointer<MoviePlayerScreen> self(this);
  try {
    auto save = saveMovieProgress();
    co_await save;
  } catch (...) {
    qWarning().noquote() << "movie progress not saved:" << currentExceptionTypeName();
  }
  if (!self) co_return;
  if (Navigator* navigator = Navigator::of(self)) navigator->pop(true);
}

void MoviePlayerScreen::exitPlayer() {
  startDetached(closeMoviePlayer(), "movie player close");
}

void MoviePlayerScreen::logEngineError() {
  qInfo().noquote() << QStringLiteral("❌ Movie player reported an error");
}

void MoviePlayerScreen::showHelp() {
  startDetached(showMovieShortcutsHelp(), "movie help");
}

QCoro::Task<> MoviePlayerScreen::showMovieInfo() {
  showMovieControls();
  const Translations t = texts();
  const PlayerTracks& tracks = engine_->tracks();
  // The rows are a snapshot taken as the sheet opens. Seconds become milliseconds for the
  // formatter, so 75.5 s is passed as 75500.
  QList<InfoRow> rows{
      {t.movie(), request_.movie.name},
      {t.progress(), formatPlaybackTime(qint64(position_ * 1000))},
      {t.duration(), formatPlaybackTime(qint64(duration_ * 1000))},
      {t.audioTracks(), QString::number(tracks.audio.size())},
      {t.subtitleTracks(), QString::number(tracks.subtitle.size())},
      {t.videoTracks(), QString::number(tracks.video.size())},
  };
  auto sheet =
      showInfoSheet(this, QStringLiteral("movie_info"), std::move(rows), PlayerInfoSheet::Frame::scrolling);
  co_await sheet;
}

}  // namespace torvane
