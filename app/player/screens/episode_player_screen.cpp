/*
 * Plays a series by opening one episode, saving its progress and moving on to another. A choice
 * made in the panel, by a button or by auto-next ends in switchEpisode, which saves the old
 * episode, replaces current_ and calls openEpisode; that coroutine stops the engine, opens the new
 * stream, starts it and seeks to the resume point. Opens are numbered, and a newer number makes an
 * older one give up at its next check. Progress and end-of-file reports feed evaluateAutoNext,
 * while refreshContent copies the screen's state into the controls, the top bar and the panel.
 */
#include "player/screens/episode_player_screen.h"

#include "core/widgets/navigator.h"
#include "platform/async.h"
#include "platform/preferences_store.h"
#include "player/episode_playlist.h"
#include "player/movie_player_logic.h"
#include "player/player_controls_logic.h"
#include "player/player_preferences.h"
#include "player/restore_saved_tracks.h"
#include "player/video_player.h"
#include "player/vod_database_lease.h"
#include "player/widgets/episode_list_panel.h"
#include "player/widgets/on_demand_controls.h"
#include "player/widgets/on_demand_error_card.h"
#include "player/widgets/on_demand_top_bar.h"
#include "player/widgets/player_sheets.h"

namespace torvane {

namespace {

// The video track the engine plays, else the first of the stream's own tracks.
template <typename Text>
QString videoTrackText(const VideoPlayer* engine, Text text, const QString& unknown) {
  if (!engine) return unknown;
  const PlayerTracks& tracks = engine->tracks();
  const QString selected = engine->selectedTracks().video;
  for (const PlayerTrack& track : tracks.video) {
    if (track.id == selected && !track.isPseudo()) {
      const QString value = text(track);
      if (value != unknown) return value;
      break;
    }
  }
  for (const PlayerTrack& track : tracks.video) {
    if (!track.isPseudo()) return text(track);
  }
  return unknown;
}

}  // namespace

EpisodePlayerScreen::EpisodePlayerScreen(EpisodePlayerRequest request, OnDemandPlayerServices services,
                                         OnDemandPlayerConfig config, QWidget* parent)
    : OnDemandPlayerScreen(services, std::move(config), parent), request_(std::move(request)) {
  const StartEpisode start = resolveStartEpisode(request_.playlist, request_.seasonKey, request_.episodeId);
  current_ = start.entry;
  panelSeason_ = start.panelSeason;
  topBar_ = new OnDemandTopBar(
      23, [this] { exitPlayer(); }, [this] { showHelp(); });
  OnDemandControlsActions actions = sharedControlActions();
  actions.previous = [this] { playPreviousEpisode(); };
  actions.next = [this] { playNextEpisode(); };
  actions.episodes = [this] { toggleEpisodeList(); };
  actions.toggleAutoNext = [this] { toggleAutoPlayNext(); };
  actions.info = [this] { startDetached(showEpisodeInfo(), "episode info"); };
  controls_ = new OnDemandControls(std::move(actions));
  buildLayers(topBar_, controls_, makeEpisodePlayerErrorCard([this] { retryEpisodePlayback(); }));
  panel_ = new EpisodeListPanel([this](const QString& key) { selectPanelSeason(key); },
                                [this](const EpisodePlaylistEntry& entry) {
                                  startDetached(switchEpisode(entry, true), "episode switch");
                                },
                                overlay()->parentWidget());
  panel_->hide();
  layoutLayers();
  loadAutoPlayNext();
  retranslate();
  changed();
}

EpisodePlayerScreen::~EpisodePlayerScreen() {
  // The save needs current_ and request_, which are gone once the base destructor runs, so it
  // happens here, before the player is disposed.
  if (!isDisposed()) saveEpisodeProgress();
  disposePlayer();
}

void EpisodePlayerScreen::retranslate() {
  topBar_->setTitles(request_.series.name, current_.title);
}

void EpisodePlayerScreen::placeExtraLayers(const QRect& area) {
  if (!panel_) return;
  const int top = area.top() + 92;
  const int bottom = area.bottom() - 120;
  // The + 1 makes up for QRect::right() being left + width - 1. In an area of 1280 x 720 at the
  // origin the panel starts at 1279 - 20 - 420 + 1 = 840, which leaves 20 pixels on the right, and
  // is 599 - 92 = 507 high; a very low window gives height 0.
  panel_->setGeometry(area.right() - 20 - 420 + 1, top, 420, std::max(0, bottom - top));
}

void EpisodePlayerScreen::refreshContent() {
  if (!controls_) return;
  OnDemandControlsState state;
  state.playing = isPlaying();
  state.volume = volume();
  state.playbackRate = playbackRate();
  state.autoPlayNext = autoPlayNext_;
  state.hasPrevious = previousEpisodeEntry().has_value();
  state.hasNext = nextEpisodeEntry().has_value();
  state.resolutionText = episodeResolutionText();
  state.fpsText = episodeFpsText();
  controls_->setState(state);
  topBar_->setTitles(request_.series.name, current_.title);
  if (panel_) {
    const bool shown = controlsVisible() && panelOpen_;
    if (shown) {
      panel_->setContent(request_.playlist, panelSeason_, current_.id);
      panel_->raise();
    }
    panel_->setVisible(shown);
  }
}

std::optional<EpisodePlaylistEntry> EpisodePlayerScreen::nextEpisodeEntry() const {
  return nextEpisode(request_.playlist, current_.id);
}

std::optional<EpisodePlaylistEntry> EpisodePlayerScreen::previousEpisodeEntry() const {
  return previousEpisode(request_.playlist, current_.id);
}

QString EpisodePlayerScreen::episodeResolutionText() const {
  return videoTrackText(
      engine_, [](const PlayerTrack& t) { return videoTrackResolution(t); }, QStringLiteral("auto"));
}

QString EpisodePlayerScreen::episodeFpsText() const {
  return videoTrackText(
      engine_, [](const PlayerTrack& t) { return videoTrackFps(t); }, QStringLiteral("--"));
}

QCoro::Task<> EpisodePlayerScreen::openContent(bool resume) {
  co_await openEpisode(resume);
}

// The screen can be destroyed during any await, so self is tested after each one before a member
// is touched. current() also tells whether a newer open has taken over, and playbackAllowed() is
// asked again because the answer may change while the coroutine is suspended.
QCoro::Task<> EpisodePlayerScreen::openEpisode(bool resume) {
  QPointer<EpisodePlayerScreen> self(this);
  if (!playbackAllowed()) co_return;
  const int id = beginOpen();
  const OpenEnd openEnd{self.data(), [self, id] { self->endOpen(id); }};
  // Captures by value, since resumeAt and the detached track restore receive it and may call it
  // after the screen is gone; self is tested before it is followed.
  const auto current = [self, id] { return self && self->isCurrentOpen(id); };
  // A copy, because switchEpisode can replace current_ during an await; the progress keys below
  // must stay those of the episode being opened.
  const EpisodePlaylistEntry entry = current_;
  const QString seriesId = request_.series.seriesId;
  const QString url = episodeStreamUrl(request_.server, request_.userName, request_.password, entry);
  if (entry.id.isEmpty() || url.isEmpty()) {
    if (current()) setFailed();
    co_return;
  }
  const QMap<QString, QString> headers = PlayerPreferences(services_.preferences).loadPlaybackHeaders();
  const SavedTrackSelection tracks =
      PlaybackOptionsStore(services_.preferences).loadSavedTracks(seriesContentKey(seriesId));
  qInfo().noquote() << QStringLiteral("📺 Series episode: ") + entry.title;
  qInfo().noquote() << QStringLiteral("📺 Opening series episode ") + entry.id;
  if (!current()) co_return;
  // A reconnect, a retry or a seek after the end reopens where the episode was.
  const std::optional<double> reopenAt = playedPosition();
  // The coroutine holds its own share of the lease, so the object lives on if the screen dies
  // during an await.
  std::shared_ptr<VodDatabaseLease> lease = lease_;
  try {
    panelOpen_ = false;
    // Clearing both keeps evaluateAutoNext, which needs them above 0, from taking the end of the
    // old stream for the end of the new one.
    position_ = 0;
    duration_ = 0;
    setLoading();
    QPointer<VideoPlayer> engine(engine_);
    {
      auto pause = engine->pause();
      co_await pause;
    }
    if (!self) co_return;
    {
      auto stop = engine->stop();
      co_await stop;
    }
    if (!self) co_return;
    co_await delayMs(180);
    if (!self) co_return;
    // Read for the log only; the resume step reads the key again after play.
    const qint64 saved = services_.preferences.getInt(seriesProgressKey(seriesId, entry.id)).value_or(0);
    qInfo().noquote()
        << QStringLiteral("💾 Saved progress before open for %1: %2 seconds").arg(entry.id).arg(saved);
    if (!current()) co_return;
    {
      auto volume = engine->setVolume(this->volume());
      co_await volume;
    }
    if (!self) co_return;
    if (!playbackAllowed()) co_return;
    {
      auto ready = waitForRenderReady();
      const bool isReady = co_await ready;
      if (!self || !isReady) co_return;
    }
    ++engineOpens_;
    Q_EMIT engineOpenStarted(id);
    {
      auto open = engine->open(url, headers);
      co_await open;
    }
    if (!self) co_return;
    // Until this matches openRequestId_, evaluateAutoNext does nothing. If open 5 began while open
    // 4 waited above, 4 leaves the mark alone, so its stream cannot trigger auto-next for 5.
    if (isCurrentOpen(id)) engineOpenedFor_ = id;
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
    // Runs detached because it may wait up to a minute (400 rounds of 150 ms) for the file to
    // load, and play must not wait for it. current stops it when another open begins.
    startDetached(restoreSavedTracks(current, engine, tracks), "episode track restore");
    PreferencesStore::logWriteFailure(
        services_.preferences.setString(seriesLastEpisodeKey(seriesId), entry.id), "series last episode");
    PreferencesStore::logWriteFailure(
        services_.preferences.setString(seriesLastSeasonKey(seriesId), entry.seasonKey),
        "series last season");
    {
      const auto call = lease->begin();
      auto watched = lease->database().setSeriesWatched(seriesId, true);
      co_await watched;
    }
    if (!current()) co_return;
    if (!playbackAllowed()) co_return;
    {
      auto play = engine->play();
      co_await play;
    }
    if (!self) co_return;
    // -1 tells the listeners of resumeStepEnded that no seek was made.
    double seekedTo = -1;
    // A position already played in this screen wins over the stored one, and over resume being
    // false: with 742.5 played and 600 stored, playback goes on at 742.5.
    if (reopenAt) {
      qInfo().noquote()
          << QStringLiteral("▶️ Resume episode %1 from %2 seconds").arg(entry.id).arg(qint64(*reopenAt));
      auto resumeStep = resumeAt(*reopenAt, current, QStringLiteral("episode"), entry.id);
      seekedTo = co_await resumeStep;
      if (!self) co_return;
    } else if (resume) {
      const qint64 again = services_.preferences.getInt(seriesProgressKey(seriesId, entry.id)).value_or(0);
      qInfo().noquote()
          << QStringLiteral("▶️ Resume episode %1 from %2 seconds").arg(entry.id).arg(again);
      if (again > 0) {
        auto resumeStep = resumeAt(double(again), current, QStringLiteral("episode"), entry.id);
        seekedTo = co_await resumeStep;
        if (!self) co_return;
      }
    }
    endOpen(id);
    Q_EMIT resumeStepEnded(id, seekedTo);
  } catch (...) {
    // The failure of an overtaken open is dropped; reporting it would mark the newer one as
    // failed.
    if (!current()) co_return;
    setFailed();
    scheduleEpisodeReconnect();
  }
}

void EpisodePlayerScreen::saveEpisodeProgress() {
  if (resumeGuardActive() || current_.id.isEmpty()) return;
  const auto point = resumePointToSave(savablePosition(), duration_);
  if (!point) return;
  PreferencesStore& prefs = services_.preferences;
  const QString seriesId = request_.series.seriesId;
  PreferencesStore::logWriteFailure(prefs.setInt(seriesProgressKey(seriesId, current_.id), point->position),
                                    "episode progress");
  PreferencesStore::logWriteFailure(prefs.setInt(seriesDurationKey(seriesId, current_.id), point->duration),
                                    "episode duration");
  PreferencesStore::logWriteFailure(prefs.setString(seriesLastEpisodeKey(seriesId), current_.id),
                                    "series last episode");
  PreferencesStore::logWriteFailure(prefs.setString(seriesLastSeasonKey(seriesId), current_.seasonKey),
                                    "series last season");
}

void EpisodePlayerScreen::periodicSave() {
  saveEpisodeProgress();
}

QCoro::Task<> EpisodePlayerScreen::switchEpisode(EpisodePlaylistEntry entry, bool resume) {
  QPointer<EpisodePlayerScreen> self(this);
  if (isDisposed()) co_return;
  // The order matters: the save goes to the old episode's keys while current_ still names it, and
  // the played position is dropped before openEpisode asks for it, or the new episode would start
  // where the old one was.
  saveEpisodeProgress();
  forgetPlayedPosition();
  current_ = std::move(entry);
  panelSeason_ = current_.seasonKey;
  changed();
  {
    auto open = openEpisode(resume);
    co_await open;
  }
  if (self) showEpisodeControls();
}

void EpisodePlayerScreen::evaluateAutoNext() {
  // Progress and end-of-file reports both arrive here, so the request id limits auto-next to one
  // run per open; the engine must also have opened the stream of that same request.
  if (isDisposed() || autoNextRanFor_ == openRequestId_ || engineOpenedFor_ != openRequestId_) return;
  const double d = duration_;
  const double p = position_;
  // The negated comparisons refuse NaN too. With a duration of 1400 s, position 1396 leaves 4 s
  // and does nothing; 1397 leaves 3 s and moves on.
  if (!(d > 0) || !(p > 0) || d - p > 3) return;
  // Marked even when auto-next is off or there is no next episode, so switching it on after this
  // point has no effect for this open.
  autoNextRanFor_ = openRequestId_;
  autoPlayNext();
}

void EpisodePlayerScreen::afterProgressReport() {
  evaluateAutoNext();
}

void EpisodePlayerScreen::afterEndOfFile() {
  evaluateAutoNext();
}

void EpisodePlayerScreen::autoPlayNext() {
  if (!autoPlayNext_) return;
  const auto next = nextEpisodeEntry();
  if (!next) return;
  // resume is false: the next episode starts from its beginning even if a position is stored,
  // unlike one the viewer picks.
  startDetached(switchEpisode(*next, false), "auto-next switch");
}

void EpisodePlayerScreen::loadAutoPlayNext() {
  autoPlayNext_ = services_.preferences.getBool(kSeriesAutoPlayNextKey).value_or(true);
  changed();
}

void EpisodePlayerScreen::toggleAutoPlayNext() {
  showEpisodeControls();
  const bool value = !autoPlayNext_;
  // The flag changes only after the preference is stored, so the button and the stored value
  // agree.
  if (!PreferencesStore::logWriteFailure(services_.preferences.setBool(kSeriesAutoPlayNextKey, value),
                                         "auto-play next")) {
    return;
  }
  autoPlayNext_ = value;
  changed();
}

void EpisodePlayerScreen::playNextEpisode() {
  showEpisodeControls();
  if (const auto next = nextEpisodeEntry()) startDetached(switchEpisode(*next, true), "episode switch");
}

void EpisodePlayerScreen::playPreviousEpisode() {
  showEpisodeControls();
  if (const auto previous = previousEpisodeEntry())
    startDetached(switchEpisode(*previous, true), "episode switch");
}

QCoro::Task<> EpisodePlayerScreen::closeEpisodePlayer() {
  saveEpisodeProgress();
  if (Navigator* navigator = Navigator::of(this)) navigator->pop(true);
  co_return;
}

void EpisodePlayerScreen::exitPlayer() {
  startDetached(closeEpisodePlayer(), "episode player close");
}

void EpisodePlayerScreen::toggleEpisodeList() {
  showEpisodeControls();
  panelOpen_ = !panelOpen_;
  changed();
}

void EpisodePlayerScreen::selectPanelSeason(const QString& key) {
  // Only the list changes; the episode plays on, and the next switch sets the season to that of
  // its episode.
  panelSeason_ = key;
  showEpisodeControls();
  changed();
}

void EpisodePlayerScreen::onControlsHidden() {
  // Otherwise the panel would come back with the controls the next time they show.
  panelOpen_ = false;
}

void EpisodePlayerScreen::logEngineError() {
  qInfo().noquote() << QStringLiteral("❌ Series player reported an error");
}

void EpisodePlayerScreen::showHelp() {
  startDetached(showEpisodeShortcutsHelp(), "episode help");
}

QCoro::Task<> EpisodePlayerScreen::showEpisodeInfo() {
  showEpisodeControls();
  const Translations t = texts();
  const PlayerTracks& tracks = engine_->tracks();
  // The rows are a snapshot taken on opening; position and duration turn from seconds into
  // milliseconds, 754.5 into 754500.
  QList<InfoRow> rows{
      {t.series(), request_.series.name},
      {t.episode(), current_.title},
      {t.season(), current_.seasonKey},
      {t.progress(), formatPlaybackTime(qint64(position_ * 1000))},
      {t.duration(), formatPlaybackTime(qint64(duration_ * 1000))},
      {t.quality(), qualityLabel(episodeResolutionText())},
      {t.fps(), episodeFpsText()},
      {t.audioTracks(), QString::number(tracks.audio.size())},
      {t.subtitleTracks(), QString::number(tracks.subtitle.size())},
      {t.videoTracks(), QString::number(tracks.video.size())},
  };
  auto sheet =
      showInfoSheet(this, QStringLiteral("episode_info"), std::move(rows), PlayerInfoSheet::Frame::scrolling);
  co_await sheet;
}

}  // namespace torvane
